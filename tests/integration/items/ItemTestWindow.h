// The item integration tests' window: a client window of 1024 x 768 with the engine, a camera over a dark blue
// background, CEGUI over Ogre and the item test layout under the root sheet.
#pragma once

#include "engine/EngineInterface.h"
#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"

#include "platform/win32/Windows.h"

#include "../TestWindow.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

namespace integration {

inline LRESULT ItemTestWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gpGUI && gpGUI->HandleWindowMessage(window, message, wParam, lParam)) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Null when a step fails.
inline HWND OpenItemTestWindow(const char* className) {
    HWND window = MakeTestWindow(className, ItemTestWindowProcedure, 1024, 768);
    if (!window) return nullptr;
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    if (!engine->Init(window, false)) return nullptr;
    Ogre::RenderWindow* target = engine->GetRenderWindow();
    if (!target) return nullptr;
    Ogre::Camera* camera = engine->GetSceneManager()->createCamera(std::string(className) + "_camera");
    engine->GetSceneManager()->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    if (target->getNumViewports() == 0) target->addViewport(camera);
    target->getViewport(0)->setBackgroundColour(Ogre::ColourValue(0.12f, 0.2f, 0.3f));
    if (!ui::BootstrapOgreGui(*target) || !SetupGUI()) return nullptr;
    CEGUI::Window* layout = ui::LoadLayout("ItemTest.layout");
    if (!layout) return nullptr;
    gpGUI->GetRootWindow()->addChild(layout);
    GetWndPool();
    return window;
}

} // namespace integration
