// The local player fights as a person plays it: the demo road's auto-login enters town101 and A, typed into the
// client window through the X server's test extension, strikes with the bare hand. The skill request reaches the
// test server, which echoes what it read; a picture of the strike is saved.
#include "PlayerRoad.h"

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <filesystem>

using integration::Echoes;
using integration::WaitFor;

TEST(CombatIntegration, TheBareHandStrikeReachesTheServer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    player_road::Pictures pictures("combat");
    const std::filesystem::path& folder = pictures.folder;

    integration::VillageRoad village;
    ASSERT_TRUE(village.Enter(SH_COMBAT_SCENARIO, "combat"));
    integration::ChildProcess& client = *village.client;

    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    // Without a target the bare hand strikes at once: the request, then its lock holds a second one back.
    keys.Hold(XK_a, 60);
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x007f0010", 20)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "combat_strike_town101.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    const std::vector<long> requests = Echoes(text, "0x007f0010");
    ASSERT_EQ(requests.size(), 1u) << text;
    EXPECT_EQ(requests[0], 70005);
    EXPECT_NE(text.find("require fire skill : 70005"), std::string::npos) << text;
}
