// The demo role enters the village and the server plays its guild scenario: Mira's invitation is accepted with the
// dialog's OK button, the guild's name shows over the role and over Mira; the server opens its shop, whose goods show
// with their prices, one is bought and a bag item sold; the role wears an earned title through the adventure window
// and it shows over its head, as Rowan's does over his. Pictures of the invitation, the shop and the heads are saved.
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <filesystem>

using integration::WaitFor;

TEST(Guild, AnInvitationAShopAndATitleInTheVillage) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "guild_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    // The driver answers the invitation, uses the shop and wears title 7002.
    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_GUILD_SCENARIO, "guild", {{"SUNHOLLOW_AUTOLOGIN_GUILD", "7002"}}));
    integration::ChildProcess& client = *road.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    ASSERT_TRUE(WaitFor(client, "autologin: guild invitation from 5002 shown", 30)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "guild_invitation.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: clicked DLG/", 10)) << client.Log();
    EXPECT_TRUE(WaitFor(client, "autologin: head of 1001 title '' guild '<Oak Hall>'", 10)) << client.Log();
    EXPECT_TRUE(WaitFor(client, "autologin: head of 5002 title '' guild '<Oak Hall>'", 10)) << client.Log();

    // The server's shop 3: two potions priced 2 and 3 in its currency, side by side.
    ASSERT_TRUE(WaitFor(client, "autologin: shop 3 goods 2002 price 3", 15)) << client.Log();
    EXPECT_NE(client.Log().find("autologin: shop 3 goods 2001 price 2"), std::string::npos) << client.Log();
    ASSERT_TRUE(keys.Capture((folder / "guild_npcshop.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: bought 2001", 10)) << client.Log();
    EXPECT_TRUE(WaitFor(client, "error code is 3000716", 10)) << "the server took the purchase";
    ASSERT_TRUE(WaitFor(client, "autologin: sold bag slot 0 item 2001", 10)) << client.Log();
    EXPECT_TRUE(WaitFor(client, "error code is 3000717", 10)) << "the server took the sale";
    ASSERT_TRUE(WaitFor(client, "autologin: shop closed", 10)) << client.Log();

    // The title: asked for through the window's button, granted, over the head; Rowan's from the server.
    ASSERT_TRUE(WaitFor(client, "autologin: wearing title 7002", 15)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: title 7002 worn", 10)) << client.Log();
    EXPECT_TRUE(WaitFor(client, "autologin: head of 1001 title '除狼勇士' guild '<Oak Hall>'", 10)) << client.Log();
    EXPECT_NE(client.Log().find("autologin: head of 5001 title '灯会游人'"), std::string::npos) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "guild_heads.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
    EXPECT_EQ(text.find("warning: MsgUnion"), std::string::npos) << "every guild message added up";
}
