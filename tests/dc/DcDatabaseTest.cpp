// The SQLite layer against real database files in a temporary folder.
#include "core/DcDatabase.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class DcDatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder =
            fs::temp_directory_path() / ("dctest_" + std::to_string(::getpid()) +
                                         "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        m_file = (m_folder / "sample.dc").string();
        // The sample is made with plain SQLite calls, so the fixture does not depend on the layer
        // it tests. Row 2 has a NULL note for the tests that read NULL.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE t (id INTEGER, name TEXT, note TEXT, value INTEGER);"
                               "INSERT INTO t VALUES (1, 'one', 'first', 10);"
                               "INSERT INTO t VALUES (2, 'two', NULL, 20);"
                               "INSERT INTO t VALUES (3, 'three', 'third', 30);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed here so that each test is the first to hold the file through its own connection.
        sqlite3_close(db);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
    std::string m_file;
};

} // namespace

TEST_F(DcDatabaseTest, MissingFileFailsAndIsNotCreated) {
    const std::string missing = (m_folder / "missing.dc").string();
    // The third value asks SQLite to create the file, and Open must still refuse. The int casts
    // give the list a single element type, which the braced loop needs to compile.
    for (int flags : {int(DC_OPEN_READONLY), int(DC_OPEN_READWRITE), DC_OPEN_READWRITE | SQLITE_OPEN_CREATE}) {
        CDcDatabase database;
        EXPECT_FALSE(database.Open(missing.c_str(), flags, true)) << flags;
        EXPECT_FALSE(database.IsOpen());
        EXPECT_FALSE(fs::exists(missing)) << flags;
    }
    CDcDatabase database;
    EXPECT_FALSE(database.Open("", DC_OPEN_READONLY, true));
    EXPECT_FALSE(database.Open(nullptr, DC_OPEN_READONLY, true));
    // Closing a database that never opened counts as success: 0 is the value of SQLITE_OK.
    EXPECT_EQ(database.Close(), 0);
}

TEST_F(DcDatabaseTest, ReadOnlyRefusesWritesAndReadWriteWrites) {
    {
        // The inner scope ends the read-only connection before the file is opened for writing. The
        // command, declared later, is destroyed before its database.
        CDcDatabase database;
        ASSERT_TRUE(database.Open(m_file.c_str(), DC_OPEN_READONLY, true));
        CDcCommand command;
        // Preparing a write on a read-only database succeeds; SQLite refuses it when it runs, so
        // the failure is expected from Execute.
        ASSERT_TRUE(database.Prepare("UPDATE t SET value = 0 WHERE id = ?1", command));
        command.BindInt(1, 1);
        EXPECT_FALSE(command.Execute());
    }
    CDcDatabase database;
    ASSERT_TRUE(database.Open(m_file.c_str(), DC_OPEN_READWRITE, true));
    CDcCommand command;
    ASSERT_TRUE(database.Prepare("UPDATE t SET value = ?1 WHERE id = ?2", command));
    command.BindInt(1, 99);
    command.BindInt(2, 1);
    EXPECT_TRUE(command.Execute());
    // Bound texts are the statement's own copies: the caller's buffer may change before the step.
    ASSERT_TRUE(database.Prepare("UPDATE t SET name = ?1 WHERE id = 2", command));
    {
        std::string name = "renamed";
        command.BindText(1, name.c_str());
        // The new text has the same seven characters as "renamed", so it normally overwrites the
        // same buffer. A binding that kept the caller's pointer would store the X's, or read freed
        // memory once the scope ends.
        name.assign("XXXXXXX");
    }
    EXPECT_TRUE(command.Execute());
    CDcStatement statement;
    // The subquery fetches the name of row 2 beside the value of row 1, so one step checks both
    // updates.
    ASSERT_TRUE(database.Prepare("SELECT value, (SELECT name FROM t WHERE id = 2) FROM t WHERE id = 1", statement));
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.GetInt(), 99);
    EXPECT_EQ(statement.GetText(), "renamed");
}

TEST_F(DcDatabaseTest, ColumnCursorFollowsTheSelectList) {
    CDcDatabase database;
    ASSERT_TRUE(database.Open(m_file.c_str(), DC_OPEN_READONLY, true));
    CDcStatement statement;
    ASSERT_TRUE(database.Prepare("SELECT name, note, value FROM t ORDER BY id", statement));
    ASSERT_TRUE(statement.Step());
    // The getters take no column index: each reads the column under the cursor and moves it on by
    // one. Calls must therefore follow the order of the select list, and three reads leave the
    // cursor at 3.
    EXPECT_EQ(statement.GetText(), "one");
    EXPECT_EQ(statement.GetText(), "first");
    EXPECT_EQ(statement.GetInt(), 10);
    EXPECT_EQ(statement.Cursor(), 3);
    ASSERT_TRUE(statement.Step()); // the next row reads from column 0 again
    EXPECT_EQ(statement.GetText(), "two");
    // The flag tells a NULL from a stored empty text, since both read as "". The cursor moves past
    // a NULL as well, so the next read gets the value column.
    bool isNull = false;
    EXPECT_EQ(statement.GetText(isNull), ""); // NULL reads as the empty text
    EXPECT_TRUE(isNull);
    EXPECT_EQ(statement.GetInt64(), 20);
    EXPECT_EQ(statement.GetText(), ""); // past the last column: empty, no fault
    ASSERT_TRUE(statement.Step());
    ASSERT_FALSE(statement.Step());
}

TEST_F(DcDatabaseTest, BindAfterStepStartsTheQueryOver) {
    CDcDatabase database;
    ASSERT_TRUE(database.Open(m_file.c_str(), DC_OPEN_READONLY, true));
    CDcStatement statement;
    ASSERT_TRUE(database.Prepare("SELECT name FROM t WHERE id >= ?1 ORDER BY id", statement));
    statement.BindInt(1, 2);
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.GetText(), "two");
    // SQLite rejects a bind on a statement that is in the middle of its rows, so the statement has
    // to be reset first. The next step then gives the first row of the new query: "one" for ids
    // from 1, where going on would have given "three".
    statement.BindInt(1, 1);
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.GetText(), "one");
    statement.BindInt64(1, 3);
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.GetText(), "three");
    // With ids from 3 there is a single row, so the second step finds the end.
    EXPECT_FALSE(statement.Step());
}

TEST_F(DcDatabaseTest, PrepareFailuresLeaveTheStatementEmpty) {
    CDcDatabase database;
    ASSERT_TRUE(database.Open(m_file.c_str(), DC_OPEN_READONLY, true));
    CDcStatement statement;
    // The first three texts are no SQL error: SQLite accepts them but compiles no statement.
    // Prepare reports them as failures all the same, so a true result means there is something to
    // step.
    for (const char* sql : {"", "   ", "-- only a comment", "SELECT nothing FROM nowhere", "SELEC"}) {
        // A working statement is prepared before each bad one, so the checks below show that a
        // failed Prepare drops the old statement rather than leaving it runnable.
        ASSERT_TRUE(database.Prepare("SELECT 1", statement));
        EXPECT_FALSE(database.Prepare(sql, statement)) << sql;
        EXPECT_FALSE(statement.IsPrepared()) << sql;
        EXPECT_FALSE(statement.Step()) << sql;
        // Reading without a statement gives 0 instead of touching a null handle.
        EXPECT_EQ(statement.GetInt(), 0) << sql;
    }
    CDcDatabase closed;
    EXPECT_FALSE(closed.Prepare("SELECT 1", statement));
}

TEST_F(DcDatabaseTest, CloseFinalisesPreparedStatements) {
    // Declared outside the block so that both statements outlive the database they are prepared
    // on.
    CDcStatement first;
    CDcStatement second;
    {
        CDcDatabase database;
        ASSERT_TRUE(database.Open(m_file.c_str(), DC_OPEN_READONLY, true));
        ASSERT_TRUE(database.Prepare("SELECT id FROM t", first));
        ASSERT_TRUE(database.Prepare("SELECT name FROM t", second));
        // One statement is left in the middle of its rows and the other is never stepped, so Close
        // meets both states.
        ASSERT_TRUE(first.Step());
        EXPECT_EQ(database.Close(), SQLITE_OK); // busy statements would make this SQLITE_BUSY
        EXPECT_FALSE(first.IsPrepared());
        EXPECT_FALSE(second.IsPrepared());
        // Reopened: the emptied statements must not finalise their freed handles on it.
        ASSERT_TRUE(database.Open(m_file.c_str(), DC_OPEN_READONLY, true));
        first.Finalize();
        EXPECT_FALSE(first.Step());
        // A statement emptied by Close stays usable and can be prepared again on the reopened
        // database.
        ASSERT_TRUE(database.Prepare("SELECT 7", first));
        ASSERT_TRUE(first.Step());
        EXPECT_EQ(first.GetInt(), 7);
    }
    // The database is gone; the statements die after it without touching it.
    EXPECT_FALSE(first.IsPrepared());
}

TEST_F(DcDatabaseTest, CopyFromAndInMemory) {
    CDcDatabase memory;
    EXPECT_TRUE(memory.CopyFrom("", true)); // nothing to copy, nothing touched
    EXPECT_FALSE(memory.IsOpen());

    CDcMemoryDatabase items;
    ASSERT_TRUE(items.Open(m_file.c_str(), DC_OPEN_READONLY, true));
    fs::remove(m_file); // the copy lives in memory
    CDcStatement statement;
    ASSERT_TRUE(items.Prepare("SELECT count(*) FROM t", statement));
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.GetInt(), 3);

    // items still holds the copy made above, so this shows a failed copy ending an open database,
    // unlike the empty path, which leaves the destination as it was.
    EXPECT_FALSE(items.CopyFrom((m_folder / "missing.dc").string().c_str(), true));
    EXPECT_FALSE(items.IsOpen()); // a missing source closes the destination too

    CDcMemoryDatabase none;
    EXPECT_FALSE(none.Open((m_folder / "missing.dc").string().c_str(), DC_OPEN_READONLY, true));
    EXPECT_FALSE(none.IsOpen());
}

TEST_F(DcDatabaseTest, BrokenFileIsAnErrorNotACrash) {
    const std::string broken = (m_folder / "broken.dc").string();
    FILE* file = fopen(broken.c_str(), "wb");
    fputs("this is not a database, just text long enough to have a header of sorts", file);
    fclose(file);
    CDcDatabase database;
    // SQLite opens lazily: the failure shows at the first prepare.
    database.Open(broken.c_str(), DC_OPEN_READONLY, true);
    CDcStatement statement;
    EXPECT_FALSE(database.Prepare("SELECT 1 FROM sqlite_master", statement));
    CDcMemoryDatabase memory;
    // Loading into memory has to read the pages of the source at once, so here the broken file
    // already fails in Open.
    EXPECT_FALSE(memory.Open(broken.c_str(), DC_OPEN_READONLY, true));
}
