// The bag sort on its own: each pass plans its swap moves from the keys, the moves are carried out as the server's
// reply carries them out, and the passes repeat until one finds nothing to move. The baseline orders the same keys
// with std::stable_sort.
#include "BenchRatio.h"

#include "panels/UIBag.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kSlots = 100;
constexpr int32_t kBag = 2;

// A full bag in random key order, some keys repeated; the same every run.
std::vector<int32_t> RandomKeys() {
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int32_t> key(1000, 1060);
    std::vector<int32_t> keys(kSlots);
    for (int32_t& k : keys)
        k = key(random);
    return keys;
}

// One whole sort; the passes and moves it took.
std::pair<int, int> SortInPasses(std::vector<int32_t> keys) {
    std::vector<uint8_t> buffer(size_t(kSlots) * 2 + 2);
    std::vector<ContainerSort::SortItem> items;
    int passes = 0, moves = 0;
    for (;;) {
        items.clear();
        for (int32_t i = 0; i < kSlots; ++i)
            items.push_back({i, ContainerSlotId(kBag, i), keys[size_t(i)]});
        int32_t length = 0;
        ++passes;
        if (!ContainerSort::PlanMoves(kBag, kSlots, items, buffer.data(), length)) break;
        for (int32_t m = 0; m < length; m += 2) {
            std::swap(keys[size_t(buffer[size_t(m)] - 30)], keys[size_t(buffer[size_t(m) + 1] - 30)]);
            ++moves;
        }
    }
    if (!std::is_sorted(keys.begin(), keys.end())) passes = -passes;
    return {passes, moves};
}

void BM_BagSortPasses(benchmark::State& state) {
    const std::vector<int32_t> keys = RandomKeys();
    int passes = 0, moves = 0;
    for (auto _ : state) {
        std::tie(passes, moves) = SortInPasses(keys);
        if (passes < 0) {
            state.SkipWithError("the passes ended with the bag out of order");
            break;
        }
    }
    state.counters["passes"] = passes;
    state.counters["moves"] = moves;
    // Seconds per pass, averaged over every pass of every sort.
    state.counters["per_pass"] = benchmark::Counter(double(passes) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StableSortBaseline(benchmark::State& state) {
    const std::vector<int32_t> keys = RandomKeys();
    for (auto _ : state) {
        std::vector<int32_t> copy = keys;
        std::stable_sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}

BENCHMARK(BM_BagSortPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StableSortBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"bag_sort", "BM_BagSortPasses", "BM_StableSortBaseline"}});
}
