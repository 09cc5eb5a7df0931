// The demo role in the village with the items of world.scn: I opens the bag with the potions, the mana, the helmet
// and the wings in their slots and the money of the character info; U opens the character window with the sword and
// the coat in their equipment slots beside the turning model. Pictures of both are saved and compared with the scene
// before they opened. The sort button sorts the bag in passes the server answers.
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <X11/keysym.h>

#include <filesystem>

namespace {

Ogre::Image Load(const std::string& file) {
    Ogre::Image picture;
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(new std::ifstream(file, std::ios::binary)));
    picture.load(stream, "png");
    return picture;
}

// The share of 4-pixel raster points inside the box (fractions of the picture) that differ between two pictures.
double ChangedShare(const Ogre::Image& before, const Ogre::Image& after, float left, float top, float right,
                    float bottom) {
    const uint32_t width = std::min(before.getWidth(), after.getWidth());
    const uint32_t height = std::min(before.getHeight(), after.getHeight());
    size_t changed = 0, total = 0;
    for (uint32_t y = uint32_t(top * height); y < uint32_t(bottom * height); y += 4)
        for (uint32_t x = uint32_t(left * width); x < uint32_t(right * width); x += 4) {
            const Ogre::ColourValue a = before.getColourAt(x, y, 0), b = after.getColourAt(x, y, 0);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f;
            ++total;
        }
    return total ? double(changed) / double(total) : 0.0;
}

} // namespace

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
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string before = (folder / "bag_before.png").string();
    ASSERT_TRUE(keys.Capture(before));

    keys.Press(XK_i);
    ASSERT_TRUE(WaitFor(client, "FST_BAG:Num: 26 / 30", 10)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::string bag = (folder / "bag_open.png").string();
    ASSERT_TRUE(keys.Capture(bag));

    // The sort button: one pass of three swaps, answered by the server, then a pass with nothing to move.
    keys.Click(314, 208);
    ASSERT_TRUE(WaitFor(client, "< RECV: Msg: 0x0014002c", 10)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::string sorted = (folder / "bag_sorted.png").string();
    ASSERT_TRUE(keys.Capture(sorted));

    keys.Press(XK_u);
    ASSERT_TRUE(WaitFor(client, "character window opened", 10)) << client.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::string character = (folder / "character_window.png").string();
    ASSERT_TRUE(keys.Capture(character));
    keys.Press(XK_u);
    keys.Press(XK_i);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string closed = (folder / "character_window_closed.png").string();
    ASSERT_TRUE(keys.Capture(closed));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    // Every item of the list found its slot: the equipment lands in the character window's slots now.
    for (int id : {2001, 2002, 1102, 2101, 1001, 1101, 2003})
        EXPECT_EQ(text.find("warning: item " + std::to_string(id) + " dropped"), std::string::npos) << id;

    EXPECT_NE(text.find("32->30\n31->32\n35->33\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("> SEND: Msg: 0x14002C", text.find("> SEND: Msg: 0x14002C") + 1), std::string::npos) << text;

    const Ogre::Image plain = Load(before), withBag = Load(bag), withCharacter = Load(character), after = Load(closed);
    // The bag stands at the right edge, the character window at the left; each changes its part of the screen.
    EXPECT_GT(ChangedShare(plain, withBag, 0.78f, 0.25f, 0.97f, 0.75f), 0.5);
    EXPECT_GT(ChangedShare(plain, withCharacter, 0.06f, 0.25f, 0.55f, 0.75f), 0.5);
    // Closed again, the bag is gone too (I toggled it): its part of the screen is the scene once more.
    EXPECT_LT(ChangedShare(plain, after, 0.78f, 0.25f, 0.97f, 0.75f), 0.2);
}
