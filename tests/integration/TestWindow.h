// A shown, framed client window of a given client size for the integration tests that drive the window layer
// in-process.
#pragma once

#include "platform/win32/Windows.h"

namespace integration {

inline HWND MakeTestWindow(const char* className, WNDPROC procedure, int width, int height) {
    WNDCLASSEXA windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);
    RECT rect{0, 0, width, height};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW, 10, 10, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}

} // namespace integration
