// The level-up tips, the reputation panel, the inspection of another player and of his pet and the player search
// list as a player meets them in the village. The client's test driver asks the test server by chat words, clicks
// the panels and leaves a picture of each step in <build>/bin/screenshots/inspect. As looked at:
// - leveltip_blink.png: the main screen with the scroll button "SM/LevelTip" under the mail tip, left of the
//   minimap's top, while the level-13 tip waits (the setting off).
// - leveltip.png: "升级提示" in the middle: the four tips by level at the left ("10级：出村" .. "15级：组队"),
//   the three lines of level 13 at the right; the chat shows the typed "levelup".
// - leveltip_atonce.png: the panel opened by itself at level 15 (the setting on), its one line.
// - repute.png: the character window with "声望" beside it: eight rows with names, gold bars with "1000/1000",
//   "500/500", "2001/2000", "200/3000", "0/5000", "420/800", "0/10000", "7/0" (an empty bar), gold stars at the
//   two completed rows and grey ones at the others, "X1".."X5", and "已获星数： 2"; the chat lists each gain.
// - viewplayer.png, viewplayer_turned.png: "查看玩家" with Rowan's helmet, coat, sword and staff icons in the left
//   slots, "名字： Rowan", "身价： 1200"; the second with the sword's tooltip (enhanced +2, 80 % durability) beside
//   the own worn sword's. The model's picture in the middle shows Rowan whole, head to feet, centred, his sword and
//   staff in hand; the own character window's picture in repute.png shows the own role whole from its first frame.
// - viewplayer_repute.png: the reputation panel with Rowan's values (three completed, total 6).
// - viewpet.png, viewpet2.png: "查看宠物": one star (then five), "携带等级:10", "一阶宠物", the bars "30/0" (empty)
//   and "120/150", the skill icon in the second slot, attributes, aptitudes, status and details at the right; the
//   pet's picture shows the black four-legged pet whole in its middle.
// - searchlist.png, searchlist_menu.png: "附近的玩家" with name, level, job and sex of the players in view in id
//   order (the 17-byte name cut by its column), then the row menu (trade, friend, team, whisper) beside it.
#include "../VillageRoad.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using integration::WaitFor;

TEST(InspectIntegration, LevelTipsReputeInspectionAndSearchList) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    const fs::path shots = fs::path(SH_BIN_DIR) / "screenshots" / "inspect";
    fs::remove_all(shots);
    fs::create_directories(shots);
    const fs::path userData = fs::path(SH_BIN_DIR) / ("inspect_integration_" + std::to_string(::getpid()));
    fs::remove_all(userData);

    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_INSPECT_SCENARIO, "inspect_integration",
                           {{"SUNHOLLOW_AUTOLOGIN_INSPECT", "1"},
                            {"SUNHOLLOW_AUTOLOGIN_SHOTS", shots.string()},
                            {"XDG_DATA_HOME", userData.string()}}));
    integration::ChildProcess& client = *road.client;
    ASSERT_TRUE(WaitFor(client, "autologin: inspect done", 240)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x210001, Param:5004,", 10)) << client.Log();

    const std::string text = client.Log();
    EXPECT_TRUE(integration::InOrder(
        text,
        {"autologin: inspect in world, tip at once 0", "< RECV: Msg: 0x00220106",
         "autologin: inspect tip pending, panel 0, lit 2 of 10", "autologin: inspect tip shown 1, lines 3, pending 0",
         "autologin: inspect tip at once, lines 1, pending 0",
         // A gain writes its line; the loss of 114 writes none, so the last line is 118's.
         "autologin: inspect repute gain line 你的神秘声望提高了7点。",
         "autologin: inspect repute shown 1, 111 1000/1000 MainUI2/X2, 112 500/500 MainUI2/X2, 114 200/3000 "
         "MainUI2/X1, 118 7/0 MainUI2/X1, stars 2",
         // Each model picture draws the model whole inside its border (the interface's last clipping rectangle
         // once kept every one of them blank).
         "autologin: inspect role picture drawn 1 whole 1", "> SEND: Msg: 0x310001, Param:5001,",
         "< RECV: Msg: 0x00310001",
         // The sword, the staff, the coat and the helmet; the unused entry and slot 25 are not placed.
         "autologin: inspect player Rowan, price 1200, icons 4, picture 1, weapons 1 1",
         "autologin: inspect player picture drawn 1 whole 1", "autologin: inspect turning left 1 right 1",
         "autologin: inspect tooltip 1",
         "autologin: inspect player repute 1, 111 1000/1000 MainUI2/X2, 113 2000/2000 MainUI2/X2, stars 6",
         "autologin: inspect player hidden, icons 0", "> SEND: Msg: 0x310002, Param:5001,",
         "autologin: inspect pet stars 16,0,-,-,-, exp 30/0, hl 120/150, skills 0100, class ",
         "autologin: inspect pet picture drawn 1 whole 1", "> SEND: Msg: 0x310002, Param:5002,",
         "autologin: inspect second pet stars 16,16,16,16,16, exp 150/200",
         // The friend request (whose sending the network log leaves out) and the invitation are confirmed by the
         // server with the player's id.
         "autologin: inspect search list 1, rows |", "> SEND: Msg: 0x200001, Param:5005,",
         "autologin: inspect whisper target 5003 Lia, menu 0", "< RECV: Msg: 0x00150016, Param: 5004",
         "> SEND: Msg: 0x210001, Param:5004,"}))
        << text;
    // The players in view in id order (Rowan and Mira while they are still in the area), the 17-byte name whole and
    // nothing of what follows it, the sex byte's text.
    const size_t rows = text.find("autologin: inspect search list 1, rows ");
    ASSERT_NE(rows, std::string::npos);
    const std::string line = text.substr(rows, text.find('\n', rows) - rows);
    EXPECT_TRUE(integration::InOrder(line, {"|Lia 8 ", " 女|Longnamedplayerxy 21 ", " 男|Bo 5 "})) << line;
    EXPECT_NE(text.find("< RECV: Msg: 0x00150016, Param: 5005"), std::string::npos) << text;
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    for (const char* shot : {"leveltip_blink.png", "leveltip.png", "leveltip_atonce.png", "repute.png",
                             "viewplayer.png", "viewplayer_turned.png", "viewplayer_repute.png", "viewpet.png",
                             "viewpet2.png", "searchlist.png", "searchlist_menu.png"})
        EXPECT_TRUE(fs::exists(shots / shot)) << shot;
    road.client.reset();
    road.server.reset();
    fs::remove_all(userData);
}

} // namespace
