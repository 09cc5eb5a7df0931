// The local player in the village as a person plays it: the demo road's auto-login enters town101, Right is held in
// the client window through the X server's test extension and then Space is pressed. The start, the syncs, the stop
// and the jump's state changes reach the test server, which echoes what it read; the cells walk to the right along
// the entry row. A picture of the village after the walk is saved.
#include "PlayerRoad.h"

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <filesystem>

using integration::Echoes;
using integration::WaitFor;

TEST(PlayerWalk, RightThenJumpReportsTheMovesWithTheirCells) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    player_road::Pictures pictures("player_walk");
    const std::filesystem::path& folder = pictures.folder;

    integration::VillageRoad village;
    ASSERT_TRUE(village.Enter(SH_MOVES_SCENARIO, "player_walk"));
    integration::ChildProcess& client = *village.client;

    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    keys.Hold(XK_Right, 800);
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x007f0002", 20)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.Hold(XK_space, 60);
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x007f0004, Param: 32", 20)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "player_walk_town101.png").string()));
    // On to the ladder right of the entry (its rungs from x 22.4, column 44): the walk stands on the ground beside
    // it; Up takes hold of it (state 205) and climbs it.
    keys.Down(XK_Right);
    for (int i = 0; i < 500 && integration::MinimapColumn(client.Log()) < 45; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    keys.Up(XK_Right);
    ASSERT_GE(integration::MinimapColumn(client.Log()), 45) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(client.Log().find("holdladder success"), std::string::npos) << "a walk past the ladder keeps walking";
    keys.Hold(XK_Up, 1000);
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x007f0004, Param: 205", 20)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(keys.Capture((folder / "player_ladder_town101.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    // The start from the entry cell (40, 30) to the right.
    const std::vector<long> starts = Echoes(text, "0x007f0001");
    ASSERT_GE(starts.size(), 3u) << text;
    EXPECT_EQ(starts[0], 40 * 10000 + 30 * 10 + 4);
    // Syncs at most every 250 ms while walking: a few in 0.8 s, each a cell further right on the same row.
    const std::vector<long> syncs = Echoes(text, "0x007f0003");
    const std::vector<long> firstWalk = Echoes(text.substr(0, text.find("0x007f0002")), "0x007f0003");
    long column = 40;
    for (long sync : firstWalk) {
        EXPECT_EQ(sync % 10, 4);
        EXPECT_EQ(sync / 10 % 1000, 30);
        EXPECT_GE(sync / 10000, column);
        column = sync / 10000;
    }
    EXPECT_GE(firstWalk.size(), 2u) << text;
    EXPECT_LE(firstWalk.size(), 4u) << text;
    EXPECT_GT(column, 40);
    // The stop facing right, where the last sync left it or further.
    const std::vector<long> stops = Echoes(text, "0x007f0002");
    ASSERT_GE(stops.size(), 1u) << text;
    EXPECT_EQ(stops[0] % 10, 6);
    EXPECT_GE(stops[0] / 10000, column);
    // The jump: started (2), then ended (32); then the ladder taken by Up (205).
    const std::vector<long> states = Echoes(text, "0x007f0004");
    ASSERT_GE(states.size(), 3u) << text;
    EXPECT_EQ(states[0], 2);
    EXPECT_EQ(states[1], 32);
    EXPECT_EQ(states[2], 205);
    // The climb: a start upwards, then syncs with direction 1 whose rows lessen (rows grow downwards).
    EXPECT_EQ(starts.back() % 10, 1) << text;
    long row = 30, climbSyncs = 0;
    for (long sync : syncs) {
        if (sync % 10 != 1) continue;
        ++climbSyncs;
        EXPECT_LE(sync / 10 % 1000, row);
        row = sync / 10 % 1000;
    }
    EXPECT_GE(climbSyncs, 2) << text;
    EXPECT_LT(row, 30) << text;
}
