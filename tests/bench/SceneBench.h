// The scene the window benchmarks stand on: software GL with CEGUI's null renderer, a scene manager with the game's
// camera, and a flat stand-in body mesh for the objects they place. A benchmark that finds the scene not ready skips
// with one reason, so that a machine without GL or interface files reports it instead of failing.
#pragma once

#include "OgreTestRoot.h"
#include "tests/NullInterface.h"

#include "shell/GameControl.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "engine/Camera.h"
#include "engine/SceneManager.h"

#include <Ogre.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace bench {

struct BenchScene {
    // Starts GL and the interface; false when either is missing. With withImagesets the media's imagesets join the
    // "General" group (for benchmarks whose windows show images). The camera looks at the origin from 30 units.
    bool Start(bool withImagesets = false) {
        if (chdir(SH_RUNTIME_DIR) != 0) return false;
        if (!testing_ogre::StartOgre(1024, 768) || !BootNullInterface(SH_MEDIA_ROOT)) return false;
        if (withImagesets) {
            Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
            groups.addResourceLocation(std::string(SH_MEDIA_ROOT) + "/gui/imagesets", "FileSystem", "General");
            groups.initialiseResourceGroup("General");
        }
        ogre = testing_ogre::g_root->createSceneManager();
        scene = new SceneManager(ogre, testing_ogre::g_window);
        Ogre::ManualObject manual("bench_body/build");
        manual.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        const float c[] = {-0.2f, 0, 0.2f, 0, 0.2f, 1.6f, -0.2f, 0, 0.2f, 1.6f, -0.2f, 1.6f};
        for (int i = 0; i < 12; i += 2) {
            manual.position(c[i], c[i + 1], 0);
            manual.normal(0, 0, 1);
        }
        manual.end();
        manual.convertToMesh("bench_body.mesh");
        control.CreateCamera();
        control.GetCamera()->SetPosition(0, 4, 30);
        return true;
    }

    // One object of the given type under key, with the stand-in body at (x, y, 0).
    std::shared_ptr<CBaseObject> AddBody(const std::string& key, float x, float y, int type, bool me) {
        SDK::IEntity* entity = scene->CreateEntity(key.c_str());
        entity->SetPart(0, "bench_body.mesh", true, false);
        entity->SetPosition(x, y, 0);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject(key.c_str(), entity, true, type, out, me);
        return out.lock();
    }

    Ogre::SceneManager* ogre = nullptr;
    SceneManager* scene = nullptr;
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
};

// True when the scene stands; otherwise marks the benchmark skipped.
inline bool SceneReady(benchmark::State& state, bool ready) {
    if (!ready) state.SkipWithError("no GL window or interface files");
    return ready;
}

} // namespace bench
