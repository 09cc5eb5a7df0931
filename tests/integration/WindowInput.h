// Frames and clicks for the integration tests that drive the interface in a client window through its messages.
#pragma once

#include "engine/EngineInterface.h"

#include "platform/win32/Windows.h"

#include <CEGUI/Window.h>

namespace integration {

// Delivers the posted messages and draws a frame, frames times.
inline void PumpAndRender(int frames) {
    for (int i = 0; i < frames; ++i) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        SDK::IEngineInterface::GetInstance()->RenderOneFrame();
    }
}

// A left click at the centre of a window, as the window layer delivers it (CEGUI's display is the client area).
inline void ClickOn(HWND window, CEGUI::Window* target) {
    const CEGUI::Rectf area = target->getUnclippedOuterRect().get();
    const int x = static_cast<int>(area.left() + area.getWidth() / 2);
    const int y = static_cast<int>(area.top() + area.getHeight() / 2);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PumpAndRender(1);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    PumpAndRender(2);
}

} // namespace integration
