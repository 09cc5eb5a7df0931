// The demo road as a player takes it, with the client's test-only auto-login typing into the login screen and
// clicking the line and role screens' buttons: login, line, role, scene entry, each in the debug log in order, and
// a picture of the entered village. A wrong password stays on the login screen.
#include "../ClientRoad.h"
#include "../Picture.h"
#include "../XKeyboard.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <filesystem>

namespace {

// The auto-login of an account, with or without a picture of the entered scene.
struct Road : integration::ClientRoad {
    bool Run(const char* login, const std::string& shot, const char* awaited, int seconds) {
        std::vector<std::pair<const char*, std::string>> env = {{"SUNHOLLOW_AUTOLOGIN", login}};
        if (!shot.empty()) env.push_back({"SUNHOLLOW_AUTOLOGIN_SHOT", shot});
        return Start(env, awaited, seconds, "demo_integration");
    }
};

using integration::InOrder;

// Keys as a person presses them, into the first top-level window of the display (the client's).

} // namespace

TEST(DemoRoad, LoginLineRoleAndTheVillage) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "demo_town101.png").string();
    std::filesystem::remove(shot);

    Road road;
    ASSERT_TRUE(road.Run("test:secret", shot, "autologin: screenshot", 150)) << road.client->Log();
    const std::string text = road.client->Log();
    EXPECT_TRUE(InOrder(text, {"gStateLogin Enter", "> SEND: Msg: 0x40001,", "< RECV: Msg: 0x00040001, Param: 0",
                               "gStateLogin Leave", "gStateSlectWorld Enter", "> SEND: Msg: 0x110003, Param:1,",
                               "gStateSlectWorld Leave", "gStateSlectRole Enter", "> SEND: Msg: 0x110005, Param:1001,",
                               "gStateSlectRole Leave", "gStateExitScene Enter", "gStateEnterScene Enter",
                               "LoadScene 101: town101", "EnterScene: map 101"}))
        << text;
    EXPECT_EQ(text.find("strAccount"), std::string::npos) << "the account is not written to the log";
    EXPECT_EQ(text.find("secret"), std::string::npos) << "the password is never written";
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;

    // The village, not a blank or the interface: many colours, sky at the top, ground at the bottom.
    ASSERT_TRUE(std::filesystem::exists(shot));
    // Only for the picture codec.
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "demo_integration_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const integration::PictureFacts picture = integration::ReadPicture(shot);
    EXPECT_GT(picture.colours, 100u);
    EXPECT_GT(picture.top.b, picture.top.r) << "sky at the top";
    EXPECT_GT(picture.bottom.g, picture.bottom.b) << "grass at the bottom";
}

TEST(DemoRoad, WrongPasswordStaysOnTheLoginScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Road road;
    ASSERT_TRUE(road.Run("test:wrong", "", "< RECV: Msg: 0x00040001, Param: 1", 120)) << road.client->Log();
    // A moment for anything that would wrongly follow.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string text = road.client->Log();
    EXPECT_TRUE(InOrder(text, {"gStateLogin Enter", "> SEND: Msg: 0x40001,", "< RECV: Msg: 0x00040001, Param: 1"}))
        << text;
    EXPECT_EQ(text.find("gStateSlectWorld Enter"), std::string::npos) << text;
    EXPECT_EQ(text.find("gStateLogin Leave"), std::string::npos) << text;
}

TEST(DemoRoad, TypedLoginReachesTheLineScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Road road;
    // No auto-login: the login screen waits for the keyboard.
    ASSERT_TRUE(road.Run("", "", "gStateLogin Enter", 120)) << road.client->Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    integration::Keyboard keyboard;
    ASSERT_TRUE(keyboard.FocusClientWindow(road.client->pid));
    // Enter in the account box does not log in; Tab moves to the password box, where Enter does.
    keyboard.Type("test");
    keyboard.Press(XK_Return);
    keyboard.Press(XK_Tab);
    keyboard.Type("secret");
    keyboard.Press(XK_Return);
    bool reached = false;
    for (int i = 0; i < 30 * 20 && !reached; ++i) {
        reached = road.client->Log().find("gStateSlectWorld Enter") != std::string::npos;
        if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string text = road.client->Log();
    ASSERT_TRUE(reached) << text;
    EXPECT_TRUE(InOrder(text, {"gStateLogin Enter", "> SEND: Msg: 0x40001,", "< RECV: Msg: 0x00040001, Param: 0",
                               "gStateSlectWorld Enter"}))
        << text;
    size_t first = text.find("> SEND: Msg: 0x40001,");
    EXPECT_EQ(text.find("> SEND: Msg: 0x40001,", first + 1), std::string::npos) << "one login only";
    EXPECT_EQ(text.find("secret"), std::string::npos) << "the password is never written";
}
