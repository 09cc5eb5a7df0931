// The user folder and its settings database: where it lies, how it is seeded from the installation, and that a write
// lands whole or not at all.
#include "core/DcDatabase.h"
#include "core/Settings.h"
#include "core/UserFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A private folder for XDG_DATA_HOME and HOME; the variables come back as they were.
class UserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the folder distinct, so tests running side by side
        // do not share a database.
        m_base = fs::temp_directory_path() / ("user_folder_test_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder under the same name; the seeding test needs
        // an empty start.
        fs::remove_all(m_base);
        fs::create_directories(m_base);
        // The old values are saved before the first setenv, since TearDown puts back what was kept
        // here.
        Keep("XDG_DATA_HOME", m_data);
        Keep("HOME", m_home);
        setenv("XDG_DATA_HOME", (m_base / "data").c_str(), 1);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", m_data);
        Restore("HOME", m_home);
        fs::remove_all(m_base);
    }
    // Copies the value at once, because the pointer from getenv may not survive a later setenv.
    // The flag tells an unset variable from one set to an empty string, so Restore can unset the
    // first and set the second.
    static void Keep(const char* name, std::pair<bool, std::string>& kept) {
        const char* value = std::getenv(name);
        kept = {value != nullptr, value ? value : ""};
    }
    static void Restore(const char* name, const std::pair<bool, std::string>& kept) {
        if (kept.first)
            setenv(name, kept.second.c_str(), 1);
        else
            unsetenv(name);
    }
    // Only names the place where the user's copy is expected; it does not create anything, so a
    // test can ask whether the copy exists yet.
    fs::path Copy() const { return m_base / "data" / "sunhollow" / "Data.dc"; }
    // Writes one setting through a connection of its own, which is closed on return, so a
    // following ReadSetting does not depend on it. A failed ASSERT leaves this function but not
    // the calling test.
    static void Store(const char* key, const char* value) {
        CDcDatabase database;
        ASSERT_TRUE(OpenSettingsDatabase(database, DC_OPEN_READWRITE));
        CDcCommand update;
        ASSERT_TRUE(database.Prepare("UPDATE setting SET [Value]= ?1 where Key = ?2", update));
        update.BindText(1, value);
        update.BindText(2, key);
        ASSERT_TRUE(update.Execute());
    }

    fs::path m_base;
    std::pair<bool, std::string> m_data, m_home;
};

TEST_F(UserFolder, NamedByTheEnvironment) {
    const std::string base = m_base.string();
    struct Case {
        const char* data; // null: unset
        const char* home;
        std::string expected;
    };
    // A relative or empty XDG_DATA_HOME counts as unset and the folder falls back to .local/share
    // under HOME. With neither variable there is no folder and the answer is an empty string.
    const Case cases[] = {
        {"/DATA", "/HOME", base + "/DATA/sunhollow"},
        {"relative/data", "/HOME", base + "/HOME/.local/share/sunhollow"},
        {nullptr, "/HOME", base + "/HOME/.local/share/sunhollow"},
        {"", "/HOME", base + "/HOME/.local/share/sunhollow"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Relative names in the table stay relative; the absolute ones are placed in the test's folder.
        const auto inBase = [&](const char* value) {
            // For example "/DATA" becomes the test folder followed by "/DATA", so nothing is
            // created at the root of the file system.
            return value && value[0] == '/' ? base + value : std::string(value ? value : "");
        };
        if (c.data)
            setenv("XDG_DATA_HOME", inBase(c.data).c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (c.home)
            setenv("HOME", inBase(c.home).c_str(), 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(UserDataFolder(), c.expected) << (c.data ? c.data : "(unset)");
        // Asking for the name also creates the folder, with its missing parents.
        if (!c.expected.empty()) EXPECT_TRUE(fs::is_directory(c.expected)) << "made on first use";
    }
}

TEST_F(UserFolder, SeededOnceFromTheInstallationWhichStaysUntouched) {
    // The path is relative, so the test has to run from the folder that holds media. The write
    // time is taken before the first access to prove later that the shipped file was left alone.
    const std::string shipped = fs::canonical("media/Data.dc").string();
    const auto shippedTime = fs::last_write_time(shipped);
    EXPECT_FALSE(fs::exists(Copy()));
    // This call does the seeding: the copy did not exist a line earlier and must exist afterwards.
    EXPECT_EQ(SettingsDatabasePath(), Copy().string());
    ASSERT_TRUE(fs::exists(Copy()));
    EXPECT_EQ(ReadSetting("BGM"), "3") << "the shipped value";

    Store("BGM", "5");
    EXPECT_EQ(ReadSetting("BGM"), "5");
    // Seeding a second time would bring back the shipped "3" and lose the stored "5", which the
    // next read would show.
    EXPECT_EQ(SettingsDatabasePath(), Copy().string()) << "an existing copy is not seeded again";
    EXPECT_EQ(ReadSetting("BGM"), "5");
    EXPECT_EQ(fs::last_write_time(shipped), shippedTime) << "the installation is never written";
    // No half-made copy is left beside it.
    int files = 0;
    // Adds one for each file whose name starts with "Data.dc.new", the name a copy has while it is
    // being made.
    for (const auto& entry : fs::directory_iterator(Copy().parent_path()))
        files += entry.path().filename().string().rfind("Data.dc.new", 0) == 0;
    EXPECT_EQ(files, 0);
}

TEST_F(UserFolder, WithoutAFolderReadsTheInstallationAndWritesNothing) {
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // Without a user folder the path is empty. Reads still get the shipped values, but opening for
    // writing fails instead of falling back to the installed file.
    EXPECT_EQ(SettingsDatabasePath(), "");
    EXPECT_EQ(ReadSetting("Fullscreen"), "false");
    CDcDatabase database;
    EXPECT_FALSE(OpenSettingsDatabase(database, DC_OPEN_READWRITE));
}

TEST_F(UserFolder, TransactionLandsWholeOrNotAtAll) {
    {
        CDcDatabase database;
        ASSERT_TRUE(OpenSettingsDatabase(database, DC_OPEN_READWRITE));
        // Declared after the database, so it is destroyed first and rolls back while the
        // connection is still open.
        CDcTransaction transaction(database);
        ASSERT_TRUE(transaction.IsOpen());
        ASSERT_TRUE(database.Execute("UPDATE setting SET [Value]='1' where Key='BGM'"));
        ASSERT_TRUE(database.Execute("UPDATE setting SET [Value]='1' where Key='SoundEffect'"));
        // Not committed: the destructor rolls back.
    }
    // Both updates were executed successfully, so seeing the old values again shows that the
    // rollback undid the two together.
    EXPECT_EQ(ReadSetting("BGM"), "3");
    EXPECT_EQ(ReadSetting("SoundEffect"), "3");

    // A client killed between two writes of one transaction leaves the old values.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CDcDatabase database;
        // _exit ends the child without running the test framework's or the parent's exit handlers.
        // The codes tell a failed open (2) from a signal that did not kill (3).
        if (!OpenSettingsDatabase(database, DC_OPEN_READWRITE)) _exit(2);
        CDcTransaction transaction(database);
        database.Execute("UPDATE setting SET [Value]='0' where Key='BGM'");
        // SIGKILL cannot be caught, so no destructor runs and nobody rolls back; the unfinished
        // write has to be discarded when the database is next opened.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // True only if the signal ended the child; an exit with code 2 or 3 fails here, before the
    // value is read.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadSetting("BGM"), "3");

    {
        CDcDatabase database;
        ASSERT_TRUE(OpenSettingsDatabase(database, DC_OPEN_READWRITE));
        CDcTransaction transaction(database);
        ASSERT_TRUE(database.Execute("UPDATE setting SET [Value]='4' where Key='BGM'"));
        // The counterpart to the two cases above: after Commit the destructor has nothing to undo
        // and a new connection sees "4".
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_EQ(ReadSetting("BGM"), "4");
}

} // namespace
