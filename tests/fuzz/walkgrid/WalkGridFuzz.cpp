// A walk-grid file (".ent": int32 width, int32 height, then one byte per cell, row by row) from any bytes, checked
// against its own header as the scene load checks it, built into the path-search grid and searched over: player
// steps toward targets in and around the map and targets moved off walls. Every search must leave the cells as it
// found them and never read outside the grid.
#include "world/WalkGrid.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kCell = 500; // half a world unit, in thousandths

int32_t ReadInt(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The queries come from the file itself, so that a crash reproduces from the saved input alone.
struct Random {
    uint64_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return uint32_t(state >> 16);
    }
    // A position along one axis: mostly on the map, sometimes just off it or far away.
    int Position(int32_t cells) {
        const int64_t span = int64_t(cells) * kCell;
        switch (Next() % 8) {
        case 0:
            return -int(Next() % 3000);
        case 1:
            return int(span + Next() % 3000);
        case 2:
            return int(int64_t(Next() >> 1) - (int64_t(1) << 30)); // far away, either side
        default:
            return int(Next() % uint32_t(span > 0 ? span : 1));
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const int32_t width = ReadInt(data);
    const int32_t height = ReadInt(data + 4);
    // The reader's checks: a grid that its own header describes, cell for cell.
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) != size - 8) return 0;
    const uint8_t* source = data + 8;

    NavGrid grid;
    grid.Build(width, height, kCell, kCell, source);
    if (grid.Cells().size() != size - 8) __builtin_trap();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const uint8_t expected =
                edge ? NavGrid::kBorder : ((source[size_t(y) * width + x] & 1) ? NavGrid::kBlocked : 0);
            if (grid.Cell(x, y) != expected) __builtin_trap();
        }
    const std::vector<uint8_t> built = grid.Cells();

    uint64_t seed = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 1099511628211ull;
    Random random{seed | 1};

    // Only so that the results are used; wraps without overflow.
    uint32_t sum = 0;
    for (int query = 0; query < 12; ++query) {
        int x = random.Position(width), z = random.Position(height);
        const int goalX = random.Position(width), goalZ = random.Position(height);
        const int step = 1 + int(random.Next() % 2000);
        // A player walking toward a click, frame by frame, as long as the search gives steps.
        for (int frame = 0; frame < 40; ++frame) {
            int targetX = goalX, targetZ = goalZ, waypointX = 0, waypointZ = 0;
            const int r = grid.FindPathStep(x, z, targetX, targetZ, waypointX, waypointZ, step);
            if (grid.Cells() != built) __builtin_trap(); // a search leaves no marks behind
            if (r < -2 || r > 2) __builtin_trap();
            if (r <= 0) break;
            sum += uint32_t(waypointX) + uint32_t(waypointZ);
            if (targetX == x && targetZ == z) break;
            x = targetX;
            z = targetZ;
        }
        int snapX = goalX, snapZ = goalZ;
        grid.SnapToWalkable(snapX, snapZ);
        if (grid.Cells() != built) __builtin_trap();
        grid.LineWalkable(x / kCell, z / kCell, goalX / kCell, goalZ / kCell);
        grid.LineWalkable(int(random.Next() % uint32_t(width + 4)) - 2, int(random.Next() % uint32_t(height + 4)) - 2,
                          int(random.Next() % uint32_t(width + 4)) - 2, int(random.Next() % uint32_t(height + 4)) - 2);
        sum += uint32_t(snapX) + uint32_t(snapZ);
    }
    return sum == 0x7fffffffu ? 1 : 0;
}
