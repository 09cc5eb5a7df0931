// The settings panel, the item lock and the durability figure as a player meets them in the village: the settings'
// tabs after login, a volume changed and Escape pressed (the question), discarded, changed again and saved, and read
// back by a second start; the lock's overview, its guard, the password typed on the soft keyboard, the unlock and the
// protections answered by the test server; the figure shown by broken and worn equipment and hidden by a repair; a
// return to the login screen with a change pending. The client's test driver clicks the windows and leaves a picture
// of each step in <build>/bin/screenshots/lock:
// - settings_tab0/1/2.png: the panel with its three tab buttons along the top, the display page (resolution,
//   full screen, shadows, anti-aliasing, themes), the sound page (music, effects, effect detail with their - and +
//   buttons) and the page of refusals and level-up tips; one page at a time.
// - settings_question.png: the question "CFG/NS" over the sound page.
// - lock_overview.png: the lock panel with its six page buttons, "set password" hidden, and the overview text.
// - lock_unlock.png, lock_keyboard.png, lock_typed.png: the unlock page; the soft keyboard beside it, shifted from
//   its middle place, its 38 keys in shuffled order; the masked box filled with stars.
// - lock_protect.png, lock_change.png, lock_cancel.png, lock_set.png: the protection page with boxes 1 and 3 ticked,
//   then the other pages with their texts.
// - endure.png: the figure right of the own head frame, the weapon in red (broken) and the body in yellow (worn).
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <csignal>
#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;
using integration::WaitFor;

constexpr const char* kPassword = "Hollow7";

TEST(LockIntegration, SettingsTabsLockKeyboardAndDurability) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    // The picture taken from the screen is written by the engine's codec.
    Ogre::Root root("", "", (fs::temp_directory_path() / "lock_integration_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const fs::path shots = fs::path(SH_BIN_DIR) / "screenshots" / "lock";
    fs::remove_all(shots);
    fs::create_directories(shots);
    const fs::path userData = fs::path(SH_BIN_DIR) / ("lock_integration_" + std::to_string(::getpid()));
    fs::remove_all(userData);

    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_LOCK_SCENARIO, "lock_integration",
                           {{"SUNHOLLOW_AUTOLOGIN_LOCK", kPassword},
                            {"SUNHOLLOW_AUTOLOGIN_SHOTS", shots.string()},
                            {"XDG_DATA_HOME", userData.string()}}));
    integration::ChildProcess& client = *road.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    ASSERT_TRUE(WaitFor(client, "autologin: lock settings SoundEffect 4, press Escape", 60)) << client.Log();
    keys.Press(XK_Escape);
    ASSERT_TRUE(WaitFor(client, "autologin: lock done", 60)) << client.Log();
    ASSERT_EQ(::kill(road.server->pid, SIGUSR1), 0);
    ASSERT_TRUE(WaitFor(client, "autologin: lock durability figure shown", 20)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(keys.CaptureShown((shots / "endure.png").string()));
    ASSERT_EQ(::kill(road.server->pid, SIGUSR1), 0);
    ASSERT_TRUE(WaitFor(client, "autologin: lock durability figure hidden", 20)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: lock login screen", 60)) << client.Log();

    const std::string text = client.Log();
    EXPECT_TRUE(integration::InOrder(
        text,
        {"< RECV: Msg: 0x00130008", "autologin: lock state 1 1 2, settings tabs 3",
         "autologin: lock settings tab 0 of 3, pages 100", "autologin: lock settings tab 1 of 3, pages 010",
         "autologin: lock settings tab 2 of 3, pages 001", "autologin: lock settings SoundEffect 4, press Escape",
         "autologin: lock settings discarded, SoundEffect 3, panel closed",
         "autologin: lock settings saved, SoundEffect 4",
         // Login state: a password set (the set button hidden, unlock shown), protection 2 ticked.
         "autologin: lock panel open, set 0 unlock 1, boxes 010000",
         // Locked: the protection page is refused with its tip.
         "autologin: lock protection page 0, tip ", "autologin: lock keyboard shown at 0.50",
         "autologin: lock typed 7, box holds 7, masked true, matches 1", "> SEND: Msg: 0x140402, Param:0,",
         "autologin: lock unlock asked, box holds 0", "< RECV: Msg: 0x00140402, Param: 1",
         "autologin: lock unlocked, tip 物品锁已临时解除。", "> SEND: Msg: 0x140404, Param:5,",
         "autologin: lock protections 5, tip 保护设置已保存。", "autologin: lock overview again, boxes 101000",
         "autologin: lock durability figure shown, cells 0,0 0,3 3,2", "autologin: lock durability figure hidden",
         "autologin: lock returning to login, SoundEffect 5",
         // The way back shows the loading screen, which moves through each part of it.
         ", shown 1, parent", "loading bar reached 1.00 of 5 steps", "autologin: lock login screen, question none"}))
        << text;
    EXPECT_NE(text.find("autologin: lock protection page 0, tip 请先临时解除物品锁。"), std::string::npos) << text;
    // The keyboard stands within 100 pixels of its middle place.
    std::smatch at;
    ASSERT_TRUE(std::regex_search(text, at,
                                  std::regex("lock keyboard shown at 0.50([-+][0-9]+) 0.30([-+][0-9]+) keys (\\S+)")));
    for (int i : {1, 2}) {
        EXPECT_GE(std::stoi(at[i].str()), -100);
        EXPECT_LE(std::stoi(at[i].str()), 99);
    }
    EXPECT_NE(at[3].str(), "0123456789abcdefghijklmnopqrstuvwxyz`-") << "shuffled";
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    // The password is never written: not by the debug log, not by the network lines.
    EXPECT_EQ(text.find(kPassword), std::string::npos);
    for (const char* shot : {"settings_tab0.png", "settings_tab1.png", "settings_tab2.png", "settings_question.png",
                             "lock_overview.png", "lock_unlock.png", "lock_keyboard.png", "lock_typed.png",
                             "lock_protect.png", "lock_change.png", "lock_cancel.png", "lock_set.png", "endure.png"})
        EXPECT_TRUE(fs::exists(shots / shot)) << shot;
    road.client.reset();
    road.server.reset();

    // A second start on the same user folder reads the saved volume back; no server is needed for that.
    const std::string log =
        std::string(SH_BIN_DIR) + "/lock_integration_restart_" + std::to_string(::getpid()) + ".log";
    setenv("XDG_DATA_HOME", userData.c_str(), 1);
    integration::ChildProcess again("main", {"-ip", "127.0.0.1", "-port", "1"}, log);
    EXPECT_TRUE(WaitFor(again, "SoundEffect = 4", 90)) << again.Log();
    unsetenv("XDG_DATA_HOME");
    fs::remove(log);
    fs::remove_all(userData);
}

} // namespace
