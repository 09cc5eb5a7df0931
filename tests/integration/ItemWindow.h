// The item tests' interface in a real client window: the engine over a test window, CEGUI over its renderer with the
// game's interface files and the item test layout (a bag grid, the shortcut row, the fixed slot windows).
#pragma once

#include "engine/EngineInterface.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"

#include "TestWindow.h"
#include "WindowInput.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <chrono>
#include <string>
#include <thread>

namespace integration {

inline LRESULT ItemWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gpGUI && gpGUI->HandleWindowMessage(window, message, wParam, lParam)) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window (null when it could not be made or the engine or the interface did not start) with its render target.
// The item test layout's stand-in slot windows take the panels' slot names: a test of the panels loads none (null).
inline HWND OpenItemWindow(const char* className, Ogre::RenderWindow*& target,
                           const char* testLayout = "ItemTest.layout") {
    target = nullptr;
    HWND window = MakeTestWindow(className, ItemWindowProcedure, 1024, 768);
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    if (!window || !engine->Init(window, false) || !(target = engine->GetRenderWindow())) return nullptr;
    Ogre::Camera* camera = engine->GetSceneManager()->createCamera(std::string(className) + "_camera");
    engine->GetSceneManager()->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    if (target->getNumViewports() == 0) target->addViewport(camera);
    target->getViewport(0)->setBackgroundColour(Ogre::ColourValue(0.12f, 0.2f, 0.3f));
    if (!ui::BootstrapOgreGui(*target) || !SetupGUI()) return nullptr;
    if (testLayout) {
        CEGUI::Window* layout = ui::LoadLayout(testLayout);
        if (!layout) return nullptr;
        gpGUI->GetRootWindow()->addChild(layout);
    }
    GetWndPool();
    return window;
}

inline CEGUI::Vector2f CentreOf(CEGUI::Window* window) {
    const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    return CEGUI::Vector2f(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
}

// Press on the icon's window, carry it in small steps past the drag threshold and let it go over the target window.
inline void DragTo(HWND window, CEGUI::Window* icon, CEGUI::Window* target) {
    const CEGUI::Vector2f from = CentreOf(icon);
    const CEGUI::Vector2f to = CentreOf(target);
    auto at = [](float x, float y) { return MAKELPARAM(static_cast<int>(x), static_cast<int>(y)); };
    PostMessageA(window, WM_MOUSEMOVE, 0, at(from.d_x, from.d_y));
    PumpAndRender(1);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at(from.d_x, from.d_y));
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

// Polls the network and draws a frame every 10 ms until done answers true; false when the connection is lost or the
// tries run out.
template <typename Done> inline bool PollNetUntil(NetMgr& net, Done done, int tries) {
    for (int i = 0; i < tries; ++i) {
        if (net.Poll() == -1) return false;
        PumpAndRender(1);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace integration
