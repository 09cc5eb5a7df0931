// The game's interface files over CEGUI's null renderer, for tests of interface logic that need no window.
#pragma once

#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

// A 1024 x 768 display reading the interface files below mediaRoot; false when they do not load.
inline bool BootNullInterface(const char* mediaRoot) {
    CEGUI::System::setDefaultXMLParserName(ui::kGuiXmlParser);
    CEGUI::NullRenderer::bootstrapSystem();
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(1024, 768));
    auto* provider = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    ui::ConfigureFileProvider(*provider, mediaRoot);
    ui::SetDefaultResourceGroups();
    return SetupGUI();
}

// The interface manager and the CEGUI system go; the game objects over them are the caller's to delete first.
inline void ShutNullInterface() {
    delete gpGUI;
    ui::WindowRegistry::Uninstall();
    ui::ImagesetManager::DestroyAll();
    CEGUI::NullRenderer::destroySystem();
}
