// The demo role enters the village and the test driver walks through the war scenario: the battlefield list greys
// what the server does not offer and joins alone (the mark shows), leaves and joins again; the battle marks the
// three participants over their heads, counts the role's kill and shows the time left, then the result table with
// its winner and its countdown, and the server's draw after leaving; a dungeon re-entered at rating 4 runs its bar
// down while the team's damage bars fill and a critical hit pops up and fades; the prize shows four stars and the
// sword and the potion as rewards, and a second start empties the reward slots; panel 32 opens the world map with the
// regions enabled by level, region 1 opens its page and its door teleports once; a 5 s limit counts down with the 3-2-1
// picture and closes.
//
// What the pictures show (looked at when this test was written):
// - war_list.png: the battlefield window in the middle top: the three columns (name, level limit, queue),
//   the stone valley in white with "√" in its queue column, the east plain greyed, the valley's description below and
//   the three queue buttons; "战场" under the minimap is the button that opened it.
// - war_battle.png: blue banners over Demo and Lin (side 1), a red one over Kara (side 2) as they stand in
//   the village; the battle info at the right under the minimap: 杀敌 1, 死亡 0, 剩余 14:58.
// - war_result.png: the result window titled "蓝方胜利" with its five columns and three rows (Demo and Lin
//   won for blue, Kara lost for red, kills and deaths), "离开倒计时 0:13" and the leave button.
// - war_dungeon.png: at the right the dungeon timer (击杀 5, 怪物 20, four gold stars, the leave button) and
//   under it the damage meter with Demo, Ann and Bo and their bars at half, three tenths and a fifth; the boar stands
//   in the village with the role's target ring; the critical popup had faded by the time the screen settled.
// - war_prize.png: the dungeon result in the middle: 用时 1:47, 击杀 20, 评分 85, four stars and the sword
//   and the potion in the first two of the four reward slots.
// - war_worldmap.png: the world picture filling the screen (land on a checkered sea); region 1 bright green
//   in the middle (open at level 12), regions 2 and 3 darkened (their disabled pictures: levels 30 and 50).
// - war_timer.png: the player timer at the top middle with the orange "2" of the last seconds over the white
//   digit 2, the kind's texts 限时任务 (with its picture), 剩余目标 and 已完成; the chat shows the teleport's answer
//   "传送完成。".
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <filesystem>

using integration::WaitFor;

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

TEST(War, BattlefieldDungeonWorldMapAndTimer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "war_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_WAR_SCENARIO, "war", {{"SUNHOLLOW_AUTOLOGIN_WAR", "1"}}));
    integration::ChildProcess& client = *road.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    // The list: the stone valley offered, the east plain grey; joined alone, the mark in the third column.
    ASSERT_TRUE(WaitFor(client, "autologin: war rows enabled 1 0", 40)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: war queued mark '√'", 15)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "war_list.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: war queue left mark ''", 15)) << client.Log();

    // The battle: three markers, the opponent a fight target, one kill, the stone valley's 15 minutes running.
    ASSERT_TRUE(WaitFor(client, "autologin: war battle markers 3 targets 1 kills 1 deaths 0 time '14:", 30))
        << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "war_battle.png").string()));
    // The result: side 1 (blue) won; three rows; 15 s counted down from the show.
    ASSERT_TRUE(WaitFor(client, "autologin: war result title '蓝方胜利' rows 3 rest '离开倒计时 0:1", 20))
        << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "war_result.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: war result title '平局'", 20)) << client.Log();

    // The dungeon: rating 4 (four stars) with 20 of its 60 s left, 20 monsters, 5 killed; Demo, Ann and Bo's shares
    // of the boar's 100 damage; the critical popup over the scene.
    ASSERT_TRUE(WaitFor(client, "autologin: dungeon timer stars 4 monsters 20 kills 5 bar 0.3", 30)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "war_dungeon.png").string(), 1));
    EXPECT_NE(client.Log().find("bars 'Demo' 0.50, 'Ann' 0.30, 'Bo' 0.20, '' 0.00"), std::string::npos) << client.Log();
    ASSERT_TRUE(WaitFor(client, "critical popup gone", 15)) << client.Log();
    // The prize: four stars, the sword and the potion as rewards; a second start leaves the slots empty.
    ASSERT_TRUE(WaitFor(client, "autologin: dungeon result stars 4 time '", 20)) << client.Log();
    EXPECT_NE(client.Log().find("count 20 score 85 rewards 2 rest '离开倒计时 0:"), std::string::npos) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "war_prize.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: dungeon restarted rewards 0", 20)) << client.Log();

    // The world map: remembered slot 33, region 1 open at level 12, the level-30 and level-50 regions not.
    ASSERT_TRUE(WaitFor(client, "autologin: world map slot 33 regions 1:on@", 30)) << client.Log();
    EXPECT_NE(client.Log().find(" 2:off@"), std::string::npos) << client.Log();
    EXPECT_NE(client.Log().find(" 3:off@"), std::string::npos) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "war_worldmap.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: world map region page shown, door to 102", 15)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: world map closed yes", 15)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "error code is 1000299", 10)) << "the server took the teleport";

    // The limit: digits and the bonus text, the 3-2-1 picture, then closed.
    ASSERT_TRUE(WaitFor(client, "autologin: player timer shown, bonus '限时任务'", 20)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: player timer countdown picture shown", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "war_timer.png").string(), 1));
    ASSERT_TRUE(WaitFor(client, "autologin: player timer ended closed", 10)) << client.Log();

    const std::string text = client.Log();
    EXPECT_EQ(Count(text, "> SEND: Msg: 0x140035,"), 1u) << "one teleport request";
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
    EXPECT_EQ(text.find("Find the other Player Failed"), std::string::npos) << text;
    for (const char* name : {"war_battle.png", "war_worldmap.png"}) {
        const integration::PictureFacts picture = integration::ReadPicture((folder / name).string());
        EXPECT_GT(picture.colours, 100u) << name;
    }
}
