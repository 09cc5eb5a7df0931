// The text table: lookups by id, missing ids and tables, the enumeration cache and its accessors, text constants and
// the checked formatter.
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The text as UTF-8 bytes, so that it compares directly with the literals in this file.
std::string Utf8(const CEGUI::String& text) {
    return text.c_str();
}

// The table path, the enumeration cache and the error reporter are shared by the whole process.
// SetUp and TearDown both reset them, so no test sees the texts or reports of another, whatever
// order they run in.
class TextTableTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder =
            fs::temp_directory_path() / ("texttest_" + std::to_string(::getpid()) +
                                         "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        m_file = (m_folder / "error.dc").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
        std::string sql = "CREATE TABLE error (id INTEGER PRIMARY KEY, ErrorTxt TEXT, type INTEGER, pos INTEGER);"
                          "CREATE TABLE BossSound (id INTEGER, text TEXT);"
                          "INSERT INTO error VALUES (3000340, '日隐谷', 2, 3);"
                          "INSERT INTO error VALUES (4000000, NULL, 1, 1);"
                          "INSERT INTO BossSound VALUES (1, '咆哮'), (2, NULL);";
        // Every enumeration id the accessors read, plus 2100001, which must stay unread.
        for (int id :
             {2010000, 2010028, 2020031, 2020032, 2030100, 2090000, 2090030, 2100000, 2100001, 2100007, 2110003})
            sql += "INSERT INTO error VALUES (" + std::to_string(id) + ", 'T" + std::to_string(id) + "', 1, 1);";
        // One call runs the whole script and stops at the first error, so SQLITE_OK means that all
        // the rows are in.
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        CUtility::SetTextTablePath(m_file.c_str());
        gEnumTextCache.clear();
        pErrorReporter->ResetForTest();
    }
    void TearDown() override {
        // The path is dropped before the folder is removed, so no later lookup is sent to a
        // deleted file.
        CUtility::SetTextTablePath(nullptr);
        gEnumTextCache.clear();
        pErrorReporter->ResetForTest();
        fs::remove_all(m_folder);
    }

    fs::path m_folder;
    std::string m_file;
};

} // namespace

TEST_F(TextTableTest, LookupGivesTextTypeAndPos) {
    int type = 0;
    int pos = 0;
    // The old content shows that a found text replaces the string. A missing id behaves
    // differently and appends its digits, as the next test checks.
    std::string text = "old";
    EXPECT_TRUE(CUtility::LookupText(3000340, type, pos, text));
    EXPECT_EQ(text, "日隐谷");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(Utf8(GetErrorText(3000340)), "日隐谷");
}

TEST_F(TextTableTest, MissingIdShowsItsDigits) {
    EXPECT_EQ(Utf8(GetErrorText(1234567)), "1234567");
    EXPECT_EQ(Utf8(GetErrorText(-5)), "-5");
    int type = 0;
    int pos = 0;
    std::string text = "prefix:";
    EXPECT_FALSE(CUtility::LookupText(1234567, type, pos, text));
    EXPECT_EQ(text, "prefix:1234567"); // appended, not replaced
    // A miss also sets type and pos to 1, so callers get usable values even though the lookup
    // returned false.
    EXPECT_EQ(type, 1);
    EXPECT_EQ(pos, 1);
}

TEST_F(TextTableTest, MissingOrBrokenTableShowsDigitsWithoutFault) {
    CUtility::SetTextTablePath((m_folder / "absent.dc").string().c_str());
    EXPECT_EQ(Utf8(GetErrorText(3000340)), "3000340");
    // A lookup must not leave an empty database behind, because a later run would then find a
    // table file without the table.
    EXPECT_FALSE(fs::exists(m_folder / "absent.dc"));

    const std::string broken = (m_folder / "broken.dc").string();
    FILE* file = fopen(broken.c_str(), "wb");
    fputs("garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage", file);
    fclose(file);
    CUtility::SetTextTablePath(broken.c_str());
    EXPECT_EQ(Utf8(GetErrorText(3000340)), "3000340"); // unreadable counts as missing
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(TextTableTest, NullTextShowsItsDigitsWithoutAReport) {
    // This row exists but its text is NULL. The result looks the same as for a missing id, and the
    // reporter must stay quiet.
    EXPECT_EQ(Utf8(GetErrorText(4000000)), "4000000");
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(TextTableTest, BossSoundText) {
    std::string text = "unchanged";
    // Three outcomes: no row leaves the caller's string alone, a row with text replaces it, and a
    // row with NULL empties it. Digits are not filled in here, unlike in the error table.
    CUtility::GetBossSoundText(9, text);
    EXPECT_EQ(text, "unchanged");
    CUtility::GetBossSoundText(1, text);
    EXPECT_EQ(text, "咆哮");
    CUtility::GetBossSoundText(2, text);
    EXPECT_EQ(text, "");
}

TEST_F(TextTableTest, EnumAccessorsBeforeAndAfterLoading) {
    // Accessors read the cache and not the table, so before loading they give an empty text rather
    // than the digits of the id.
    EXPECT_STREQ(GetJobName(0), ""); // nothing cached yet
    LoadEnumTexts();
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    };
    // The accessors run while this array is built, so LoadEnumTexts has to come first, and the
    // cache must stay untouched until the loop has compared the pointers. An id is a base plus the
    // argument: job 28 reads 2010028. Digits mean the id was loaded but has no row (205 of 1),
    // while an empty text means it was never loaded (job 29). Props 203 and 213 have no row in the
    // fixture and come from the code.
    const Case cases[] = {
        {"job 0", GetJobName(0), "T2010000"},
        {"job 28", GetJobName(28), "T2010028"},
        {"job 29", GetJobName(29), ""},
        {"job -1", GetJobName(-1), ""},
        {"prop 38 is 31", GetItemPropText(38), "T2020031"},
        {"prop 31", GetItemPropText(31), "T2020031"},
        {"prop 39 is 32", GetItemPropText(39), "T2020032"},
        {"prop 100", GetItemPropText(100), "T2030100"},
        {"prop 33", GetItemPropText(33), ""},
        {"prop 212", GetItemPropText(212), ""},
        {"prop 213", GetItemPropText(213), "学习配方"},
        {"prop 203", GetItemPropText(203), "学习宠物技能 "},
        {"209 of 2", GetEnumText209(2), ""},
        {"209 of 30", GetEnumText209(30), "T2090030"},
        {"209 of 0", GetEnumText209(0), "T2090000"},
        {"210 of 1, in the table but never loaded", GetEnumText210(1), ""},
        {"210 of 0", GetEnumText210(0), ""},
        {"210 of 7", GetEnumText210(7), "T2100007"},
        {"210 of 8", GetEnumText210(8), ""},
        {"211 of 3", GetEnumText211(3), "T2110003"},
        {"211 of 0", GetEnumText211(0), ""},
        {"205 of 1, missing from the table", GetEnumText205(1), "2050001"},
        {"206 of 4", GetEnumText206(4), ""},
        {"208 of 5", GetEnumText208(5), ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, c.expected) << c.what;
    EXPECT_EQ(Utf8(GetEnumText(999)), "");
    EXPECT_EQ(gEnumTextCache.count(999), 1u); // an unknown id is inserted empty

    gEnumTextCache.clear();
    // The cache was emptied just before, so any entry found afterwards could only come from this
    // reversed range.
    CacheEnumTextRange(5, 4, 2010000); // last < first: nothing
    EXPECT_TRUE(gEnumTextCache.empty());
}

TEST_F(TextTableTest, TextConstantsReadOnFirstUseOrInOnePass) {
    // LoadTextConstants reaches this object without being handed it, so the constant is static and
    // stays alive for any later pass.
    static const CTextConstant constant(3000340);
    EXPECT_GE(TextConstantCount(), 4u);
    EXPECT_EQ(Utf8(constant.Get()), "日隐谷");
    // Pointing at an absent table makes a second read visible: a constant that read again would
    // turn into its digits.
    CUtility::SetTextTablePath((m_folder / "absent.dc").string().c_str());
    EXPECT_EQ(Utf8(constant), "日隐谷"); // read once, kept
    LoadTextConstants();                 // a new pass reads again
    EXPECT_EQ(Utf8(constant), "3000340");
    // Without a table a constant shows its own id, so this also pins the id of the window title.
    EXPECT_EQ(Utf8(gTextWindowTitle), "3000340");
}

TEST(FormatText, ConversionsAreCheckedAgainstTheirArguments) {
    struct Case {
        std::string format;
        std::string expected;
        std::vector<const char*> what;
    };
    EXPECT_EQ(FormatText("%s 已成为你的好友。", {"小明"}), "小明 已成为你的好友。");
    EXPECT_EQ(FormatText("%d/%d 100%%", {3, 5}), "3/5 100%");
    // 2.25 is exact in binary and rounds to the even digit, 2.2, then is padded to five places. 7
    // is padded on the right to four, 9 gets leading zeros to three, and 255 in hexadecimal is ff.
    EXPECT_EQ(FormatText("%5.1f|%-4d|%03u|%x", {2.25, 7, 9u, 255}), "  2.2|7   |009|ff");
    // %I64d is the Windows spelling of a 64-bit integer and has to work beside the standard %lld.
    EXPECT_EQ(FormatText("%ld %I64d %lld", {1L, 2LL, 3LL}), "1 2 3");
    // A width or precision past the conversion buffer is no fitting conversion: it stays as written.
    EXPECT_EQ(FormatText("%600d", {1}), "%600d");
    EXPECT_EQ(FormatText("%.999999999f", {1.5}), "%.999999999f");
    EXPECT_EQ(FormatText("%.2f", {3}), "3.00"); // an integer may fill a real conversion
    // Mismatches are written as they stand, never read from nowhere.
    EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and %s");
    EXPECT_EQ(FormatText("%d", {"text"}), "%d");
    EXPECT_EQ(FormatText("%s", {42}), "%s");
    // These conversions are refused even though arguments are there: %n would write to memory, and
    // * would take its width from an argument.
    EXPECT_EQ(FormatText("%n%p%*d", {1, 2, 3}), "%n%p%*d");
    EXPECT_EQ(FormatText("trailing %", {}), "trailing %");
    EXPECT_EQ(FormatText("no conversions", {1, "spare"}), "no conversions");
    const std::string longText(2000, 'a');
    // The limit on width and precision does not cut the text itself: 2000 characters pass through
    // a plain %s whole.
    EXPECT_EQ(FormatText("[%s]", {longText}), "[" + longText + "]");
}
