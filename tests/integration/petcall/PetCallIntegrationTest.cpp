// The demo role enters the village with its pet list; the client asks for pet 5001 as the pet panel does and the
// server grants it: the fox follows the walking player and its head frame shows its name, HP and mood. On a signal the
// server lowers its mood, takes it back (the frame hides) and mounts and dismounts the player. Pictures of the frame,
// the frame after the take-back and the ride are saved.
#include "../ChildProcess.h"
#include "../ClientRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <regex>

namespace {

bool WaitFor(integration::ChildProcess& process, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (process.Log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The largest distance between the pet and its owner in the driver's lines after the given log position.
float FarthestPet(const std::string& log, size_t from) {
    const std::regex line("autologin: pet at (-?[0-9.]+) (-?[0-9.]+) owner at (-?[0-9.]+) (-?[0-9.]+)");
    float farthest = -1.0f;
    const std::string rest = log.substr(from);
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), line); it != std::sregex_iterator(); ++it)
        farthest = std::max(farthest, std::fabs(std::stof((*it)[1].str()) - std::stof((*it)[3].str())));
    return farthest;
}

} // namespace

TEST(PetCall, TheListedPetIsCalledOutFollowsAndIsTakenBackThenTheMountCarries) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "petcall_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin, {"SUNHOLLOW_AUTOLOGIN_CALLPET", "5001"}}, "petcall",
                            {"--scenario", SH_PETCALL_SCENARIO}));
    integration::ChildProcess& client = *road.client;

    ASSERT_TRUE(WaitFor(client, "loading bar reached 1.00", 120)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: asked for pet 5001", 30)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "pet 5001 (kind 301) shown", 10)) << client.Log();
    // The frame: the fox's GBK name shown in UTF-8, HP 90 of 120, mood 120 of 150.
    ASSERT_TRUE(WaitFor(client, "autologin: pet frame shown name 小火狐 hp 90/120 mood 120/150", 10)) << client.Log();

    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    const size_t walkStart = client.Log().size();
    keys.Hold(XK_Left, 1500);
    ASSERT_TRUE(keys.CaptureShown((folder / "petcall_following.png").string()));
    // The pet's positions come in as it catches up with its owner.
    float farthest = 0.0f;
    for (int i = 0; i < 10 * 50 && farthest <= 1.0f; ++i) {
        farthest = FarthestPet(client.Log(), walkStart);
        if (farthest <= 1.0f) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(farthest, 1.0f) << "the pet trailed its walking owner";
    EXPECT_LE(farthest, 2.7f) << "within its follow distance";

    ASSERT_EQ(::kill(road.server->pid, SIGUSR1), 0);
    ASSERT_TRUE(WaitFor(client, "mood 40/150", 5)) << client.Log();
    ASSERT_TRUE(keys.Capture((folder / "petcall_frame_mood.png").string()));
    ASSERT_TRUE(WaitFor(client, "pet 5001 taken back", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: pet frame hidden", 5)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petcall_taken_back.png").string()));
    ASSERT_TRUE(WaitFor(client, "the local player rides mount 401: on", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petcall_mounted.png").string()));
    ASSERT_TRUE(WaitFor(client, "the local player dismounts", 10)) << client.Log();

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
    EXPECT_EQ(text.find("warning: ERROR:NET_MSG_INIT_PET_LIST"), std::string::npos) << "the list added up";
}
