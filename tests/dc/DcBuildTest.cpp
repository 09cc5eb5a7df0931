// The sample-data builder: gbk() stores GBK bytes, "-- require:" lines and SQL errors fail the build and leave no
// database behind.
#include "core/DcDatabase.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class DcBuildTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep the folder apart from those of other tests and of test
        // processes running at the same time.
        m_folder =
            fs::temp_directory_path() / ("dcbuild_" + std::to_string(::getpid()) +
                                         "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Exit status of dcbuild (beside the tests) on one SQL text.
    int Build(const std::string& sql, const std::string& out) {
        const fs::path source = m_folder / "source.sql";
        std::ofstream(source) << sql;
        // Single quotes keep a path with spaces as one argument. stderr is dropped because several
        // tests expect the build to fail and print its errors.
        const std::string command = "./dcbuild '" + out + "' '" + source.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // system() returns a wait status, not the exit code, so it has to be unpacked. A build
        // ended by a signal gives -1, which cannot be mistaken for the 0 of success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path m_folder;
};

} // namespace

TEST_F(DcBuildTest, GbkStoresTheCodePageBytes) {
    const std::string out = (m_folder / "gbk.dc").string();
    ASSERT_EQ(Build("CREATE TABLE t (name TEXT, plain TEXT);\n"
                    "INSERT INTO t VALUES (gbk('中文'), '中文');\n"
                    "-- require: SELECT count(*) = 1 FROM t\n",
                    out),
              0);
    CDcDatabase database;
    ASSERT_TRUE(database.Open(out.c_str(), DC_OPEN_READONLY, true));
    CDcStatement statement;
    ASSERT_TRUE(database.Prepare("SELECT name, plain FROM t", statement));
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.GetText(), "\xD6\xD0\xCE\xC4"); // 中文 in GBK
    EXPECT_EQ(statement.GetText(), "中文");
}

TEST_F(DcBuildTest, FailedRequirementsAndErrorsLeaveNoDatabase) {
    const std::string out = (m_folder / "bad.dc").string();
    // One source per way to fail: a requirement that is false (one row where 2 are asked for), a
    // statement that fails after the table was already created, and a requirement that is itself
    // invalid SQL.
    const char* sources[] = {
        "CREATE TABLE t (id INTEGER);\nINSERT INTO t VALUES (1);\n-- require: SELECT count(*) = 2 FROM t\n",
        "CREATE TABLE t (id INTEGER);\nINSERT INTO missing VALUES (1);\n",
        "CREATE TABLE t (id INTEGER);\n-- require: SELECT nonsense FROM nowhere\n",
    };
    // The sources share one output path, so a file left behind by an earlier round would also fail
    // the later ones.
    for (const char* sql : sources) {
        EXPECT_NE(Build(sql, out), 0) << sql;
        EXPECT_FALSE(fs::exists(out)) << sql;
        EXPECT_FALSE(fs::exists(out + ".tmp")) << sql;
    }
}
