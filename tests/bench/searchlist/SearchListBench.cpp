// The search list's opening with 200 players in view (each opening rebuilds 800 cells from the player records)
// against filling the same 800 cells as plain list items into a bare multi-column list.
#include "BenchRatio.h"

#include "tests/NullInterface.h"

#include "core/Utility.h"
#include "panels/UISearchList.h"
#include "shell/GameControl.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPlayers = 200;

// The static runs the setup once for both benchmarks, whichever comes first, and remembers a
// failure too, so the second one skips without trying again.
bool Boot() {
    static const bool booted = [] {
        if (!BootNullInterface(SH_MEDIA_ROOT)) return false;
        new CUtility();
        new CGameControl();
        if (!gUISearchList.Create()) return false;
        for (int i = 0; i < kPlayers; ++i) {
            auto* record = new sql_load_char_list_t();
            record->nId = 5000 + i;
            // The name takes bytes 0 to 16 with its terminator, and the next field starts at 17;
            // the longest, "Player199", needs 10 bytes.
            std::snprintf(reinterpret_cast<char*>(record->byData), 17, "Player%d", i);
            // Runs from 1 to 60 and starts over: player 59 gets 60, player 60 gets 1.
            // BM_PlainCells repeats the formulas for bytes 17, 18 and 140, so change both
            // together.
            record->byData[17] = uint8_t(1 + i % 60);
            record->byData[18] = uint8_t(i % 2);
            record->byData[140] = uint8_t(1 + i % 4);
            pGameCtrl->StorePlayerInfo(record);
        }
        return true;
    }();
    return booted;
}

void BM_SearchListOpen(benchmark::State& state) {
    if (!Boot()) return state.SkipWithError("the interface files did not load");
    // Hiding inside the loop makes each Show a fresh opening; its cost is timed as well.
    for (auto _ : state) {
        gUISearchList.Show();
        gUISearchList.Hide();
    }
    state.counters["rows"] = double(gUISearchList.GetList()->getRowCount());
}

void BM_PlainCells(benchmark::State& state) {
    if (!Boot()) return state.SkipWithError("the interface files did not load");
    auto* list = static_cast<CEGUI::MultiColumnList*>(
        CEGUI::WindowManager::getSingleton().createWindow("GameUI2/MultiColumnList", "bench/plainlist"));
    for (CEGUI::uint c = 0; c < 4; ++c)
        list->addColumn("", c, CEGUI::UDim(0, 50));
    // The texts are made before the clock starts, so the loop times only the list's own work and
    // the creation of its items.
    std::vector<std::vector<CEGUI::String>> cells;
    for (int i = 0; i < kPlayers; ++i)
        cells.push_back({("Player" + std::to_string(i)).c_str(), std::to_string(1 + i % 60).c_str(),
                         GetJobName(1 + i % 4), GetErrorText(i % 2 ? 3000808 : 3000809)});
    for (auto _ : state) {
        // Deletes the items of the previous pass, which the list owns, so each iteration fills 200
        // empty rows with 800 new items.
        list->resetList();
        for (const auto& row : cells) {
            const CEGUI::uint at = list->addRow();
            for (CEGUI::uint c = 0; c < 4; ++c)
                list->setItem(new CEGUI::ListboxTextItem(row[c]), c, at);
        }
    }
    // The library may call this function several times while it settles the iteration count, so
    // each call removes its own list.
    CEGUI::WindowManager::getSingleton().destroyWindow(list);
}

BENCHMARK(BM_SearchListOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCells)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"searchlist", "BM_SearchListOpen", "BM_PlainCells"}});
}
