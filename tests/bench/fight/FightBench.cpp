// The fight messages a crowded area sends, through the dispatcher as the network poll hands them on, in the sample
// village with the local player and 200 monsters built by their load jobs: one fight result of 20 targets with 10
// records each (HP and MP changes, fight counts), and one move message for all 200 monsters. Reported: the time per
// message (wall and the process's CPU time).
#include "BenchWorld.h"
#include "FightStream.h"

#include "handlers/MsgFight.h"
#include "handlers/MsgRoutes.h"
#include "net/NetMgr.h"
#include "net/Records.h"
#include "world/MonsterLoader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kMonsters = 200;
constexpr int kFirstMonster = 9000;
constexpr int32_t kMe = 1;

struct FightWorld : BenchWorld {
    FightWorld() {
        if (!ready) return;
        ready = false;
        if (!utility.LoadEnemies() || !Enter(101)) return;
        InstallMsgRoutes();
        std::weak_ptr<CBaseObject> out;
        objects.AddObject("role.1", scene->CreateEntity("role.1"), true, 5, out, true);
        if (std::shared_ptr<CBaseObject> me = out.lock()) me->SetID(kMe);
        std::vector<monster_basedata> records(kMonsters);
        for (int i = 0; i < kMonsters; ++i) {
            monster_basedata& r = records[size_t(i)];
            r.nId = kFirstMonster + i;
            r.nType = 5001 + i % 3;
            r.fColumn = float(20 + i % 100);
            r.fRow = 30;
            r.nDirection = 2;
            r.fLeft = r.fColumn - 4;
            r.fRight = r.fColumn + 4;
            r.CurHp = r.MaxHp = 100000;
            r.nSpeed = 170;
        }
        net.DispatchMsg(0x20015, kMonsters, reinterpret_cast<const char*>(records.data()),
                        int32_t(records.size() * sizeof(monster_basedata)));
        for (int frame = 0; frame < 10 * kMonsters && gLoadJobQueue.Size() > 0; ++frame) {
            objects.Update(0.025f, 0.025f);
            gLoadJobQueue.Update();
        }
        ready = Built() == kMonsters;
    }
    int Built() const {
        int count = 0;
        for (const auto& [key, object] : objects.GetObjects())
            count += object->GetKind() == 2;
        return count;
    }
    NetMgr net;
};

FightWorld& TheWorld() {
    static FightWorld world;
    return world;
}

// The local player's skill on 20 monsters; each takes one HP and gives it back, loses and gains MP, and counts the
// fight, so that the values stay put over the rounds.
std::vector<char> TwentyTargets() {
    FightStream stream(1, kMe, 0, 0);
    for (int t = 0; t < 20; ++t) {
        std::vector<std::pair<int8_t, int32_t>> records;
        for (int r = 0; r < 10; ++r) {
            const int kind = r % 5;
            records.push_back({int8_t(kind == 4 ? 9 : kind < 2 ? 1 : 2), kind == 4 ? 5 : r % 2 ? 1 : -1});
        }
        stream.Target(3, kFirstMonster + t * 10, t % 5 == 0 ? 2 : 0, records);
    }
    return stream.Bytes();
}

std::vector<char> TwoHundredMoves() {
    std::vector<monster_action_change> moves(kMonsters);
    for (int i = 0; i < kMonsters; ++i) {
        monster_action_change& m = moves[size_t(i)];
        m.nId = kFirstMonster + i;
        m.fColumn = float(20 + i % 100);
        m.nDirection = i % 2 ? 1 : -1;
        m.fStartTime = GetGameTime();
        m.nSpeed = 170;
    }
    std::vector<char> bytes(moves.size() * sizeof(monster_action_change));
    std::memcpy(bytes.data(), moves.data(), bytes.size());
    return bytes;
}

void Run(benchmark::State& state, uint32_t id, int32_t param, const std::vector<char>& payload) {
    FightWorld& world = TheWorld();
    if (!world.ready) return state.SkipWithError("no display, no sample media or the monsters were not built");
    for (auto _ : state)
        world.net.DispatchMsg(id, param, payload.data(), int32_t(payload.size()));
}

void BM_FightResultTwentyTargetsTenRecords(benchmark::State& state) {
    Run(state, 0x220002, 0, TwentyTargets());
}
BENCHMARK(BM_FightResultTwentyTargetsTenRecords)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_MovesOfTwoHundredMonsters(benchmark::State& state) {
    Run(state, 0x20004, kMonsters, TwoHundredMoves());
}
BENCHMARK(BM_MovesOfTwoHundredMonsters)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
