// The two counted dialogs: the exit dialog "ExitGame" (ten seconds, today's activities, cancel) before leaving for
// the login screen or leaving the game, and the death dialog "DLG/DIE/BK" (ten seconds, revive).
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

namespace CEGUI {
class MultiColumnList;
}

// Whole minutes and seconds left of ten seconds begun at start; false once less than one whole second is left.
bool CountdownLeft(uint32_t start, uint32_t now, int32_t& minutes, int32_t& seconds);

class UIExitGame : public UIModule {
public:
    enum Mode : int32_t { MODE_NONE = 0, MODE_LOGIN = 1, MODE_QUIT = 2 };

    static constexpr uint32_t kCountMs = 10000;
    static constexpr uint32_t kCancelMsg = 0x11000e;
    static constexpr int32_t kCountText = 3000321;

    UIExitGame() : UIModule("ExitGame") {}

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;
    void OnBeforeShow() override;
    bool UsesWindowStack() override { return false; }
    // Each frame: "ExitGame/Txt" counts down; when the count has run out, the controller's pending action 2 (login
    // mode) or 5 (quit mode), and the mode is cleared.
    void Update(float elapsed) override;
    bool OnCancelClicked();
    // Today's activities again, after the server's states arrived.
    void RebuildList();

    // Set by the controller before the dialog shows; the count starts when it shows.
    void SetMode(int32_t mode) { m_nMode = mode; }
    int32_t GetMode() const { return m_nMode; }
    uint32_t GetStartTick() const { return m_nStartTick; }

    // Leaves the world for the login screen (reloading the network library when asked).
    void LeaveWorld(bool reloadNetwork);

private:
    CEGUI::MultiColumnList* List() const;

    int32_t m_nMode = MODE_NONE;
    uint32_t m_nStartTick = 0;
};

class UIDie : public UIModule {
public:
    static constexpr uint32_t kReviveMsg = 0x120013;
    static constexpr int32_t kCountText = 3000318;

    UIDie() : UIModule("DLG/DIE/BK") {}

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;
    bool UsesWindowStack() override { return false; }
    // While shown: "Die/Txt" counts down while the player lies dead; a living player closes the dialog.
    void Update(float elapsed) override;
    bool OnReviveClicked();

    uint32_t GetStartTick() const { return m_nStartTick; }

private:
    uint32_t m_nStartTick = 0;
};

extern UIExitGame gUIExitGame;
extern UIDie gUIDie;
