// The loading screen around a scene load ("ScrMask" with its picture, bar and tip), the scene load listener that
// moves its bar, and the cast bar ("YCBar").
#pragma once

#include "engine/SceneManager.h"

#include <string>

class LoadingScreen {
public:
    static void SetTotal(float total);
    static float GetTotal();
    // Done steps of the total; a fraction above 1 changes nothing.
    static void SetProgress(float done);
    static void Advance(float steps);
    static float GetFraction();
    // The load runs inside one frame: the window is drawn at once so that the bar moves.
    static void Redraw();
};

// Told by the scene file loader about entities and by the NPC placement about NPCs; each finished item advances
// the loading screen by one step.
class SceneLoadListener : public SDK::SceneLoadListener {
public:
    static SceneLoadListener& Instance();

    void SetTotal(int) override { m_nEntitiesDone = 0; }
    void BeginEntity(int, const std::string&) override {}
    void EndEntity(int, const std::string&) override {
        ++m_nEntitiesDone;
        LoadingScreen::Advance(1.0f);
    }
    // Elements of the scene file that make no entity (broken ones) still count as done.
    void Finish() override {
        if (m_nEntitiesDone < m_nEntityCount) LoadingScreen::Advance(float(m_nEntityCount - m_nEntitiesDone));
        m_nEntitiesDone = m_nEntityCount;
    }
    void NpcSetTotal(int) {}
    void NpcBegin(int, const std::string&) {}
    void NpcEnd(int, const std::string&) { LoadingScreen::Advance(1.0f); }
    void NpcFinish() {}

    void ResetCounts() { m_nEntityCount = m_nNpcCount = m_nUnused = m_nPlayerCount = 0; }
    // The loading screen's total for the current map: its scene's entities, its NPCs and the stored players.
    bool CountLoadSteps();
    int GetEntityCount() const { return m_nEntityCount; }
    int GetNpcCount() const { return m_nNpcCount; }
    int GetPlayerCount() const { return m_nPlayerCount; }

private:
    int m_nEntityCount = 0;
    int m_nNpcCount = 0;
    int m_nUnused = 0;
    int m_nPlayerCount = 0;
    int m_nEntitiesDone = 0;
};

// The cast bar: a frame "YCBar" and its fill "YCBar/Bar".
class LoadingBar {
public:
    void Start(float duration, bool show, bool hideWhenFull);
    void Step(float dt);
    void SetFraction(float fraction, bool hideWhenFull);
    void Hide();
    bool IsRunning() const { return m_fDuration > 0; }
    float GetElapsed() const { return m_fElapsed; }

private:
    float m_fElapsed = 0;
    float m_fDuration = 0;
    bool m_bHideWhenFull = false;
};

extern LoadingBar gLoadingBar;
