// The role's item list (0x140004) through the dispatcher, over the game interface as the client builds it (CEGUI's
// null renderer): a full bag of 100, a full equipment list of 20 and a full storage of 100, potions and equipment
// with and without their variable part. The baseline is the bare parse of the same records in the same run; the
// figure printed is "itemlist ours/baseline = R". Each round starts from empty containers (outside the timing).
#include "tests/NullInterface.h"
#include "tests/bench/BenchRatio.h"
#include "tests/net/NetTestSupport.h"

#include "core/Utility.h"
#include "gameui/GameUIWnd.h"
#include "handlers/MsgRoutes.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "net/PacketReader.h"
#include "shell/GameControl.h"
#include "shell/SystemMenu.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct ItemListWorld {
    ItemListWorld() {
        ready = BootNullInterface(SH_MEDIA_ROOT);
        if (!ready) return;
        new CUtility();
        new CGameUIWnd();
        InitGameUI();
        InstallMsgRoutes();
        net.SetClientForTest(&client, true);
        payload = FullList();
    }

    // Capacities, counts and records {u8 slot, u32 id << 16 | count << 8 | variable flag, [104 bytes]}.
    static std::string FullList() {
        std::string bytes;
        auto i32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        auto item = [&](int slot, uint32_t id, uint32_t count, bool variable) {
            bytes.push_back(char(slot));
            i32(int32_t(id << 16 | count << 8 | (variable ? 1 : 0)));
            if (variable) bytes.append(sizeof(ItemVariable), '\0');
        };
        const uint32_t goods[] = {2001, 2002, 2003, 1001, 1101, 1102, 1103, 2101};
        i32(100);
        i32(100);
        for (int slot = 0; slot < 100; ++slot) {
            const uint32_t id = goods[slot % 8];
            item(slot, id, id >= 2001 && id < 2100 ? 5 : 1, id < 2000 && slot % 2 == 0);
        }
        i32(20);
        for (int slot = 0; slot < 20; ++slot)
            item(slot, goods[3 + slot % 4], 1, slot % 2 == 0);
        i32(0);
        i32(100);
        i32(100);
        for (int slot = 0; slot < 100; ++slot)
            item(slot, goods[(slot + 3) % 8], 1, slot % 3 == 0);
        return bytes;
    }

    bool ready = false;
    CGameControl control;
    NetMgr net;
    FakeNetClient client;
    std::string payload;
};

ItemListWorld& TheWorld() {
    static ItemListWorld world;
    return world;
}

void EmptyContainers() {
    ItemManager::Clear();
    ItemSlotManager::ClearPlayerContainers();
}

void BM_ItemList(benchmark::State& state) {
    ItemListWorld& world = TheWorld();
    if (!world.ready) return state.SkipWithError("the interface files did not load");
    size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyContainers();
        state.ResumeTiming();
        world.net.DispatchMsg(0x140004, 0, world.payload.data(), int32_t(world.payload.size()));
        made = ItemManager::Items().size();
    }
    EmptyContainers();
    if (made != 220) state.SkipWithError(("the list made " + std::to_string(made) + " items, not 220").c_str());
    state.counters["items"] = double(made);
}
BENCHMARK(BM_ItemList)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_ItemListParse(benchmark::State& state) {
    ItemListWorld& world = TheWorld();
    if (!world.ready) return state.SkipWithError("the interface files did not load");
    auto info = std::make_unique<RoleItemInfo>();
    for (auto _ : state) {
        PacketReader reader(world.payload.data(), int32_t(world.payload.size()), 0);
        benchmark::DoNotOptimize(ReadRoleItemInfo(reader, *info));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ItemListParse)->Unit(benchmark::kMicrosecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"itemlist", "BM_ItemList", "BM_ItemListParse"}});
}
