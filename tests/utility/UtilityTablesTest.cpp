// The utility object's tables, lookups and name formats over small databases in a temporary folder.
#include "core/DebugLog.h"
#include "core/Utility.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The table folder, the current map source, gMapTypes and the error reporter are reached without
// the fixture's own object, so what one test leaves there would show up in the next. SetUp and
// TearDown therefore both reset. m_utility is a plain member and starts new for each test.
class UtilityTables : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs at the same time apart. Tests in one process share this
        // path, so the folder is emptied before it is created again.
        m_folder = fs::temp_directory_path() / ("utility-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // The pointer belongs to m_folder, which as a member outlives the test body; TearDown sets
        // the folder back to null before the fixture goes.
        CUtility::SetTableFolder(m_folder.c_str());
        pErrorReporter->ResetForTest();
    }
    void TearDown() override {
        CUtility::SetTableFolder(nullptr);
        CUtility::SetCurrentMapSource(nullptr);
        gMapTypes.clear();
        pErrorReporter->ResetForTest();
        fs::remove_all(m_folder);
    }
    // sqlite3_open creates a file that is missing and opens one that exists. A second call with
    // the same name therefore changes the first database, which the reload test relies on. A
    // failed ASSERT returns from this helper alone, and the test body carries on.
    void Make(const char* file, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((m_folder / file).c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        // One call runs all statements in the text, separated by semicolons. The message pointer
        // stays null on success, hence the check before it is streamed.
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_close(db);
    }

    fs::path m_folder;
    CUtility m_utility;
};

TEST_F(UtilityTables, PetMountsKeepTheLaterRowAndTenListEntries) {
    // No key is declared on id, so sqlite accepts 401 twice, and the loader has to settle which
    // row counts. Rows 402 and 403 share buff id 60002 for the reverse lookup below.
    Make("petmount.dc", R"(
        create table pet_mount (id, name, c2, c3, c4, c5, c6, list, text);
        insert into pet_mount values (401, 'old', 1, 1, 60001, 5, 6, '', 'x');
        insert into pet_mount values (401, 'new', 150, 2, 60009, 600, 10, '1,2,3', 'desc');
        insert into pet_mount values (402, 'long', 0, 0, 60002, 0, 0, '1,2,3,4,5,6,7,8,9,10,11,12', '');
        insert into pet_mount values (403, 'again', 0, 0, 60002, 0, 0, '7,,9', '');)");
    ASSERT_TRUE(m_utility.LoadPetMounts());

    const PetMountInfo& mount = m_utility.GetPetMount(401);
    EXPECT_EQ(mount.szName, "new");
    EXPECT_EQ(mount.nSpeed, 150);
    EXPECT_EQ(mount.nMountValue, 2);
    EXPECT_EQ(mount.nBuffId, 60009);
    EXPECT_EQ(mount.nTransformSeconds, 600); // column 5
    EXPECT_EQ(mount.nNeedLevel, 10);         // column 6
    EXPECT_EQ(mount.szText, "desc");
    // The seven entries not given are zero, so the loop also checks that list places without a
    // number read 0.
    const int expected[10] = {1, 2, 3};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(mount.nList[i], expected[i]) << i;

    // The text holds twelve numbers. The ten places must be 1 to 10, so 11 and 12 may neither
    // shift nor overwrite them.
    const PetMountInfo& longList = m_utility.GetPetMount(402);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(longList.nList[i], i + 1) << i;
    // In '7,,9' the empty item still takes up a place: the list reads 7, 0, 9 and not 7, 9.
    EXPECT_EQ(m_utility.GetPetMount(403).nList[1], 0);
    EXPECT_EQ(m_utility.GetPetMount(403).nList[2], 9);

    // The first in id order wins; the replaced row's buff id is gone.
    ASSERT_NE(m_utility.FindPetMountBySecondId(60002), nullptr);
    EXPECT_EQ(m_utility.FindPetMountBySecondId(60002)->nId, 402);
    // 60001 stood only in the first row of 401, which the later row with 60009 replaced.
    EXPECT_EQ(m_utility.FindPetMountBySecondId(60001), nullptr);

    EXPECT_FALSE(m_utility.HasPetMount(999));
    // An unknown id still gives a usable record, with nId 0. HasPetMount is the way to tell
    // beforehand.
    EXPECT_EQ(m_utility.GetPetMount(999).nId, 0);
}

// The table name is spelled as the loader asks for it; a corrected spelling here would make the
// load fail.
TEST_F(UtilityTables, EnemiesAndPetsReadByColumnPosition) {
    Make("enemy.dc", R"(
        create table ememy (id, name, level, mesh, speed, scale, f6, f7, f8, s9, s10, s11, e1, e2);
        insert into ememy values (5001, 'boar', 3, 'boar.mesh', 80, 1.5, 0.1, 0.2, 0.3, 'a', 'b', 'c', 1, 20);)");
    Make("pet.dc", R"(
        create table pet (id, t1, t2, t3, t4, t5, t6);
        insert into pet values (301, 'a', 'b', 'c', 'd', 'e', 'f');)");
    ASSERT_TRUE(m_utility.LoadEnemies());
    ASSERT_TRUE(m_utility.LoadPets());

    EnemyInfo* enemy = nullptr;
    ASSERT_TRUE(m_utility.FindEnemy(5001, enemy));
    EXPECT_EQ(enemy->szName, "boar");
    EXPECT_EQ(enemy->nLevel, 3);
    EXPECT_EQ(enemy->szMesh, "boar.mesh");
    EXPECT_FLOAT_EQ(enemy->fScale, 1.5f);
    // Columns count from 0, so fValue8 is f8, the ninth column, with 0.3.
    EXPECT_FLOAT_EQ(enemy->fValue8, 0.3f);
    // The sound index does not follow the column order: 0 gives s10, 1 gives s9 and 2 gives s11.
    // Distinct letters in the row make a swap visible.
    EXPECT_EQ(enemy->GetSound(0), "b");
    EXPECT_EQ(enemy->GetSound(1), "a");
    EXPECT_EQ(enemy->GetSound(2), "c");
    EXPECT_EQ(enemy->nElement2, 20);
    EXPECT_FALSE(m_utility.FindEnemy(5002, enemy));

    EXPECT_EQ(m_utility.GetPet(301).szText[5], "f");
    // A pet the data lacks reads as an empty record, with no report.
    EXPECT_EQ(m_utility.GetPet(302).nId, 0);
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(UtilityTables, DataTablesStopAtTheFirstMissingTable) {
    Make("enemy.dc", "create table ememy (id);");
    // The file opens but has no table named pet, so LoadDataTables must return false although the
    // other two files hold their tables.
    Make("pet.dc", "create table other (id);");
    Make("petmount.dc", "create table pet_mount (id);");
    EXPECT_FALSE(m_utility.LoadDataTables());
    EXPECT_FALSE(m_utility.LoadSmilies()); // no Object.dc at all
}

TEST_F(UtilityTables, EmptySmileyTextKeepsItsPlace) {
    // If the NULL row were dropped, '/c' would move from index 2 to 1, and every index after a gap
    // would name the wrong emoticon.
    Make("Object.dc", R"(
        create table Smilies (Text, Anim, Face);
        insert into Smilies values ('/a', 1, 2), (NULL, 0, 0), ('/c', 3, 4);)");
    ASSERT_TRUE(m_utility.LoadSmilies());
    // ASSERT and not EXPECT, because the lines below index up to 2 and would read past a shorter
    // list.
    ASSERT_EQ(m_utility.GetSmilies().size(), 3u);
    EXPECT_EQ(m_utility.GetSmilies()[1].szText, "");
    EXPECT_EQ(m_utility.GetSmilies()[2].nFace, 4);
}

// Each table read again from a file whose query no longer prepares keeps what it held; read again from a good file
// it holds that file's rows alone (the emoticons are not appended twice).
TEST_F(UtilityTables, AReloadThatFailsKeepsTheTable) {
    Make("enemy.dc", R"(create table ememy (id, name, level, mesh, speed, scale, f6, f7, f8, s9, s10, s11, e1, e2);
        insert into ememy values (5001, 'boar', 3, 'm', 0, 1, 0, 0, 0, '', '', '', 0, 0);)");
    Make("pet.dc",
         "create table pet (id, t1, t2, t3, t4, t5, t6); insert into pet values (301, 'a', '', '', '', '', '');");
    Make("petmount.dc", R"(create table pet_mount (id, name, c2, c3, c4, c5, c6, list, text);
        insert into pet_mount values (401, 'horse', 0, 0, 0, 0, 0, '', '');)");
    Make("StringFilter.dc", "create table stringfilter (stringText); insert into stringfilter values ('bad');");
    Make("Object.dc",
         "create table Smilies (Text, Anim, Face); insert into Smilies values ('/a', 1, 2), ('/b', 3, 4);");
    Make("Map.dc", "create table MapTypeDefine (type, map_id); insert into MapTypeDefine values (3, 101);");
    // Pairs each file with its table and its loader, so that loading, breaking and reloading run
    // the same way for all six. The table name is needed for the rename further down.
    const struct {
        const char* file;
        const char* table;
        bool (CUtility::*load)();
    } loaders[] = {{"enemy.dc", "ememy", &CUtility::LoadEnemies},
                   {"pet.dc", "pet", &CUtility::LoadPets},
                   {"petmount.dc", "pet_mount", &CUtility::LoadPetMounts},
                   {"StringFilter.dc", "stringfilter", &CUtility::LoadStringFilter},
                   {"Object.dc", "Smilies", &CUtility::LoadSmilies},
                   {"Map.dc", "MapTypeDefine", &CUtility::LoadMapTypes}};
    for (const auto& loader : loaders)
        ASSERT_TRUE((m_utility.*loader.load)()) << loader.file;
    // Index 4 is the Smilies entry; a row inserted before it must move this number too. Appending
    // instead of replacing would leave 4 emoticons where expectTables wants 2.
    ASSERT_TRUE((m_utility.*loaders[4].load)()); // the emoticons twice

    // Looks up one known value per table. It runs before and after the failed reloads, and the
    // text passed in tells the two apart in a failure.
    const auto expectTables = [this](const char* when) {
        EnemyInfo* enemy = nullptr;
        EXPECT_TRUE(m_utility.FindEnemy(5001, enemy)) << when;
        EXPECT_EQ(m_utility.GetPet(301).szText[0], "a") << when;
        EXPECT_TRUE(m_utility.HasPetMount(401)) << when;
        EXPECT_EQ(m_utility.GetBannedWords(), std::vector<std::string>{"bad"}) << when;
        EXPECT_EQ(m_utility.GetSmilies().size(), 2u) << when;
        // The arguments are map and then type, the reverse of the column order in MapTypeDefine,
        // where the row is (3, 101).
        EXPECT_TRUE(CUtility::IsMapOfType(101, 3)) << when;
    };
    expectTables("loaded");

    for (const auto& loader : loaders) {
        // Make opens the existing file and renames its table. The file still opens and keeps its
        // rows, so the failure comes from the query and not from a missing file.
        Make(loader.file, (std::string("alter table ") + loader.table + " rename to gone;").c_str());
        EXPECT_FALSE((m_utility.*loader.load)()) << loader.file;
    }
    expectTables("after the failed reload");
}

// Fixed answers for the current map id. Switching between the two changes the map without loading
// any table again.
int32_t Map101() {
    return 101;
}
int32_t Map102() {
    return 102;
}

TEST_F(UtilityTables, MapTypesAndLinksComeFromMapDcNamedInLowerCase) {
    // The file is "Map.dc"; the code asks for "map.dc".
    Make("Map.dc", R"(
        create table map_link ("出发地图ID", scene, name, ox, oy, region, music, w, h, mode);
        insert into map_link values (101, 'town101', 'x', 1.5, 2.5, 7, 'm.ogg', 64, 16, 2);
        create table MapTypeDefine (type, map_id);
        insert into MapTypeDefine values (3, 101);)");
    // The table has no rows, and LoadSceneTables must still return true.
    Make("Object.dc", "create table Smilies (Text, Anim, Face);");
    ASSERT_TRUE(m_utility.LoadSceneTables());

    CUtility::SetCurrentMapSource(Map101);
    EXPECT_TRUE(m_utility.IsCurrentMapType(3));
    EXPECT_FALSE(m_utility.IsCurrentMapType(1));
    CUtility::SetCurrentMapSource(Map102);
    // The range takes in 3, the one type defined, which belongs to map 101 alone, and types with
    // no row at all, including a negative one.
    for (int type = -1; type < 5; ++type)
        EXPECT_FALSE(m_utility.IsCurrentMapType(type)) << type;

    MapLinkInfo link;
    ASSERT_TRUE(m_utility.GetMapLink(101, link));
    EXPECT_EQ(link.szScene, "town101");
    // Counting columns from 0, oy is column 4 with 2.5, region is column 5 and music column 6; the
    // numbers in the field names match.
    EXPECT_FLOAT_EQ(link.fValue4, 2.5f);
    EXPECT_EQ(link.nValue5, 7);
    EXPECT_EQ(link.szText6, "m.ogg");
    EXPECT_EQ(link.nSceneMode, 2);
    // A map the data lacks (the id may come from the server) is logged, not reported.
    EXPECT_FALSE(m_utility.GetMapLink(999, link));
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(UtilityTables, NpcRows) {
    Make("npc.dc", R"(
        create table npc (npc_id, mesh, name, name_utf8, model, x, depth, y, yaw, scale, r, f1, f2, f3, scene_id);
        insert into npc values (46001, 'elder.mesh', 'e', '村长', 4, 1, 2, 3, 4, 5, 6, 1, 0, 1, 101);
        insert into npc values (46002, 'smith.mesh', 's', NULL, 5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 101);
        insert into npc values (46003, 'other.mesh', 'o', 'o', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 102);)");
    // The same row object serves every lookup in this test. The checks on kept values depend on
    // 46001 being read first.
    NpcInfoRow row;
    ASSERT_TRUE(m_utility.GetNpcInfo(46001, row));
    EXPECT_EQ(row.nModelId, 4);
    EXPECT_EQ(row.szMesh, "elder.mesh");
    EXPECT_EQ(row.strName, CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("村长")));
    // fValues runs from x to r with 1 to 6, so index 5 is r.
    EXPECT_FLOAT_EQ(row.fValues[5], 6.0f);
    EXPECT_TRUE(row.bFlag1);
    EXPECT_FALSE(row.bFlag2);
    EXPECT_TRUE(row.bFlag3);

    // A NULL name keeps the previous one; the scene lookup leaves the third flag alone.
    ASSERT_TRUE(m_utility.GetNpcInfoInScene(46002, 101, row));
    EXPECT_EQ(row.strName, CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("村长")));
    EXPECT_FALSE(row.bFlag1);
    EXPECT_TRUE(row.bFlag2);
    // 46002 stores 0 in f3, so true here can only be left over from 46001.
    EXPECT_TRUE(row.bFlag3);
    // 46003 exists, but in scene 102; the id and the scene must both match.
    EXPECT_FALSE(m_utility.GetNpcInfoInScene(46003, 101, row));
    EXPECT_FALSE(m_utility.GetNpcInfo(47000, row));

    // Starts with unrelated ids to show that the call replaces the list instead of adding to it.
    // For a scene without NPCs the list ends up empty.
    std::vector<int32_t> ids = {1, 2, 3};
    m_utility.GetSceneNpcIds(101, ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{46001, 46002}));
    m_utility.GetSceneNpcIds(555, ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(UtilityTables, MonsterParamsStayWithoutARow) {
    Make("monsper.dc", R"(
        create table monsper (LV, Dodge, Rx, Acc, kcri, kacc, kdod);
        insert into monsper values (5, 1, 2, 3, 4, 5, 6);)");
    EXPECT_EQ(m_utility.m_nKdod, 0);
    // Level 5 has a row and level 6 has none, so the second call must leave the values of the
    // first. In the opposite order the test would prove nothing. The values 1 to 6 all differ, so
    // mixed-up columns would show.
    m_utility.LoadMonsterParams(5);
    m_utility.LoadMonsterParams(6);
    EXPECT_EQ(m_utility.m_nDodge, 1);
    EXPECT_EQ(m_utility.m_nRx, 2);
    EXPECT_EQ(m_utility.m_nAcc, 3);
    EXPECT_EQ(m_utility.m_nKcri, 4);
    EXPECT_EQ(m_utility.m_nKacc, 5);
    EXPECT_EQ(m_utility.m_nKdod, 6);
}

TEST(UtilityNames, FormatsFitTheirBuffer) {
    // Room for 31 characters and the terminating zero.
    char buffer[32];
    EXPECT_STREQ(CUtility::FormatMeshName(buffer, 1203), "1203.mesh");
    EXPECT_STREQ(CUtility::FormatSexMeshName(buffer, 1, 7), "W_7.mesh");
    EXPECT_STREQ(CUtility::FormatSexMeshName(buffer, 0, 7), "M_7.mesh");
    // For mesh names 1 alone gives W here, and 2 falls back to M. The icon texture below differs:
    // there 2 gives W.
    EXPECT_STREQ(CUtility::FormatSexMeshName(buffer, 2, 7), "M_7.mesh");
    EXPECT_STREQ(CUtility::FormatPartMeshName(buffer, 1, 2, 3), "1_2_3.mesh");
    EXPECT_STREQ(CUtility::FormatSexPartMeshName(buffer, 1, 1, 2, 3), "W1_2_3.mesh");
    EXPECT_STREQ(CUtility::FormatSexPartTexture(buffer, 0, 4, 5, 6), "M4_5_6.dds");
    EXPECT_STREQ(CUtility::FormatSexIconTexture(buffer, 2, 8, 9), "SW8_9_1.dds");
    EXPECT_STREQ(CUtility::FormatSexIconTexture(buffer, 0, 8, 9), "SM8_9_1.dds");
    // The longest numbers stop at 31 characters.
    CUtility::FormatSexPartMeshName(buffer, 1, -2147483647, -2147483647, -2147483647);
    // In full the name would take 41 characters: W, three numbers of 11, two underscores and
    // ".mesh". It is cut to 31, so the ending is lost but the buffer is not overrun.
    EXPECT_EQ(std::string(buffer).size(), 31u);
}

TEST(UtilityTexts, Replace) {
    // Inserted text is not searched again. Each of the three letters becomes two, giving six; a
    // search that started over inside the replacement would never end.
    EXPECT_EQ(CUtility::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(CUtility::ReplaceAll("abcabc", "bc", ""), "aa");
    // An empty search text would match at every position, so the input comes back unchanged, here
    // and in ReplaceFirst.
    EXPECT_EQ(CUtility::ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(CUtility::ReplaceFirst("abab", "ab", "x"), "xab");
    EXPECT_EQ(CUtility::ReplaceFirst("abab", "", "x"), "abab");
    EXPECT_EQ(CUtility::ReplaceFirst("abab", "q", "x"), "abab");
}

TEST(UtilityTexts, ContainsBannedWord) {
    CUtility utility;
    // An empty text counts as banned, so a caller that wants to allow one has to test for it
    // first.
    EXPECT_TRUE(utility.ContainsBannedWord("")); // even with an empty list
    EXPECT_FALSE(utility.ContainsBannedWord("anything"));
    utility.SetBannedWords({"GM", "\xcd\xe2\xb9\xd2"}); // "GM", 外挂
    EXPECT_TRUE(utility.ContainsBannedWord("I am GM"));
    // The comparison is case-sensitive.
    EXPECT_FALSE(utility.ContainsBannedWord("I am gm"));
    EXPECT_TRUE(utility.ContainsBannedWord("\xd3\xc3\xcd\xe2\xb9\xd2")); // 用外挂
    // 0x81 0x47 is one character whose second byte reads as 'G': "GM" does not start inside it.
    EXPECT_FALSE(utility.ContainsBannedWord("\x81GM"));
    // 0x81 takes the first G as its second byte. The next character then starts at the second G,
    // where the word does match.
    EXPECT_TRUE(utility.ContainsBannedWord("\x81GGM"));
    // The word's bytes across two characters: 0xB0 0xCD | 0xE2 0xB9 | 0xD2 0xA1 holds CD E2 B9 D2 at odd offsets.
    EXPECT_FALSE(utility.ContainsBannedWord("\xb0\xcd\xe2\xb9\xd2\xa1"));
}

TEST(UtilityTexts, MaskBannedWords) {
    CUtility utility;
    std::string text = "ab";
    utility.MaskBannedWords(text); // empty list
    EXPECT_EQ(text, "ab");

    // Words of 2, 3 and 6 bytes; a one-byte word is left out (with a warning) instead of ending the client.
    utility.SetBannedWords({"x", "GM", "bad", "\xcd\xe2\xb9\xd2\xc8\xed"});
    struct Case {
        const char* text;
        const char* masked;
    };
    // The mask has one star per two bytes, rounded up: 2 bytes give 1, 3 give 2 and 6 give 3. In
    // "\x81GM" the escape ends because G is no hex digit; a letter from A to F there would be read
    // as part of the number.
    const Case cases[] = {
        {"GM bad \xcd\xe2\xb9\xd2\xc8\xed x", "* ** *** x"},
        {"GMGM", "**"},
        {"\x81GM", "\x81GM"}, // 'G' is the second byte of a character
        {"\x81GGM", "\x81G*"},
        {"\xb0\xcd\xe2\xb9\xd2\xc8\xed\xa1", "\xb0\xcd\xe2\xb9\xd2\xc8\xed\xa1"}, // bytes across characters
        {"\xd3\xc3\xcd\xe2\xb9\xd2\xc8\xed!", "\xd3\xc3***!"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // MaskBannedWords changes the string it is given, so each case works on a copy.
        std::string masked = c.text;
        utility.MaskBannedWords(masked);
        EXPECT_EQ(masked, c.masked) << c.text;
    }
}

} // namespace
