// The walk grid and its searches: grid building, the cell line, one-frame steps, detours and snapping targets.
#include "world/WalkGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The walk-grid bytes of a picture: '#' blocked, anything else free.
std::vector<uint8_t> SourceOf(const std::vector<std::string>& rows) {
    // One byte per cell, row after row, so cell (x, y) lies at y × width + x as long as the rows
    // are equally long.
    std::vector<uint8_t> source;
    for (const auto& row : rows)
        for (char c : row)
            source.push_back(c == '#' ? 1 : 0);
    return source;
}

// A grid from a picture, cells 500 × 500 as the scene control builds them.
NavGrid FromPicture(const std::vector<std::string>& rows) {
    // The width comes from the first row, so the picture needs at least one row and no shorter
    // ones after it. The source bytes are a temporary that dies with the Build statement; the grid
    // may not lean on them later.
    NavGrid grid;
    grid.Build(int(rows[0].size()), int(rows.size()), 500, 500, SourceOf(rows).data());
    return grid;
}

// World coordinate of the middle of a cell: cell 2 spans 1000 to 1499 and gives 1250. Dividing by
// 500 leads back to the cell.
int Centre(int cell) {
    return cell * 500 + 250;
}

// After a search every interior cell must be back to free or blocked, without marks.
void ExpectNoMarks(const NavGrid& grid, const char* what) {
    // The border is left out because its cells hold 0xC0 and would fail the check. A failed
    // ASSERT_TRUE leaves only this helper, at the first bad cell; the calling test runs on.
    for (int y = 1; y < grid.height - 1; ++y)
        for (int x = 1; x < grid.width - 1; ++x) {
            const uint8_t c = grid.Cell(x, y);
            ASSERT_TRUE(c == 0x00 || c == 0x80) << what << " cell " << x << "," << y << " = " << int(c);
        }
}

// Walks frame by frame as the player does; returns the number of frames to arrive, or -1.
int WalkTo(NavGrid& grid, int& x, int& z, int goalX, int goalZ, int step, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        // FindPathStep takes the target in tx, tz and overwrites them with the new position, so
        // the goal has to be put back and snapped again in each frame.
        int tx = goalX, tz = goalZ, wx = 0, wz = 0;
        grid.SnapToWalkable(tx, tz);
        const int r = grid.FindPathStep(x, z, tx, tz, wx, wz, step);
        ExpectNoMarks(grid, "walk");
        // A result of 0 means the position already shares the target's cell, so x and z need no
        // update; a negative result means no step could be made, and 1 is a step to take over.
        if (r <= 0) return r == 0 ? frame : -1;
        EXPECT_FALSE(grid.Cell(tx / 500, tz / 500) & 0x80) << "stepped into a wall at " << tx << "," << tz;
        x = tx;
        z = tz;
    }
    return -1;
}

} // namespace

// In a 4 × 3 grid only cells (1, 1) and (2, 1) are not border. A blocked cell has bit 0x80, and
// the border adds 0x40 to it, giving 0xC0 even where the source byte is 0.
TEST(WalkGrid, BuildMarksBorderAndReadsOnlyBitZero) {
    const uint8_t zeros[12] = {};
    NavGrid grid;
    EXPECT_EQ(grid.Build(4, 3, 500, 500, zeros), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inner = (y == 1 && (x == 1 || x == 2));
            EXPECT_EQ(grid.Cell(x, y), inner ? 0x00 : 0xC0) << x << "," << y;
        }

    // Index 5 is cell (1, 1) with value 2, whose bit 0 is clear, so it stays free; index 6 is cell
    // (2, 1) with value 3, whose bit 0 is set, so it is blocked.
    const uint8_t source[12] = {0, 0, 0, 0, 0, 0x02, 0x03, 0, 0, 0, 0, 0};
    grid.Build(4, 3, 500, 500, source);
    EXPECT_EQ(grid.Cell(1, 1), 0x00);
    EXPECT_EQ(grid.Cell(2, 1), 0x80);

    // A freed grid must still take calls: a path step answers -2 and snapping leaves the target as
    // it was.
    grid.Free();
    EXPECT_FALSE(grid.HasGrid());
    EXPECT_EQ(grid.width, 0);
    EXPECT_EQ(grid.cellWidth, 0);
    int tx = 1000, tz = 1000, wx = 0, wz = 0;
    EXPECT_EQ(grid.FindPathStep(750, 750, tx, tz, wx, wz, 100), -2);
    grid.SnapToWalkable(tx, tz);
    EXPECT_EQ(tx, 1000);
}

TEST(WalkGrid, LineWalkable) {
    NavGrid grid = FromPicture(std::vector<std::string>(10, std::string(10, '.')));
    struct Case {
        int x0, y0, x1, y1;
        int expected;
    };
    // The result is 0 for a clear line and -1 for a blocked one. Lines are tried in both
    // directions, and a line of a single cell counts as clear when that cell is free.
    const Case clear[] = {{2, 2, 6, 4, 0}, {6, 4, 2, 2, 0}, {3, 3, 3, 3, 0}, {2, 6, 4, 2, 0}};
    for (const auto& c : clear)
        EXPECT_EQ(grid.LineWalkable(c.x0, c.y0, c.x1, c.y1), c.expected) << c.x0 << "," << c.y0 << "->" << c.x1;

    std::vector<std::string> picture(10, std::string(10, '.'));
    // Row 3, column 4 is cell (4, 3), the midpoint of the line from (2, 2) to (6, 4). The column 4
    // line crosses it too, while the one in column 5 passes beside it.
    picture[3][4] = '#';
    grid = FromPicture(picture);
    const Case blocked[] = {{2, 2, 6, 4, -1}, {6, 4, 2, 2, -1}, {4, 3, 4, 3, -1},
                            {4, 1, 4, 8, -1}, {2, 2, 6, 2, 0},  {5, 1, 5, 8, 0}};
    for (const auto& c : blocked)
        EXPECT_EQ(grid.LineWalkable(c.x0, c.y0, c.x1, c.y1), c.expected) << c.x0 << "," << c.y0 << "->" << c.x1;
    // A line from inside meets the blocked border before it could leave the grid.
    EXPECT_EQ(grid.LineWalkable(5, 5, 5, 20), -1);
}

TEST(WalkGrid, StepsAlongAClearLine) {
    NavGrid grid = FromPicture(std::vector<std::string>(20, std::string(20, '.')));
    struct Case {
        const char* what;
        int x, z, targetX, targetZ, step;
        int result, newX, newZ, waypointX, waypointZ;
    };
    // In the first case the target is 3000 and 4000 away, so the distance is 5000. A step of 100
    // gives 60 + 1 = 61 in x and 80 + 1 = 81 in z. In the last case x = 100 lies in cell 0, which
    // is border, so the target stays untouched.
    const Case cases[] = {
        // 3-4-5 triangle: each coordinate moves by trunc(step × part / distance + 1).
        {"farther than a step", Centre(2), Centre(2), Centre(8), Centre(10), 100, 1, Centre(2) + 61, Centre(2) + 81,
         Centre(8), Centre(10)},
        {"within a step", Centre(8), Centre(9), Centre(8), Centre(10), 600, 1, Centre(8), Centre(10), Centre(8),
         Centre(10)},
        {"same cell", Centre(8), Centre(9), Centre(8) + 100, Centre(9) - 100, 400, 0, Centre(8) + 100, Centre(9) - 100,
         -7, -7},
        {"start on the border", 100, Centre(5), Centre(8), Centre(5), 100, -2, Centre(8), Centre(5), -7, -7},
    };
    for (const auto& c : cases) {
        // The -7 shows whether the waypoint was written: it survives when the call ends in the
        // same cell or refuses the start, and is replaced by the target on a clear line.
        int tx = c.targetX, tz = c.targetZ, wx = -7, wz = -7;
        EXPECT_EQ(grid.FindPathStep(c.x, c.z, tx, tz, wx, wz, c.step), c.result) << c.what;
        EXPECT_EQ(tx, c.newX) << c.what;
        EXPECT_EQ(tz, c.newZ) << c.what;
        EXPECT_EQ(wx, c.waypointX) << c.what;
        EXPECT_EQ(wz, c.waypointZ) << c.what;
    }
    std::vector<std::string> picture(20, std::string(20, '.'));
    picture[3][3] = '#';
    grid = FromPicture(picture);
    int tx = Centre(8), tz = Centre(8), wx = 0, wz = 0;
    EXPECT_EQ(grid.FindPathStep(Centre(3), Centre(3), tx, tz, wx, wz, 100), -2) << "start on a blocked cell";
}

TEST(WalkGrid, FindsTheWayAroundObstacles) {
    struct Case {
        const char* what;
        std::vector<std::string> picture;
        int startX, startY, goalX, goalY;
    };
    // The first wall fills column 6 from row 2 down to row 6, and row 7 is border, so the way
    // round leads through row 1. From inside the cup the player must first walk left, away from
    // the goal, to get past its open side at column 3.
    const Case cases[] = {
        {"a wall across the direct line",
         {"............", "............", "......#.....", "......#.....", "......#.....", "......#.....",
          "......#.....", "............"},
         2,
         4,
         10,
         4},
        {"a cup the greedy walk runs into",
         {"..............", "..............", "...#######....", ".........#....", ".........#....", ".........#....",
          "...#######....", "..............", ".............."},
         6,
         4,
         12,
         4},
        {"a diagonal gap only",
         {"..........", "..........", "...#......", "...#......", "...###....", "......##..", "..........",
          ".........."},
         2,
         6,
         7,
         3},
    };
    for (const auto& c : cases) {
        NavGrid grid = FromPicture(c.picture);
        int x = Centre(c.startX), z = Centre(c.startY);
        // WalkTo moves x and z along, so afterwards they hold the last position. Only the cells
        // are compared, since a walk ends as soon as it reaches the goal's cell, wherever in it
        // that is.
        const int frames = WalkTo(grid, x, z, Centre(c.goalX), Centre(c.goalY), 150, 2000);
        EXPECT_GE(frames, 0) << c.what;
        EXPECT_EQ(x / 500, c.goalX) << c.what;
        EXPECT_EQ(z / 500, c.goalY) << c.what;
    }
}

TEST(WalkGrid, UnreachableTargetStopsWithoutEnteringWalls) {
    // Cell (7, 4) is free itself but closed in by eight blocked cells, so no route leads to it.
    NavGrid grid = FromPicture({"..........", "..........", "..........", "......###.", "......#.#.", "......###.",
                                "..........", ".........."});
    int x = Centre(2), z = Centre(4);
    // The target inside the ring is snapped onto the ring's nearest free outside cell first, so walk there; a target
    // given without snapping is never reached.
    int tx = Centre(7), tz = Centre(4), wx = 0, wz = 0;
    for (int frame = 0; frame < 500; ++frame) {
        // The step has replaced tx and tz by a position, so the target is set again before each
        // call.
        tx = Centre(7), tz = Centre(4);
        const int r = grid.FindPathStep(x, z, tx, tz, wx, wz, 150);
        ExpectNoMarks(grid, "unreachable");
        if (r <= 0) break;
        ASSERT_FALSE(grid.Cell(tx / 500, tz / 500) & 0x80);
        x = tx;
        z = tz;
    }
    // Where the walk ends is left open; it just must not be in the enclosed cell.
    EXPECT_FALSE(x / 500 == 7 && z / 500 == 4);
}

TEST(WalkGrid, SnapToWalkable) {
    NavGrid grid = FromPicture({"........", "........", "...###..", "...###..", "...###..", "........"});
    struct Case {
        const char* what;
        int x, z, expectX, expectZ;
    };
    // The block covers columns 3 to 5 and rows 2 to 4. From its middle (4, 3) the nearest cell to
    // the right, (5, 3), is blocked as well, so the search ends at (6, 3). A point far outside
    // comes back as (1, 1), the first cell inside the border.
    const Case cases[] = {
        {"free cell goes to its centre", Centre(1) + 10, Centre(1) - 30, Centre(1), Centre(1)},
        {"edge of the block: right neighbour first", Centre(5), Centre(3), Centre(6), Centre(3)},
        {"middle of the block: the search goes right, then up", Centre(4), Centre(3), Centre(6), Centre(3)},
        {"left edge: up before left", Centre(3), Centre(3), Centre(2), Centre(3)},
        {"outside the grid is clamped first", -5000, -5000, Centre(1), Centre(1)},
    };
    for (const auto& c : cases) {
        int x = c.x, z = c.z;
        grid.SnapToWalkable(x, z);
        EXPECT_EQ(x, c.expectX) << c.what;
        EXPECT_EQ(z, c.expectZ) << c.what;
        ExpectNoMarks(grid, c.what);
    }

    // With no free cell to find, the target must come back unchanged and the search must still
    // clear its marks.
    NavGrid full = FromPicture({"#####", "#####", "#####", "#####"});
    int x = Centre(2), z = Centre(1);
    full.SnapToWalkable(x, z);
    EXPECT_EQ(x, Centre(2));
    EXPECT_EQ(z, Centre(1));
    ExpectNoMarks(full, "all blocked");
}

TEST(WalkGrid, AKeptPlanAnswersAsAFreshGridDoes) {
    // The searches keep their last plan while the player stays in one cell; every frame must still give exactly what
    // a grid that has never searched gives, around obstacles, toward a target inside a wall and after a rebuild.
    const std::vector<std::string> cup = {"..............", "..............", "...#######....", ".........#....",
                                          ".........#....", ".........#....", "...#######....", "..............",
                                          ".............."};
    std::vector<std::string> walled = cup;
    // Row 8 is border, so filling columns 3 to 9 of row 7 shuts the way below the cup; the way out
    // that remains runs through row 1.
    walled[7] = "...#######....";
    struct Case {
        const char* what;
        std::vector<std::string> picture;
        int startX, startY, goalX, goalY, step;
    };
    const Case cases[] = {
        {"into the cup", cup, 1, 4, 12, 4, 150},
        {"out of the cup", cup, 6, 4, 12, 4, 90},
        {"toward a wall cell", cup, 12, 8, 9, 4, 150},
        {"a long step", cup, 1, 1, 12, 7, 700},
        {"a closed side", walled, 6, 4, 12, 4, 150},
    };
    for (const auto& c : cases) {
        int x = Centre(c.startX), z = Centre(c.startY);
        // The grid has planned this very trip on an open field before it is rebuilt in place.
        NavGrid warm =
            FromPicture(std::vector<std::string>(c.picture.size(), std::string(c.picture[0].size(), '.')));
        // This search uses the same start, goal and step as the first frame below. A plan that
        // outlived Build would lead straight across the new walls, and the comparison with the
        // fresh grid would show it.
        int px = Centre(c.goalX), pz = Centre(c.goalY), pwx = 0, pwz = 0;
        warm.SnapToWalkable(px, pz);
        warm.FindPathStep(x, z, px, pz, pwx, pwz, c.step);
        warm.Build(int(c.picture[0].size()), int(c.picture.size()), 500, 500, SourceOf(c.picture).data());
        for (int frame = 0; frame < 300; ++frame) {
            // Made anew in each frame, so it has no earlier plan to draw on.
            NavGrid fresh = FromPicture(c.picture);
            int tx = Centre(c.goalX), tz = Centre(c.goalY), wx = -1, wz = -1;
            // Both waypoints start at -1, so they also compare equal when neither call writes one.
            int fx = tx, fz = tz, fwx = -1, fwz = -1;
            warm.SnapToWalkable(tx, tz);
            fresh.SnapToWalkable(fx, fz);
            ASSERT_EQ(tx, fx) << c.what << " frame " << frame;
            ASSERT_EQ(tz, fz) << c.what << " frame " << frame;
            // The result is compared before the coordinates because the next line runs the fresh
            // grid's step, which writes fx, fz and its waypoint.
            const int r = warm.FindPathStep(x, z, tx, tz, wx, wz, c.step);
            ASSERT_EQ(r, fresh.FindPathStep(x, z, fx, fz, fwx, fwz, c.step)) << c.what << " frame " << frame;
            ASSERT_EQ(tx, fx) << c.what << " frame " << frame;
            ASSERT_EQ(tz, fz) << c.what << " frame " << frame;
            ASSERT_EQ(wx, fwx) << c.what << " frame " << frame;
            ASSERT_EQ(wz, fwz) << c.what << " frame " << frame;
            if (r <= 0) break;
            // Both grids have agreed on the step by now, so one position serves as the next start
            // for both.
            x = tx;
            z = tz;
        }
    }
}
