// A scene change as the client makes it, timed whole: the unload of the old scene (objects, collision, the scene,
// Ogre's meshes and skeletons, the preloads), then the map with its walk grid, collision layers, teleport points and
// configuration, its NPCs, and one drawn frame. The goal is under a second per change under software GL.
#include "OgreTestRoot.h"

#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "engine/CollisionManager.h"
#include "engine/SceneManager.h"
#include "core/Utility.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

struct World {
    World() {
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

World& TheWorld() {
    static World world;
    return world;
}

void BM_LoadTown101(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.ready) return state.SkipWithError("no display or no sample media");
    for (auto _ : state)
        if (!world.Enter(101)) return state.SkipWithError("town101 did not load");
}
BENCHMARK(BM_LoadTown101)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SwitchVillageAndMeadow(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.ready) return state.SkipWithError("no display or no sample media");
    int32_t map = 101;
    for (auto _ : state) {
        map = map == 101 ? 102 : 101;
        if (!world.Enter(map)) return state.SkipWithError("a map did not load");
    }
}
BENCHMARK(BM_SwitchVillageAndMeadow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
