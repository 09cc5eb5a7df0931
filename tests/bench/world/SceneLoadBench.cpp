// A scene change as the client makes it, timed whole: the unload of the old scene (objects, collision, the scene,
// Ogre's meshes and skeletons, the preloads), then the map with its walk grid, collision layers, teleport points and
// configuration, its NPCs, and one drawn frame. The goal is under a second per change under software GL.
#include "BenchWorld.h"

#include <benchmark/benchmark.h>

namespace {

using World = BenchWorld;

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
