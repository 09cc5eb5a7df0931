// The demo role enters the village with its pets, its mounts and (from petgoods.scn) a breeding charm and pet food,
// and the test driver walks through the pet panel: the second pet's pages, the first called out with its action pane
// (its set skill 70002 in place, the one it lacks left empty), the follow and attack modes, the forget dialog the
// server offers on a signal (the fixed skill 71000 never listed), the mount tab on the transformation resumed at
// entry (no cancel), the rented mount's time, a new transformation and its cancel, a ride, a breeding counted down
// to its result, the chart and the release of the second pet.
//
// What the pictures show (looked at when this test was written): see the notes beside each capture below.
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <csignal>
#include <filesystem>

using integration::WaitFor;

TEST(PetPanel, PagesPaneModesForgetMountsBreedingChartAndRelease) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "petpanel_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_PETGOODS_SCENARIO, "petpanel", {{"SUNHOLLOW_AUTOLOGIN_PETPANEL", "1"}}));
    integration::ChildProcess& client = *road.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    ASSERT_TRUE(WaitFor(client, "autologin: pet panel open", 40)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: pet pages of 5002", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_pages.png").string()));

    // The pane: the three modes' items, set skills {0, 70002, -, 0} (the fox lacks 70003), the attack mode.
    ASSERT_TRUE(WaitFor(client, "autologin: pet pane shown: modes 62901 62902, set skills 0 70002 0 0, mode 1", 15))
        << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_pane.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: pet mode 0, pick-up box hidden", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: pet mode 1, pick-up box shown", 10)) << client.Log();
    EXPECT_NE(client.Log().find("> SEND: Msg: 0x16005f, Param:0,"), std::string::npos) << client.Log();

    // The forget dialog on the server's offer: 70001 and 70002 listed, never 71000; the last one forgotten.
    ASSERT_TRUE(WaitFor(client, "autologin: waiting for the forget dialog", 10)) << client.Log();
    ASSERT_EQ(::kill(road.server->pid, SIGUSR1), 0);
    ASSERT_TRUE(WaitFor(client, "autologin: forget list 2: [70001]", 10)) << client.Log();
    EXPECT_EQ(client.Log().find("[71000]"), std::string::npos) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: skill forgotten, skill slot 2 holds 71000", 10)) << client.Log();

    // The mount tab: the white horse's values, "%" on number 3; its transformation begun 100 s before entry still
    // counts down (3 minutes and some) without a cancel button.
    ASSERT_TRUE(WaitFor(client, "autologin: mount tab: '", 15)) << client.Log();
    EXPECT_NE(client.Log().find("value 120 35% T3 15% resumed '3分"), std::string::npos) << client.Log();
    EXPECT_NE(client.Log().find("' cancel hidden"), std::string::npos) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_mount_resumed.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: rented mount: '剩余时间：1天1时", 10)) << client.Log();

    // A new transformation (300 s) with its cancel button, then the cancel request.
    ASSERT_TRUE(WaitFor(client, "autologin: transforming: '4分", 15)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_transform.png").string()));
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x220503,", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: riding 401", 15)) << client.Log();

    // Breeding: the charm opens the dialog, the start sends its slot, 30 s count down, the result closes it.
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x14001f, Param:45,", 20)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: breeding: '0分", 10)) << client.Log();
    EXPECT_NE(client.Log().find("start disabled"), std::string::npos) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_breeding.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: breeding over, dialog closed", 45)) << client.Log();

    ASSERT_TRUE(WaitFor(client, "autologin: chart open", 15)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_chart.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: pet 5002 released, pets 1", 20)) << client.Log();

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
}
