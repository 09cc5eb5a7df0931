// The last guard of the fall rules in the real client: the server puts the role into the ground under the path and
// then below every floor; each time the client finds the body there and puts it back on the path, where its stop
// is reported on the path's row and the picture shows it standing on the grass.
#include "PlayerRoad.h"

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

using integration::Echoes;
using integration::WaitFor;

namespace {
size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(PlayerFall, ABodyInOrBelowTheGroundIsPutBackOnThePath) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    player_road::Pictures pictures("player_fall");
    integration::VillageRoad village;
    ASSERT_TRUE(village.Enter(SH_SINK_SCENARIO, "player_fall"));
    integration::ChildProcess& client = *village.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    const char* const put = "below the ground: put back at 1.00";
    for (size_t pull = 1; pull <= 2; ++pull) {
        keys.Hold(XK_Right, 400);
        ASSERT_TRUE(WaitFor(client, "boss moves player 1001 to cell 40," + std::to_string(30 + 5 * pull), 20))
            << client.Log();
        for (int i = 0; i < 250 && Count(client.Log(), put) < pull; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(Count(client.Log(), put), pull) << client.Log();
        // The walk's stop reached the server before the next walk starts.
        for (int i = 0; i < 500 && Echoes(client.Log(), "0x007f0002").size() < pull; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(Echoes(client.Log(), "0x007f0002").size(), pull) << client.Log();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(keys.Capture((pictures.folder / "player_fall_put_back.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("未知下落状态"), std::string::npos) << text;
    // Each walk's stop stands on the path's row (30), whatever column the walk reached.
    const std::vector<long> stops = Echoes(text, "0x007f0002");
    ASSERT_EQ(stops.size(), 2u) << text;
    for (long stop : stops)
        EXPECT_EQ(stop / 10 % 1000, 30) << text;
}
