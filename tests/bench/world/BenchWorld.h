// The benchmarks' world: Ogre under software GL with our scene manager, the controller, the object manager and the
// scene control, as the client makes them; Enter changes into a map as a scene change does.
#pragma once

#include "OgreTestRoot.h"

#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "engine/CollisionManager.h"
#include "engine/SceneManager.h"
#include "core/Utility.h"

#include <unistd.h>

struct BenchWorld {
    BenchWorld() {
        // The tables are read from ./media beside the programs.
        if (chdir(SH_RUNTIME_DIR) != 0) return;
        if (!testing_ogre::StartOgre(1024, 768) || !testing_ogre::HasSampleMedia()) return;
        ogre = testing_ogre::g_root->createSceneManager();
        scene = new SceneManager(ogre, testing_ogre::g_window);
        CollisionManager::CreateWorld();
        control.CreateCamera();
        ready = true;
    }
    // One change into the map: false when it did not load.
    bool Enter(int32_t map) {
        control.ChangeScene();
        if (!control.LoadScene(map)) return false;
        control.SetGridSize(control.m_fMapWidth * 2 + 1, control.m_fMapHeight * 2 + 1);
        control.UpdateLoadPercent();
        control.LoadSceneNpcIds();
        control.PutNPCOnMap();
        control.ResetCamera(control.m_fMapWidth / 2, 1, 0);
        testing_ogre::g_root->renderOneFrame();
        return true;
    }

    bool ready = false;
    Ogre::SceneManager* ogre = nullptr;
    SceneManager* scene = nullptr;
    CGameControl game;
    CObjectManager objects;
    CUtility utility;
    CSceneControl control;
};
