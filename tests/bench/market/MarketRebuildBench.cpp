// One rebuild of market.dc from the server's list: 2,000 offers of five pack entries each, written in one
// transaction into the user copy (the shipped catalogue seeded into a folder of the benchmark's own).
#include "handlers/MsgMarket.h"
#include "panels/UIMarket.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds the offer list in memory once, as fixed-size records laid back to back, then times
// handing the same bytes to MsgMarket::RebuildCatalogue on each pass. The benchmark's folder and
// XDG_DATA_HOME are set up before the first call, and each call gets a higher version than the
// last. A failed rebuild ends the run with an error, and the folder is removed after the loop
// either way.
std::vector<char> OfferList(int count) {
    std::vector<char> list(size_t(count) * sizeof(MarketOfferRecord));
    for (int i = 0; i < count; ++i) {
        MarketOfferRecord record{};
        record.nId = 10000 + i;
        record.cMoneyType = int8_t(1 + i % 2);
        record.cParentType = int8_t(1 + i % 4);
        record.cSubType = int8_t(11 + i % 3);
        record.cPackNum = 5;
        for (int p = 0; p < 5; ++p) {
            record.cPackCount[p] = int8_t(1 + p);
            record.wPackItem[p] = uint16_t(2001 + p);
        }
        record.sPrice = int16_t(100 + i % 50);
        record.sRealPrice = int16_t(90 + i % 50);
        record.nMeshId = i;
        const std::string name = "Offer " + std::to_string(i);
        // The record starts zeroed, so a name shorter than the field is followed by zero bytes;
        // the min keeps a longer one from running past the field.
        std::memcpy(record.szName, name.data(), std::min(name.size(), sizeof record.szName));
        std::memcpy(list.data() + size_t(i) * sizeof record, &record, sizeof record);
    }
    return list;
}

void BM_RebuildCatalogue(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_market_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The last argument replaces a value already in the environment, so the user's own data folder
    // is not the one named.
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    const std::vector<char> list = OfferList(int(state.range(0)));
    int32_t version = 1;
    for (auto _ : state) {
        if (!MsgMarket::RebuildCatalogue(++version, list.data(), int32_t(list.size()))) {
            state.SkipWithError("the catalogue was not rewritten (run from build/bin)");
            break;
        }
    }
    state.counters["offers"] = double(state.range(0));
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_RebuildCatalogue)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
