/*
 * Brings CEGUI up on Ogre's render window, takes it down again, and passes engine textures and
 * pictures into it. One table of groups and folders feeds the Ogre set-up, the plain file provider
 * and the default group, so the three agree. Bootstrapping has a fixed order: resource groups,
 * logger, parser name, system, window registry, fonts, then the hooks through which snapshots
 * register images and the engine triggers the shutdown. The snapshot and picture functions look
 * the system up on each call and return false when there is none.
 */
#include "ui/CeguiSetup.h"

#include "ui/AtlasFont.h"
#include "ui/CEGUIOgreLogger.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"

#include "engine/EngineInterface.h"
#include "engine/SceneSnapshot.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <CEGUI/RendererModules/Ogre/Texture.h>

#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreImage.h>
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

// Needs a living CEGUI system, because the parser is reached through its singleton;
// BootstrapOgreGui therefore calls it right after creating the system and before anything is
// loaded by file name.
void SetDefaultResourceGroups() {
    CEGUI::Scheme::setDefaultResourceGroup("GUISchemes");
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("GUIImagesets");
    CEGUI::Font::setDefaultResourceGroup("GUIFonts");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("GUILookNFeel");
    CEGUI::WindowManager::setDefaultResourceGroup("GUILayouts");
    // Not every parser module has this property, and setProperty throws on an unknown name, so its
    // presence is tested first.
    if (auto* parser = CEGUI::System::getSingleton().getXMLParser();
        parser && parser->isPropertyPresent("SchemaDefaultResourceGroup"))
        parser->setProperty("SchemaDefaultResourceGroup", "GUI");
}

void ConfigureFileProvider(CEGUI::DefaultResourceProvider& provider, const std::string& mediaRoot) {
    // With the media root "./media", the group GUIFonts reads from "./media/gui/fonts/".
    for (const ResourceFolder& folder : GuiResourceFolders())
        provider.setResourceGroupDirectory(folder.group, mediaRoot + "/" + folder.folder + "/");
    provider.setResourceGroupDirectory("General", mediaRoot + "/");
    provider.setDefaultResourceGroup(GuiResourceFolders().front().group);
}

namespace {

// A snapshot's render texture becomes an image of the same name, kept until the interface goes.
bool RegisterSnapshotImage(const std::string& name, const Ogre::TexturePtr& shown) {
    Ogre::TexturePtr texture = shown; // the renderer takes a mutable handle
    // ShutdownOgreGui does not take this function back from SceneSnapshot, so a call may come when
    // the system is already gone.
    if (!CEGUI::System::getSingletonPtr()) return false;
    try {
        auto* renderer = dynamic_cast<CEGUI::OgreRenderer*>(CEGUI::System::getSingleton().getRenderer());
        if (!renderer || ImagesetManager::IsDefined(name)) return false;
        // createTexture throws on a name in use, so a texture left under this name without an
        // imageset is removed first.
        if (renderer->isTextureDefined(name)) renderer->destroyTexture(name);
        // The false leaves ownership with the caller: destroying the CEGUI texture later does not
        // remove the Ogre texture.
        CEGUI::Texture& ceguiTexture = renderer->createTexture(name, texture, false);
        Imageset* set = ImagesetManager::Create(name, ceguiTexture);
        const float size = float(texture->getWidth());
        set->defineImage(name, CEGUI::Vector2f(0, 0), CEGUI::Sizef(size, float(texture->getHeight())),
                         CEGUI::Vector2f(0, 0));
        return true;
    } catch (const CEGUI::Exception& e) {
        DebugPrint("snapshot imageset %s: %s\n", name.c_str(), e.getMessage().c_str());
        return false;
    }
}

} // namespace

bool BootstrapOgreGui(Ogre::RenderWindow& window, const std::string& mediaRoot) {
    if (CEGUI::System::getSingletonPtr()) return true;
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const ResourceFolder& folder : GuiResourceFolders()) {
        // Creating a group twice throws in Ogre, and another part of the program may have made it
        // already.
        if (!groups.resourceGroupExists(folder.group)) groups.createResourceGroup(folder.group);
        groups.addResourceLocation(mediaRoot + "/" + folder.folder, "FileSystem", folder.group);
        groups.initialiseResourceGroup(folder.group);
    }
    try {
        // Before the system, so that it logs into the engine's log instead of a file of its own.
        if (!CEGUI::Logger::getSingletonPtr()) new CEGUIOgreLogger();
        // The system creates its parser while it is being constructed, so the name must be set
        // before bootstrapSystem.
        CEGUI::System::setDefaultXMLParserName(ui::kGuiXmlParser);
        CEGUI::OgreRenderer::bootstrapSystem(window);
        SetDefaultResourceGroups();
        auto* provider = CEGUI::System::getSingleton().getResourceProvider();
        provider->setDefaultResourceGroup(GuiResourceFolders().front().group);
        WindowRegistry::Install();
        // Before any scheme: the schemes name these fonts and keep them.
        LoadAtlasFonts();
        SceneSnapshot::SetImageRegistrar(&RegisterSnapshotImage);
        // The renderer lives on the engine's root: it must go before the root does.
        if (SDK::IEngineInterface::Exists()) SDK::IEngineInterface::GetInstance()->AddShutdownHook(&ShutdownOgreGui);
    } catch (const CEGUI::Exception& e) {
        DebugPrint("CEGUI set-up failed: %s\n", e.getMessage().c_str());
        return false;
    }
    return true;
}

void ShutdownOgreGui() {
    if (CEGUI::System::getSingletonPtr()) UIModuleManager::Release();
    delete gpGUI;
    // destroySystem throws when there is no system, so a repeated call has to end here.
    if (!CEGUI::System::getSingletonPtr()) return;
    WindowRegistry::Uninstall();
    // Imagesets refer to textures held by the renderer, so they go while it still exists.
    ImagesetManager::DestroyAll();
    CEGUI::OgreRenderer::destroySystem();
}

bool DrawPictureIntoTexture(const std::string& picture, const std::string& texture) {
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    auto* renderer = system ? dynamic_cast<CEGUI::OgreRenderer*>(system->getRenderer()) : nullptr;
    if (!renderer) return false;
    // An imageset file's texture carries the imageset's name, which is the file's without its extension.
    CEGUI::String name = texture;
    // "GameUI2.png" is tried as it stands, then as "GameUI2"; a name without a dot stays whole,
    // because rfind gives npos.
    if (!renderer->isTextureDefined(name)) name = texture.substr(0, texture.rfind('.'));
    if (!renderer->isTextureDefined(name)) return false;
    Ogre::TexturePtr target = static_cast<CEGUI::OgreTexture&>(renderer->getTexture(name)).getOgreTexture();
    if (!target) return false;
    try {
        Ogre::Image image;
        image.load(picture, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        // The blit fills the whole top-level buffer, scaling and converting the picture where size
        // or format differ. Images keep their areas, so the picture must have the same layout as
        // the one it replaces.
        target->getBuffer()->blitFromMemory(image.getPixelBox());
    } catch (const Ogre::Exception& e) {
        DebugPrint("picture %s into %s: %s\n", picture.c_str(), texture.c_str(), e.getDescription().c_str());
        return false;
    }
    return true;
}

} // namespace ui
