// The demo role in the village with the items of world.scn: I opens the bag with the potions, the mana, the helmet
// and the wings in their slots and the money of the character info; U opens the character window with the sword and
// the coat in their equipment slots beside the turning model. Pictures of both are saved and compared with the scene
// before they opened. The sort button sorts the bag in passes the server answers.
#include "../Picture.h"
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <filesystem>

TEST(BagAndCharacterWindow, TheRolesBagItemsAndEquipmentShowAfterIAndU) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "bag_integration_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_BAG_SCENARIO, "bag"));
    integration::ChildProcess& client = *road.client;
    using integration::WaitFor;
    ASSERT_TRUE(WaitFor(client, "ReadRoleItemInfoFromBuffer use time", 30)) << client.Log();
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    const std::string before = (folder / "bag_before.png").string();
    ASSERT_TRUE(keys.CaptureSettled(before));
    const Ogre::Image plain = integration::LoadPicture(before);

    keys.Press(XK_i);
    ASSERT_TRUE(WaitFor(client, "FST_BAG:Num: 4 / 30", 10)) << client.Log();
    const std::string bag = (folder / "bag_open.png").string();
    // The bag stands at the right edge.
    EXPECT_TRUE(keys.CaptureUntil(bag, [&](const Ogre::Image& now) {
        return integration::ChangedShare(plain, now, 0.78f, 0.25f, 0.97f, 0.75f) > 0.5;
    }));

    // The sort button: one pass of three swaps, answered by the server, then a pass with nothing to move.
    keys.Click(314, 208);
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x0014002c", 10)) << client.Log();
    const std::string sorted = (folder / "bag_sorted.png").string();
    ASSERT_TRUE(keys.CaptureSettled(sorted));

    keys.Press(XK_u);
    ASSERT_TRUE(WaitFor(client, "character window opened", 10)) << client.Log();
    const std::string character = (folder / "character_window.png").string();
    // The character window stands at the left.
    EXPECT_TRUE(keys.CaptureUntil(character, [&](const Ogre::Image& now) {
        return integration::ChangedShare(plain, now, 0.06f, 0.25f, 0.55f, 0.75f) > 0.5;
    }));
    keys.Press(XK_u);
    keys.Press(XK_i);
    const std::string closed = (folder / "character_window_closed.png").string();
    EXPECT_TRUE(keys.CaptureUntil(closed, [&](const Ogre::Image& now) {
        return integration::ChangedShare(plain, now, 0.78f, 0.25f, 0.97f, 0.75f) < 0.2;
    }));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    // The demo role is no new character: no key help over the world.
    EXPECT_EQ(text.find("KeyCfg_Show"), std::string::npos) << text;
    // Every item of the list found its slot: the equipment lands in the character window's slots now.
    for (int id : {2001, 2002, 1102, 2101, 1001, 1101, 2003})
        EXPECT_EQ(text.find("warning: item " + std::to_string(id) + " dropped"), std::string::npos) << id;

    EXPECT_NE(text.find("32->30\n31->32\n35->33\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("> SEND: Msg: 0x14002C", text.find("> SEND: Msg: 0x14002C") + 1), std::string::npos) << text;

    const Ogre::Image withBag = integration::LoadPicture(bag), withCharacter = integration::LoadPicture(character),
                      after = integration::LoadPicture(closed);
    // The bag stands at the right edge, the character window at the left; each changes its part of the screen.
    EXPECT_GT(integration::ChangedShare(plain, withBag, 0.78f, 0.25f, 0.97f, 0.75f), 0.5);
    EXPECT_GT(integration::ChangedShare(plain, withCharacter, 0.06f, 0.25f, 0.55f, 0.75f), 0.5);
    // Closed again, the bag is gone too (I toggled it): its part of the screen is the scene once more.
    EXPECT_LT(integration::ChangedShare(plain, after, 0.78f, 0.25f, 0.97f, 0.75f), 0.2);
}
