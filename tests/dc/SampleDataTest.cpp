// The built sample data (bin/media, the working folder of the tests): every text id the client's code names is in
// error.dc, and the settings the client reads before its interface exists are in Data.dc.
#include "core/DcDatabase.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

TEST(SampleData, EveryTextIdTheCodeNamesIsInTheTable) {
    // Literal ids handed to the lookups: GetErrorText(3000340), ControlText(3000003), CTextConstant x(3000326), ...
    const std::regex call(
        R"((?:GetErrorText|GetErrorTextUtf8|ControlText|ShowServerTip|CTextConstant\s+\w+)\s*\(\s*(\d{7})\b)");
    std::set<int> ids;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SH_SOURCE_DIR) / "client")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
            ids.insert(std::stoi((*it)[1].str()));
    }
    ASSERT_FALSE(ids.empty());

    CDcDatabase table;
    ASSERT_TRUE(table.Open("./media/error.dc", DC_OPEN_READONLY, true)) << "media/error.dc was not built";
    CDcStatement statement;
    ASSERT_TRUE(table.Prepare("SELECT count(*) FROM error WHERE id = ?1 AND ErrorTxt IS NOT NULL", statement));
    for (int id : ids) {
        statement.BindInt(1, id);
        ASSERT_TRUE(statement.Step());
        EXPECT_EQ(statement.GetInt(), 1) << "text id " << id
                                         << " is named in client/ but missing from data/db/error.sql";
    }
}

TEST(SampleData, SettingsReadBeforeTheInterface) {
    EXPECT_EQ(ReadSetting("Fullscreen"), "false");
    EXPECT_EQ(ReadSetting("Antialiasing"), "false");
    EXPECT_EQ(ReadSetting("BugReportServer"), "");
    EXPECT_EQ(ReadSetting("NoSuchKey"), "");
    EXPECT_EQ(ReadSetting(nullptr), "");
}
