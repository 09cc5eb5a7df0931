// Items on the map as a player meets them: the demo road enters the village, the test server drops three items
// beside the player (its own sword, a staff reserved for another player, a robe about to expire); their labels lie
// on the map. The pick key C, pressed twice, asks once for the sword; the server's answer flies it to the player.
// The robe expires, the team's rolls reach the chat, and the smith, an interactive NPC, is set up from Event.dc.
#include "../ChildProcess.h"
#include "../ClientRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <filesystem>

namespace {

bool WaitFor(integration::ChildProcess& process, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (process.Log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(MapItemsIntegration, DroppedItemsLieOnTheMapAndThePickKeyFliesOneToThePlayer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "mapitems_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin}, "mapitems"));
    integration::ChildProcess& client = *road.client;

    ASSERT_TRUE(WaitFor(client, "loading bar reached 1.00", 120)) << client.Log();
    EXPECT_TRUE(WaitFor(client, "interactive NPC 46002 plays look over 2.00 s", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "map item id:1101, idx:503", 30)) << client.Log();

    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    ASSERT_TRUE(keys.CaptureShown((folder / "mapitems_drops.png").string()));

    // C twice: one request for the player's own sword beside it (the staff is reserved, the robe out of reach).
    keys.Press(XK_c);
    keys.Press(XK_c);
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x20006, Param:501", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "mapitems_flight.png").string()));
    ASSERT_TRUE(WaitFor(client, "map item 501 reached its picker 1001", 10)) << client.Log();
    keys.Press(XK_c);

    // The robe, dropped 50 s before it came, is gone 10 s later.
    ASSERT_TRUE(WaitFor(client, "map item 503 expired", 20)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "mapitems_after.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(Count(text, "> SEND: Msg: 0x20006,"), 1u) << text;
    EXPECT_EQ(text.find("map item 502 "), std::string::npos) << "the reserved staff stays";
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
}
