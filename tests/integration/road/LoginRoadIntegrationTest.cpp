// The road of a new account as a player takes it, through the client's test-only driver typing and clicking into
// the screens: each step in the client's debug log in order, and a picture of every screen.
#include "../ClientRoad.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using integration::InOrder;

// Runs a separate client for each road and judges it from outside, by its log and its picture
// files. The environment variables handed to Start carry the account, the line and the role names
// for the driver; Start then waits for one awaited text. A test copies the log only after that
// text has come, so the steps before it can be checked in one piece. Two tests follow roads that
// stop early, where what is missing from the log counts as much as what is there.
struct Road : integration::ClientRoad {
    // Hides the base's Start and passes a fixed fourth argument, so the tests here need to give
    // only the environment, the awaited text and the seconds.
    bool Start(const std::vector<std::pair<const char*, std::string>>& env, const char* awaited, int seconds) {
        return ClientRoad::Start(env, awaited, seconds, "road_integration");
    }
};

TEST(LoginRoad, NewAccountCreatesRenamesAndEntersTheVillage) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    const std::filesystem::path shots = std::filesystem::path(SH_BIN_DIR) / "screenshots" / "road";
    // Pictures of an earlier run would satisfy the size check at the end, so the folder starts
    // empty.
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(shots);
    Road run;
    // The awaited text is also the last entry of the ordered list below, so the log copied
    // afterwards reaches to the end of the road.
    ASSERT_TRUE(run.Start({{"SUNHOLLOW_AUTOLOGIN", "demo:demo"},
                           {"SUNHOLLOW_AUTOLOGIN_LINE", "2"},
                           {"SUNHOLLOW_AUTOLOGIN_ROLE", "Hero"},
                           {"SUNHOLLOW_AUTOLOGIN_RENAME", "Heroine"},
                           {"SUNHOLLOW_AUTOLOGIN_SHOTS", shots.string()}},
                          "autologin: screen world.png", 180))
        << run.client->Log();
    const std::string text = run.client->Log();
    // The message 0x110005 with Param:2001 is listed twice, before and after 0x110014: the role is
    // asked for again once the new name has been sent.
    EXPECT_TRUE(InOrder(text, {"gStateLogin Enter",
                               "autologin: screen login.png",
                               "> SEND: Msg: 0x40001,",
                               "gStateSlectWorld Enter",
                               "autologin: screen lines.png",
                               "> SEND: Msg: 0x110003, Param:2,",
                               "gStateCreateRole Enter",
                               "autologin: screen create.png",
                               "> SEND: Msg: 0x110006,",
                               "< RECV: Msg: 0x00110006",
                               "gStateSlectRole Enter",
                               "autologin: screen roles.png",
                               "> SEND: Msg: 0x110005, Param:2001,",
                               "< RECV: Msg: 0x00110014",
                               "autologin: screen rename.png",
                               "> SEND: Msg: 0x110014,",
                               "> SEND: Msg: 0x110005, Param:2001,",
                               "gStateEnterScene Enter",
                               "EnterScene: the fight record has come, the entry goes on",
                               "*********KeyCfg_Show End",
                               "< RECV: Msg: 0x00010010, Param: 3000900",
                               "< RECV: Msg: 0x00270000",
                               "autologin: screen world.png"}))
        << text;
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    // The account and password pair from the environment must not be written to the log.
    EXPECT_EQ(text.find("demo:demo"), std::string::npos);
    EXPECT_EQ(text.find(",RES"), std::string::npos) << "every picker's item is in the catalogue";
    // The male preview wears the next hair and the second garment set with their matching pieces, and keeps them
    // as the role shown on the selection screen; every face it wears has its texture.
    EXPECT_TRUE(InOrder(text, {"gStateCreateRole Enter", "SetPart(1, M_1001.mesh)", "SetPart(2, M1_2_11.mesh)",
                               "SetPart(4, M1_4_12.mesh)", "SetPart(6, M1_6_12.mesh)", "SetPart(5, M1_5_12.mesh)",
                               "SetPart(7, M1_7_12.mesh)", "autologin: screen create.png", "gStateSlectRole Enter",
                               "show fashion is 0", "autologin: screen roles.png"}))
        << text;
    EXPECT_EQ(text.find("Cannot locate resource M1001_"), std::string::npos) << text;
    // A missing picture counts as 0 bytes, so it fails the same comparison under its own name
    // instead of making file_size throw.
    for (const char* shot : {"login.png", "lines.png", "create.png", "roles.png", "rename.png", "world.png"})
        EXPECT_GT(std::filesystem::exists(shots / shot) ? std::filesystem::file_size(shots / shot) : 0u, 1000u) << shot;
}

TEST(LoginRoad, ATakenNameStaysOnTheCreationScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Road run;
    // Waits for the refusal itself, the answer with Param -5, not for a screen.
    ASSERT_TRUE(run.Start({{"SUNHOLLOW_AUTOLOGIN", "demo:demo"},
                           {"SUNHOLLOW_AUTOLOGIN_LINE", "2"},
                           {"SUNHOLLOW_AUTOLOGIN_ROLE", "TakenName"}},
                          "< RECV: Msg: 0x00110006, Param: -5", 120))
        << run.client->Log();
    // The checks below look for things that must not happen. Read right after the answer, the log
    // would pass them even if the client were about to change screens.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string text = run.client->Log();
    EXPECT_EQ(text.find("gStateSlectRole Enter"), std::string::npos) << text;
    EXPECT_EQ(text.find("gStateCreateRole Leave"), std::string::npos) << text;
}

TEST(LoginRoad, AServerClosingAtLoginTakesTheLostConnectionRoad) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Road run;
    // No line or role is given, because this road ends at the login message.
    ASSERT_TRUE(run.Start({{"SUNHOLLOW_AUTOLOGIN", "closer:closer"}}, "> SEND: Msg: 0x40001,", 120))
        << run.client->Log();
    // The box comes some time after the login message, so it gets a wait of its own, and the log
    // is copied only then.
    ASSERT_TRUE(run.Await("[message box]", 30)) << run.client->Log();
    const std::string text = run.client->Log();
    EXPECT_EQ(text.find("gStateSlectWorld Enter"), std::string::npos) << text;
}

} // namespace
