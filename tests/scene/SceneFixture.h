// A fresh Ogre scene and our scene manager over it, per test.
#pragma once

#include "OgreTestRoot.h"

#include "engine/Camera.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Gives each test a new Ogre scene manager with a SceneManager over it, while the root and the
// window are shared by the whole program. TearDown goes in reverse order: the wrapper first,
// because it works on the Ogre scene, then that scene. Meshes from MakeMesh live in Ogre's global
// mesh manager, so their names are kept and removed one by one.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_ogre::StartOgre()) GTEST_SKIP() << "no display for the GL window";
        ogre = testing_ogre::g_root->createSceneManager();
        scene = new SceneManager(ogre, testing_ogre::g_window);
        pErrorReporter->ResetForTest();
    }
    void TearDown() override {
        delete scene;
        scene = nullptr;
        // GoogleTest runs TearDown after a skipped SetUp too, and ogre is then still null.
        if (ogre) {
            // Viewports belong to the shared window but point at this scene's cameras, so they go
            // before the cameras.
            testing_ogre::g_window->removeAllViewports();
            ogre->destroyAllCameras();
            testing_ogre::g_root->destroySceneManager(ogre);
        }
        for (const auto& name : meshes)
            Ogre::MeshManager::getSingleton().remove(name);
        pErrorReporter->ResetForTest();
    }

    // A mesh of flat triangles (x, y, z per corner), named once per test.
    void MakeMesh(const std::string& name, std::initializer_list<float> corners,
                  const char* material = "BaseWhite") {
        Ogre::ManualObject manual(name + "/build");
        manual.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
        std::vector<float> c(corners);
        // Nine floats give corners at i = 0, 3 and 6. An incomplete corner at the end is left out.
        for (size_t i = 0; i + 2 < c.size(); i += 3) {
            manual.position(c[i], c[i + 1], c[i + 2]);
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
