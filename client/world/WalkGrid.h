// The walk grid of a scene and the click-to-move path search over it. Positions are integers in thousandths of a
// world unit; cells are addressed by column x and row y (the row runs along world z).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct NavGrid {
    static constexpr uint8_t kBlocked = 0x80;
    static constexpr uint8_t kMark = 0x40;
    static constexpr uint8_t kBorder = 0xC0;
    static constexpr int kScratchSize = 400;

    int32_t width = 0;
    int32_t height = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;

    // Cells whose source byte has bit 0 set are blocked; the outermost rows and columns are border. Returns 0.
    // The cells change only here, in MarkBorder and in Free.
    int Build(int32_t width, int32_t height, int32_t cellWidth, int32_t cellHeight, const uint8_t* source);
    void MarkBorder();
    void Free();
    bool HasGrid() const { return !m_cells.empty(); }

    // 0 when the digital line between the two cells crosses no blocked cell, -1 otherwise.
    int LineWalkable(int x0, int y0, int x1, int y1) const;
    // The direct or greedy step toward the target: -2 bad start, -1 no step, 0 nothing to do, 1 toward the target
    // cell (or the target cell is blocked), 2 greedy detour. On 1 and 2 the target holds this frame's position and
    // the waypoint the cell centre being headed for.
    int WalkTowards(int x, int z, int& targetX, int& targetZ, int& waypointX, int& waypointZ, int step);
    // The player's step: WalkTowards, then a bounded edge-following search when that is not heading straight there.
    int FindPathStep(int x, int z, int& targetX, int& targetZ, int& waypointX, int& waypointZ, int step);
    // Moves a target onto the centre of the nearest walkable cell (unchanged when none is found within the bound).
    void SnapToWalkable(int& targetX, int& targetZ);

    uint8_t Cell(int x, int y) const { return m_cells[size_t(y) * size_t(width) + size_t(x)]; }
    const std::vector<uint8_t>& Cells() const { return m_cells; } // width × height, row by row

private:
    struct ScratchEntry {
        int32_t x, y, direction, parent;
    };

    // What a step needs from the grid depends only on the start cell and the target cell: the player walks several
    // frames within one cell, so the last answer is kept until either cell or the grid changes. The step itself, which
    // depends on the exact position, is made anew every frame.
    struct StepPlan {
        bool valid = false;
        int32_t sx = 0, sy = 0, gx = 0, gy = 0;
        int32_t walk = 0;            // the greedy part's code: 0 no move, 1 toward the target cell, 2 a detour
        int32_t walkX = 0, walkY = 0; // its waypoint cell
        int32_t edge = 0;            // the edge-following search: 0 not run yet, 1 found the target, -1 gave up
        int32_t edgeX = 0, edgeY = 0; // its waypoint cell
    };
    struct SnapPlan {
        bool valid = false;
        int32_t cx = 0, cy = 0;     // the clamped cell of the target
        bool found = false;         // a walkable cell was found: its centre is the snapped target
        int32_t x = 0, y = 0;
    };

    uint8_t& At(int x, int y) { return m_cells[size_t(y) * size_t(width) + size_t(x)]; }
    void ForgetPlans() {
        m_plan.valid = false;
        m_snap.valid = false;
    }
    StepPlan& PlanFor(int sx, int sy, int gx, int gy);
    int GreedyWalk(int sx, int sy, int gx, int gy, int& wayX, int& wayY);
    bool FollowEdges(int sx, int sy, int gx, int gy, int& wayX, int& wayY);
    bool SnapSearch(int cx, int cy, int& x, int& y);

    bool IsInterior(int x, int y) const { return x >= 1 && x <= width - 2 && y >= 1 && y <= height - 2; }
    bool IsWalkableCell(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && !(Cell(x, y) & kBlocked);
    }
    bool IsWalkablePosition(int px, int pz) const { return IsWalkableCell(px / cellWidth, pz / cellHeight); }
    void ClampToInterior(int& x, int& y) const;
    int CentreX(int x) const { return x * cellWidth + cellWidth / 2; }
    int CentreZ(int y) const { return y * cellHeight + cellHeight / 2; }
    bool StepToward(int x, int z, int u, int t, int step, int& outX, int& outZ) const;

    std::vector<uint8_t> m_cells;
    StepPlan m_plan;
    SnapPlan m_snap;
    // Shared by the searches, one call at a time: no allocation while searching.
    ScratchEntry m_scratch[kScratchSize] = {};
};
