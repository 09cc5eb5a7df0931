// A buff as a person meets it: the demo road's auto-login enters the village, the test server is told (SIGUSR1) to
// put Chill on the player, the player walks while it lasts and again after the server took it off. The walk reports
// reach the server, which echoes their cells: the chilled walk covers about half the ground. Pictures of the chilled
// player are saved.
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <csignal>

namespace {

using integration::Echoes;
using integration::WaitFor;

// The cells of the n-th walk (start and stop echoes), once its stop has come back.
long WalkLength(integration::ChildProcess& client, size_t n) {
    for (int i = 0; i < 20 * 50; ++i) {
        const std::string text = client.Log();
        const std::vector<long> starts = Echoes(text, "0x007f0011");
        const std::vector<long> stops = Echoes(text, "0x007f0012");
        if (starts.size() > n && stops.size() > n) return std::labs(stops[n] - starts[n]);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

} // namespace

TEST(BuffIntegration, ChillSlowsTheWalkUntilTheServerTakesItOff) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "buff_integration_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_ECHO_SCENARIO, "buff_integration"));
    integration::ChildProcess& client = *road.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    // Walks of 1.5 s along the path left of the entry, each timed in cells.
    keys.Hold(XK_Left, 1500);
    const long plain = WalkLength(client, 0);
    ASSERT_GT(plain, 3) << client.Log();

    // Chill: blue, sparkling, at half speed, for the eight seconds the server gives it.
    ASSERT_EQ(::kill(road.server->pid, SIGUSR1), 0);
    ASSERT_TRUE(WaitFor(client, "Add Buff : 102, 50", 20)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.Hold(XK_Right, 1500);
    const long chilled = WalkLength(client, 1);
    ASSERT_TRUE(keys.CaptureShown((folder / "buff_chill_town101.png").string()));
    EXPECT_LT(chilled, plain * 3 / 4) << "plain " << plain << " cells, chilled " << chilled;
    EXPECT_GT(chilled, 0);

    ASSERT_TRUE(WaitFor(client, "Lose Buff : 102, 50", 20)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.Hold(XK_Left, 1500);
    const long after = WalkLength(client, 2);
    EXPECT_GT(after, plain * 3 / 4) << "plain " << plain << " cells, after the buff " << after;
    ASSERT_TRUE(keys.Capture((folder / "buff_after_town101.png").string()));
    EXPECT_EQ(client.Log().find("[message box]"), std::string::npos) << client.Log();
}
