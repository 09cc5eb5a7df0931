// Creating and ending the CEGUI system, and the resource groups the interface files are read from.
#pragma once

#include <string>
#include <vector>

namespace Ogre {
class RenderWindow;
}
namespace CEGUI {
class DefaultResourceProvider;
}

namespace ui {

// One resource group of the interface and its folder under the media root. The first is the default group (it holds
// "GUILoadFile.cfg"); textures by file ("General") come from the engine's group of that name.
struct ResourceFolder {
    const char* group;
    const char* folder;
};
const std::vector<ResourceFolder>& GuiResourceFolders();

// CEGUI's XML parser module: Expat reads each file by its length (the TinyXML module can read past the end of a file
// that ends inside a UTF-8 sequence).
inline constexpr const char* kGuiXmlParser = "ExpatParser";

// Points each kind of CEGUI resource (schemes, imagesets, fonts, looks, layouts) at its interface group.
void SetDefaultResourceGroups();

// The same groups over CEGUI's file provider, for runs without the engine (tests); "General" reads the media root.
void ConfigureFileProvider(CEGUI::DefaultResourceProvider& provider, const std::string& mediaRoot);

// The CEGUI system over the Ogre renderer drawing into the render window, with kGuiXmlParser; the interface
// folders are added to Ogre's resource groups. Writes CEGUI's log to "CEGUI.log". True when the system exists.
// Registers ShutdownOgreGui with the engine's shutdown, so the interface goes before Ogre's root.
bool BootstrapOgreGui(Ogre::RenderWindow& window, const std::string& mediaRoot = "./media");
// Deletes the manager (gpGUI), then the imagesets and the CEGUI system. Harmless twice.
void ShutdownOgreGui();

// Copies a picture of the engine's default resource group into the pixels of an interface texture (named as its file,
// "GameUI2.png", or as the imageset that loaded it), so every image over that texture changes at once. False when
// either is missing or the interface does not draw through the engine.
bool DrawPictureIntoTexture(const std::string& picture, const std::string& texture);

} // namespace ui
