// The searches over the walk grid: one frame's step toward a clicked target, and moving a target off a wall. They are
// built for small steps every frame: straight there when the line is clear, else a greedy walk, else a bounded
// search along the edges of obstacles; every mark they set on the cells is cleared before they return.
#include "world/WalkGrid.h"

#include <cmath>

namespace {

// Direction codes and their (x, y) offsets.
constexpr int kDx[8] = {0, 0, -1, 1, -1, -1, 1, 1};
constexpr int kDy[8] = {-1, 1, 0, 0, -1, 1, -1, 1};

int DirectionOf(int dx, int dy) {
    for (int k = 0; k < 8; ++k)
        if (kDx[k] == dx && kDy[k] == dy) return k;
    return -1;
}

// Moves v toward goal by amount (truncated), as the step candidates do.
int Toward(int v, int goal, double amount) {
    if (goal == v) return v;
    const int delta = int(amount);
    return goal > v ? v + delta : v - delta;
}

} // namespace

void NavGrid::ClampToInterior(int& x, int& y) const {
    if (x < 1) x = 1;
    if (x > width - 2) x = width - 2;
    if (y < 1) y = 1;
    if (y > height - 2) y = height - 2;
}

bool NavGrid::StepToward(int x, int z, int u, int t, int step, int& outX, int& outZ) const {
    const double du = double(u) - double(x);
    const double dt = double(t) - double(z);
    const double dist = std::sqrt(du * du + dt * dt);
    if (dist <= double(step)) {
        outX = u;
        outZ = t;
        return true;
    }
    // Each try goes a little farther along the same line, so that a step ending on a blocked cell can hop past it.
    for (int i = 0; i < step; ++i) {
        const double e = dist / double(step + i);
        const int nx = Toward(x, u, std::fabs(du) / e + 1.0);
        const int nz = Toward(z, t, std::fabs(dt) / e + 1.0);
        if (IsWalkablePosition(nx, nz)) {
            outX = nx;
            outZ = nz;
            return true;
        }
    }
    // Slide along one axis, never farther than one cell.
    const int sx = x / cellWidth;
    const int sy = z / cellHeight;
    const int a = step < cellHeight ? step : cellHeight - 1;
    const int b = step < cellWidth ? step : cellWidth - 1;
    if (z < t && IsWalkableCell(sx, (z + a) / cellHeight)) {
        outX = x;
        outZ = z + a;
        return true;
    }
    if (z > t && IsWalkableCell(sx, (z - a) / cellHeight)) {
        outX = x;
        outZ = z - a;
        return true;
    }
    if (x < u) {
        if (!IsWalkableCell((x + b) / cellWidth, sy)) return false;
        outX = x + b;
        outZ = z;
        return true;
    }
    if (x > u) {
        if (!IsWalkableCell((x - b) / cellWidth, sy)) return false;
        outX = x - b;
        outZ = z;
        return true;
    }
    return false;
}

// The greedy part of a step from cell (sx, sy) toward (gx, gy), which differ: the target cell itself when the line to
// it is clear (1), else the farthest visible turn of a greedy walk around what is in the way (2, or 1 when the walk
// arrives); 0 when the walk cannot move at all.
int NavGrid::GreedyWalk(int sx, int sy, int gx, int gy, int& wayX, int& wayY) {
    wayX = gx;
    wayY = gy;
    if (LineWalkable(sx, sy, gx, gy) == 0) return 1;
    // Each scratch entry ends one straight run.
    m_scratch[0] = {sx, sy, -1, -1};
    int j = 0;
    int direction = -1;
    int result = 2;
    int cx = sx, cy = sy;
    while (IsInterior(cx, cy) && j < kScratchSize - 1) {
        int moves[4][2];
        int count = 0;
        if (cy != gy) {
            const int vy = cy > gy ? -1 : 1;
            if (cx > gx) moves[count][0] = -1, moves[count][1] = vy, ++count;
            if (cx < gx) moves[count][0] = 1, moves[count][1] = vy, ++count;
            moves[count][0] = 0, moves[count][1] = vy, ++count;
        }
        if (cx > gx) moves[count][0] = -1, moves[count][1] = 0, ++count;
        if (cx < gx) moves[count][0] = 1, moves[count][1] = 0, ++count;
        int chosen = -1;
        for (int m = 0; m < count && chosen < 0; ++m)
            if (!(Cell(cx + moves[m][0], cy + moves[m][1]) & kBlocked)) chosen = m;
        if (chosen < 0) break;
        cx += moves[chosen][0];
        cy += moves[chosen][1];
        const int code = DirectionOf(moves[chosen][0], moves[chosen][1]);
        if (code != direction) {
            ++j;
            direction = code;
        }
        m_scratch[j] = {cx, cy, code, j - 1};
        if (cx == gx && cy == gy) {
            result = 1;
            break;
        }
    }
    if (j == 0) return 0;
    wayX = m_scratch[1].x;
    wayY = m_scratch[1].y;
    for (int k = 2; k <= j; ++k) {
        if (LineWalkable(sx, sy, m_scratch[k].x, m_scratch[k].y) != 0) break;
        wayX = m_scratch[k].x;
        wayY = m_scratch[k].y;
    }
    return result;
}

NavGrid::StepPlan& NavGrid::PlanFor(int sx, int sy, int gx, int gy) {
    if (m_plan.valid && m_plan.sx == sx && m_plan.sy == sy && m_plan.gx == gx && m_plan.gy == gy) return m_plan;
    m_plan = {};
    m_plan.sx = sx;
    m_plan.sy = sy;
    m_plan.gx = gx;
    m_plan.gy = gy;
    m_plan.walk = GreedyWalk(sx, sy, gx, gy, m_plan.walkX, m_plan.walkY);
    m_plan.valid = true;
    return m_plan;
}

int NavGrid::WalkTowards(int x, int z, int& targetX, int& targetZ, int& waypointX, int& waypointZ, int step) {
    if (!HasGrid() || cellWidth <= 0 || cellHeight <= 0) return -2;
    const int sx = x / cellWidth;
    const int sy = z / cellHeight;
    if (!IsInterior(sx, sy) || (Cell(sx, sy) & kBlocked)) return -2;
    int gx = targetX / cellWidth;
    int gy = targetZ / cellHeight;
    ClampToInterior(gx, gy);
    if (sx == gx && sy == gy) return 0;

    const StepPlan& plan = PlanFor(sx, sy, gx, gy);
    if (plan.walk == 0) return 0;
    waypointX = CentreX(plan.walkX);
    waypointZ = CentreZ(plan.walkY);
    int nx = 0, nz = 0;
    if (!StepToward(x, z, waypointX, waypointZ, step, nx, nz)) return -1;
    targetX = nx;
    targetZ = nz;
    return (Cell(gx, gy) & kBlocked) ? 1 : plan.walk;
}

namespace {

// kAdjacent[k][m]: the neighbour code j whose offset is offset k plus offset m, or -1 (the centre or farther away).
// It finds the neighbours of the centre cell that touch its neighbour k, in the order m runs, without a search.
struct AdjacentTable {
    int8_t j[8][8];
    constexpr AdjacentTable() : j{} {
        for (int k = 0; k < 8; ++k)
            for (int m = 0; m < 8; ++m) {
                j[k][m] = -1;
                for (int n = 0; n < 8; ++n)
                    if (kDx[n] == kDx[k] + kDx[m] && kDy[n] == kDy[k] + kDy[m]) j[k][m] = int8_t(n);
            }
    }
};
constexpr AdjacentTable kAdjacent;

} // namespace

// The edge-following search from (sx, sy) to the free cell (gx, gy): a queue of {cell, direction reached by, parent}
// in the scratch array, at most kScratchSize nodes. True when the target was reached, with the waypoint cell: the
// farthest turn of the found path that the start can see.
bool NavGrid::FollowEdges(int sx, int sy, int gx, int gy, int& wayX, int& wayY) {
    ScratchEntry* nodes = m_scratch;
    nodes[0] = {sx, sy, -1, -1};
    int head = 0, tail = 0;
    int goal = -1;
    // Appends a node and marks its cell; returns true when the search must stop (goal found or queue full).
    auto append = [&](int cellX, int cellY, int direction) {
        ++tail;
        nodes[tail] = {cellX, cellY, direction, head};
        At(cellX, cellY) |= kBorder;
        if (cellX == gx && cellY == gy) {
            goal = tail;
            return true;
        }
        return tail >= kScratchSize - 1;
    };

    bool stop = false;
    while (!stop) {
        if (tail >= kScratchSize - 1) break;
        const ScratchEntry cur = nodes[head];
        // Every node is an interior cell, so its eight neighbours lie inside the grid.
        const uint8_t* centre = &m_cells[size_t(cur.y) * size_t(width) + size_t(cur.x)];
        const ptrdiff_t row = width;
        uint8_t f[8];
        for (int k = 0; k < 8; ++k)
            f[k] = centre[kDy[k] * row + kDx[k]] & kBorder;
        bool wall = false;
        bool straightOn = false;
        for (int k = 0; k < 8 && !straightOn; ++k) {
            if (f[k] != kBlocked) continue;
            wall = true;
            // Free cells of the table that touch this obstacle cell are the ones to follow its edge along.
            for (int m = 0; m < 8; ++m) {
                const int j = kAdjacent.j[k][m];
                if (j < 0) continue;
                if (f[j] == 0) {
                    f[j] = kMark;
                } else if (f[j] == kBorder && j == cur.direction) {
                    straightOn = true;
                    break;
                }
            }
        }
        bool greedyDone = false;
        if (!straightOn) {
            if (wall) {
                for (int j = 0; j < 8 && !stop; ++j)
                    if (f[j] == kMark) stop = append(cur.x + kDx[j], cur.y + kDy[j], j);
            } else {
                int code = -1;
                if (gx < cur.x)
                    code = gy < cur.y ? 4 : (gy > cur.y ? 5 : 2);
                else if (gx > cur.x)
                    code = gy < cur.y ? 6 : (gy > cur.y ? 7 : 3);
                else if (gy != cur.y)
                    code = gy < cur.y ? 0 : 1;
                if (code >= 0 && f[code] == 0) stop = append(cur.x + kDx[code], cur.y + kDy[code], code);
                greedyDone = true;
            }
        }
        if (stop) break;
        if (!greedyDone && head > 0 && cur.direction >= 0 && f[cur.direction] == 0)
            stop = append(cur.x + kDx[cur.direction], cur.y + kDy[cur.direction], cur.direction);
        if (stop) break;
        ++head;
        if (head > tail) break;
    }

    const int last = goal >= 0 ? goal : tail;
    for (int i = 0; i <= last; ++i)
        At(nodes[i].x, nodes[i].y) &= 0x3F;
    if (goal < 0) return false;

    // Turn points, start first: walk back from the goal keeping each node where the direction changes.
    int turns[kScratchSize];
    int count = 0;
    turns[count++] = goal;
    int keptDirection = nodes[goal].direction;
    for (int n = nodes[goal].parent; n >= 0; n = nodes[n].parent) {
        if (nodes[n].direction != keptDirection || n == 0) {
            turns[count++] = n;
            keptDirection = nodes[n].direction;
        }
    }
    // turns[count - 1] is the start; the first turn after it is turns[count - 2].
    wayX = nodes[turns[count - 2]].x;
    wayY = nodes[turns[count - 2]].y;
    for (int i = count - 3; i >= 0; --i) {
        if (LineWalkable(sx, sy, nodes[turns[i]].x, nodes[turns[i]].y) != 0) break;
        wayX = nodes[turns[i]].x;
        wayY = nodes[turns[i]].y;
    }
    return true;
}

int NavGrid::FindPathStep(int x, int z, int& targetX, int& targetZ, int& waypointX, int& waypointZ, int step) {
    int a = targetX, b = targetZ;
    const int r = WalkTowards(x, z, a, b, waypointX, waypointZ, step);
    if (r == -2) return -2;
    if (r == 1) {
        targetX = a;
        targetZ = b;
        return 1;
    }
    const int sx = x / cellWidth;
    const int sy = z / cellHeight;
    int gx = targetX / cellWidth;
    int gy = targetZ / cellHeight;
    ClampToInterior(gx, gy);
    if (sx == gx && sy == gy) return 0;
    if (Cell(gx, gy) & kBlocked) {
        targetX = a;
        targetZ = b;
        return r;
    }

    // WalkTowards has planned for these two cells just now; the edge search is part of the same plan.
    StepPlan& plan = PlanFor(sx, sy, gx, gy);
    if (plan.edge == 0) plan.edge = FollowEdges(sx, sy, gx, gy, plan.edgeX, plan.edgeY) ? 1 : -1;
    if (plan.edge < 0) {
        targetX = a;
        targetZ = b;
        return r;
    }
    waypointX = CentreX(plan.edgeX);
    waypointZ = CentreZ(plan.edgeY);
    int nx = 0, nz = 0;
    if (!StepToward(x, z, waypointX, waypointZ, step, nx, nz)) return -1;
    targetX = nx;
    targetZ = nz;
    return 1;
}

void NavGrid::SnapToWalkable(int& targetX, int& targetZ) {
    if (!HasGrid() || width <= 2 || height <= 2 || cellWidth <= 0 || cellHeight <= 0) return;
    int cx = targetX / cellWidth;
    int cy = targetZ / cellHeight;
    ClampToInterior(cx, cy);
    if (!(Cell(cx, cy) & kBlocked)) {
        targetX = CentreX(cx);
        targetZ = CentreZ(cy);
        return;
    }
    // A target inside a wall is asked for every frame of the walk toward it: the search runs once per cell.
    if (!m_snap.valid || m_snap.cx != cx || m_snap.cy != cy) {
        m_snap.cx = cx;
        m_snap.cy = cy;
        m_snap.found = SnapSearch(cx, cy, m_snap.x, m_snap.y);
        m_snap.valid = true;
    }
    if (!m_snap.found) return;
    targetX = CentreX(m_snap.x);
    targetZ = CentreZ(m_snap.y);
}

// Breadth-first over the blocked cells around the blocked cell (cx, cy), in a fixed neighbour order, to the first
// walkable one; false when none is found within kScratchSize cells.
bool NavGrid::SnapSearch(int cx, int cy, int& foundX, int& foundY) {
    static constexpr int kOrderX[8] = {1, 0, -1, 0, 1, -1, -1, 1};
    static constexpr int kOrderY[8] = {0, -1, 0, 1, -1, -1, 1, 1};
    ScratchEntry* queue = m_scratch;
    int count = 0;
    queue[count++] = {cx, cy, 0, -1};
    At(cx, cy) |= kMark;
    bool found = false, done = false;
    for (int i = 0; i < count && !done; ++i) {
        for (int k = 0; k < 8; ++k) {
            const int x = queue[i].x + kOrderX[k];
            const int y = queue[i].y + kOrderY[k];
            if (!IsInterior(x, y) || (Cell(x, y) & kMark)) continue;
            if (!(Cell(x, y) & kBlocked)) {
                foundX = x;
                foundY = y;
                found = done = true;
                break;
            }
            if (count >= kScratchSize) {
                done = true;
                break;
            }
            queue[count++] = {x, y, 0, i};
            At(x, y) |= kMark;
        }
    }
    for (int i = 0; i < count; ++i)
        At(queue[i].x, queue[i].y) &= uint8_t(~kMark);
    return found;
}
