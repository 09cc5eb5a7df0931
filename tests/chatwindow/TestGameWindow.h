// A shown top-level window standing in for the game window beside which the side chat window is placed.
#pragma once

#include "platform/win32/Windows.h"

namespace chattest {

inline LRESULT GameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

inline HWND GameWindow() {
    static HWND window = [] {
        WNDCLASSEXA windowClass;
        windowClass.lpfnWndProc = &GameProc;
        windowClass.lpszClassName = "ChatTestGame";
        RegisterClassExA(&windowClass);
        HWND made = CreateWindowExA(0, "ChatTestGame", "game", WS_CAPTION, 100, 50, 806, 626, nullptr, nullptr, nullptr,
                                    nullptr);
        ShowWindow(made, SW_SHOW);
        return made;
    }();
    return window;
}

} // namespace chattest
