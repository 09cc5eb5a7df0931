// The road from the village to the meadow on foot, keys only: Right walks the path east, Space jumps the crate by the
// warehouse, the walk goes on to the teleport point at the path's east end, and Up there asks the server for the
// scene switch; the meadow loads, and Tab and A fight its boar through the demo's fight answers.
#include "PlayerRoad.h"

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

using integration::WaitFor;

namespace {
// Holds Right until the minimap shows the column (the cells are half a unit), jumping with Space as a player does
// whenever the walk stands still against something; false when the time is up first.
bool WalkRightTo(integration::ChildProcess& client, integration::Keyboard& keys, long column, int seconds) {
    keys.Down(XK_Right);
    long last = integration::MinimapColumn(client.Log());
    auto moved = std::chrono::steady_clock::now();
    const auto end = moved + std::chrono::seconds(seconds);
    while (integration::MinimapColumn(client.Log()) < column && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (const long now = integration::MinimapColumn(client.Log()); now != last) {
            last = now;
            moved = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - moved > std::chrono::milliseconds(400)) {
            keys.Hold(XK_space, 60);
            moved = std::chrono::steady_clock::now();
        }
    }
    keys.Up(XK_Right);
    return integration::MinimapColumn(client.Log()) >= column;
}
} // namespace

TEST(MeadowWalk, TheVillageWalksToTheTeleportPointAndUpThereLeadsToTheMeadowsFight) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    player_road::Pictures pictures("meadow_walk");
    integration::VillageRoad village;
    ASSERT_TRUE(village.Enter(SH_MOVES_SCENARIO, "meadow_walk"));
    integration::ChildProcess& client = *village.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    // Past the ladder, under the arch, over the crate by the warehouse (x 44..45.4) and on into the teleport point's
    // effects (the slab x 58..59, columns 118..120), where the client finds the player standing on it.
    const char* const onPoint = "standing on the teleport point town101csd1";
    for (long column = 116; column <= 121 && client.Log().find(onPoint) == std::string::npos; ++column)
        ASSERT_TRUE(WalkRightTo(client, keys, column, 40)) << client.Log();
    ASSERT_NE(client.Log().find(onPoint), std::string::npos) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(keys.Capture((pictures.folder / "meadow_walk_teleport_point.png").string()));
    EXPECT_EQ(client.Log().find("> SEND: Msg: 0x12000D"), std::string::npos) << "walking onto it switches nothing";
    const size_t loadsBefore = [&] {
        size_t count = 0;
        const std::string log = client.Log();
        for (size_t at = log.find("loading bar reached 1.00"); at != std::string::npos;
             at = log.find("loading bar reached 1.00", at + 1))
            ++count;
        return count;
    }();
    ASSERT_EQ(loadsBefore, 1u);
    keys.Hold(XK_Up, 200);
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x12000D", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "==================monster 8001 is loaded", 60)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x10001, Param:0,", 60)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(keys.CaptureShown((pictures.folder / "meadow_walk_meadow.png").string()));

    // The meadow's fight: Tab selects a monster, A strikes it, the server's first answer is a miss.
    keys.Press(XK_Tab);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.Hold(XK_a, 60);
    ASSERT_TRUE(WaitFor(client, "FIGHT_RESUTL_MISS", 20)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((pictures.folder / "meadow_walk_fight.png").string()));
    EXPECT_EQ(client.Log().find("[message box]"), std::string::npos) << client.Log();
}
