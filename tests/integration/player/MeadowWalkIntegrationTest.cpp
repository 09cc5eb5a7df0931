// The road of the README from the village to the meadow, on foot and by keys alone: Right walks the path east past
// the ladder, under the stone arch and up onto the crates by the warehouse (Space jumps where the walk stops), on to
// the teleport point, where Up asks for the meadow; there Tab selects a monster and A attacks it. The cells the
// server reads show the way; a picture at each stage.
#include "PlayerRoad.h"

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

using integration::Echoes;
using integration::WaitFor;

namespace {

// The column of the newest position report (start, sync or stop), or -1.
long LastColumn(const std::string& log) {
    long column = -1;
    size_t newest = 0;
    for (const char* id : {"0x007f0001", "0x007f0002", "0x007f0003"}) {
        const std::string mark = std::string("< RECV: Msg: ") + id;
        const size_t at = log.rfind(mark);
        if (at == std::string::npos || at < newest) continue;
        newest = at;
        column = Echoes(log.substr(at), id).front() / 10000;
    }
    return column;
}

} // namespace

TEST(MeadowWalk, FromTheVillageToTheMeadowOnFootAndAFightThere) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    player_road::Pictures pictures("meadow_walk");
    const auto shot = [&](integration::Keyboard& keys, const char* name) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(keys.Capture((pictures.folder / name).string())) << name;
    };
    integration::VillageRoad village;
    ASSERT_TRUE(village.Enter(SH_MEADOW_SCENARIO, "meadow_walk"));
    integration::ChildProcess& client = *village.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    // East along the path; wherever the walk stands still, a jump with Right held carries the role on. The teleport
    // point stands at x 58 to 59 (columns 116 to 118).
    long column = 40, stuck = 0;
    bool archShot = false, cratesShot = false;
    for (int step = 0; step < 60 && column < 116; ++step) {
        keys.Down(XK_Right);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long now = LastColumn(client.Log());
        if (now <= column) {
            ++stuck;
            keys.Press(XK_space);
            std::this_thread::sleep_for(std::chrono::milliseconds(900));
        } else {
            stuck = 0;
        }
        ASSERT_LT(stuck, 6) << "the walk stands at column " << column << "\n" << client.Log();
        column = std::max(column, LastColumn(client.Log()));
        if (!archShot && column >= 56) {
            archShot = true;
            shot(keys, "meadow_walk_arch.png");
        }
        if (!cratesShot && column >= 92) {
            cratesShot = true;
            shot(keys, "meadow_walk_crates.png");
        }
    }
    keys.Up(XK_Right);
    ASSERT_GE(column, 116) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    shot(keys, "meadow_walk_teleport.png");

    // Up on the teleport point and let go: the client asks for the scene switch, the server moves it to the meadow.
    keys.Hold(XK_Up, 300);
    ASSERT_TRUE(WaitFor(client, "client send change scene start!!!", 20)) << client.Log();
    const size_t switched = client.Log().find("client send change scene start!!!");
    for (int i = 0; i < 1500 && client.Log().find("loading bar reached 1.00", switched) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(client.Log().find("loading bar reached 1.00", switched), std::string::npos) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(5500));
    shot(keys, "meadow_walk_meadow.png");

    // Tab selects a monster of the meadow, A attacks it and the server answers the fight.
    bool selected = false;
    for (int i = 0; i < 6 && !selected; ++i) {
        keys.Press(XK_Tab);
        for (int w = 0; w < 50 && Echoes(client.Log(), "0x007f0011").empty(); ++w)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        selected = !Echoes(client.Log(), "0x007f0011").empty();
    }
    ASSERT_TRUE(selected) << client.Log();
    keys.Hold(XK_a, 60);
    ASSERT_TRUE(WaitFor(client, "FIGHT_RESUTL_MISS", 20)) << client.Log();
    shot(keys, "meadow_walk_fight.png");

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("未知下落状态"), std::string::npos) << text;
    // Keys only: the one scene-switch request is the one the teleport point made.
    const size_t request = text.find("> SEND: Msg: 0x12000D");
    ASSERT_NE(request, std::string::npos) << text;
    EXPECT_EQ(text.find("> SEND: Msg: 0x12000D", request + 1), std::string::npos) << text;
}
