// The click-to-move search walks frame by frame and plans one step at a time; a textbook A* plans the whole path at
// once. Both are timed per complete trip between the same cells: ours as the sum of the per-frame calls until the
// player arrives, A* as one full search.
#include "world/WalkGrid.h"
#include "tests/bench/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <queue>
#include <random>
#include <vector>

namespace {

// Times two ways of crossing the same maps: NavGrid called once per simulated frame, and a full A*
// search. A Scenario holds a map's cell bytes and its trips; SampleMap reads one from a file and
// RandomLarge generates one, each once, on first use. PickTrips runs AStar on each candidate, so
// both sides are given trips that are known to have a way. AStar works on cell indices, while Walk
// works on positions with 500 to a cell and goes from cell centre to cell centre. A scenario left
// without trips makes its benchmarks stop with an error.
constexpr int kCell = 500;
constexpr int kStep = 150; // 3 units/s at 50 frames/s, in thousandths

struct Trip {
    int startX, startY, goalX, goalY;
};

struct Scenario {
    std::vector<uint8_t> source;
    int width = 0, height = 0;
    std::vector<Trip> trips;
};

// The outermost ring counts as blocked, so in a map 1024 wide x runs from 1 to 1022. The bounds
// are tested before the byte is read, which lets AStar pass in neighbours without a check of its
// own. Only the lowest bit of the byte blocks a cell.
bool Free(const Scenario& s, int x, int y) {
    return x > 0 && y > 0 && x < s.width - 1 && y < s.height - 1 && !(s.source[size_t(y) * s.width + x] & 1);
}

// Textbook A*: 8 neighbours, octile distance, binary heap, arrays allocated per search.
int AStar(const Scenario& s, const Trip& t) {
    const size_t n = size_t(s.width) * s.height;
    std::vector<float> g(n, INFINITY);
    std::vector<int> parent(n, -1);
    std::vector<char> closed(n, 0);
    using Item = std::pair<float, int>;
    // std::greater puts the smallest estimated total on top; the default order would give the
    // largest.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    auto h = [&](int x, int y) {
        const float dx = std::fabs(float(x - t.goalX)), dy = std::fabs(float(y - t.goalY));
        // The shorter side is covered by diagonal steps and the rest by straight ones. With dx 5
        // and dy 2 this gives 7 - 0.586 * 2, about 5.83, the same as 3 straight steps and 2
        // diagonal ones.
        return (dx + dy) + (1.41421356f - 2.0f) * std::fmin(dx, dy);
    };
    const int start = t.startY * s.width + t.startX, goal = t.goalY * s.width + t.goalX;
    g[start] = 0;
    open.push({h(t.startX, t.startY), start});
    static const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!open.empty()) {
        const int cur = open.top().second;
        open.pop();
        // A cell is pushed again when a cheaper way to it turns up, and the older entry stays in
        // the heap. Such leftovers are dropped here, once the cell has been closed by its cheaper
        // entry.
        if (closed[cur]) continue;
        if (cur == goal) {
            // Follows the parent links back to the start and counts moves, not cost: a diagonal
            // counts as one, and a trip whose start is its goal gives 0.
            int length = 0;
            for (int c = cur; c != start; c = parent[c])
                ++length;
            return length;
        }
        closed[cur] = 1;
        // Undoes y * width + x: in a map 1024 wide, index 2050 is x 2, y 2.
        const int cx = cur % s.width, cy = cur / s.width;
        for (int k = 0; k < 8; ++k) {
            const int nx = cx + dx[k], ny = cy + dy[k];
            if (!Free(s, nx, ny)) continue;
            const int next = ny * s.width + nx;
            // The first four entries of dx and dy are the straight moves and the last four the
            // diagonal ones, so reordering the tables would give moves the wrong cost.
            const float cost = g[cur] + (k < 4 ? 1.0f : 1.41421356f);
            if (cost < g[next]) {
                g[next] = cost;
                parent[next] = cur;
                open.push({cost + h(nx, ny), next});
            }
        }
    }
    return -1;
}

// One trip the way the player makes it; returns the frames taken, or -1 when the player stopped short.
int Walk(NavGrid& grid, const Trip& t, int maxFrames) {
    // The middle of the cell: cell 3 gives 3 * 500 + 250 = 1750.
    int x = t.startX * kCell + kCell / 2, z = t.startY * kCell + kCell / 2;
    const int gx = t.goalX * kCell + kCell / 2, gz = t.goalY * kCell + kCell / 2;
    for (int frame = 0; frame < maxFrames; ++frame) {
        // The goal is set afresh for each frame, because FindPathStep gets tx and tz as the target
        // and leaves in them the position that the player takes next.
        int tx = gx, tz = gz, wx = 0, wz = 0;
        grid.SnapToWalkable(tx, tz);
        const int r = grid.FindPathStep(x, z, tx, tz, wx, wz, kStep);
        // Zero means arrived, and the call that reports it is not counted; a negative result gives
        // the trip up. Running out of maxFrames also returns -1.
        if (r == 0) return frame;
        if (r < 0) return -1;
        x = tx;
        z = tz;
    }
    return -1;
}

// Trips between free cells at least minDistance cells apart, chosen with a fixed seed.
void PickTrips(Scenario& s, int count, int minDistance, unsigned seed) {
    std::mt19937 random(seed);
    while (int(s.trips.size()) < count) {
        // The braces fix the order of the four random calls from left to right, so a seed gives
        // the same trips with any compiler. The loop ends only when count trips are found, so the
        // map must have enough pairs that pass the tests below.
        Trip t{int(random() % s.width), int(random() % s.height), int(random() % s.width), int(random() % s.height)};
        if (!Free(s, t.startX, t.startY) || !Free(s, t.goalX, t.goalY)) continue;
        // Distance is the sum of both axes: from (3, 4) to (13, 14) it is 20, which just meets a
        // minimum of 20. This cheap test comes before the full search.
        if (std::abs(t.goalX - t.startX) + std::abs(t.goalY - t.startY) < minDistance) continue;
        if (AStar(s, t) < 0) continue; // only trips that have a way
        s.trips.push_back(t);
    }
}

const Scenario& SampleMap() {
    static Scenario s = [] {
        Scenario r;
        std::ifstream in(SH_SAMPLE_WALK_GRID, std::ios::binary);
        int32_t header[2] = {};
        // The file starts with two 32-bit integers, width and height, followed by one byte per
        // cell. A side of 2 or less would leave no free cell inside the border. If the read or the
        // test fails, the scenario stays empty.
        if (in.read(reinterpret_cast<char*>(header), 8) && header[0] > 2 && header[1] > 2) {
            r.width = header[0];
            r.height = header[1];
            r.source.resize(size_t(r.width) * r.height);
            in.read(reinterpret_cast<char*>(r.source.data()), std::streamsize(r.source.size()));
            PickTrips(r, 16, 20, 7);
        }
        return r;
    }();
    return s;
}

const Scenario& RandomLarge() {
    static Scenario s = [] {
        Scenario r;
        r.width = r.height = 1024;
        r.source.assign(size_t(r.width) * r.height, 0);
        std::mt19937 random(42);
        // Obstacles of mixed sizes cover about a fifth of the area.
        for (int i = 0; i < 9000; ++i) {
            const int w = 1 + int(random() % 12), h = 1 + int(random() % 12);
            const int x0 = int(random() % r.width), y0 = int(random() % r.height);
            // Clipped at the map's edge: a block 12 wide that starts at x 1020 marks 1020 to 1023.
            for (int y = y0; y < std::min(r.height, y0 + h); ++y)
                for (int x = x0; x < std::min(r.width, x0 + w); ++x)
                    r.source[size_t(y) * r.width + x] = 1;
        }
        PickTrips(r, 16, 60, 11);
        return r;
    }();
    return s;
}

void RunOurs(benchmark::State& state, const Scenario& s) {
    if (s.trips.empty()) {
        state.SkipWithError("walk grid not available (build the sample data first)");
        return;
    }
    NavGrid grid;
    // The grid is built once, outside the timed loop, so its cost is not part of a trip.
    grid.Build(s.width, s.height, kCell, kCell, s.source.data());
    int64_t frames = 0, arrived = 0, trips = 0;
    for (auto _ : state) {
        for (const Trip& t : s.trips) {
            const int f = Walk(grid, t, 20000);
            benchmark::DoNotOptimize(f);
            if (f >= 0) {
                frames += f;
                ++arrived;
            }
            // Failed trips count here but not in frames or arrived, so they lower arrived_% and
            // leave frames_per_trip an average over completed trips.
            ++trips;
        }
    }
    state.counters["arrived_%"] = 100.0 * double(arrived) / double(trips);
    state.counters["frames_per_trip"] = arrived ? double(frames) / double(arrived) : 0.0;
    state.counters["trips"] = benchmark::Counter(double(trips), benchmark::Counter::kIsRate);
}

void RunAStar(benchmark::State& state, const Scenario& s) {
    if (s.trips.empty()) {
        state.SkipWithError("walk grid not available (build the sample data first)");
        return;
    }
    int64_t trips = 0;
    for (auto _ : state) {
        for (const Trip& t : s.trips)
            benchmark::DoNotOptimize(AStar(s, t));
        trips += int64_t(s.trips.size());
    }
    state.counters["trips"] = benchmark::Counter(double(trips), benchmark::Counter::kIsRate);
}

// One frame's call alone, from each trip's start: the cost the player pays every frame.
void RunOursOneFrame(benchmark::State& state, const Scenario& s) {
    if (s.trips.empty()) {
        state.SkipWithError("walk grid not available (build the sample data first)");
        return;
    }
    NavGrid grid;
    grid.Build(s.width, s.height, kCell, kCell, s.source.data());
    for (auto _ : state) {
        for (const Trip& t : s.trips) {
            // Set again for each call, since FindPathStep changes tx and tz; the start stays the
            // trip's own, so the player never moves on.
            int tx = t.goalX * kCell + kCell / 2, tz = t.goalY * kCell + kCell / 2, wx = 0, wz = 0;
            grid.SnapToWalkable(tx, tz);
            benchmark::DoNotOptimize(
                grid.FindPathStep(t.startX * kCell + kCell / 2, t.startY * kCell + kCell / 2, tx, tz, wx, wz, kStep));
        }
    }
}

// The second argument becomes part of the registered name, as in "RunOurs/sample_map", and main's
// pairs must use exactly that form.
BENCHMARK_CAPTURE(RunOurs, sample_map, SampleMap())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunAStar, sample_map, SampleMap())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunOursOneFrame, sample_map, SampleMap())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunOurs, random_1024, RandomLarge())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunAStar, random_1024, RandomLarge())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunOursOneFrame, random_1024, RandomLarge())->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"pathfind_sample_map", "RunOurs/sample_map", "RunAStar/sample_map"},
                                 {"pathfind_random_1024", "RunOurs/random_1024", "RunAStar/random_1024"}});
}
