// Scene objects in an Ogre scene, seen by the scene camera "main_camera", with the game's interface files over
// CEGUI's null renderer and the window pool made as the interface start makes it.
#pragma once

#include "../NullInterface.h"
#include "../scene/SceneFixture.h"

#include "world/BaseObject.h"
#include "world/HeadWindows.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "engine/Camera.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>

namespace headstest {

class HeadsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        static bool booted = false;
        if (!booted) {
            booted = true;
            ASSERT_TRUE(BootNullInterface(SH_MEDIA_ROOT));
            GetWndPool();
        }
        // A body one unit wide and two tall, standing on the origin.
        MakeMesh("heads_body.mesh", {-0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 2, 0, -0.5f, 0, 0, 0.5f, 2, 0, -0.5f, 2, 0});
        control.CreateCamera();
        ASSERT_NE(control.GetCamera(), nullptr);
        control.GetCamera()->SetPosition(0, 1, 12);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            gSelIndicator.Reset(true);
            objects.RemoveAllObject();
        }
        gHeadWindowClock = [] { return uint32_t(GetTickCount()); };
        SceneFixture::TearDown();
    }

    std::shared_ptr<CBaseObject> Add(const char* key, int kind, float x = 0, bool isMe = false) {
        SDK::IEntity* entity = scene->CreateEntity(key);
        entity->SetPart(0, "heads_body.mesh", true, false);
        entity->SetPosition(x, 0, 0);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject(key, entity, true, kind, out, isMe);
        return out.lock();
    }

    static int32_t PoolInUse() { return GetWndPool().CountInUse(0); }

    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
};

} // namespace headstest
