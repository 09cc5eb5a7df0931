// Monsters as a player sees them: the demo road's auto-login enters the village and the test's monster scenario
// plays: the elder's quest mark, a boar and a wolf built on consecutive frames, their walks to the ends of
// their ranges, the boar's bite and the wolf's death, fade and hiding. Pictures at each point are saved.
#include "../ChildProcess.h"
#include "../ClientRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <filesystem>

using integration::WaitForLog;

TEST(Monsters, EnterWalkBiteAndDieInTheVillage) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "monsters_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin}, "monsters", {"--scenario", SH_VILLAGE_SCENARIO}));
    integration::ChildProcess& client = *road.client;
    integration::Keyboard keys;

    ASSERT_TRUE(WaitForLog(client, "==================monster 7002 is loaded", 150)) << client.Log();
    ASSERT_TRUE(WaitForLog(client, "quest mark of npc 46001: set:WH image:Lv!", 10)) << client.Log();
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    ASSERT_TRUE(keys.CaptureShown((folder / "monsters_enter.png").string()));
    ASSERT_TRUE(WaitForLog(client, "move out limit right", 15)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "monsters_limits.png").string()));
    ASSERT_TRUE(WaitForLog(client, "7001 use skill, skill ID is 100", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "monsters_bite.png").string()));
    ASSERT_TRUE(WaitForLog(client, "monster 7002 hp set 0", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "monsters_dying.png").string()));
    // The death motion, then four seconds of fading.
    ASSERT_TRUE(WaitForLog(client, "monster 7002 faded out", 15)) << client.Log();
    // The frame that hid it is drawn after its step.
    ASSERT_TRUE(keys.CaptureShown((folder / "monsters_gone.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    // One job a frame: the boar is built and leaves one job behind, the next frame builds the wolf.
    EXPECT_TRUE(integration::InOrder(text, {"MonsterEnterArea total num:2", "==================monster 7001 is loaded",
                                            "m_LoadList size is 1", "==================monster 7002 is loaded",
                                            "m_LoadList size is 0"}));
    EXPECT_TRUE(integration::InOrder(
        text, {"UpdateEnemyInfo set position is 48, 30", "UpdateEnemyInfo set position is 34, 30"}));
    // The repeated orders find both past their ends: the boar stops at its right end, the wolf at its left.
    EXPECT_NE(text.find("move out limit right, time is:"), std::string::npos) << text;
    EXPECT_NE(text.find("move out limit left, time is:"), std::string::npos) << text;
    EXPECT_TRUE(integration::InOrder(text, {"7002, SetAI(CNpc::DEAD)", "The monster is dead, FightCountInfo cleared",
                                            "monster 7002 hp set 0", "monster 7002 faded out"}));
    EXPECT_EQ(text.find("monster 7001 faded out"), std::string::npos) << text;
}
