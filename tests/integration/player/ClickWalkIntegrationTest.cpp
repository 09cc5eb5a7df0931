// Walking by click as a person does it: the client stands in the village, the test server moves it into the
// click-walked meadow (map 103), and a left click on the ground in the client window, through the X server's test
// extension, walks the player there along the walk grid. Its grid positions reach the server; a picture of the walk
// is saved.
#include "PlayerRoad.h"

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <csignal>
#include <filesystem>

using integration::Echoes;
using integration::WaitFor;

TEST(ClickWalkIntegration, AClickOnTheGroundWalksThePlayerThere) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    player_road::Pictures pictures("clickwalk");
    const std::filesystem::path& folder = pictures.folder;

    integration::VillageRoad village;
    ASSERT_TRUE(village.Enter(SH_CLICKWALK_SCENARIO, "clickwalk"));
    integration::ChildProcess& client = *village.client;
    ASSERT_EQ(::kill(village.server->pid, SIGUSR1), 0);
    ASSERT_TRUE(WaitFor(client, "EnterScene: map 103,", 60)) << client.Log();
    // The meadow's loading screen has run out and the world has started again.
    const size_t entered = client.Log().find("EnterScene: map 103,");
    bool loaded = false;
    for (int i = 0; i < 30 * 50 && !loaded; ++i) {
        loaded = client.Log().find("loading bar reached 1.00", entered) != std::string::npos;
        if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(loaded) << client.Log().substr(entered);

    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    // The meadow drawn and standing still before the first click.
    ASSERT_TRUE(keys.CaptureShown((std::filesystem::temp_directory_path() / "clickwalk_start.png").string()));
    // The camera looks down at the player from beside it: below the middle of the window lies open ground. A click
    // the busy machine's first frames miss is given again.
    bool walked = false;
    for (int attempt = 0; attempt < 3 && !walked; ++attempt) {
        keys.Click(0, 160);
        walked = WaitFor(client, "< RECV: Msg: 0x007f0020", 8);
    }
    ASSERT_TRUE(walked) << client.Log().substr(entered);
    ASSERT_TRUE(keys.CaptureShown((folder / "player_clickwalk_path103.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    // The positions sent move away from the start (x 2, z 1.5 in twentieths: 40, 30).
    const std::vector<long> positions = Echoes(text, "0x007f0020");
    ASSERT_GE(positions.size(), 1u) << text;
    EXPECT_NE(positions.back(), 40 * 10000 + 30) << text;
}
