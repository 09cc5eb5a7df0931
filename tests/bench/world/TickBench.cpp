// One client tick in the sample village with the local player and 200 other players in view, under software GL: the
// object manager's frame (every object's frame step, the local player's movement, attack and position sync), then
// one drawn frame. The same tick without the drawing gives the share the rendering takes. CPU is the process's (the
// software renderer draws on threads of its own).
#include "BenchWorld.h"

#include "world/Player.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kOthers = 200;
constexpr float kFrame = 0.025f;

struct Village : BenchWorld {
    Village() {
        if (!ready || !Enter(101)) {
            ready = false;
            return;
        }
        ready = false;
        game.SetInWorld(true);
        std::weak_ptr<CBaseObject> me;
        control.CreateObject(1001, true, me, true);
        if (me.expired()) return;
        me.lock()->SetPosition(20.0f, 1.0f, 0);
        // The others stand along the path, half of them walking.
        for (int i = 0; i < kOthers; ++i) {
            std::weak_ptr<CBaseObject> other;
            control.CreateObject(2000 + i, i % 2 == 0, other, false);
            auto player = std::dynamic_pointer_cast<CPlayer>(other.lock());
            if (!player) return;
            player->SetPosition(8.0f + float(i % 48), 1.0f, 0);
            if (i % 2) player->SetType(i % 4 == 1 ? WALK_LEFT : WALK_RIGHT);
        }
        gnMaxVisiblePlayers = kOthers + 1;
        ready = true;
    }
    void Tick(bool draw) {
        objects.Update(kFrame, kFrame);
        if (draw) testing_ogre::g_root->renderOneFrame();
    }
};

Village& TheVillage() {
    static Village village;
    return village;
}

void BM_TickWithDrawing(benchmark::State& state) {
    Village& village = TheVillage();
    if (!village.ready) return state.SkipWithError("no display or no sample media");
    for (auto _ : state)
        village.Tick(true);
}
BENCHMARK(BM_TickWithDrawing)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime()->UseRealTime();

void BM_TickWithoutDrawing(benchmark::State& state) {
    Village& village = TheVillage();
    if (!village.ready) return state.SkipWithError("no display or no sample media");
    for (auto _ : state)
        village.Tick(false);
}
BENCHMARK(BM_TickWithoutDrawing)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
