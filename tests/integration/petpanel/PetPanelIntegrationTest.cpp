// The demo role enters the village with its pets, its mounts and (from petgoods.scn) a third pet, a breeding charm
// and pet food, and the test driver walks the player's road: the second pet's pages, the fox's free points spent
// with a held button, the own stall opened with two stacks dragged from the bag and the turtle, renamed and taken
// down, a keeper's stall browsed by a right click on him in the scene and its potions dragged into the bag, the fox
// called out with its action pane (its set skill 70002 in place, the one it lacks left empty), the follow and attack
// modes, a pick-up, a skill dropped onto the pane and one taken off, a blow that feeds the fox from the bag once, the
// forget dialog the chat word offers (the fixed skill 71000 never listed), the fox too tired to pick up, the mount
// tab on the transformation resumed at entry (no cancel), the rented mount's time, a new transformation and its
// cancel (the form's buff taken off ends the countdown), a ride, a breeding counted down to its result, a rename, the
// sparrow's chart and two releases (one refused).
//
// What the pictures show (looked at when this test was written):
// - petpanel_pages.png: the pet window "宠物" with its two tabs, the stone turtle's row (石龟, level:3, its HP bar
//   140/140) lit and the other two dimmed, the turtle's pages (all attributes and aptitudes 0, one growth star,
//   family text 一阶宠物, carry level 12), the buttons 出战 改名 放生 图鉴 and the two option boxes under them; the
//   model square at the top left stays black (the software renderer draws the preview texture empty).
// - petpanel_stall.png: the stall window 我的摊位 with the name Hero's Corner and its goods 小还丹 (15), 清心露 (40),
//   石龟 (900), the empty sale slot and price box; over its price row the stall sign Hero's Corner above the player,
//   who stands behind the window.
// - petpanel_browse.png: the browsed stall 摊位 at the left: the potions 小还丹 (价格：15), the helmet 铁盔 (300) and
//   the pet Ember (900) in the first rows, each name and price once beside its icon; the keeper 摊主 in the head
//   frame of the target with his stall sign 草药铺 over him in the scene, and the bag open at the right.
// - petpanel_pane.png: the fox's pages after the points (strength 10, 3 free points, 60/200 experience, 120/150 HL)
//   with 收回 in place of 出战, the head frame with the fox's face at the left, and the action pane below the panel:
//   the two modes, position 0 empty, the blue cross of 70002, positions 2 (the fox lacks 70003) and 3 empty.
// - petpanel_mount_resumed.png: the mount tab: 白马 selected and 山地羊 dimmed, 坐骑值 120, 速度加成 35%, no rental
//   text, the ten numbers in two columns (15% and 20% for numbers 3 and 4), 温顺的白马。, 变身需要等级 10, the gold bar
//   and the time left under it, 骑乘, a greyed 变身 and 放生; no cancel button. The mount's preview square is empty.
// - petpanel_transform.png: the same tab with the bar full and "4分59秒", 取消变身 in place of 变身.
// - petpanel_breeding.png: the breeding dialog 宠物培育 over the mount tab: its (empty) keeper square,
//   将培育道具交给培育师, "0分28秒", 开始培育 greyed, the small timer over the panel and a text of the petbreed
//   table (培育师给宠物喂了一把灵草。) on the notice board; behind it the mount tab after the cancel (the bar empty,
//   变身 offered again) and the bag at the right.
// - petpanel_chart.png: the pet tab on the sparrow 风铃雀 (level 10, 100/100) with the fox renamed 小金狐 (50/120)
//   above it, and the chart 宠物图鉴 at the right: 形态1..形态8 with 形态2 red (the sparrow's form) and its text
//   雀形，能唱歌。 in the hover tip; the chat shows the words typed, 宠物的活力不足，无法自动拾取。 and 宠物改名成功。.
#include "../VillageRoad.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <filesystem>
#include <regex>

using integration::WaitFor;

TEST(PetPanel, PagesPaneModesForgetMountsBreedingChartAndRelease) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (std::filesystem::temp_directory_path() / "petpanel_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    integration::VillageRoad road;
    ASSERT_TRUE(road.Enter(SH_PETGOODS_SCENARIO, "petpanel", {{"SUNHOLLOW_AUTOLOGIN_PETPANEL", "1"}}));
    integration::ChildProcess& client = *road.client;
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    ASSERT_TRUE(WaitFor(client, "autologin: pet panel open", 40)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: pet pages of 5002", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_pages.png").string()));

    // Strength's + held down spends free points; the server builds the new record from the body it received.
    ASSERT_TRUE(WaitFor(client, "autologin: points spent: strength ", 15)) << client.Log();
    {
        std::smatch held, spent;
        const std::string log = client.Log();
        ASSERT_TRUE(std::regex_search(log, held, std::regex("points held: strength '(\\d+)' free '(\\d+)'"))) << log;
        ASSERT_TRUE(
            std::regex_search(log, spent, std::regex("points spent: strength (\\d+) free (\\d+) page '(\\d+)'")))
            << log;
        EXPECT_GT(std::stoi(held[1]), 8) << "held + added nothing";
        EXPECT_EQ(held[1], spent[1]);
        EXPECT_EQ(held[2], spent[2]);
        EXPECT_EQ(spent[1], spent[3]);
        EXPECT_EQ(std::stoi(spent[1]) + std::stoi(spent[2]), 13);
    }

    // The own stall: two stacks (bag slot numbers 30 and 31) and the turtle, opened under its sign.
    ASSERT_TRUE(WaitFor(client, "autologin: stall goods 30/15 31/40 5002/900", 20)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: stall open: selling 1, sign shown, price box ''", 10)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_stall.png").string()));
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x140209,", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: stall after take-down: 31/40 5002/900, selling 1", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: stall closed: goods ''", 10)) << client.Log();

    // The keeper's stall, asked for by the right click on him in the scene (the window procedure's pick and select):
    // another buyer took two of the five potions; the rest, dragged into the bag, are bought by the row's key
    // (position 2).
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x140204, Param:5006,", 20)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: browsed stall: ", 15)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_browse.png").string()));
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x140203, Param:2,", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: bought: ", 10)) << client.Log();
    EXPECT_TRUE(std::regex_search(client.Log(), std::regex("browsed stall: [^\\n]* x3 \\| "))) << client.Log();

    // The pane: the three modes' items, set skills {0, 70002, -, 0} (the fox lacks 70003), the attack mode.
    ASSERT_TRUE(WaitFor(client, "autologin: pet pane shown: modes 62901 62902, set skills 0 70002 0 0, mode 1", 20))
        << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_pane.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: pet mode 0, pick-up box hidden", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: pet mode 1, pick-up box shown", 10)) << client.Log();
    EXPECT_NE(client.Log().find("> SEND: Msg: 0x16005F, Param:0,"), std::string::npos) << client.Log();
    // The options start ticked; the fox at 90 of 120 HP is above the half threshold and keeps them.
    EXPECT_NE(client.Log().find("autologin: pet options feed 1 pick 1"), std::string::npos) << client.Log();
    // The pet in the attack mode picks up the sword dropped beside the player.
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x20017, Param:501,", 10)) << client.Log();

    // A skill dragged onto the empty position 0, position 1 emptied by a right click.
    ASSERT_TRUE(WaitFor(client, "autologin: pane after the drag: set skills 70001 0, pane 70001 0", 15))
        << client.Log();

    // A blow below the threshold feeds the fox once; the slider's release within 2 s sends nothing more.
    ASSERT_TRUE(WaitFor(client, "autologin: pet hurt: HP 30 of 120", 15)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: forget list", 20)) << client.Log();
    {
        const std::string log = client.Log();
        size_t uses = 0;
        for (size_t at = log.find("> SEND: Msg: 0x14000A,"); at != std::string::npos;
             at = log.find("> SEND: Msg: 0x14000A,", at + 1))
            ++uses;
        EXPECT_EQ(uses, 1u) << log;
    }

    // The forget dialog offered on a word typed in the chat: 70001 and 70002 listed, never 71000.
    ASSERT_TRUE(WaitFor(client, "autologin: forget list 2: [70001]", 10)) << client.Log();
    EXPECT_EQ(client.Log().find("[71000]"), std::string::npos) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: skill forgotten, skill slot 2 holds 71000", 10)) << client.Log();
    // Too tired (HL 1) to keep the pick-up option: ticked again, it is switched back off.
    ASSERT_TRUE(WaitFor(client, "autologin: pet tired: HL 1, pick 0, face 'MainUI2/PetFace4'", 15)) << client.Log();

    // The mount tab: the white horse's values, "%" on number 3; its transformation begun 100 s before entry still
    // counts down (under 200 s by now) without a cancel button.
    ASSERT_TRUE(WaitFor(client, "autologin: mount tab: '白马' value 120 35% T3 15% resumed '", 15)) << client.Log();
    EXPECT_TRUE(std::regex_search(client.Log(), std::regex("resumed '[0-3]分[0-9]+秒' cancel hidden"))) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_mount_resumed.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: rented mount: '剩余时间：1天1时", 10)) << client.Log();

    // A new transformation (300 s) with its cancel button, then the cancel request.
    ASSERT_TRUE(WaitFor(client, "autologin: transforming: '4分", 15)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_transform.png").string()));
    // The cancel names the form's buff by the key the server gave it; the buff taken off ends the countdown.
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x220503, Param:60,", 10)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: transformation cancelled: transform button shown, enabled, bar 0", 10))
        << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: riding 401", 15)) << client.Log();

    // Breeding: the charm opens the dialog, the start sends its slot, 30 s count down, the result closes it.
    ASSERT_TRUE(WaitFor(client, "> SEND: Msg: 0x14001F, Param:45,", 20)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: breeding: '0分", 10)) << client.Log();
    EXPECT_NE(client.Log().find("start disabled"), std::string::npos) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_breeding.png").string()));
    ASSERT_TRUE(WaitFor(client, "autologin: breeding over, dialog closed", 45)) << client.Log();

    ASSERT_TRUE(WaitFor(client, "autologin: pet renamed: row 1 '小金狐'", 15)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: chart open", 15)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "petpanel_chart.png").string()));
    // The sparrow's release is refused (-1: the server does not know it); the turtle's is granted.
    ASSERT_TRUE(WaitFor(client, "autologin: pet 5003 kept, pets 3", 20)) << client.Log();
    EXPECT_NE(client.Log().find("> SEND: Msg: 0x160004, Param:5003,"), std::string::npos) << client.Log();
    ASSERT_TRUE(WaitFor(client, "autologin: pet 5002 released, pets 2", 20)) << client.Log();

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
}
