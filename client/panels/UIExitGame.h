// The exit panel "ExitGame": a ten-second count before leaving for the login screen or leaving the game.
#pragma once

#include <cstdint>

class UIExitGame {
public:
    enum Mode : int32_t { MODE_NONE = 0, MODE_LOGIN = 1, MODE_QUIT = 2 };

    bool IsVisible() const { return m_bVisible; }
    void Show() { m_bVisible = true; }
    void Hide() { m_bVisible = false; }
    void SetMode(int32_t mode, uint32_t startTick) {
        m_nMode = mode;
        m_nStartTick = startTick;
    }
    int32_t GetMode() const { return m_nMode; }

    // Leaves the world for the login screen (reloading the network library when asked).
    void LeaveWorld(bool reloadNetwork);

private:
    bool m_bVisible = false;
    bool m_bLeaving = false;
    int32_t m_nMode = MODE_NONE;
    uint32_t m_nStartTick = 0;
};

extern UIExitGame gUIExitGame;
