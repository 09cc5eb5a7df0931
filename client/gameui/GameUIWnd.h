// The game interface object: the head frames, the target frame and the per-frame work of the in-world interface.
#pragma once

class CGameUIWnd {
public:
    CGameUIWnd();
    ~CGameUIWnd();

    // Once per frame with the engine's raw frame time in seconds.
    void UpdateFrame(float rawSeconds);

    // The system menu "SYSTEM/TOP" (gameui/SystemMenuWnd.cpp): its buttons bound, hidden; false without the window.
    bool InitSystemMenu();
    // Hides the menu when asked or when it is shown, else shows it centred, on top and on the open-window stack.
    bool ToggleSystemMenu(bool hide);
    // A state of the game interface's pop-up menus; closing the system menu or the pop-ups clears it.
    bool m_bMenuOpen = false;
};

extern CGameUIWnd* gpGameUIWnd;
