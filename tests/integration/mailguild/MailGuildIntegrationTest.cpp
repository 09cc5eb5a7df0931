// The demo role enters the village and the server plays its mailbox and guild scenario, the client's test driver
// walking the road. Mail: the tip blinks after the login list; the list shows the newest 20 of 22 mails; an unread
// mail is reported opened once and shows read after the answer; a cash on delivery attachment is confirmed and taken;
// ticked mails are deleted and returned; a mail with money and a dragged attachment reaches the server byte for byte
// (its rule answers only then); a reply starts with "Re:"; the tip stops. Guild: founded at the registrar's request
// (panel 1), its panel lists online members first and offline ones in red; the leader changes a rank and expels after
// the dialog; the notice and an invitation go out; management sends a changed rank; the building's upgrade changes
// the guild NPC's mesh; the storage shows its items and history and takes money through the quantity dialog.
//
// Pictures (looked at when the test was written):
// - mail_list.png: the mail panel over the village with its two tabs, the list page showing five of the 20 rows (the
//   list scrolls), newest on top: "News" from Mira, "Hello" from Rowan, "Pay me" with its potion icon (count 2) and
//   the cash on delivery text in red, "Helmet" with its icon, "Coins"; the days left at the right, the capacity
//   "邮箱容量：30封" and the delete and return buttons below; the mail tip at the minimap's left.
// - mail_read.png: the payment question "收取附件需要支付40金钱，确定吗？" with OK and cancel over the list.
// - mail_compose.png: the compose page as it opens (the driver fills it a moment later): recipient, title and text
//   empty, money 0, the free kind ticked, the empty attachment slot and the role's money 1000.
// - guild_panel.png: the guild panel: Elm Hall, level 2/10, 5/30 members, money 8000/100000, construction 260, the
//   160-byte notice wrapped in its box, the list with Demo and Mira (in the village) in white above Bo, Cid and Dan
//   in red with their levels, jobs, ranks and offers; the leave button greyed for the leader.
// - guild_management.png, guild_npc_before.png: the management page beside the guild panel, taken before the
//   building's upgrade starts.
// - guild_npc_after.png: the storage and the bag opened over the village once the upgrade started; the keeper NPC
//   whose mesh changed stands behind the panels (the driver's log names the mesh before and after).
// - guild_storage.png: the history (newest first: Demo paid in 300, Mira's five potions, Bo's 500, Demo's taken
//   item), the guild storage with two potion stacks and a helmet, 3/20 used and money 8300, and the bag beside it.
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <csignal>
#include <filesystem>

using integration::WaitFor;

TEST(MailGuild, TheMailboxAndTheGuildScreens) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "mailguild_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_MAILGUILD_SCENARIO, "mailguild", {{"SUNHOLLOW_AUTOLOGIN_MAILGUILD", "1"}}));
    integration::ChildProcess& client = *road.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    // Mail.
    ASSERT_TRUE(WaitFor(client, "autologin: mail tip blinking with 22 mails", 30)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: mail rows 22 21 20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3\n", 10))
        << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "mail_list.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: mail 21 opened 'Hello'", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: mail 21 read", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: cash on delivery confirmed", 10)) << client.Log();
    ASSERT_TRUE(keys.Capture((folder / "mail_read.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: mail 20 taken, area hidden", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: mails 4 and 5 deleted", 10)) << client.Log();
    // The three oldest mails, stored past the 20 rows, move up into them.
    ASSERT_TRUE(
        WaitFor(client, "autologin: mail 6 returned; rows 22 21 20 19 18 17 16 15 14 13 12 11 10 9 8 7 3 2 1\n", 10))
        << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: mail friends Rowan Mira Rex Bo Cid", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: mail to 5001 with attachment 2001", 10)) << client.Log();
    ASSERT_TRUE(keys.Capture((folder / "mail_compose.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: mail sent, panel closed", 10)) << "the server took the bytes";
    ASSERT_TRUE(WaitFor(client, "autologin: reply to 5002 titled 'Re:News'", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: mail tip off", 10)) << client.Log();
    EXPECT_EQ(client.Log().find("warning: UIMail"), std::string::npos) << client.Log();

    // Guild.
    ASSERT_TRUE(WaitFor(client, "autologin: guild creation dialog shown", 20)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: guild 88 founded", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: guild rows Demo Mira Bo(red) Cid(red) Dan(red)", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: guild menu shown", 10)) << client.Log();
    ASSERT_TRUE(keys.Capture((folder / "guild_panel.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: Mira's rank 1", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: Dan expelled", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: notice changed", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: Lia invited", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: management shown, npc 46003 mesh keeper.mesh", 10)) << client.Log();
    ASSERT_TRUE(keys.Capture((folder / "guild_management.png").string()));
    ASSERT_TRUE(keys.Capture((folder / "guild_npc_before.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: rank 30 titled Kin", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: npc 46003 mesh smith.mesh", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "guild_npc_after.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: storage items 3 history 3", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: storage money 8300", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "guild_storage.png").string()));

    // The orderly exit with the storage's items in their grid and the mail and guild panels open (in a sanitized
    // build, a freed window or item touched on the way out ends the client with a report instead).
    ASSERT_TRUE(WaitFor(client, "autologin: storage shown, mail shown, guild shown at the exit", 10)) << client.Log();
    ASSERT_EQ(::kill(client.pid, SIGTERM), 0);
    EXPECT_EQ(client.Wait(120), 0) << client.Log();
    const std::string text = client.Log();
    EXPECT_EQ(text.find("AddressSanitizer"), std::string::npos) << text;
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
    EXPECT_EQ(text.find("warning: MsgUnion"), std::string::npos) << "every guild message added up";
}
