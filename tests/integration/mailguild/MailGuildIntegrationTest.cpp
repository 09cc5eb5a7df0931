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
// - mail_list.png: the mail panel over the village, the list page with 20 rows, newest (22, "News" from Mira) on top,
//   each row a slot frame, its title, sender, type in red for the system notice and the cash on delivery mail, and
//   the days left; the capacity text under the list.
// - mail_read.png: the read page beside the list with "Pay me" from Mira, the potion icon in the attachment area,
//   the money 40 and the cash on delivery text in red, and the role's own money.
// - mail_compose.png: the compose page with the recipient Rowan, the title "Gift", the content, the money 50, the
//   free kind ticked and the potion in the attachment slot; the friend chooser open at its right.
// - guild_panel.png: the guild panel with the name Elm Hall, level 2/10, money, construction value, the 160-byte
//   notice wrapped in its box, the members Demo and Mira in white above Bo, Cid and Dan in red, and the member menu.
// - guild_management.png: the management page for the leader's rank with every right ticked, beside the panel.
// - guild_npc_before.png / guild_npc_after.png: the village with the storage keeper in its level look, then in the
//   transformed (smith) mesh with its particle while the upgrade runs.
// - guild_storage.png: the guild storage with its potion stacks and helmet in the grid, the money 8300 and the
//   history beside it, newest line on top.
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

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

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
    EXPECT_EQ(text.find("warning: MsgUnion"), std::string::npos) << "every guild message added up";
}
