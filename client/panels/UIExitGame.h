// The exit panel "ExitGame": a ten-second count before leaving for the login screen or leaving the game.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

class UIExitGame : public UIModule {
public:
    enum Mode : int32_t { MODE_NONE = 0, MODE_LOGIN = 1, MODE_QUIT = 2 };

    static constexpr uint32_t kCountMs = 10000;

    UIExitGame() : UIModule("ExitGame") {}

    void SetMode(int32_t mode, uint32_t startTick) {
        m_nMode = mode;
        m_nStartTick = startTick;
    }
    int32_t GetMode() const { return m_nMode; }
    uint32_t GetStartTick() const { return m_nStartTick; }

    // Each frame: the seconds left of the count in "ExitGame/Txt"; when it has run out, the controller's pending
    // action 2 (login mode) or 5 (quit mode), and the mode is cleared.
    void Update(float elapsed) override;
    int GetSecondsLeft() const { return m_nSecondsLeft; }

    // Leaves the world for the login screen (reloading the network library when asked).
    void LeaveWorld(bool reloadNetwork);

private:
    int32_t m_nMode = MODE_NONE;
    uint32_t m_nStartTick = 0;
    int m_nSecondsLeft = 0;
};

extern UIExitGame gUIExitGame;
