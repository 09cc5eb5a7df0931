// The demo role enters the village with the scenario's friends: the friend window opened by its button lists them
// online and offline with their maps, Lia's friend request is answered with OK and she is listed, the offline Bo is
// blacklisted and the blacklisted Cid deleted, Mira (in the village) is bought as a slave and named, and her
// nickname shows over her head. On a signal the server asks to buy the role. Pictures of the lists are saved.
#include "../ChildProcess.h"
#include "../ClientRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <csignal>
#include <filesystem>

namespace {

bool WaitFor(integration::ChildProcess& process, const std::string& text, int seconds, size_t from = 0) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (process.Log().find(text, from) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The last logged line of a list.
std::string LastList(const std::string& log, const std::string& list) {
    const std::string key = "autologin: friends " + list + ":";
    const size_t at = log.rfind(key);
    if (at == std::string::npos) return std::string();
    return log.substr(at + key.size(), log.find('\n', at) - at - key.size());
}

} // namespace

TEST(Friends, TheWindowListsFriendsAnswersARequestAndBuysANamedSlave) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "friends_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin, {"SUNHOLLOW_AUTOLOGIN_FRIENDS", "1"}}, "friends",
                            {"--scenario", SH_FRIENDS_SCENARIO}));
    integration::ChildProcess& client = *road.client;

    ASSERT_TRUE(WaitFor(client, "loading bar reached 1.00", 120)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: clicked BTN/SYS/JY", 40)) << client.Log();
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    // The first lists: online friends first with their maps; the enemy on the meadow; the blacklist light red.
    ASSERT_TRUE(WaitFor(client, "autologin: friends request answered", 20)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "friends_list.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: friends done", 60)) << client.Log();
    const std::string text = client.Log();
    const size_t opened = text.find("autologin: clicked BTN/SYS/JY");
    const std::string first = text.substr(opened, text.find("autologin: friends request answered") - opened);
    EXPECT_NE(first.find("[Rowan|15|青石村(1线)|online] [Mira|11|青石村(1线)|online] [Bo|6||offline]"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("blacklist: [Cid|20||offline]"), std::string::npos) << first;
    EXPECT_NE(first.find("enemies: [Rex|30|"), std::string::npos) << first;

    // After the answer Lia is listed; Bo moved to the blacklist; Cid deleted; Mira a slave with her nickname.
    const std::string friends = LastList(text, "friends");
    EXPECT_NE(friends.find("[Lia|8|"), std::string::npos) << friends;
    EXPECT_EQ(friends.find("[Bo|"), std::string::npos) << friends;
    EXPECT_EQ(LastList(text, "blacklist"), " [Bo|6||offline]");
    EXPECT_NE(LastList(text, "slaves").find("[Mira|小米|"), std::string::npos) << LastList(text, "slaves");
    EXPECT_NE(text.find("autologin: friends head of 5002: 小米"), std::string::npos) << text;
    ASSERT_TRUE(keys.CaptureShown((folder / "friends_slave.png").string()));

    // The server's question: Rex asks to buy the role; the dialog waits for the player.
    ASSERT_EQ(::kill(road.server->pid, SIGUSR1), 0);
    ASSERT_TRUE(keys.CaptureShown((folder / "friends_question.png").string()));

    const std::string all = client.Log();
    EXPECT_EQ(all.find("[message box]"), std::string::npos) << all;
    EXPECT_EQ(all.find("Except function"), std::string::npos) << all;
}
