// The demo role's quests in the running client. After the entry the quest log (L) lists the login quests under the
// village's heading and the tracking panel at the right lists them; Ctrl beside the elder opens his dialog with its
// "(F1)".. rows; F1 opens the wolves quest, Enter accepts it, and it joins the log and the panel; the server counts a
// kill (the notice board shows "灰狼之患:灰狼(1/3)") and completes it (its band turns green); talking again and
// choosing it hands it in, and it leaves the panel. At the keeper F12 opens the storage with the bag beside it;
// Shift and a click on the stack of 20 tusks split 5 off into the first free slot; closing the storage ends the
// talk; the old map used with the right button offers its quest, and Enter files it.
//
// What the pictures show (looked at when the test was written):
// - quests_plain.png: the village at the entry with the tracking panel at the right, the base the log is compared to.
// - quests_log.png: the quest log in the middle of the screen with its two filter boxes ticked as a pair ("已接任务"
//   ticked), the heading "- 青石原" in gold over the three login quests (the tusks marked "（完成）", the seven
//   marks, the altered record), the count "3/20" and the tracking box under the list, both buttons disabled; the
//   notice of the last quest filed ("接受任务：涂改的记录") at the top; the tracking panel at the right behind it.
// - quests_dialog_list.png: the elder's dialog in the middle, his frame in the target head frame: the greeting with
//   the role's name, "可接任务" with the wolves "(F1)" and the question "(F2)" on their yellow marks, "可完成的任务"
//   with the tusks "(F3)" on the grey mark, the chatter row, the close button; the tracking panel at the right with
//   the three quests' titles (the tusks on a green band) and their objective lines with counts.
// - quests_dialog_quest.png: the wolves quest's view: title, description, the gold headings "任务目标" and
//   "任务奖励" with the objective ("消灭灰狼:/3": the rich text takes "%1" of a quest not yet held) and the reward;
//   the refuse button at the right; the accept button at the left sits under the team's loot window.
// - quests_panel_complete.png: the notice "灰狼之患:灰狼(3/3)" at the top; the tracking panel at its 300-pixel
//   height with its scroll bar, the tusks' title on its green band at the top.
// - quests_log_description.png: the tusks' row selected; at the right its title, the accept line and "难度：2星",
//   then the three headings' pictures (a pale scroll over the description, a red target over "收集山猪獠牙: 5/5"
//   and "消灭山猪: 2/2", a brown chest over the reward "清心露 3瓶" with its grey medal); the buttons now
//   "取消追踪" and "放弃任务".
// - quests_storage.png: the keeper's frame in the target head frame; "仓库" at the right of the middle, its 20
//   slots five to a row with the stored scroll (2) in the first, "1 / 20" under them; the bag beside it at the right
//   edge with the potions, the helmet, the coins, the 20 tusks first in the third row and the old map after them,
//   "金钱 1000" and "6 / 30"; the dialog is gone.
// - quests_split.png: the same with "拆分" over the storage's lower half, "数量" and "5" typed in its box, the
//   confirm button under it.
// - quests_storage_closed.png: the storage gone and the talk with it (no dialog); the bag stays, the tusks now 15
//   and the 5 split off in the first row's fourth slot.
// - quests_item_offer.png: the dialog again, in its item form: "旧地图", the map's text, the gold headings with
//   "把旧地图交给仓库管理员" and "经验 100", accept and refuse buttons; the bag beside it counts "7 / 30".
#include "../ChildProcess.h"
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <filesystem>

namespace {

// Window points from the client window's middle (1024 x 768): the bag stands at the right edge, its slots 36 pixels
// apart five to a row; the count dialog in the middle.
constexpr int kBagSlot10X = 312, kBagSlot10Y = -94;
constexpr int kCountBoxX = 26, kCountBoxY = -8;
constexpr int kCountOkX = -1, kCountOkY = 27;

} // namespace

TEST(QuestsIntegration, TheLogThePanelAndTheEldersDialogFollowTheQuest) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "quests_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_QUESTS_SCENARIO, "quests"));
    integration::ChildProcess& client = *road.client;
    using integration::WaitFor;
    ASSERT_TRUE(WaitFor(client, "tracking quest 14006", 20)) << client.Log();
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    const std::string plainFile = (folder / "quests_plain.png").string();
    ASSERT_TRUE(keys.CaptureSettled(plainFile));
    const Ogre::Image plain = integration::LoadPicture(plainFile);

    keys.Press(XK_l);
    ASSERT_TRUE(WaitFor(client, "quest log opened with 3 quests", 10)) << client.Log();
    const std::string log = (folder / "quests_log.png").string();
    EXPECT_TRUE(keys.CaptureUntil(log, [&](const Ogre::Image& now) {
        return integration::ChangedShare(plain, now, 0.3f, 0.3f, 0.7f, 0.7f) > 0.5;
    }));
    // The tusks' row: its description at the right under the headings' pictures.
    const Ogre::Image listOnly = integration::LoadPicture(log);
    keys.Click(-242, -195);
    EXPECT_TRUE(keys.CaptureUntil((folder / "quests_log_description.png").string(), [&](const Ogre::Image& now) {
        return integration::ChangedShare(listOnly, now, 0.46f, 0.22f, 0.78f, 0.6f) > 0.02;
    }));
    keys.Press(XK_l);

    // Up to the elder (x 12) from the entry (x 20): within five units the talk key finds him.
    keys.Hold(XK_Left, 2200);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.Press(XK_Control_L);
    ASSERT_TRUE(WaitFor(client, "npc talk 46001 opened", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureSettled((folder / "quests_dialog_list.png").string()));
    keys.Press(XK_F1);
    ASSERT_TRUE(WaitFor(client, "npc talk shows quest 14001", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "quests_dialog_quest.png").string()));
    keys.Press(XK_Return);
    ASSERT_TRUE(WaitFor(client, "tracking quest 14001", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "quest progress 灰狼之患:灰狼(1/3)", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "tracking quest 14001 (complete)", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "quests_panel_complete.png").string()));

    // The next talk: the wolves quest is ready to hand in (F2 after the question on offer); handed in it leaves.
    keys.Press(XK_Control_L);
    const size_t before = client.Log().size();
    ASSERT_TRUE(WaitFor(client, "npc talk 46001 opened", 10)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.Press(XK_F2);
    ASSERT_TRUE(WaitFor(client, "npc talk shows quest 14001", 10)) << client.Log();
    keys.Press(XK_Return);
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x00150001", 10)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_NE(client.Log().find("> SEND: Msg: 0x150003", before), std::string::npos) << client.Log();

    // Along to the keeper (x 40, column 80): his storage row answers F12 and opens the storage with the bag beside it.
    keys.Down(XK_Right);
    for (int i = 0; i < 600 && integration::MinimapColumn(client.Log()) < 74; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    keys.Up(XK_Right);
    ASSERT_GE(integration::MinimapColumn(client.Log()), 74) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.Press(XK_Control_L);
    ASSERT_TRUE(WaitFor(client, "npc talk 46003 opened", 10)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.Press(XK_F12);
    ASSERT_TRUE(WaitFor(client, "storage opened beside the bag", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureSettled((folder / "quests_storage.png").string()));

    // Shift and a click on the 20 tusks (bag slot 10: the third row's first) ask the count; 5 go to a free slot.
    // The pointer rests on the slot before Shift goes down; a click the interface took before its frame saw the
    // pointer arrive is tried once more.
    for (int attempt = 0; attempt < 2 && client.Log().find("count dialog opened") == std::string::npos; ++attempt) {
        keys.Move(kBagSlot10X, kBagSlot10Y);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        keys.Down(XK_Shift_L);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        keys.Click(kBagSlot10X, kBagSlot10Y);
        keys.Up(XK_Shift_L);
        WaitFor(client, "count dialog opened", 3);
    }
    ASSERT_TRUE(WaitFor(client, "count dialog opened", 1)) << client.Log();
    keys.Click(kCountBoxX, kCountBoxY);
    keys.Press(XK_End);
    keys.Press(XK_BackSpace);
    keys.Press(XK_5);
    ASSERT_TRUE(keys.CaptureShown((folder / "quests_split.png").string()));
    keys.Click(kCountOkX, kCountOkY);
    ASSERT_TRUE(WaitFor(client, "split 5 of slot 40 into slot", 10)) << client.Log();

    // Closing the storage (Escape closes the newest window first) ends the keeper's talk.
    const size_t split = client.Log().size();
    EXPECT_TRUE(client.Log().find("> SEND: Msg: 0x15000A", before) == std::string::npos) << "the talk is still open";
    auto closed = [&] { return client.Log().find("> SEND: Msg: 0x15000A", split) != std::string::npos; };
    for (int i = 0; i < 3 && !closed(); ++i) {
        keys.Press(XK_Escape);
        for (int wait = 0; wait < 50 && !closed(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(closed()) << client.Log();
    ASSERT_TRUE(keys.CaptureSettled((folder / "quests_storage_closed.png").string()));

    // The old map (bag slot 11) used with the right button: the server offers its quest, Enter accepts it.
    // I toggles the bag: when it stayed open, the first press closes it and the second opens it again.
    bool bagShown = false;
    for (int press = 0; press < 2 && !bagShown; ++press) {
        const size_t from = client.Log().size();
        keys.Press(XK_i);
        for (int i = 0; i < 100 && !bagShown; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            bagShown = client.Log().find("FST_BAG:Num:", from) != std::string::npos;
        }
    }
    ASSERT_TRUE(bagShown) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    keys.Click(kBagSlot10X + 36, kBagSlot10Y, 3);
    ASSERT_TRUE(WaitFor(client, "item 2601 offers quest 14004", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "quests_item_offer.png").string()));
    keys.Press(XK_Return);
    ASSERT_TRUE(WaitFor(client, "tracking quest 14004", 10)) << client.Log();

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
}
