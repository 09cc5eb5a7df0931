#include "ui/CeguiSetup.h"

#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"

#include "engine/EngineInterface.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>

#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreResourceGroupManager.h>

namespace ui {

const std::vector<ResourceFolder>& GuiResourceFolders() {
    static const std::vector<ResourceFolder> folders = {
        {"GUI", "gui"},
        {"GUISchemes", "gui/schemes"},
        {"GUIImagesets", "gui/imagesets"},
        {"GUIFonts", "gui/fonts"},
        {"GUILookNFeel", "gui/looknfeel"},
        {"GUILayouts", "gui/layouts"},
    };
    return folders;
}

void SetDefaultResourceGroups() {
    CEGUI::Scheme::setDefaultResourceGroup("GUISchemes");
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("GUIImagesets");
    CEGUI::Font::setDefaultResourceGroup("GUIFonts");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("GUILookNFeel");
    CEGUI::WindowManager::setDefaultResourceGroup("GUILayouts");
    if (auto* parser = CEGUI::System::getSingleton().getXMLParser();
        parser && parser->isPropertyPresent("SchemaDefaultResourceGroup"))
        parser->setProperty("SchemaDefaultResourceGroup", "GUI");
}

void ConfigureFileProvider(CEGUI::DefaultResourceProvider& provider, const std::string& mediaRoot) {
    for (const ResourceFolder& folder : GuiResourceFolders())
        provider.setResourceGroupDirectory(folder.group, mediaRoot + "/" + folder.folder + "/");
    provider.setResourceGroupDirectory("General", mediaRoot + "/");
    provider.setDefaultResourceGroup(GuiResourceFolders().front().group);
}

bool BootstrapOgreGui(Ogre::RenderWindow& window, const std::string& mediaRoot) {
    if (CEGUI::System::getSingletonPtr()) return true;
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const ResourceFolder& folder : GuiResourceFolders()) {
        if (!groups.resourceGroupExists(folder.group)) groups.createResourceGroup(folder.group);
        groups.addResourceLocation(mediaRoot + "/" + folder.folder, "FileSystem", folder.group);
        groups.initialiseResourceGroup(folder.group);
    }
    try {
        CEGUI::System::setDefaultXMLParserName("TinyXMLParser");
        CEGUI::OgreRenderer::bootstrapSystem(window);
        SetDefaultResourceGroups();
        auto* provider = CEGUI::System::getSingleton().getResourceProvider();
        provider->setDefaultResourceGroup(GuiResourceFolders().front().group);
        WindowRegistry::Install();
        // The renderer lives on the engine's root: it must go before the root does.
        if (SDK::IEngineInterface::Exists()) SDK::IEngineInterface::GetInstance()->AddShutdownHook(&ShutdownOgreGui);
    } catch (const CEGUI::Exception& e) {
        DebugPrint("CEGUI set-up failed: %s\n", e.getMessage().c_str());
        return false;
    }
    return true;
}

void ShutdownOgreGui() {
    delete gpGUI;
    if (!CEGUI::System::getSingletonPtr()) return;
    WindowRegistry::Uninstall();
    ImagesetManager::DestroyAll();
    CEGUI::OgreRenderer::destroySystem();
}

} // namespace ui
