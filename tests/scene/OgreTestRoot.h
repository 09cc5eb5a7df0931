// One Ogre root for a test program: GL render system in a small window (under Xvfb), the generated sample media as
// resource locations, and a fresh scene manager per test.
#pragma once

#include <Ogre.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_ogre {

inline Ogre::Root* g_root = nullptr;
inline Ogre::RenderWindow* g_window = nullptr;

// False (and nothing made) when there is no display to open a window on.
inline bool StartOgre(unsigned width = 320, unsigned height = 240) {
    if (g_root) return true;
    if (!std::getenv("DISPLAY")) return false;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    g_root = new Ogre::Root("", "", "ogre_test.log");
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    for (const char* plugin : {"RenderSystem_GL", "Plugin_ParticleFX", "Codec_STBI"})
        g_root->loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/" + plugin);
    Ogre::RenderSystem* gl = g_root->getRenderSystemByName("OpenGL Rendering Subsystem");
    if (!gl) return false;
    g_root->setRenderSystem(gl);
    g_root->initialise(false);
    Ogre::NameValuePairList options;
    options["vsync"] = "false";
    g_window = g_root->createRenderWindow("game_main_window_without_antialiasing", width, height, false, &options);
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    const std::filesystem::path media = std::filesystem::path(SH_RUNTIME_DIR) / "media";
    for (const char* folder : {"models", "scene", "textures", "particles"})
        if (std::filesystem::exists(media / folder))
            groups.addResourceLocation((media / folder).string(), "FileSystem");
    groups.initialiseAllResourceGroups();
    return true;
}

inline bool HasSampleMedia() {
    return std::filesystem::exists(std::filesystem::path(SH_RUNTIME_DIR) / "media" / "scene" / "town101.osm");
}

// Renders one frame so that world bounds used by scene queries are current.
inline void RenderFrame() {
    if (g_root) g_root->renderOneFrame();
}

} // namespace testing_ogre
