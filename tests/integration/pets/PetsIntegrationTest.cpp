// The village as a player walks it with a pet: the demo road's auto-login enters town101 and calls pet 301 out
// beside the player; Left is held through the X server's test extension until the event area west of the entry
// opens its popup (the player's name on both lines) and then until the player has left it, which closes it. The pet
// trails within its follow distance and closes in when the player stops. A signal to the test server then mounts the
// player on mount 401, puts gathering points down and dismounts the player, using one point up. Pictures of the
// popup, the pet and the ride are saved.
#include "../ChildProcess.h"
#include "../ClientRoad.h"

#include <chrono>
#include <thread>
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

// Holds the key in short presses until the log holds the text; false after the given number of presses.
bool HoldUntil(integration::Keyboard& keys, integration::ChildProcess& client, KeySym key, const std::string& text,
               int presses) {
    for (int i = 0; i < presses; ++i) {
        if (client.Log().find(text) != std::string::npos) return true;
        keys.Hold(key, 120);
    }
    return WaitFor(client, text, 2);
}

struct PetPlace {
    float pet, owner;
};

// Where the pet and its owner stood, as the driver logged them twice a second.
std::vector<PetPlace> PetPlaces(const std::string& log) {
    std::vector<PetPlace> places;
    const std::regex line("autologin: pet at (-?[0-9.]+) (-?[0-9.]+) owner at (-?[0-9.]+) (-?[0-9.]+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        places.push_back({std::stof((*it)[1].str()), std::stof((*it)[3].str())});
    return places;
}

} // namespace

TEST(PetsAndAreas, PopupOnEntryPetFollowsAndTheMountCarries) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "pets_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin, {"SUNHOLLOW_AUTOLOGIN_PET", "301"}}, "pets",
                            {"--scenario", SH_PETS_SCENARIO}));
    integration::ChildProcess& client = *road.client;

    ASSERT_TRUE(WaitFor(client, "loading bar reached 1.00", 120)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: pet 301 out", 30)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: pet at", 10)) << client.Log();
    EXPECT_NE(client.Log().find("event areas of map 101: 2"), std::string::npos);

    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    // West into the area (x 18 to 19): the popup opens with the role's name on its two lines.
    ASSERT_TRUE(HoldUntil(keys, client, XK_Left, "event area 0 entered", 20)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "pets_event_popup.png").string()));
    EXPECT_NE(client.Log().find("PopupWizard line 0: Demo，欢迎来到晨溪村！"), std::string::npos) << client.Log();
    EXPECT_NE(client.Log().find("PopupWizard line 1: Demo，村长在西边的屋前等你。"), std::string::npos);
    EXPECT_NE(client.Log().find("PopupWizard shows 2 lines"), std::string::npos);
    // On out of it to the west: the popup closes.
    ASSERT_TRUE(HoldUntil(keys, client, XK_Left, "event area 0 left", 20)) << client.Log();
    keys.Hold(XK_Left, 1000);
    ASSERT_TRUE(keys.CaptureShown((folder / "pets_pet_trailing.png").string()));
    const size_t walked = PetPlaces(client.Log()).size();
    // Standing still, the pet closes in on its owner: its places keep coming while it does.
    for (int i = 0; i < 200 && PetPlaces(client.Log()).size() <= walked + 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(keys.CaptureShown((folder / "pets_pet_caught_up.png").string()));

    const std::vector<PetPlace> places = PetPlaces(client.Log());
    ASSERT_GT(places.size(), walked + 4) << client.Log();
    EXPECT_LT(places.back().owner, 18.0f) << "the player walked west past the area";
    float farthest = 0;
    for (const PetPlace& place : places)
        farthest = std::max(farthest, std::fabs(place.pet - place.owner));
    // The pet starts 1.5 beside its owner and never trails by more than its follow distance (and a frame's walk).
    EXPECT_LE(farthest, 2.7f);
    EXPECT_GT(farthest, 1.5f) << "the pet trailed while the player walked";
    EXPECT_LE(std::fabs(places.back().pet - places.back().owner), 1.05f);

    // The server mounts the player and puts two gathering points down; 3 s later it dismounts the player and the first
    // point is used up.
    ASSERT_EQ(::kill(road.server->pid, SIGUSR1), 0);
    ASSERT_TRUE(WaitFor(client, "the local player rides mount 401: on", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "pets_mounted.png").string()));
    ASSERT_TRUE(WaitFor(client, "the local player dismounts", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "编号7001的蘑菇隐藏了", 5)) << client.Log();
    EXPECT_TRUE(integration::InOrder(client.Log(), {"增加了2个蘑菇", "未存在的蘑菇的编号是7001",
                                                    "未存在的蘑菇的编号是7002", "编号7001的蘑菇隐藏了"}));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
}
