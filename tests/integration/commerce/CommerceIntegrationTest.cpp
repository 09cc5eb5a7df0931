// The demo role in the village with commerce.scn: its mails arrive and one is emptied of its attachment; Tamsin
// comes, her stall sign appears and is renamed, her stall is browsed and sold from; the item mall's handshake
// rebuilds market.dc in the user folder; the stone guardian speaks, wakes and pulls the role to a cell; a dungeon
// run, a battlefield and the melee reach their panels and the chat. Pictures of the stall sign and the boss are saved.
#include "../ChildProcess.h"
#include "../ClientRoad.h"
#include "../Picture.h"

#include <Ogre.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

bool WaitFor(integration::ChildProcess& process, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (process.Log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int Query(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
    sqlite3_stmt* statement = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

} // namespace

TEST(Commerce, MailAStallTheMallABossADungeonAWarAndTheMelee) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (fs::temp_directory_path() / "commerce_integration_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const fs::path folder = fs::path(SH_BIN_DIR) / "screenshots";
    fs::create_directories(folder);
    // A user folder of its own: the catalogue is seeded into it and rebuilt there.
    const fs::path userData = fs::temp_directory_path() / ("commerce_user_" + std::to_string(::getpid()));
    fs::remove_all(userData);
    fs::create_directories(userData);

    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin, {"XDG_DATA_HOME", userData.string()}}, "commerce",
                            {"--scenario", SH_COMMERCE_SCENARIO}));
    integration::ChildProcess& client = *road.client;

    ASSERT_TRUE(WaitFor(client, "loading bar reached 1.00", 120)) << client.Log();
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    // Tamsin's sign, then its new name.
    ASSERT_TRUE(WaitFor(client, "player 5003 shows the stall 'Tamsin's Charms'", 60)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "commerce_stall_sign.png").string()));
    ASSERT_TRUE(WaitFor(client, "player 5003 renames the stall 'Tamsin's Bargains'", 30)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "commerce_stall_renamed.png").string()));
    // The boss speaks (its notice stays on the board for a few seconds), wakes and pulls the role beside it.
    ASSERT_TRUE(WaitFor(client, "boss speech 2: ", 30)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "boss moves player 1001 to cell 54,30", 30)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "commerce_boss.png").string()));
    ASSERT_TRUE(WaitFor(client, "tracking quest 14009", 30)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "stall row 0: 1 sold", 5)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "MSG_C_D_ITEM_SHOP_END", 20)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "commerce_chat.png").string()));

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find(" dropped message 0x"), std::string::npos) << "no message of the scenario is dropped: " << text;
    struct Line {
        const char* what;
        const char* line;
    };
    const Line lines[] = {
        {"the read letter", "mail 7001 stored: from 'Elder', 'Welcome', money 0, item 0 x 0, flags 0x8"},
        {"the potions", "mail 7002 stored: from 'Smith', 'Potions', money 0, item 2001 x 2, flags 0x0"},
        {"the new mail", "mail 7003 stored: from 'Mira', 'Thanks', money 120"},
        {"the attachment taken", "mail 7002 shown: 'Potions' (attachment taken)"},
        {"the opening answered", "mail 7002 marked read"},
        {"the letter deleted", "mail 7001 removed"},
        {"the stall's first good", "stall row 0: "},
        {"the stall's pet", "stall row 2: Pebble for 800"},
        {"a good sold", "stall row 0: 1 sold, 3 left"},
        {"the catalogue", "item-mall catalogue 2: 3 offers"},
        {"the ranking", "market ranking: 2 offers"},
        {"the gifts bar", "gifts bar: 2 gifts"},
        {"the offline time", "offline time: 43200 s"},
        {"the boss's states", "boss 46004 state 1"},
        {"the boss's last state", "boss 46004 state 3"},
        {"the boss's voice", "boss voice .\\media\\sound\\boss_2.wav"},
        {"the queue's notice", "war queue notice 3001119"},
        {"a result row's name", "Set WarResultPanel 1 2 Sucsess"},
        {"the melee's forecast", "melee tip 3001127 3"},
        {"the melee's start", "melee tip 3001121"},
        {"the melee's winner", "melee tip 3001123 Hero"},
        {"the announcement", "melee announcement: 2 winners"},
    };
    for (const Line& line : lines)
        EXPECT_NE(text.find(line.line), std::string::npos) << line.what << "\n" << text;

    // The catalogue in the user folder holds the three offers and their eight pack rows.
    const fs::path catalogue = userData / "sunhollow" / "market.dc";
    EXPECT_EQ(Query(catalogue, "select count(*) from MarketItem"), 3);
    EXPECT_EQ(Query(catalogue, "select count(*) from MarketItemDetail"), 8);
    EXPECT_EQ(Query(catalogue, "select count(*) from MarketItemDetail where pack_id = 7103"), 5);
    EXPECT_EQ(Query(catalogue, "select count(*) from typeclass"), 18);

    for (const char* name : {"commerce_stall_sign.png", "commerce_boss.png"}) {
        const integration::PictureFacts picture = integration::ReadPicture((folder / name).string());
        EXPECT_GT(picture.colours, 100u) << name;
    }
    fs::remove_all(userData);
}
