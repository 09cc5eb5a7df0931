// The demo role in the village with the full data set of world.scn: its level, attributes, equipment and bag items
// arrive; Rowan and Mira enter at their cells, walk as their move records say, Rowan jumps, Mira opens a stall; Rowan
// leaves the area and comes back without being rebuilt, then both leave the scene. The sword's time runs out and its
// renewal dialog, answered with OK, asks the server. Pictures of the players are saved.
#include "../ChildProcess.h"
#include "../ClientRoad.h"
#include "../Picture.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <filesystem>
#include <regex>

namespace {

bool WaitFor(integration::ChildProcess& process, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (process.Log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The x of each "<id> ... x:<x>" move line of a player, in order.
std::vector<double> MoveXs(const std::string& log, int id) {
    std::vector<double> xs;
    const std::regex line("角色ID:" + std::to_string(id) + " 正在移动 x:(-?[0-9.]+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        xs.push_back(std::stod((*it)[1].str()));
    return xs;
}

} // namespace

TEST(PlayerSync, TheRolesDataAndTwoPlayersWhoWalkStallLeaveAndComeBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "sync_integration_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin}, "player_sync", {"--scenario", SH_ITEMTIME_SCENARIO}));
    integration::ChildProcess& client = *road.client;

    ASSERT_TRUE(WaitFor(client, "loading bar reached 1.00", 120)) << client.Log();
    // The role's data set, then the players' entry.
    ASSERT_TRUE(WaitFor(client, "fight record: level 12, HP 300/320, MP 150/180, 2 buffs, 2 skills, 1 cooldowns", 30))
        << client.Log();
    ASSERT_TRUE(WaitFor(client, "Player id :5002, Mira load successfull", 20)) << client.Log();
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    ASSERT_TRUE(keys.CaptureShown((folder / "sync_players_walking.png").string()));
    // Mira's stall: the second 0x120009 of her.
    ASSERT_TRUE(WaitFor(client, "Player id :5002, Mira, phyle: 2 update net info", 30)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "sync_players_stall.png").string()));
    ASSERT_TRUE(WaitFor(client, "玩家:5001, 离开我的区域", 30)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "sync_rowan_left.png").string()));
    const std::string gone = "删除玩家:他的ID是5002";
    ASSERT_TRUE(WaitFor(client, gone, 30)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "sync_players_gone.png").string()));
    // The sword's expiry notice, then its renewal dialog.
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x00140030", 20)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "sync_renewal_dialog.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find(" dropped message 0x"), std::string::npos) << "no message of the scenario is dropped: " << text;
    // Items into the bag (potions, mana, helmet, wings), the equipment (sword, coat) and the storage (scrolls).
    std::string saved;
    for (size_t at = text.find("saveItem kind "); at != std::string::npos; at = text.find("saveItem kind ", at + 1))
        saved += text.substr(at, text.find('\n', at) - at) + " \n";
    for (int id : {2001, 2002, 1102, 2101, 1001, 1101, 2003})
        EXPECT_NE(saved.find(" " + std::to_string(id) + " "), std::string::npos) << id << saved;
    for (int id : {2001, 2002, 1102, 2101, 2003})
        EXPECT_EQ(text.find("warning: item " + std::to_string(id) + " dropped"), std::string::npos) << id;
    // Both players made once; Rowan's return shows the kept object again (an update, not a second load).
    EXPECT_EQ(Count(text, "Player id :5001, Rowan load successfull"), 1u) << text;
    EXPECT_EQ(Count(text, "Player id :5001, Rowan, phyle: 1 update net info"), 1u) << text;
    EXPECT_NE(text.find("玩家:5001, 离开我的区域"), std::string::npos);
    EXPECT_NE(text.find("删除玩家:他的ID是5001"), std::string::npos);
    // Their moves as the records say: Rowan right from cell 30 to 36 and back, Mira left from 38 to 34, then right.
    const std::vector<double> rowan = MoveXs(text, 5001), mira = MoveXs(text, 5002);
    ASSERT_EQ(rowan.size(), 4u) << text;
    EXPECT_LT(rowan[0], rowan[1]);
    EXPECT_GT(rowan[2], rowan[3]);
    ASSERT_EQ(mira.size(), 4u) << text;
    EXPECT_GT(mira[0], mira[1]);
    EXPECT_LT(mira[2], mira[3]);
    EXPECT_NE(text.find("NET_MSG_PLAYER_MOVE_SPEED_OR_LIMIT player is 5002"), std::string::npos);

    // Pictures of the village with the players in it.
    for (const char* name : {"sync_players_walking.png", "sync_players_stall.png"}) {
        const integration::PictureFacts picture = integration::ReadPicture((folder / name).string());
        EXPECT_GT(picture.colours, 100u) << name;
    }
}
