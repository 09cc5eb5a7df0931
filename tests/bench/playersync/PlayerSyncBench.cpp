// The village with 200 other players in view, fed by the test server over loopback as a crowded map is: 200 players
// enter, then each sends a move every 100 ms (five messages of 40 records every 100 ms) for 60 s. The client's tick
// runs as the main loop runs it, paced to 25 ms: the network poll with its dispatch, the object manager's frame step
// (the players replay their moves and walk), the frame's model loads (the entering players are built there), one
// drawn frame. Reported: the client's CPU time per tick (its thread's time, the pacing left out, and its network,
// object, model-load and drawing parts), the largest gap between two ticks, and "playersync_entry ours/baseline": the
// longest tick (its wall time, the pacing left out) from the announcement until the last of the 200 is built, over
// the median tick of the run.
#include "OgreTestRoot.h"

#include "tests/integration/net/TestServerProcess.h"

#include "handlers/MsgRoutes.h"
#include "net/NetMgr.h"
#include "world/MonsterLoader.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/PlayerLoader.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "engine/CollisionManager.h"
#include "engine/SceneManager.h"
#include "core/Utility.h"

#include "platform/winsock/WinSock.h"

#include "tests/bench/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <vector>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr int kPlayers = 200;
constexpr int kPerMessage = 40;
constexpr int kRounds = 600; // every 100 ms for 60 s
constexpr uint32_t kStart = 0x7e0001;

// One player record of 656 bytes as a scenario payload: id, name, level, looks, HP, the cell, speed 170.
std::string PlayerFields(int id, int column) {
    return "i32 " + std::to_string(id) + " fixstr 17 \"P" + std::to_string(id) +
           "\" u8 10 u8 1 zeros 1 i32 1001 i32 1 i32 21000 i32 24006 i32 27006 i32 32006 i32 33006 zeros 80 u8 0 "
           "zeros 3 i32 101 zeros 4 u8 1 zeros 7 i32 300 i32 200 i32 300 i32 200 zeros 4 i32 1 zeros 4 i32 0 "
           "zeros 328 i32 0 u16 " +
           std::to_string(column) +
           " u16 30 i8 6 u8 0 zeros 2 i32 0 i32 0 zeros 20 i32 0 zeros 8 i16 170 u8 0 zeros 1 zeros 72 i32 0 i32 0 "
           "i32 0 zeros 4";
}

// The crowd's scenario: the entry, then the rounds of moves, each player walking a few cells right and back.
std::string WriteScenario() {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_playersync.scn";
    std::ofstream out(file);
    out << "on " << kStart << "\n";
    auto column = [](int player) { return 20 + (player % 90); };
    for (int first = 0; first < kPlayers; first += kPerMessage) {
        out << "  send 0x120009 " << kPerMessage;
        for (int p = first; p < first + kPerMessage; ++p)
            out << " " << PlayerFields(10000 + p, column(p));
        out << "\n";
    }
    out << "  delay 500\n";
    for (int round = 0; round < kRounds; ++round) {
        const int phase = round % 20; // ten rounds right, ten back
        const int type = phase < 10 ? 4 : 3;
        const int step = phase < 10 ? phase : 20 - phase;
        for (int first = 0; first < kPlayers; first += kPerMessage) {
            out << "  send 0x120001 " << kPerMessage;
            for (int p = first; p < first + kPerMessage; ++p)
                out << " i32 " << 10000 + p << " u16 " << column(p) + step << " u16 30 i32 0 u8 0 i8 " << type
                    << " zeros 2";
            out << "\n";
        }
        out << "  delay 100\n";
    }
    return file.string();
}

// The entry's longest tick over the median tick, once the run has measured them.
double g_entryRatio = -1;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_TwoHundredPlayersMovingEvery100Ms(benchmark::State& state) {
    if (chdir(SH_RUNTIME_DIR) != 0) return state.SkipWithError("no runtime folder");
    if (!testing_ogre::StartOgre(1024, 768) || !testing_ogre::HasSampleMedia())
        return state.SkipWithError("no display or no sample media");
    Ogre::SceneManager* ogre = testing_ogre::g_root->createSceneManager();
    auto* scene = new SceneManager(ogre, testing_ogre::g_window);
    CollisionManager::CreateWorld();
    CGameControl game;
    CObjectManager objects;
    CUtility utility;
    CSceneControl control;
    control.CreateCamera();
    if (!control.LoadScene(101)) return state.SkipWithError("town101 did not load");
    control.SetGridSize(129, 33);
    control.UpdateLoadPercent();
    control.ResetCamera(32, 1, 0);
    game.SetInWorld(true);
    std::weak_ptr<CBaseObject> out;
    objects.AddObject("role.1", scene->CreateEntity("role.1"), true, 5, out, true);
    if (auto me = out.lock()) {
        me->SetID(1);
        float x = 0, y = 0;
        control.GridToWorld(40, 30, x, y);
        me->SetPosition(x, y, 0);
    }
    InstallMsgRoutes();

    TestServerProcess server;
    if (!server.Start({"--no-default", "--scenario", WriteScenario()})) return state.SkipWithError("no test server");
    NetMgr net;
    if (net.Init() != 0 ||
        net.Connect(net.AddressFromText("127.0.0.1"), server.Port(), platform::winsock::InetAddr("0.1.8.9")) != 0)
        return state.SkipWithError("no connection to the test server");

    using Clock = std::chrono::steady_clock;
    // CPU seconds of the three parts of a tick; the gaps overall and once the 200 have entered (their entry builds
    // 200 models within the first ticks).
    double network = 0, step = 0, loads = 0, draw = 0, largestGap = 0, largestGapAfterEntry = 0;
    int64_t ticks = 0;
    std::vector<double> tickMs; // wall time of each tick's work
    double longestEntryTickMs = 0;
    bool entering = false, entered = false;
    int64_t entryTicks = 0;
    for (auto _ : state) {
        net.SendMsg(kStart, 0, nullptr, 0);
        const Clock::time_point begin = Clock::now();
        const Clock::time_point end = begin + std::chrono::seconds(61);
        Clock::time_point last = begin;
        while (Clock::now() < end) {
            const Clock::time_point start = Clock::now();
            const double gap = std::chrono::duration<double, std::milli>(start - last).count();
            largestGap = std::max(largestGap, gap);
            if (start - begin > std::chrono::seconds(3)) largestGapAfterEntry = std::max(largestGapAfterEntry, gap);
            last = start;
            const double t0 = ThreadSeconds();
            if (net.Poll() == -1) return state.SkipWithError("the connection was lost");
            const double t1 = ThreadSeconds();
            objects.Update(0.025f, 0.025f);
            const double t2 = ThreadSeconds();
            gLoadJobQueue.Update();
            gPlayerLoadQueue.Update();
            const double t3 = ThreadSeconds();
            testing_ogre::g_root->renderOneFrame();
            const double t4 = ThreadSeconds();
            const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            network += t1 - t0;
            step += t2 - t1;
            loads += t3 - t2;
            draw += t4 - t3;
            ++ticks;
            tickMs.push_back(wallMs);
            // The entry: from the tick that received the announcements to the one that built the last player.
            if (!entered && !entering && gPlayerLoadQueue.Size() > 0) entering = true;
            if (entering) {
                longestEntryTickMs = std::max(longestEntryTickMs, wallMs);
                ++entryTicks;
                if (gPlayerLoadQueue.Size() == 0) {
                    entering = false;
                    entered = true;
                }
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(25));
        }
    }
    size_t players = 0;
    for (const auto& [key, object] : objects.GetObjects())
        players += key.rfind("role.10", 0) == 0;
    const double perTick = ticks ? 1000.0 / double(ticks) : 0.0;
    state.counters["cpu_per_tick_ms"] = (network + step + loads + draw) * perTick;
    state.counters["network_ms"] = network * perTick;
    state.counters["objects_ms"] = step * perTick;
    state.counters["model_loads_ms"] = loads * perTick;
    state.counters["draw_ms"] = draw * perTick;
    state.counters["largest_tick_gap_ms"] = largestGap;
    state.counters["largest_gap_after_entry_ms"] = largestGapAfterEntry;
    state.counters["ticks"] = double(ticks);
    state.counters["players"] = double(players);
    if (!tickMs.empty() && entered) {
        std::nth_element(tickMs.begin(), tickMs.begin() + tickMs.size() / 2, tickMs.end());
        const double median = tickMs[tickMs.size() / 2];
        state.counters["median_tick_ms"] = median;
        state.counters["longest_entry_tick_ms"] = longestEntryTickMs;
        state.counters["entry_ticks"] = double(entryTicks);
        if (median > 0) g_entryRatio = longestEntryTickMs / median;
    }
    net.Release();
    objects.RemoveAllObject();
    control.ChangeScene();
    delete scene;
    testing_ogre::g_root->destroySceneManager(ogre);
}
BENCHMARK(BM_TwoHundredPlayersMovingEvery100Ms)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return bench::RunThenPrint(argc, argv, {{"playersync_entry", &g_entryRatio}});
}
