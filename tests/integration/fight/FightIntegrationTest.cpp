// A fight as a person plays it: the demo road's auto-login enters the village, where a swordsman's strike shows its
// weapon trail and the role's fireball its glow, flight and burst; then Tab selects the boar (the target frame
// fills) and A fights it through the server's answers (a miss, a refused request, a critical hit with the monster
// biting back and a chill on the role, a cancelled cast, a hit and the kill). The boar leaves a sword that C picks
// up, the experience and a level follow, the chill ends, the role dies and revives. A picture at each step.
#include "../ClientRoad.h"
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <filesystem>

using integration::Echoes;
using integration::WaitFor;

namespace {

// Waits for the text while the fight goes on; the attack key is pressed again whenever the server's answers let the
// attack end (a cancel, a refusal out of fight) and nothing new arrived for three seconds.
size_t FightAnswers(const std::string& log) {
    size_t count = 0;
    for (size_t at = log.find("< RECV: Msg: 0x00220"); at != std::string::npos;
         at = log.find("< RECV: Msg: 0x00220", at + 1))
        ++count;
    return count;
}

bool FightUntil(integration::ChildProcess& client, integration::Keyboard& keys, const std::string& text, int seconds) {
    size_t answers = FightAnswers(client.Log());
    auto quiet = std::chrono::steady_clock::now();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const std::string log = client.Log();
        if (log.find(text) != std::string::npos) return true;
        if (const size_t now = FightAnswers(log); now != answers) {
            answers = now;
            quiet = std::chrono::steady_clock::now();
        }
        if (std::chrono::steady_clock::now() - quiet > std::chrono::seconds(3)) {
            keys.Hold(XK_a, 60);
            quiet = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST(FightIntegration, EffectGroupsThenAFightWithLootLevelDeathAndRevival) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "fight_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const auto shot = [&](integration::Keyboard& keys, const char* name) {
        EXPECT_TRUE(keys.CaptureShown((folder / name).string())) << name;
    };

    integration::VillageRoad village;
    ASSERT_TRUE(village.Enter(SH_FIGHT_SCENARIO, "fight"));
    integration::ChildProcess& client = *village.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    // The effect groups: the swordsman's strike with its weapon trail, the role's cast, the fireball's flight.
    ASSERT_TRUE(WaitFor(client, "==================monster 9001 is loaded", 30)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "5101 use skill, skill ID is 10100", 20)) << client.Log();
    shot(keys, "fight_sword_trail.png");
    ASSERT_TRUE(WaitFor(client, "1001 use skill, skill ID is 10300", 20)) << client.Log();
    shot(keys, "fight_fire_cast.png");
    ASSERT_TRUE(WaitFor(client, "(1001)use skill step 2 start", 10)) << client.Log();
    shot(keys, "fight_fireball.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));

    // Tab walks the fight targets until it reaches the boar.
    bool selected = false;
    for (int i = 0; i < 6 && !selected; ++i) {
        const size_t before = Echoes(client.Log(), "0x007f0011").size();
        keys.Press(XK_Tab);
        for (int w = 0; w < 100 && Echoes(client.Log(), "0x007f0011").size() == before; ++w)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::vector<long> targets = Echoes(client.Log(), "0x007f0011");
        selected = !targets.empty() && targets.back() == 9001;
    }
    ASSERT_TRUE(selected) << client.Log();
    shot(keys, "fight_target.png");

    keys.Hold(XK_a, 60);
    ASSERT_TRUE(FightUntil(client, keys, "FIGHT_RESUTL_MISS", 20)) << client.Log();
    shot(keys, "fight_miss.png");
    ASSERT_TRUE(FightUntil(client, keys, "------FIGHT_RESULT_CRITICAL", 20)) << client.Log();
    shot(keys, "fight_critical.png");
    ASSERT_TRUE(FightUntil(client, keys, "Add Buff : 102, 52", 10)) << client.Log();
    shot(keys, "fight_chilled.png");
    ASSERT_TRUE(FightUntil(client, keys, "ID:9001, FightMonsterDead", 40)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x00020009", 10)) << client.Log();
    shot(keys, "fight_loot.png");

    keys.Press(XK_c);
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x0002000a", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x00220103, Param: 1500", 10)) << client.Log();
    shot(keys, "fight_experience.png");
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x00220106", 10)) << client.Log();
    shot(keys, "fight_level.png");
    ASSERT_TRUE(WaitFor(client, "Lose Buff : 102, 52", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "ID:1001, \xE8\xA7\x92\xE8\x89\xB2\xE6\xAD\xBB\xE4\xBA\x86", 15)) << client.Log();
    shot(keys, "fight_dead.png");
    ASSERT_TRUE(WaitFor(client, "myself reborn", 10)) << client.Log();
    shot(keys, "fight_revived.png");

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    // The server's answers in their order, each handled: the refusal asked again at once, the cancel ended the cast.
    EXPECT_TRUE(
        integration::InOrder(text, {"FIGHT_RESUTL_MISS", "< RECV: Msg: 0x00220005", "------FIGHT_RESULT_CRITICAL",
                                    "Add Buff : 102, 52", "< RECV: Msg: 0x00220001", "ID:9001, FightMonsterDead",
                                    "< RECV: Msg: 0x00220103, Param: 1500", "< RECV: Msg: 0x00220106",
                                    "< RECV: Msg: 0x00220103, Param: 34", "Lose Buff : 102, 52", "myself reborn"}));
    EXPECT_NE(text.find("1001 use skill, skill ID is 70005"), std::string::npos) << "the role's own strikes";
    EXPECT_NE(text.find("> SEND: Msg: 0x20006"), std::string::npos) << "the pick-up request";
}
