// One Ogre root per test program (GL window under Xvfb, the particle media as a resource location) and a fresh
// scene manager per test.
#pragma once

#include "engine/SceneManager.h"
#include "shell/DebugLog.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace effects_test {

inline Ogre::Root* g_root = nullptr;
inline Ogre::RenderWindow* g_window = nullptr;

inline bool StartOgre() {
    if (g_root) return true;
    if (!std::getenv("DISPLAY")) return false;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    g_root = new Ogre::Root("", "", "effects_test.log");
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    for (const char* plugin : {"RenderSystem_GL", "Plugin_ParticleFX", "Codec_STBI"})
        g_root->loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/" + plugin);
    Ogre::RenderSystem* gl = g_root->getRenderSystemByName("OpenGL Rendering Subsystem");
    if (!gl) return false;
    g_root->setRenderSystem(gl);
    g_root->initialise(false);
    Ogre::NameValuePairList options;
    options["vsync"] = "false";
    g_window = g_root->createRenderWindow("game_main_window_without_antialiasing", 160, 120, false, &options);
    const std::filesystem::path particles = std::filesystem::path(SH_RUNTIME_DIR) / "media" / "particles";
    if (std::filesystem::exists(particles))
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(particles.string(), "FileSystem");
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    return true;
}

} // namespace effects_test

class EffectsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!effects_test::StartOgre()) GTEST_SKIP() << "no display for the GL window";
        ogre = effects_test::g_root->createSceneManager();
        scene = new SceneManager(ogre, effects_test::g_window);
        pErrorReporter->ResetForTest();
    }
    void TearDown() override {
        delete scene;
        scene = nullptr;
        if (ogre) {
            effects_test::g_window->removeAllViewports();
            ogre->destroyAllCameras();
            effects_test::g_root->destroySceneManager(ogre);
        }
        for (const auto& name : meshes)
            Ogre::MeshManager::getSingleton().remove(name);
        pErrorReporter->ResetForTest();
    }

    // A flat unlit square facing +z, 2 units wide, centred on the origin.
    void MakeSquareMesh(const std::string& name) {
        Ogre::ManualObject manual(name + "/build");
        manual.begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        for (auto [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
            manual.position(x, y, 0);
            manual.normal(0, 0, 1);
        }
        manual.end();
        manual.convertToMesh(name);
        meshes.push_back(name);
    }

    Ogre::SceneManager* ogre = nullptr;
    SceneManager* scene = nullptr;
    std::vector<std::string> meshes;
};
