// The dungeon timer "CopyTimer": the star rating the run still earns, the time left at that rating as a shrinking
// bar, and the monster and kill counts.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

class UICopyTimer : public UIModule {
public:
    static constexpr int32_t kTiers = 5;

    UICopyTimer() : UIModule("CopyTimer") {}

    bool OnCreate() override;
    void OnReset() override;
    void OnHide() override { OnReset(); }
    void OnShow() override;
    void Update(float elapsed) override;
    bool UsesWindowStack() override { return false; }

    // monsters true: "CopyTimer/Txt2", the monster count; false: "CopyTimer/Txt1", the kill count.
    void SetNumber(int32_t number, bool monsters);
    // The server's end of a rating (1..5), in seconds since the start.
    void SetStarTime(int32_t tier, int32_t end);
    // A re-entry: the run started at start (game-clock seconds) and the ratings end at ends (ascending).
    void SetStarTimes(int32_t start, const int32_t ends[kTiers]);
    // The fraction of the rating's time left that the bar shows (0 without a rating length).
    float BarFraction() const;

    float GetRemaining() const { return m_fRemaining; }
    int32_t GetTier() const { return m_nTier; }
    int32_t GetTierLength() const { return m_nTierLength; }
    int32_t GetTierBase() const { return m_nTierBase; }

private:
    float m_fRemaining = 0.0f;
    int32_t m_nTier = 0;
    int32_t m_nTierLength = 0;
    int32_t m_nTierBase = 0;
};

extern UICopyTimer gUICopyTimer;
