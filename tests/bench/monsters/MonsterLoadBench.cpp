// A hundred monsters announced in one message, as the server sends a crowded area, built by the load jobs over the
// client's frames in the sample village under software GL. Each frame is what the client's frame does for them: the
// objects' steps, the model loads and a drawn frame. Reported: the frames until all hundred are visible and the
// longest frame, in wall time and in the process's CPU time (software GL draws on the CPU), and
// "monsters_longest ours/baseline": the longest frame of all rounds over their median frame (wall time). The first
// round meets the meshes cold; later rounds find them loaded.
#include "OgreTestRoot.h"

#include "handlers/MsgFight.h"
#include "world/MonsterLoader.h"
#include "world/Npc.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "engine/CollisionManager.h"
#include "engine/SceneManager.h"
#include "core/Utility.h"

#include "tests/bench/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMonsters = 100;

// The longest frame over the median frame, once the run has measured them.
double g_longestRatio = -1;

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct World {
    World() {
        // The tables are read from ./media beside the programs.
        if (chdir(SH_RUNTIME_DIR) != 0) return;
        if (!testing_ogre::StartOgre(1024, 768) || !testing_ogre::HasSampleMedia()) return;
        ogre = testing_ogre::g_root->createSceneManager();
        scene = new SceneManager(ogre, testing_ogre::g_window);
        CollisionManager::CreateWorld();
        control.CreateCamera();
        if (!utility.LoadEnemies() || !control.LoadScene(101)) return;
        control.SetGridSize(control.m_fMapWidth * 2 + 1, control.m_fMapHeight * 2 + 1);
        control.UpdateLoadPercent();
        control.ResetCamera(control.m_fMapWidth / 2, 1, 0);
        ready = true;
    }
    void Frame() {
        objects.Update(0.025f, 0.025f);
        gLoadJobQueue.Update();
        testing_ogre::g_root->renderOneFrame();
    }
    int Visible() const {
        int count = 0;
        for (const auto& [key, object] : objects.GetObjects())
            if (object->GetKind() == 2 && object->IsEntityVisible()) ++count;
        return count;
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

// Standing along the village's path, ten to a cell column, the three kinds of the sample world in turn.
std::vector<monster_basedata> Crowd() {
    std::vector<monster_basedata> records(kMonsters);
    for (int i = 0; i < kMonsters; ++i) {
        monster_basedata& r = records[size_t(i)];
        r.nId = 9000 + i;
        r.nType = 5001 + i % 3;
        r.fColumn = float(20 + i);
        r.fRow = 30;
        r.nDirection = i % 2 ? 0 : 2;
        r.fLeft = r.fColumn - 4;
        r.fRight = r.fColumn + 4;
        r.CurHp = r.MaxHp = 100;
        r.nSpeed = 170;
    }
    return records;
}

void BM_HundredMonstersAnnounced(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.ready) return state.SkipWithError("no display or no sample media");
    const std::vector<monster_basedata> crowd = Crowd();
    double frames = 0, longestWall = 0, longestCpu = 0, warmWall = 0, warmCpu = 0;
    std::vector<double> frameWall;
    bool cold = true;
    for (auto _ : state) {
        MsgFight::OnMonsterAdd(0x20015, kMonsters, reinterpret_cast<const char*>(crowd.data()),
                               int32_t(crowd.size() * sizeof(monster_basedata)));
        int count = 0;
        double wallMax = 0, cpuMax = 0;
        while (world.Visible() < kMonsters && count < 10 * kMonsters) {
            const double wall = WallMs(), cpu = CpuMs();
            world.Frame();
            frameWall.push_back(WallMs() - wall);
            wallMax = std::max(wallMax, frameWall.back());
            cpuMax = std::max(cpuMax, CpuMs() - cpu);
            ++count;
        }
        frames += count;
        longestWall = std::max(longestWall, wallMax);
        longestCpu = std::max(longestCpu, cpuMax);
        if (!cold) {
            warmWall = std::max(warmWall, wallMax);
            warmCpu = std::max(warmCpu, cpuMax);
        }
        cold = false;
        state.PauseTiming();
        for (int i = 0; i < kMonsters; ++i) {
            char key[32];
            world.objects.ReleaseObjectByKey(CObjectManager::MakeEnemyKey(9000 + i, key));
        }
        state.ResumeTiming();
    }
    state.counters["frames_until_all_visible"] = frames / double(state.iterations());
    state.counters["longest_frame_wall_ms"] = longestWall;
    state.counters["longest_frame_cpu_ms"] = longestCpu;
    state.counters["longest_warm_frame_wall_ms"] = warmWall;
    state.counters["longest_warm_frame_cpu_ms"] = warmCpu;
    if (!frameWall.empty()) {
        std::nth_element(frameWall.begin(), frameWall.begin() + frameWall.size() / 2, frameWall.end());
        const double median = frameWall[frameWall.size() / 2];
        state.counters["median_frame_wall_ms"] = median;
        if (median > 0) g_longestRatio = longestWall / median;
    }
}
BENCHMARK(BM_HundredMonstersAnnounced)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bench::RunThenPrint(argc, argv, {{"monsters_longest", &g_longestRatio}});
}
