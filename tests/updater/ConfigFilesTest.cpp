// The updater's text files and records: version list, server list, profile files, the local record, versions.
#include "TestSupport.h"

#include "updater/IniFile.h"
#include "updater/LocalConfig.h"
#include "updater/ModulePath.h"
#include "updater/UpdateManager.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using namespace updatertest;

TEST(UpdaterIniFile, SectionsKeysAndLineEnds) {
    IniFile ini;
    // Names are trimmed and compared without regard to case. Text before the first section is
    // dropped, as are lines with no key or no equals sign.
    ini.LoadText("early=ignored\r\n"
                 "[ Version+ ]\r\n"
                 " 1.0.0.6 = 1200/http://h/p6.zip \r\n"
                 "1.0.0.7=  3400/http://h/a/b/p7.zip\r\n"
                 "1.0.0.6=duplicate\r\n"
                 "=no key\r\n"
                 "not a key line\r\n"
                 "[]\r\n"
                 "[   ]\r\n"
                 "[patch]\r\n"
                 "1.5=x\nstill=the same line\r\n"
                 "[version+]\r\n"
                 "9.9=second section of the same name");
    EXPECT_EQ(ini.KeyCount("VERSION+"), 3);
    std::string value;
    ASSERT_TRUE(ini.Lookup("version+", "1.0.0.6", &value));
    EXPECT_EQ(value, "1200/http://h/p6.zip"); // first of duplicates, spaces trimmed
    std::pair<std::string, std::string> entry;
    ASSERT_TRUE(ini.EntryAt(1, "version+", &entry));
    EXPECT_EQ(entry.first, "1.0.0.7");
    EXPECT_EQ(entry.second, "3400/http://h/a/b/p7.zip");
    // Indexes start at 0 in file order, so with three entries index 3 is already past the end.
    EXPECT_FALSE(ini.EntryAt(3, "version+", &entry));
    EXPECT_FALSE(ini.Lookup("version+", "early", &value));
    EXPECT_FALSE(ini.Lookup("version+", "9.9", &value)); // lookups find the first section only
    // A line feed alone does not end a line: the value runs on.
    ASSERT_TRUE(ini.Lookup("patch", "1.5", &value));
    EXPECT_EQ(value, "x\nstill=the same line");
    EXPECT_EQ(ini.KeyCount("missing"), -1);

    IniFile unix;
    unix.LoadText("[version+]\n1.0.0.6=1/x\n");
    // With bare line feeds the whole text is one line, so no section comes out of it; -1 means "no
    // such section", not "empty".
    EXPECT_EQ(unix.KeyCount("version+"), -1);
    EXPECT_EQ(ini.Load("/nonexistent/version.txt"), -1);
}

TEST(UpdaterServerList, ServerListRules) {
    TempDir dir;
    // Each line tries one rule: a comment, leading spaces, a value ended by ";" or ")", tabs
    // around the equals sign, and id12, which must not be taken for id1.
    WriteFile(dir / "server.cfg", "# id1=999 commented out\n"
                                  "id1=201001\n"
                                  "  name1 = Two Words\n"
                                  "loginIP1=10.0.0.5;rest\n"
                                  "id12=201012\n"
                                  "ver1\t=\t1.2)x\n");
    // The caller fills in key and ReadKeyItems fills in text, so one read serves a whole set of
    // keys.
    KeyItem items[4];
    const char* keys[] = {"id1", "name1", "loginIP1", "ver1"};
    for (int i = 0; i < 4; ++i)
        std::strcpy(items[i].key, keys[i]);
    ASSERT_EQ(ReadKeyItems(dir / "server.cfg", items, 4), 0);
    EXPECT_STREQ(items[0].text, "201001");
    EXPECT_STREQ(items[1].text, "Two"); // a value ends at its first space
    EXPECT_STREQ(items[2].text, "10.0.0.5");
    EXPECT_STREQ(items[3].text, "1.2");

    // Some found, some not: the list is invalid; none found is no error.
    KeyItem partial[2];
    std::strcpy(partial[0].key, "id1");
    std::strcpy(partial[1].key, "flag1");
    EXPECT_EQ(ReadKeyItems(dir / "server.cfg", partial, 2), -1);
    KeyItem none[1];
    std::strcpy(none[0].key, "id7");
    // So 0 does not prove that anything was found; a caller that needs a value must look at the
    // text.
    EXPECT_EQ(ReadKeyItems(dir / "server.cfg", none, 1), 0);
    EXPECT_EQ(ReadKeyItems(dir / "missing.cfg", none, 1), -1);
    EXPECT_EQ(ReadKeyItems(dir / "server.cfg", none, 0), -1);

    // A value longer than the field is cut at 128 characters.
    KeyItem item[1];
    std::strcpy(item[0].key, "name1");
    // Cutting a value is not an error: 300 characters go in, 128 are kept, and the result is still
    // 0.
    EXPECT_EQ(ReadKeyItemsFromText("name1=" + std::string(300, 'n') + "\n", item, 1), 0);
    EXPECT_EQ(std::strlen(item[0].text), 128u);
    KeyItem missing[2];
    std::strcpy(missing[0].key, "name1");
    std::strcpy(missing[1].key, "id1");
    EXPECT_EQ(ReadKeyItemsFromText("name1=a\n", missing, 2), -1);
}

TEST(UpdaterProfile, ReadWriteAndKeyNames) {
    TempDir dir;
    std::string ini = dir / "Update.ini";
    // A missing file reads as an empty value, and the first write below creates it.
    EXPECT_EQ(ProfileGetString(ini, "FTPConfig", "CurrentVersion"), "");
    ASSERT_TRUE(ProfileWriteString(ini, "FTPConfig", "CurrentVersion", "1.0.0.5"));
    ASSERT_TRUE(ProfileWriteString(ini, "Other", "Key", "v"));
    // Differs from the first write only in case, so it must replace that value and not add a
    // second key.
    ASSERT_TRUE(ProfileWriteString(ini, "ftpconfig", "currentversion", "1.0.0.6"));
    EXPECT_EQ(ProfileGetString(ini, "FTPCONFIG", "CurrentVersion"), "1.0.0.6");
    EXPECT_EQ(ProfileGetString(ini, "Other", "key"), "v");
    EXPECT_EQ(ReadFile(ini).find("1.0.0.5"), std::string::npos);
    // No temporary file may stay beside the profile once the writes are done.
    EXPECT_FALSE(FileExists(ini + ".tmp"));

    WriteFile(dir / "Patch.ini", "[DeleteFiles]\nfile1 = old.dat\n; comment\nFile2=sub\\gone.txt\n[Next]\nx=y\n");
    // Names come back in file order and with the file's own spelling; the comment line and the
    // next section are left out. Unlike IniFile, this reader accepts bare line feeds.
    std::vector<std::string> keys = ProfileKeyNames(dir / "Patch.ini", "deletefiles");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1], "File2");
    EXPECT_EQ(ProfileGetString(dir / "Patch.ini", "DeleteFiles", "file2"), "sub\\gone.txt");
}

TEST(UpdaterLocalConfig, DefaultsAndRecentServers) {
    LocalConfig config;
    config.SetDefaults();
    EXPECT_EQ(std::memcmp(config.bytes, "KORVATH SYSTEM", 14), 0);
    // The text fills bytes 0 to 13, and byte 14 is its terminator.
    EXPECT_EQ(config.bytes[14], 0);
    EXPECT_EQ(config.bytes[19], 26);
    EXPECT_EQ(config.IntAt(32), 100);
    // IntAt takes a byte offset, not an index: 188 is the last four-byte value in the 192-byte
    // record.
    EXPECT_EQ(config.IntAt(188), 1);
    EXPECT_EQ(config.IntAt(116), 0);
    EXPECT_EQ(config.RecentId(0), 0);

    struct Case {
        int32_t shown[4];
        int32_t selected;
        int32_t expected[4];
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 201001, {201001, 0, 0, 0}}, // fresh install
        {{5, 6, 7, 8}, 5, {5, 6, 7, 8}},           // already first
        {{5, 6, 7, 8}, 7, {7, 5, 6, 8}},           // moved to the front
        {{5, 6, 7, 8}, 9, {9, 5, 6, 7}},           // a fifth pushes the oldest out
        {{0, 6, 0, 8}, 9, {9, 6, 8, 0}},           // empty slots packed first
    };
    for (const Case& c : cases) {
        // The same record is reused for every case, so the result must come from the shown list
        // alone and not from what the last case left. For {0, 6, 0, 8} and 9 the list packs to 6,
        // 8 and becomes 9, 6, 8, 0.
        RememberServer(config, c.shown, c.selected);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(config.RecentId(i), c.expected[i]) << c.selected << " at " << i;
    }

    TempDir dir;
    ASSERT_TRUE(config.Save(dir / "local.cfg"));
    EXPECT_EQ(ReadFile(dir / "local.cfg").size(), 192u);
    WriteFile(dir / "short.cfg", "KORVATH");
    LocalConfig shorter;
    // Seven bytes are enough for Load to succeed, and the byte after them reads as zero. Only a
    // missing file fails.
    ASSERT_TRUE(shorter.Load(dir / "short.cfg"));
    EXPECT_EQ(shorter.bytes[7], 0);
    EXPECT_FALSE(shorter.Load(dir / "missing.cfg"));
}

TEST(UpdaterVersion, ParseAndCompare) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    // Each part takes one byte, the first the highest, so "1.5" is 0x01050000 and missing parts
    // are 0. A fifth part is ignored. A part above 255 wraps: 300 - 256 = 44.
    const Case cases[] = {
        {"1.0.0.5", 0x01000005}, {"1.5", 0x01050000},       {"", 0},
        {"2", 0x02000000},       {"1.2.3.4.5", 0x01020304}, {"1.300", ParseVersion("1.44")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersion(c.text), c.value) << c.text;
    // Parts compare as numbers; compared as text, "10" would come before "9".
    EXPECT_EQ(CompareVersion(ParseVersion("1.0.0.10"), ParseVersion("1.0.0.9")), 1);
    EXPECT_EQ(CompareVersion(ParseVersion("1.0"), ParseVersion("1.0.0.0")), 0);
    // 0x00FF0000 against 0x01000000: the first part outweighs whatever follows it.
    EXPECT_EQ(CompareVersion(ParseVersion("0.255"), ParseVersion("1")), -1);
}

class UpdaterUpdateInfo : public ::testing::Test {
protected:
    void SetUp() override { SetModuleFolder(dir.Path()); }
    // The module folder is global, so it is cleared to keep later tests out of this fixture's
    // folder.
    void TearDown() override { SetModuleFolder(""); }
    // The two programs keep their versions in separate files. A null updater leaves MUpdate.ini as
    // the last call wrote it.
    void Installed(const char* client, const char* updater) {
        ProfileWriteString(dir / "Update.ini", "FTPConfig", "CurrentVersion", client);
        if (updater) ProfileWriteString(dir / "MUpdate.ini", "FTPConfig", "CurrentVersion", updater);
    }
    TempDir dir;
    UpdateManager engine;
};

TEST_F(UpdaterUpdateInfo, UpgradeDowngradeAndSelfReplacement) {
    Installed("1.0.0.5", "1.0");
    WriteFile(dir / "version.txt", "[version+]\r\n1.0.0.7=300/http://h/p7.zip\r\n1.0.0.6=200/http://h/p6.zip\r\n"
                                   "[version-]\r\n1.0.0.4=50/http://h/d4.zip\r\n");
    ASSERT_EQ(engine.GetUpdateInfo(dir / "Update.ini", nullptr), 1);
    ASSERT_EQ(engine.PatchCount(), 2);
    EXPECT_EQ(engine.PatchVersions()[0], "1.0.0.6"); // ascending, whatever the file order
    EXPECT_EQ(engine.PatchEntries()[1], "300/http://h/p7.zip");
    // The size is the number before the first slash of each entry: 200 + 300.
    EXPECT_EQ(engine.TotalSize(), 500);
    // An index past the end gives 0 instead of failing.
    EXPECT_EQ(engine.PatchSize(5), 0);
    EXPECT_EQ(engine.TargetVersion(), "1.0.0.7");
    EXPECT_FALSE(engine.GetSelfUpdateState().replaceUpdater);

    // Equal versions keep their file order; entries taken before a last entry that is not newer stay.
    WriteFile(dir / "version.txt", "[version+]\r\n1.0.0.8=1/a\r\n1.0.0.6=2/b\r\n1.0.0.08=3/c\r\n1.0.0.6=4/d\r\n"
                                   "1.0.0.7=5/e\r\n1.0.0.1=6/f\r\n[version-]\r\n1.0.0.4=7/g\r\n1.0.0.2=8/h\r\n"
                                   "1.0.0.04=9/i\r\n1.0.0.3=10/j\r\n");
    ASSERT_EQ(engine.GetUpdateInfo(dir / "Update.ini", nullptr), 1);
    EXPECT_EQ(engine.PatchVersions(), (std::vector<std::string>{"1.0.0.6", "1.0.0.6", "1.0.0.7", "1.0.0.8", "1.0.0.08",
                                                                "1.0.0.4", "1.0.0.04", "1.0.0.3", "1.0.0.2"}));
    // Values are looked up in the downgrade list, the first of equal keys.
    EXPECT_EQ(engine.PatchEntries()[0], "");
    EXPECT_EQ(engine.PatchEntries()[5], "7/g");

    // The server is behind: down to its versions, descending, from "version-".
    Installed("1.0.0.9", nullptr);
    WriteFile(dir / "version.txt", "[version+]\r\n1.0.0.6=1/u\r\n1.0.0.7=2/u\r\n"
                                   "[version-]\r\n1.0.0.8=10/http://h/d8.zip\r\n1.0.0.6=20/http://h/d6.zip\r\n");
    ASSERT_EQ(engine.GetUpdateInfo(dir / "Update.ini", nullptr), 1);
    ASSERT_EQ(engine.PatchCount(), 2);
    EXPECT_EQ(engine.PatchVersions()[0], "1.0.0.8");
    EXPECT_EQ(engine.PatchEntries()[1], "20/http://h/d6.zip");

    // The updater must be replaced at 1.5: that version and later are cut.
    Installed("1.0.0.5", "1.0");
    WriteFile(dir / "version.txt", "[version+]\r\n1.0.0.6=1/http://h/a.zip\r\n1.5.0.0=2/http://h/b.zip\r\n"
                                   "[patch]\r\n2.5=x\r\n1.5=y\r\n");
    ASSERT_EQ(engine.GetUpdateInfo(dir / "Update.ini", nullptr), 1);
    ASSERT_EQ(engine.PatchCount(), 1);
    EXPECT_EQ(engine.PatchVersions()[0], "1.0.0.6");
    // Both 2.5 and 1.5 are above the installed 1.0; the lower one is expected although it is
    // listed second.
    EXPECT_EQ(engine.GetSelfUpdateState().updaterVersion, "1.5");
    EXPECT_TRUE(engine.GetSelfUpdateState().replaceUpdater);

    // An entry without a slash: the whole value is the size text, no address.
    WriteFile(dir / "version.txt", "[version+]\r\n1.0.0.6=abc\r\n");
    ASSERT_EQ(engine.GetUpdateInfo(dir / "Update.ini", nullptr), 1);
    // "abc" has no leading digits, so the size is 0, yet the entry still counts as a patch.
    EXPECT_EQ(engine.PatchSize(0), 0);
    EXPECT_EQ(engine.DownloadPatch("1.0.0.6", "", dir / "bin.zip", 0), 0);

    std::filesystem::remove(dir / "version.txt");
    // Without a version list the result is 0, where a usable list gives 1.
    EXPECT_EQ(engine.GetUpdateInfo(dir / "Update.ini", nullptr), 0);
}

TEST(UpdaterModulePath, MapsProgramNamesAndFolders) {
    TempDir dir;
    SetModuleFolder(dir.Path());
    WriteFile(dir / "update.ini", "");
    EXPECT_EQ(ModulePath(""), dir.Path() + "/");
    // The file on disk is in lower case, and the returned path takes that spelling.
    EXPECT_EQ(ModulePath("Update.ini"), dir / "update.ini"); // found whatever the spelling
    // Program names lose .exe or .dll, and backslashes turn into slashes, while the folder part
    // stays as it is.
    EXPECT_EQ(ModulePath("main.exe"), dir / "main");
    EXPECT_EQ(ModulePath("swapstub.dll"), dir / "swapstub");
    EXPECT_EQ(ModulePath("A984E80F_A796_457F_A0A5_271637C3ED63\\update.exe"),
              dir / "A984E80F_A796_457F_A0A5_271637C3ED63/update");
    SetModuleFolder("");
    // With no folder set, ModulePath must still return a path.
    EXPECT_FALSE(ModulePath("x").empty());
}
