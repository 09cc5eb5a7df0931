// One battle frame of 100 participants whose side markers follow their players (UIWar::Update: the markers and the
// time left) against 100 bare marker updates over the same players ("warmarkers ours/baseline = R"); and the world
// map's show over the sample regions when the window size changed (every mask rescaled) against the same show with
// the masks already at size ("worldmap ours/baseline = R").
#include "tests/bench/BenchRatio.h"
#include "tests/bench/SceneBench.h"

#include "gameui/UIWorldMap.h"
#include "gameui/WorldMaps.h"
#include "panels/UIWar.h"
#include "ui/UIServices.h"
#include "world/HeadWindows.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPlayers = 100;
int gWidth = 1024, gHeight = 768;

struct Battle {
    Battle() {
        if (!base.Start(true)) return;
        // Participants 1000 (the local player) to 1099, two sides, ten to a row in the view.
        std::vector<int32_t> entries;
        for (int i = 0; i < kPlayers; ++i) {
            const int32_t id = 1000 + i;
            const std::string key = "role." + std::to_string(id);
            players.push_back(base.AddBody(key, float(i % 10) * 2.5f - 11.25f, float(i / 10) * 0.8f, 5, i == 0));
            players.back()->SetID(id);
            entries.push_back(id);
            entries.push_back(1 + i % 2);
        }
        ui::GetServices().gameTime = [] { return 10.0f; };
        gUIWar.SetWarPlayers(reinterpret_cast<const char*>(entries.data()), kPlayers);
        gUIWar.SetStartTime(5.0f);
        for (int i = 1; i < kPlayers; ++i)
            gUIWar.MarkWarPlayer(1000 + i);
        for (int i = 0; i < kPlayers; ++i) {
            bare.push_back(std::make_unique<EffectHandle>(("Bench/Marker" + std::to_string(i)).c_str()));
            bare.back()->Attach(players[size_t(i)], "set:MainUI2 image:WarAC");
        }
        // The world map over Map.dc with its region masks, at the window size the services give.
        ui::GetServices().getGameWindowSize = [](int& width, int& height) {
            width = gWidth;
            height = gHeight;
            return true;
        };
        InitWorldMap();
        ready = base.objects.GetMe() != nullptr && gUIWar.GetWarPlayers().size() == size_t(kPlayers) &&
                gUIWorldMap.Create() && ui::FindWindow("ThemeMap1");
    }

    bool ready = false;
    bench::BenchScene base;
    std::vector<std::shared_ptr<CBaseObject>> players;
    std::vector<std::unique_ptr<EffectHandle>> bare;
};

Battle& TheBattle() {
    static Battle battle;
    return battle;
}

void BM_WarMarkers(benchmark::State& state) {
    Battle& battle = TheBattle();
    if (!bench::SceneReady(state, battle.ready)) return;
    for (auto _ : state)
        gUIWar.Update(0.016f);
    int shown = 0;
    for (const UIWar::WarPlayer& player : gUIWar.GetWarPlayers())
        shown += player.marker->GetWindow() && player.marker->GetWindow()->isVisible();
    state.counters["markers_shown"] = shown;
}
BENCHMARK(BM_WarMarkers)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(3);

void BM_BareMarkers(benchmark::State& state) {
    Battle& battle = TheBattle();
    if (!bench::SceneReady(state, battle.ready)) return;
    for (auto _ : state)
        for (const std::unique_ptr<EffectHandle>& marker : battle.bare)
            marker->Update();
}
BENCHMARK(BM_BareMarkers)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(3);

void BM_WorldMapShowRescaled(benchmark::State& state) {
    if (!bench::SceneReady(state, TheBattle().ready)) return;
    bool large = false;
    for (auto _ : state) {
        // A new window size each show: every mask is rescaled.
        large = !large;
        gWidth = large ? 1280 : 1024;
        gHeight = large ? 960 : 768;
        gUIWorldMap.OnShow();
    }
}
BENCHMARK(BM_WorldMapShowRescaled)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(3);

void BM_WorldMapShowAtSize(benchmark::State& state) {
    if (!bench::SceneReady(state, TheBattle().ready)) return;
    gWidth = 1024;
    gHeight = 768;
    gUIWorldMap.OnShow();
    for (auto _ : state)
        gUIWorldMap.OnShow();
}
BENCHMARK(BM_WorldMapShowAtSize)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"warmarkers", "BM_WarMarkers", "BM_BareMarkers"},
                                 {"worldmap", "BM_WorldMapShowRescaled", "BM_WorldMapShowAtSize"}});
}
