// The game interface of GameUiFixture.h over a real scene (Ogre under Xvfb): the scene manager, the object registry,
// the scene control and the local player "role.1" standing in it. Skipped without a display.
#pragma once

#include "shell/GameControlServices.h"
#include "GameUiFixture.h"

#include "../scene/OgreTestRoot.h"

#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "engine/SceneManager.h"

#include <memory>

namespace gameuitest {

class SceneUiTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        if (!testing_ogre::StartOgre()) GTEST_SKIP() << "no display for the GL window";
        ogre = testing_ogre::g_root->createSceneManager();
        scene = new SceneManager(ogre, testing_ogre::g_window);
        objects = new CObjectManager();
        sceneControl = new CSceneControl();
        InstallWorldItemServices(); // as the controller's start installs them
        std::weak_ptr<CBaseObject> out;
        objects->AddObject("role.1", scene->CreateEntity("role.1"), true, 5, out, true);
        me = out.lock();
        ASSERT_TRUE(me);
        me->SetID(1);
    }
    void TearDown() override {
        me.reset();
        if (objects) objects->RemoveAllObject();
        delete sceneControl;
        delete objects;
        delete scene;
        if (ogre) testing_ogre::g_root->destroySceneManager(ogre);
        GameUiTest::TearDown();
    }

    Ogre::SceneManager* ogre = nullptr;
    SceneManager* scene = nullptr;
    CObjectManager* objects = nullptr;
    CSceneControl* sceneControl = nullptr;
    std::shared_ptr<CBaseObject> me;
};

} // namespace gameuitest
