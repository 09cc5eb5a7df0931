// Frames and clicks for the integration tests that drive the interface in a client window through its messages.
#pragma once

#include "engine/EngineInterface.h"

#include "platform/win32/Windows.h"

#include <CEGUI/Window.h>

#include <chrono>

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

inline CEGUI::Vector2f CentreOf(CEGUI::Window* window) {
    const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    return CEGUI::Vector2f(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
}

// Press on the dragged window (an icon), carry it in small steps past the drag threshold and let it go over the
// target window. A press on the same window within the interface's multi-click time (half a second) is a double
// click, which starts no drag: a drag that follows another waits that time out, as a player's hand does.
inline void DragTo(HWND window, CEGUI::Window* dragged, CEGUI::Window* target) {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastPress;
    while (Clock::now() - lastPress < std::chrono::milliseconds(600))
        PumpAndRender(1);
    const CEGUI::Vector2f from = CentreOf(dragged);
    const CEGUI::Vector2f to = CentreOf(target);
    auto at = [](float x, float y) { return MAKELPARAM(static_cast<int>(x), static_cast<int>(y)); };
    PostMessageA(window, WM_MOUSEMOVE, 0, at(from.d_x, from.d_y));
    PumpAndRender(1);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at(from.d_x, from.d_y));
    lastPress = Clock::now();
    PumpAndRender(1);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON,
                     at(from.d_x + (to.d_x - from.d_x) * t, from.d_y + (to.d_y - from.d_y) * t));
        PumpAndRender(1);
    }
    PostMessageA(window, WM_LBUTTONUP, 0, at(to.d_x, to.d_y));
    PumpAndRender(2);
}

} // namespace integration
