// The demo role in the village with its team: the minimap shows the village's picture and scrolls after the player
// as he walks east, the big map (key M) shows the whole village with the NPCs, Ann and the meadow's teleport label,
// and the map key N opens the link map of the region. The client's lines tell where the picture stood; the pictures
// are saved for a person to look at.
#include "../ChildProcess.h"
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <filesystem>
#include <regex>

namespace {

struct PictureAt {
    int column = 0;
    float x = 0;
};

// The minimap's lines "cell (c,r), picture at x y" after a log position.
std::vector<PictureAt> MinimapMoves(const std::string& log, size_t from) {
    std::vector<PictureAt> moves;
    const std::regex line(R"(minimap: cell \((-?[0-9]+),(-?[0-9]+)\), picture at (-?[0-9.]+) (-?[0-9.]+))");
    const std::string rest = log.substr(from);
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), line); it != std::sregex_iterator(); ++it)
        moves.push_back({std::stoi((*it)[1].str()), std::stof((*it)[3].str())});
    return moves;
}

} // namespace

TEST(MapsIntegration, TheMinimapFollowsThePlayerAndTheBigMapShowsTheVillage) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "maps_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_MAPS_SCENARIO, "maps"));
    integration::ChildProcess& client = *road.client;
    // The village's picture, 12 pixels a unit on the minimap, held to the frame's width on the big map.
    EXPECT_TRUE(integration::WaitFor(
        client, "minimap: map 101 picture SM101.png of 1024 x 256 shown 768 x 192, big map 700 x 175", 5))
        << client.Log();
    EXPECT_TRUE(integration::WaitFor(client, "map markers: npc 46001 at", 5)) << client.Log();
    // The team's places: Ann on the village is shown on both maps.
    ASSERT_TRUE(integration::WaitFor(client, "map markers: member 2001 at", 15)) << client.Log();

    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    ASSERT_TRUE(keys.CaptureShown((folder / "maps_minimap_start.png").string()));
    const size_t walkStart = client.Log().size();
    keys.Hold(XK_Right, 2500);
    ASSERT_TRUE(keys.CaptureShown((folder / "maps_minimap_walked.png").string()));
    const std::vector<PictureAt> moves = MinimapMoves(client.Log(), walkStart);
    ASSERT_GE(moves.size(), 2u) << client.Log().substr(walkStart);
    EXPECT_GT(moves.back().column, moves.front().column) << "the player walked east";
    EXPECT_LT(moves.back().x, moves.front().x) << "the picture moved west under the fixed icon";
    // 12 pixels a unit and two cells a unit: the picture moved 6 pixels a cell.
    EXPECT_NEAR((moves.front().x - moves.back().x) / float(moves.back().column - moves.front().column), 6.0f, 1.5f);

    const size_t bigStart = client.Log().size();
    keys.Press(XK_m);
    ASSERT_TRUE(integration::WaitFor(client, "big map shown: 720 x 215", 5)) << client.Log().substr(bigStart);
    ASSERT_TRUE(keys.CaptureShown((folder / "maps_bigmap.png").string()));
    keys.Press(XK_m);

    keys.Press(XK_n);
    ASSERT_TRUE(integration::WaitFor(client, "map page 1 shown, 3 labels", 5)) << client.Log().substr(bigStart);
    ASSERT_TRUE(keys.CaptureShown((folder / "maps_linkmap.png").string()));
    keys.Press(XK_n);
    ASSERT_TRUE(keys.CaptureShown((folder / "maps_closed.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
}
