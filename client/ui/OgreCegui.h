// The CEGUI manager: set-up over the engine, the common dialog, window-message injection.
#pragma once

#include "platform/win32/Windows.h"

class COgreCegui {
public:
    COgreCegui();
    virtual ~COgreCegui();

    // Turns a window message into CEGUI input.
    void HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Set while the mouse is over the root sheet (the game scene), not over an interface window.
    bool IsMouseOverRoot() const { return m_bMouseOverRoot; }

protected:
    bool m_bMouseOverRoot = true;
};

extern COgreCegui* gpGUI;
