// The update engine: unpacking (and refusing) archives, and whole runs against nginx that bring an installation
// from 1.0.0.5 to the published version.
#include "TestSupport.h"

#include "updater/IniFile.h"
#include "updater/ModulePath.h"
#include "updater/UpdateManager.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace updatertest;
namespace fs = std::filesystem;

namespace {

// The installation lives in a folder of its own inside a sandbox, so that anything landing beside it shows.
struct Sandbox {
    // Both members are ready by the time this body runs: the sandbox folder exists and install is
    // only a path, which is created here. outside.txt is the witness beside the installation that
    // tests compare after a run.
    Sandbox() {
        fs::create_directories(install);
        WriteFile(sandbox / "outside.txt", "untouched");
    }
    TempDir sandbox;
    // Built from sandbox, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    std::string install = sandbox / "game";
    // Every file of the sandbox outside the installation, with its content.
    std::string OutsideState() const {
        // One line per entry, taken before and after an operation and compared as a whole. A
        // folder counts as "<dir>", so even an empty folder made beside the installation changes
        // the text.
        std::string state;
        for (auto& e : fs::recursive_directory_iterator(sandbox.Path())) {
            std::string p = e.path().string();
            // A plain prefix test: it drops the installation folder and all that lies under it,
            // and would also drop a neighbour whose name begins with "game". Witness files in the
            // sandbox need other names.
            if (p.rfind(install, 0) == 0) continue;
            state += p + "=" + (e.is_regular_file() ? ReadFile(p) : std::string("<dir>")) + "\n";
        }
        return state;
    }
};

// The installation's files, without the updater's own working files (the version list, the resume record).
std::string Listing(const std::string& folder) {
    // The loop relies on TreeListing ending its last line with a newline. Without it, find would
    // return npos, npos + 1 wraps to 0, and the walk would start over.
    std::string listing = TreeListing(folder), kept;
    for (size_t start = 0, end; start < listing.size(); start = end + 1) {
        end = listing.find('\n', start);
        std::string line = listing.substr(start, end - start);
        // The space after each name ties the match to the whole first field of the line, so
        // "version.txt" at the top is left out while "data/version.txt" is kept.
        if (line.rfind("break.cfg ", 0) != 0 && line.rfind("version.txt ", 0) != 0) kept += line + "\n";
    }
    return kept;
}

// The installation as the player has it: Listing without the version record and the updater's transient files (a
// partial download, a temporary record that a kill left behind).
std::string InstalledFiles(const std::string& folder) {
    // Narrows Listing further, for comparisons where the version is checked on its own through
    // VersionIn and where a kill may have left half-written files.
    std::string listing = Listing(folder), kept;
    for (size_t start = 0, end; start < listing.size(); start = end + 1) {
        end = listing.find('\n', start);
        // The name is what stands before the first space of the line. ".tmp" is then looked for
        // anywhere in it, while the other two names must match in full.
        std::string line = listing.substr(start, end - start), name = line.substr(0, line.find(' '));
        if (name != "Update.ini" && name != "bin.zip" && name.find(".tmp") == std::string::npos) kept += line + "\n";
    }
    return kept;
}

std::string VersionIn(const std::string& folder) {
    return ProfileGetString(folder + "/Update.ini", "FTPConfig", "CurrentVersion");
}

// The last line the patch journal holds (empty when there is none).
std::string LastJournalLine(const std::string& folder) {
    // Drops the closing newline, then takes what follows the last one left: "V 1\nC\n" gives "C".
    // With a single line, rfind returns npos and npos + 1 is 0, so the whole text is returned.
    // Fewer than two characters cannot be a letter and a newline, so they count as no line.
    std::string text = ReadFile(folder + "/.update-staging/journal");
    if (text.size() < 2) return {};
    text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

} // namespace

// One archive covers the ordinary cases together: backslashes as separators, an executable bit, an
// entry that is only a folder, and an entry stored without compression that replaces a shorter
// installed file.
TEST(UpdaterExtractZip, UnpacksFoldersModesAndTimes) {
    Sandbox box;
    std::string archive = box.sandbox / "ok.zip";
    ASSERT_TRUE(WriteZip(archive, {{"data\\maps\\a.dat", "AAA"},
                                   {"run.sh", "#!/bin/sh\n", 0755},
                                   {"empty/", ""},
                                   {"plain.txt", std::string(100000, 'p'), 0, false, true}}));
    WriteFile(box.install + "/plain.txt", "old");
    ASSERT_EQ(ExtractZip(archive, box.install), 1);
    EXPECT_EQ(ReadFile(box.install + "/data/maps/a.dat"), "AAA");
    EXPECT_EQ(ReadFile(box.install + "/plain.txt"), std::string(100000, 'p'));
    EXPECT_TRUE(fs::is_directory(box.install + "/empty"));
    EXPECT_NE(fs::status(box.install + "/run.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
    // The working folder of the extraction has to be gone after a success too, or the next run
    // would find something to recover.
    EXPECT_FALSE(FileExists(box.install + "/.update-staging"));
    // The file clock has its own epoch, hence the conversion to system time before the calendar is
    // read. The entries carry a time in 2024; a file that merely kept its moment of writing would
    // show the current year. Comparing only the year leaves room for the coarse time stamps of the
    // zip format.
    auto when = fs::file_time_type::clock::to_sys(fs::last_write_time(box.install + "/data/maps/a.dat"));
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    EXPECT_EQ(local.tm_year + 1900, 2024);
}

// Every refusal is judged the same way: ExtractZip returns 0, the installation lists exactly as
// before, and nothing has appeared in the sandbox around it.
TEST(UpdaterExtractZip, RefusesUnsafeAndBrokenArchives) {
    Sandbox box;
    WriteFile(box.install + "/keep.dat", "original");
    WriteFile(box.install + "/data/other.dat", "installed");
    // Taken before any archive is written. The archives lie in the sandbox outside the
    // installation, so each must be deleted before OutsideState is compared with this value.
    const std::string before = Listing(box.install), outside = box.OutsideState();
    // A good entry first in each: a refused archive must not leave even that behind.
    struct Case {
        const char* what;
        std::vector<ZipItem> items;
    };
    // The cases fall into four groups: names that lead out of the installation, entries that are
    // links, names that are malformed or touch the staging folder, and names that clash with each
    // other or with installed files. "a/../../escape.txt" goes one folder down and two up, so it
    // would end beside the installation. "keep.dat/inner" needs a folder where a file is
    // installed.
    const std::vector<Case> cases = {
        {"parent", {{"keep.dat", "changed"}, {"../escape.txt", "x"}}},
        {"nested parent", {{"keep.dat", "changed"}, {"a/../../escape.txt", "x"}}},
        {"backslash parent", {{"keep.dat", "changed"}, {"a\\..\\..\\escape.txt", "x"}}},
        {"absolute", {{"keep.dat", "changed"}, {"/tmp/escape-updater-test.txt", "x"}}},
        {"drive", {{"keep.dat", "changed"}, {"C:\\escape.txt", "x"}}},
        {"link", {{"keep.dat", "changed"}, {"evil", "/etc", 0, true}}},
        {"file and folder of one name", {{"keep.dat", "changed"}, {"x", "file"}, {"x/y", "under the file"}}},
        {"folder over an installed file", {{"a.dat", "new"}, {"keep.dat/inner", "x"}}},
        {"the staging folder", {{"keep.dat", "changed"}, {".update-staging", "x"}}},
        {"under the staging folder", {{"keep.dat", "changed"}, {".Update-Staging/keep.dat", "x"}}},
        {"ends in a dot segment", {{"keep.dat", "changed"}, {"data/.", "x"}}},
        {"dot segment inside", {{"keep.dat", "changed"}, {"data/./a.dat", "x"}}},
        {"dot segment first", {{"keep.dat", "changed"}, {"./a.dat", "x"}}},
        {"empty segment", {{"keep.dat", "changed"}, {"data//a.dat", "x"}}},
        {"NUL byte", {{"keep.dat", "changed"}, {"data/a\x01b.dat", "x"}}},
        {"control byte", {{"keep.dat", "changed"}, {"data/a\tb.dat", "x"}}},
        {"same name in another case", {{"keep.dat", "changed"}, {"Data/A.dat", "x"}, {"data/a.DAT", "y"}}},
        {"file and folder in another case", {{"keep.dat", "changed"}, {"Maps", "x"}, {"maps/a.dat", "y"}}},
        {"installed folder under a file name", {{"a.dat", "new"}, {"KEEP.DAT/inner", "x"}}},
    };
    for (const Case& c : cases) {
        std::string archive = box.sandbox / "bad.zip";
        ASSERT_TRUE(WriteZip(archive, c.items)) << c.what;
        EXPECT_EQ(ExtractZip(archive, box.install), 0) << c.what;
        EXPECT_EQ(Listing(box.install), before) << c.what;
        // Removed before the comparison below, since the archive itself is part of the outside
        // state.
        fs::remove(archive);
        EXPECT_EQ(box.OutsideState(), outside) << c.what;
    }
    // The absolute name points out of the sandbox altogether, where OutsideState cannot see it, so
    // it needs a check of its own.
    EXPECT_FALSE(FileExists("/tmp/escape-updater-test.txt"));

    // The entry named in the refusal is the one at fault.
    struct Blame {
        std::vector<ZipItem> items;
        const char* entry;
    };
    // In each list the clash only arises with the last entry, and that one is to be named, in the
    // archive's own spelling. "m/a.dat" makes m a folder, so the later file "M" is at fault;
    // "d/e.dat/" is reported with its closing slash.
    const Blame blames[] = {
        {{{"keep.dat", "changed"}, {"x", "file"}, {"x/y", "under the file"}}, "x/y"},
        {{{"keep.dat", "changed"}, {"m/a.dat", "y"}, {"M", "file"}}, "M"},
        {{{"keep.dat", "changed"}, {"d/e.dat", "y"}, {"d/e.dat/", ""}}, "d/e.dat/"},
        {{{"keep.dat", "changed"}, {"f.dat", "y"}, {"F.DAT", "z"}}, "F.DAT"},
    };
    for (const Blame& b : blames) {
        ASSERT_TRUE(WriteZip(box.sandbox / "blame.zip", b.items)) << b.entry;
        PatchFailure failure;
        EXPECT_EQ(ExtractZip(box.sandbox / "blame.zip", box.install, &failure), 0) << b.entry;
        EXPECT_EQ(failure.kind, PatchFailure::Kind::Refused) << b.entry;
        EXPECT_EQ(failure.subject, b.entry) << failure.why;
        fs::remove(box.sandbox / "blame.zip");
    }
    EXPECT_EQ(Listing(box.install), before);

    // A folder inside the installation that links out of it.
    fs::create_symlink(box.sandbox.Path(), box.install + "/out");
    // The name itself has no fault: "out/escape.txt" stays inside by its text. Only a look at the
    // disk shows that "out" is a link to the sandbox, where the file would land beside the
    // installation.
    ASSERT_TRUE(WriteZip(box.sandbox / "via-link.zip", {{"out/escape.txt", "x"}}));
    EXPECT_EQ(ExtractZip(box.sandbox / "via-link.zip", box.install), 0);
    fs::remove(box.sandbox / "via-link.zip");
    fs::remove(box.install + "/out");
    EXPECT_EQ(box.OutsideState(), outside);

    // Truncated, corrupt data (CRC), and a small archive that unpacks to far more than the bound.
    ASSERT_TRUE(WriteZip(box.sandbox / "good.zip", {{"keep.dat", "changed"}, {"big.bin", PatternBytes(200000, 5)}}));
    std::string good = ReadFile(box.sandbox / "good.zip");
    // A zip keeps its directory of entries at the end, so the first half of the file has lost it.
    WriteFile(box.sandbox / "truncated.zip", good.substr(0, good.size() / 2));
    EXPECT_EQ(ExtractZip(box.sandbox / "truncated.zip", box.install), 0);
    ASSERT_TRUE(WriteZip(box.sandbox / "stored.zip",
                         {{"keep.dat", "changed"}, {"x.bin", PatternBytes(5000, 9), 0644, false, true}}));
    std::string stored = ReadFile(box.sandbox / "stored.zip");
    // The first "x.bin" in the file is the name in the entry's local header, with the data behind
    // it. Adding 5 steps over the name, and 2500 more reaches about the middle of the 5000 stored
    // bytes.
    size_t at = stored.find("x.bin") + 5 + 2500; // inside the stored data of the second entry
    // Flipping all eight bits surely changes the byte while every length stays the same, so only
    // the checksum can tell. The entry is stored, not compressed, so the decompressor cannot
    // notice first.
    stored[at] = static_cast<char>(stored[at] ^ 0xff);
    WriteFile(box.sandbox / "crc.zip", stored);
    EXPECT_EQ(ExtractZip(box.sandbox / "crc.zip", box.install), 0);
    // The limits are global to the process. They are saved here and put back below, so that later
    // tests do not run with the lowered bound.
    ZipLimits saved = g_zipLimits;
    // 1 << 20 is 1 MiB, and the entry below unpacks to 8 << 20, eight times as much.
    g_zipLimits.maxEntryBytes = 1 << 20;
    ASSERT_TRUE(
        WriteZip(box.sandbox / "bomb.zip", {{"keep.dat", "changed"}, {"zeros.bin", std::string(8 << 20, '\0')}}));
    // Shows that the archive itself is small, so the refusal must come from the unpacked size and
    // not from the size of the file.
    EXPECT_LT(fs::file_size(box.sandbox / "bomb.zip"), 100000u);
    EXPECT_EQ(ExtractZip(box.sandbox / "bomb.zip", box.install), 0);
    g_zipLimits = saved;
    // An archive that does not exist gives the same result as one that is refused: 0, with no
    // change.
    EXPECT_EQ(ExtractZip(box.sandbox / "missing.zip", box.install), 0);
    for (const char* name : {"truncated.zip", "crc.zip", "bomb.zip", "good.zip", "stored.zip"})
        fs::remove(box.sandbox / name);
    EXPECT_EQ(Listing(box.install), before);
    EXPECT_EQ(box.OutsideState(), outside);
}

// Covers the failure that no check of names foresees: files are already replaced when a later one
// cannot be created, and the replaced ones have to come back.
TEST(UpdaterExtractZip, AFailureWhilePlacingPutsEverythingBack) {
    Sandbox box;
    WriteFile(box.install + "/a.dat", "old a");
    WriteFile(box.install + "/data/b.dat", "old b");
    const std::string before = Listing(box.install);
    // The names pass every check; the last cannot be created (too long for the file system), after the others are
    // placed and a new folder is made.
    std::string archive = box.sandbox / "late.zip";
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name. The
    // order matters: the long name comes last, so two replacements and the new folder "fresh" are
    // there to be undone.
    ASSERT_TRUE(WriteZip(
        archive,
        {{"a.dat", "new a"}, {"data/b.dat", "new b"}, {"fresh/c.dat", "c"}, {"fresh/" + std::string(300, 'n'), "x"}}));
    EXPECT_EQ(ExtractZip(archive, box.install), 0);
    EXPECT_EQ(Listing(box.install), before);
}

// Walks through every point at which a run can stop, by running the patch in a child process that
// ends itself after the first change, then after the second, and so on. After each stop the parent
// recovers, and the result must be either the old files with the old version or the new files with
// the new one.
TEST(UpdaterExtractZip, ARunKilledWhilePlacingIsUndoneOrRecordedByTheNext) {
    Sandbox box;
    WriteFile(box.install + "/a.dat", "old a");
    WriteFile(box.install + "/data/b.dat", "old b");
    WriteFile(box.install + "/gone.dat", "gone");
    ProfileWriteString(box.install + "/Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
    const std::string before = InstalledFiles(box.install);
    // With a record given, the version is written as part of the patch, so files and version stand
    // or fall together.
    const VersionRecord record{box.install + "/Update.ini", "1.0.0.6"};
    std::string archive = box.sandbox / "patch.zip";
    ASSERT_TRUE(WriteZip(archive, {{"a.dat", "new a"},
                                   {"DATA/b.dat", "new b"},
                                   {"fresh/deep/c.dat", "c"},
                                   {"Patch.ini", "[DeleteFiles]\r\nf=gone.dat\r\n"}}));
    // Killed after each change in turn (a folder made, a file moved aside, a file placed, a removal, the placing
    // marked complete, the version recorded). What the next run finds is kept per stop.
    static int stopAfter, changes;
    // The lambda captures nothing, which is why the two counters are static. _exit ends the child
    // on the spot without running destructors, much as a kill would; an ordinary exit path could
    // delete the sandbox that the parent still uses.
    g_patchStepHook = [] {
        if (++changes == stopAfter) _exit(0);
    };
    std::vector<std::pair<std::string, std::string>> recovered; // (files, version)
    // There is no upper bound because the number of changes is not known here. The loop ends with
    // the first child that gets through without being stopped.
    for (stopAfter = 1;; ++stopAfter) {
        changes = 0;
        pid_t child = fork();
        // The exit codes tell three outcomes apart: 0 from the hook means stopped as planned, 3
        // means the patch was applied in full, and 4 means it failed by itself, which the
        // assertion on 0 below reports. The child counts in its own copy of the counter.
        if (child == 0) _exit(ApplyPatchArchive(archive, box.install, &record) == 1 ? 3 : 4);
        int status = 0;
        waitpid(child, &status, 0);
        if (WEXITSTATUS(status) == 3) break; // not stopped: every change is behind us
        ASSERT_EQ(WEXITSTATUS(status), 0) << stopAfter;
        // Recovery needs the path of the record: when the journal is marked complete but the
        // version is not yet written, it finishes the patch by writing the version there instead
        // of undoing it.
        EXPECT_TRUE(RecoverInterruptedPatch(box.install, record.path)) << stopAfter;
        EXPECT_FALSE(FileExists(box.install + "/.update-staging")) << stopAfter;
        recovered.emplace_back(InstalledFiles(box.install), VersionIn(box.install));
        // Back to the start for the next stop.
        if (recovered.back().second == "1.0.0.6") {
            fs::remove_all(box.install + "/fresh");
            WriteFile(box.install + "/a.dat", "old a");
            WriteFile(box.install + "/data/b.dat", "old b");
            WriteFile(box.install + "/gone.dat", "gone");
            ProfileWriteString(box.install + "/Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
        }
    }
    g_patchStepHook = nullptr;
    // With n changes the loop ends at n + 1, so this asks for at least eight stops. Were the hook
    // never called, the loop would end at 1 and the test would prove nothing.
    EXPECT_GT(stopAfter, 8);
    // The last child was not stopped, so the installation now holds the finished patch. It serves
    // as the model for the rounds in which recovery completed the patch.
    const std::string after = InstalledFiles(box.install);
    EXPECT_EQ(VersionIn(box.install), "1.0.0.6");
    int complete = 0;
    for (size_t i = 0; i < recovered.size(); ++i) {
        const bool stands = recovered[i].second == "1.0.0.6";
        complete += stands ? 1 : 0;
        // The version decides which files are expected, so a mixture of old and new fails under
        // either version.
        EXPECT_EQ(recovered[i].first, stands ? after : before) << "stopped after change " << i + 1;
    }
    EXPECT_EQ(complete, 2);                             // killed after the completion mark, and after the record itself
    EXPECT_FALSE(RecoverInterruptedPatch(box.install)); // a finished patch leaves nothing to undo
    EXPECT_EQ(ReadFile(box.install + "/data/b.dat"), "new b");
    EXPECT_FALSE(FileExists(box.install + "/gone.dat"));
}

TEST(UpdaterExtractZip, ARecordThatFailsAfterThePlacingUndoesThePatch) {
    Sandbox box;
    WriteFile(box.install + "/a.dat", "old a");
    ProfileWriteString(box.install + "/Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
    const std::string before = Listing(box.install);
    ASSERT_TRUE(WriteZip(box.sandbox / "patch.zip", {{"a.dat", "new a"}, {"fresh/c.dat", "c"}}));
    // The record passes its check before the placing and fails once the placing is marked complete.
    static std::string folder;
    // Static for the sake of the hook, which captures nothing and still needs the path.
    folder = box.install;
    g_patchStepHook = [] {
        // "C" is the journal line that marks the placing complete. A folder under the name of the
        // record's temporary file makes the write of the record fail just after that.
        // create_directory accepts a folder that is already there, so further calls of the hook do
        // no harm.
        if (LastJournalLine(folder) == "C") fs::create_directory(folder + "/Update.ini.tmp");
    };
    const VersionRecord record{box.install + "/Update.ini", "1.0.0.6"};
    PatchFailure failure;
    EXPECT_EQ(ApplyPatchArchive(box.sandbox / "patch.zip", box.install, &record, &failure), 0);
    g_patchStepHook = nullptr;
    EXPECT_EQ(failure.kind, PatchFailure::Kind::RecordUnwritable);
    EXPECT_EQ(failure.subject, record.path);
    // The obstacle came from the hook and not from the patch, so it goes before the listings are
    // compared.
    fs::remove(box.install + "/Update.ini.tmp");
    EXPECT_EQ(Listing(box.install), before);
}

// Archives may spell names in any case, while the file system here tells cases apart. An installed
// name keeps its spelling, and new files have to join the folder that is already there instead of
// making a second one.
TEST(UpdaterExtractZip, NamesMatchWhatIsInstalledWithoutRegardToCase) {
    Sandbox box;
    WriteFile(box.install + "/data/lower.txt", "old");
    WriteFile(box.install + "/data/gone.txt", "gone");
    std::string archive = box.sandbox / "case.zip";
    // "Data/New/One.txt" lands in the installed "data" and creates "New", with the spelling of the
    // first entry that needs it. "data/NEW/two.txt" then has to find that same folder.
    ASSERT_TRUE(WriteZip(archive, {{"DATA/LOWER.TXT", "new"},
                                   {"Data/New/One.txt", "1"},
                                   {"data/NEW/two.txt", "2"},
                                   {"patch.INI", "[DeleteFiles]\r\nf=Data/Gone.TXT\r\n"}}));
    ASSERT_EQ(ApplyPatchArchive(archive, box.install), 1);
    EXPECT_EQ(ReadFile(box.install + "/data/lower.txt"), "new");
    EXPECT_EQ(ReadFile(box.install + "/data/New/One.txt"), "1");
    EXPECT_EQ(ReadFile(box.install + "/data/New/two.txt"), "2");
    EXPECT_FALSE(FileExists(box.install + "/data/gone.txt"));
    EXPECT_FALSE(FileExists(box.install + "/DATA"));
    EXPECT_FALSE(FileExists(box.install + "/Data"));
    EXPECT_FALSE(FileExists(box.install + "/patch.INI")); // read from the archive, never placed
    // The lookup takes backslashes and any case, and returns the path relative to the installation
    // as the disk spells it.
    EXPECT_EQ(ResolveInstalled(box.install, "DATA\\NEW\\ONE.TXT"), "data/New/One.txt");
}

// Unlike an unsafe name, an entry for one of the updater's own files does not make the archive
// fail: it is passed over, and the patch still returns 1.
TEST(UpdaterExtractZip, TheUpdatersOwnFilesAreNeverReplacedOrRemoved) {
    Sandbox box;
    for (const char* name : {"update", "swapstub", "Update.ini", "MUpdate.ini", "local.cfg", "break.cfg"})
        WriteFile(box.install + "/" + name, std::string("own ") + name);
    WriteFile(box.install + "/data/x.dat", "x");
    const std::string before = Listing(box.install);
    std::string archive = box.sandbox / "own.zip";
    // The names come in disguise: other cases, an added ".dll" or ".exe", a leading "./", and
    // "data/./../Update.ini", which comes down to "Update.ini". Under [DeleteDirectorys], "." and
    // "./" mean the installation itself; data/x.dat would vanish if they were obeyed.
    ASSERT_TRUE(WriteZip(archive, {{"UPDATE.INI", "[FTPConfig]\r\nCurrentVersion=9.9\r\n"},
                                   {"swapstub.dll", "replaced"},
                                   {"Local.cfg", "replaced"},
                                   {"Patch.ini", "[DeleteFiles]\r\na=./Update.ini\r\nb=swapstub\r\nc=SWAPSTUB.DLL\r\n"
                                                 "d=update.exe\r\ne=.\\MUpdate.ini\r\nf=local.cfg\r\ng=Break.cfg\r\n"
                                                 "h=data/./../Update.ini\r\n"
                                                 "[DeleteDirectorys]\r\na=.\r\nb=./\r\nc=.update-staging\r\n"}}));
    ASSERT_EQ(ApplyPatchArchive(archive, box.install), 1);
    EXPECT_EQ(Listing(box.install), before);
    EXPECT_TRUE(IsProtectedName("./UPDATE.INI", Protect::Placing));
    EXPECT_TRUE(IsProtectedName("MUpdate.ini", Protect::Removal));
    EXPECT_FALSE(IsProtectedName("MUpdate.ini", Protect::Placing)); // a new updater comes with its version file
    // Protection holds for the names at the top of the installation. The same name in a subfolder
    // is an ordinary game file that a patch may remove.
    EXPECT_FALSE(IsProtectedName("data/update.ini", Protect::Removal));
}

TEST(UpdaterExtractZip, AnEmptyArchiveChangesNothingAndSucceeds) {
    Sandbox box;
    WriteFile(box.install + "/a.dat", "a");
    const std::string before = Listing(box.install);
    ASSERT_TRUE(WriteZip(box.sandbox / "empty.zip", {}));
    // An archive without entries is valid, unlike a missing or damaged one, so the result is 1 and
    // not 0.
    EXPECT_EQ(ApplyPatchArchive(box.sandbox / "empty.zip", box.install), 1);
    EXPECT_EQ(Listing(box.install), before);
}

namespace {

// Joins the callbacks into one text, so that a single comparison checks both their content and
// their order.
class Recorder : public IUpdateListener {
public:
    void SetVersionTexts(const std::string& v) override { events += "version " + v + ";"; }
    // The address is left out of the text because it carries the port of the running server.
    void OnPatchStart(const std::string& v, const std::string& url) override { events += "start " + v + ";"; }
    void OnPatchDone(int64_t size) override { events += "done " + std::to_string(size) + ";"; }
    void OnProgress(int64_t total, int64_t done) override { lastDone = done; }
    std::string events;
    int64_t lastDone = 0;
};

// A server folder with the patches of a run and its version list.
struct Published {
    // Only the folder is known at this point. base has to be set before the first call of Patch,
    // which writes it into the list.
    explicit Published(const std::string& folder) : root(folder) {}
    // Writes the archive and adds its line to the list, in the form version=size/address. The
    // overrides announce a size or digest that does not fit the archive, for runs that must notice
    // it. Nothing reaches the server's list until Write is called.
    void Patch(const std::string& version, const std::vector<ZipItem>& items, const std::string& sizeOverride = "",
               bool digest = false, const std::string& digestOverride = "") {
        std::string name = "patch-" + version + ".zip";
        WriteZip(root + "/" + name, items);
        std::string size = sizeOverride.empty() ? std::to_string(fs::file_size(root + "/" + name)) : sizeOverride;
        plus += version + "=" + size + "/" + base + "/files/" + name + "\r\n";
        // A digest is optional for each patch, so a list may hold patches with and without one.
        if (digest)
            sha += version + "=" + (digestOverride.empty() ? Sha256OfFile(root + "/" + name) : digestOverride) + "\r\n";
    }
    // Writes the whole list anew from what has been gathered. Patches add up over several calls; a
    // test that wants a fresh list clears plus, and sha where digests were used.
    void Write() { WriteFile(root + "/version.txt", "[version+]\r\n" + plus + "[sha256]\r\n" + sha); }
    std::string root, base, plus, sha;
};

// Runs the real engine against a local nginx. Each test publishes patches, calls Run, and looks at
// the files, the recorded version and the failure texts. The engine is the same for all Run calls
// of one test, so state left over from a failed run would show in the next.
class UpdaterEngineRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(nginx.Running());
        published.base = "http://127.0.0.1:" + std::to_string(nginx.Port());
        // Tells the updater code that it lives in the sandbox and not beside the test program. The
        // setting outlasts the fixture, so TearDown replaces it.
        SetModuleFolder(box.install);
        Reset();
        engine.SetStartRetrySeconds(0);
        engine.Downloader().SetStallLimit(5);
    }
    // The installation at 1.0.0.5 with the updater's own files.
    void Reset() {
        std::error_code error; // the installation may be a mount point, which itself stays
        fs::remove_all(box.install, error);
        fs::create_directories(box.install);
        ProfileWriteString(box.install + "/Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
        ProfileWriteString(box.install + "/MUpdate.ini", "FTPConfig", "CurrentVersion", "1.0");
        // These short texts identify the files: later tests read them back to see that no patch
        // has replaced the updater or its stub.
        WriteFile(box.install + "/swapstub", "stub");
        WriteFile(box.install + "/update", "updater");
        WriteFile(box.install + "/old.dat", "old");
        // Two levels deep, so removing "retired" only works if the removal goes down through the
        // folders.
        WriteFile(box.install + "/retired/inner/x.dat", "x");
    }
    // A fresh engine over the installation, as the next start of the updater has it; with version.txt in place.
    std::unique_ptr<UpdateManager> NextRun() {
        // GetUpdateInfo is also the step that settles what an interrupted run left behind. The
        // test with random kills calls NextRun for that effect alone and drops the engine it
        // returns.
        fs::copy_file(server.Path() + "/version.txt", box.install + "/version.txt",
                      fs::copy_options::overwrite_existing);
        auto next = std::make_unique<UpdateManager>();
        next->SetStartRetrySeconds(0);
        next->Downloader().SetStallLimit(5);
        EXPECT_EQ(next->GetUpdateInfo(box.install + "/Update.ini", nullptr), 1);
        return next;
    }
    void TearDown() override { SetModuleFolder(""); }
    // "version.txt" as the wizard leaves it: fetched beside the updater.
    int Run() {
        // Overwrites the list of an earlier run, as a test may publish and run several times. The
        // result is -1 when the update information cannot be read, and otherwise what
        // DownloadAllPatches returns, so the two kinds of failure stay apart.
        fs::copy_file(server.Path() + "/version.txt", box.install + "/version.txt",
                      fs::copy_options::overwrite_existing);
        if (!engine.GetUpdateInfo(box.install + "/Update.ini", &recorder)) return -1;
        return engine.DownloadAllPatches();
    }
    std::string Installed() { return ProfileGetString(box.install + "/Update.ini", "FTPConfig", "CurrentVersion"); }

    // The order of the members matters: nginx and published are built from the path of server, and
    // destruction runs backwards, so nginx stops before its folder is deleted.
    Sandbox box;
    TempDir server;
    Nginx nginx{server.Path()};
    Published published{server.Path()};
    UpdateManager engine;
    Recorder recorder;
};

} // namespace

TEST_F(UpdaterEngineRun, TwoPatchesWithRemovals) {
    // The removal list mixes valid names with ones that must be passed over: the updater's own
    // files, and "../outside.txt" and "..", which lead out of the installation. They do not stop
    // the patch, and "old.dat" and "retired" still go.
    published.Patch("1.0.0.6", {{"data/a.dat", "a6"},
                                {"Patch.ini", "[DeleteFiles]\r\nf1=old.dat\r\nf2=Update.ini\r\n"
                                              "f3=SWAPSTUB.DLL\r\nf4=../outside.txt\r\n"
                                              "[DeleteDirectorys]\r\nd1=retired\r\nd2=..\r\n"}});
    // The second patch replaces data/a.dat of the first, so the final "a7" shows that the patches
    // were applied in ascending order. It also carries a digest, while the first goes without.
    published.Patch("1.0.0.7", {{"data/a.dat", "a7"}, {"data/b.dat", PatternBytes(300000, 2)}}, "", true);
    published.Write();
    const std::string outside = box.OutsideState();
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Installed(), "1.0.0.7");
    EXPECT_EQ(ReadFile(box.install + "/data/a.dat"), "a7");
    EXPECT_EQ(ReadFile(box.install + "/data/b.dat"), PatternBytes(300000, 2));
    EXPECT_FALSE(FileExists(box.install + "/old.dat"));
    EXPECT_FALSE(FileExists(box.install + "/retired"));
    EXPECT_TRUE(FileExists(box.install + "/swapstub")); // never removed by a patch
    EXPECT_TRUE(FileExists(box.install + "/Update.ini"));
    EXPECT_FALSE(FileExists(box.install + "/bin.zip"));
    EXPECT_FALSE(FileExists(box.install + "/Patch.ini")); // applied once
    EXPECT_EQ(box.OutsideState(), outside);
    EXPECT_EQ(recorder.events, "version 1.0.0.6;start 1.0.0.6;done " + std::to_string(engine.PatchSize(0)) +
                                   ";version 1.0.0.7;start 1.0.0.7;done " + std::to_string(engine.PatchSize(1)) + ";");
}

TEST_F(UpdaterEngineRun, AFailedPatchStopsTheRunAtTheLastAppliedVersion) {
    struct Case {
        const char* what;
        std::function<void(Published&)> second;
        const char* key = "DOWN_FTP_ERROR";
    };
    // The last three cases write their line straight into the list, without an archive, so that
    // the server's answer decides. In "/error?.zip" the path ends at the question mark, while the
    // address as a whole still ends in ".zip". The 64 letters "a" have the right form for a
    // SHA-256 digest, so it is the comparison that fails.
    const Case cases[] = {
        {"zip slip",
         [](Published& p) {
             p.Patch("1.0.0.7", {{"data/a.dat", "bad"}, {"../../escape.txt", "x"}});
         },
         "PATCH_REFUSED"},
        {"wrong size",
         [](Published& p) {
             p.Patch("1.0.0.7", {{"data/a.dat", "bad"}}, "999");
         }},
        {"wrong digest",
         [](Published& p) {
             p.Patch("1.0.0.7", {{"data/a.dat", "bad"}}, "", true, std::string(64, 'a'));
         }},
        {"not found", [](Published& p) { p.plus += "1.0.0.7=10/" + p.base + "/files/missing.zip\r\n"; }},
        {"server error", [](Published& p) { p.plus += "1.0.0.7=10/" + p.base + "/error?.zip\r\n"; }},
        {"redirect loop", [](Published& p) { p.plus += "1.0.0.7=10/" + p.base + "/loop?.zip\r\n"; }},
    };
    for (const Case& c : cases) {
        // The case before left the installation at 1.0.0.6. Setting the version back makes the
        // first patch due again.
        ProfileWriteString(box.install + "/Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
        published.plus.clear();
        published.sha.clear();
        published.Patch("1.0.0.6", {{"data/a.dat", "a6"}});
        c.second(published);
        published.Patch("1.0.0.8", {{"data/a.dat", "a8"}});
        published.Write();
        const std::string outside = box.OutsideState();
        EXPECT_EQ(Run(), 0) << c.what;
        EXPECT_EQ(engine.FailureKey(), c.key) << c.what;
        // rfind with position 0 only matches at the very start, so the detail has to begin with
        // the version that failed.
        EXPECT_EQ(engine.FailureDetail().rfind("patch 1.0.0.7: ", 0), 0u) << c.what << ": " << engine.FailureDetail();
        EXPECT_EQ(Installed(), "1.0.0.6") << c.what;
        // "a6" rules out both "bad" from the refused patch and "a8" from the one after it.
        EXPECT_EQ(ReadFile(box.install + "/data/a.dat"), "a6") << c.what;
        EXPECT_EQ(box.OutsideState(), outside) << c.what;
        EXPECT_FALSE(FileExists(box.install + "/bin.zip")) << c.what;
    }
}

// The removals of a refused archive must not be carried out, neither at once nor together with the
// next patch, which the same engine applies afterwards.
TEST_F(UpdaterEngineRun, ARefusedPatchLeavesNoRemovalsForTheNextOne) {
    WriteFile(box.install + "/data/keep.dat", "keep");
    const std::string before = Listing(box.install);
    // Names that pass a first look but cannot be placed as they stand.
    for (const char* bad : {"data/.", ".update-staging/a.dat", "data/a\x01.dat"}) {
        published.plus.clear();
        published.Patch("1.0.0.6", {{"data/a.dat", "a6"},
                                    {"Patch.ini", "[DeleteFiles]\r\nf=old.dat\r\n[DeleteDirectorys]\r\nd=data\r\n"},
                                    {bad, "x"}});
        published.Write();
        EXPECT_EQ(Run(), 0) << bad;
        EXPECT_EQ(Installed(), "1.0.0.5") << bad;
        EXPECT_EQ(Listing(box.install), before) << bad;
    }
    // The good patch has no Patch.ini. If the engine still held the refused list, old.dat and the
    // folder "data" with keep.dat would now disappear.
    published.plus.clear();
    published.Patch("1.0.0.6", {{"data/a.dat", "a6"}});
    published.Write();
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Installed(), "1.0.0.6");
    EXPECT_EQ(ReadFile(box.install + "/data/a.dat"), "a6");
    EXPECT_EQ(ReadFile(box.install + "/data/keep.dat"), "keep");
    EXPECT_EQ(ReadFile(box.install + "/old.dat"), "old");
}

TEST_F(UpdaterEngineRun, EachPatchRecordsItsOwnVersionOrIsNotPlaced) {
    published.Patch("1.0.0.6", {{"data/a.dat", "a6"}});
    published.Patch("1.0.0.7", {{"data/a.dat", "a7"}, {"../escape.txt", "x"}});
    published.Write();
    // The first patch stands with its own version, although the second is refused.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Installed(), "1.0.0.6");
    EXPECT_EQ(ReadFile(box.install + "/data/a.dat"), "a6");
    EXPECT_NE(engine.FailureText().find("../escape.txt"), std::string::npos) << engine.FailureText();

    // A record that cannot be written (it goes through "Update.ini.tmp"; a folder of that name makes every write
    // fail) is found before anything is fetched or placed.
    ProfileWriteString(box.install + "/Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
    published.plus.clear();
    published.Patch("1.0.0.6", {{"data/a.dat", "a6"}});
    published.Patch("1.0.0.7", {{"data/a.dat", "a7"}});
    published.Write();
    // Takes away what the first part of the test placed, so that a file under "data" in the later
    // comparisons could only come from a new run.
    fs::remove_all(box.install + "/data");
    // Run copies this same list into place by itself. Doing so before the snapshot keeps that copy
    // from showing up as a difference.
    fs::copy_file(server.Path() + "/version.txt", box.install + "/version.txt", fs::copy_options::overwrite_existing);
    // The unfiltered listing of the whole sandbox, with the list and the resume record, so that
    // even the trace of a started download would be seen.
    const std::string before = TreeListing(box.sandbox.Path());
    fs::create_directories(box.install + "/Update.ini.tmp");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(engine.FailureKey(), "WRITE_VERSION_FILE_ERROR");
    EXPECT_NE(engine.FailureText().find(box.install + "/Update.ini"), std::string::npos) << engine.FailureText();
    fs::remove(box.install + "/Update.ini.tmp");
    EXPECT_EQ(TreeListing(box.sandbox.Path()), before);

    // After a restart, the patch that the run before applied is due again: the chain stops at once.
    engine.SetAppliedBeforeRestart("1.0.0.6");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(engine.FailureKey(), "WRITE_VERSION_ERROR");
    EXPECT_EQ(TreeListing(box.sandbox.Path()), before);
    engine.SetAppliedBeforeRestart("1.0.0.4");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Installed(), "1.0.0.7");
    EXPECT_EQ(ReadFile(box.install + "/data/a.dat"), "a7");
}

// The engine has to treat a patch without files like any other: the version moves on, and the same
// patch is not offered again.
TEST_F(UpdaterEngineRun, AnEmptyArchiveIsAppliedAndRecorded) {
    const std::string before = Listing(box.install);
    published.Patch("1.0.0.6", {});
    published.Write();
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Installed(), "1.0.0.6");
    // Only the record changed.
    ProfileWriteString(box.install + "/Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
    EXPECT_EQ(Listing(box.install), before);
}

namespace {

// A server that ignores ranges: every request for /files/<name> gets the whole file with 200.
MisbehavingServer::Script WholeFiles(const std::string& root) {
    // The script owns a copy of root, as it may be called after WholeFiles has returned.
    return [root](const std::string& request, int) {
        // 7 is the length of "/files/". If the text is missing, find returns npos and adding 7
        // wraps to 6, which is why "start < 7" below means "not found". The name ends at the space
        // before the protocol version.
        size_t start = request.find("/files/") + 7, end = request.find(' ', start);
        std::string name = request.substr(start, end - start);
        if (start < 7 || !FileExists(root + "/" + name))
            return MisbehavingServer::Reply{{{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", 0}}, false};
        std::string body = ReadFile(root + "/" + name);
        return MisbehavingServer::Reply{
            {{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, 0}}, false};
    };
}

} // namespace

// Plants a link, or a forged journal, at each place the updater reads or writes, and checks that
// nothing outside changes. Links on the updater's own working files stop the run with one key, and
// a patch that would be placed through a linked folder is refused. Removals that lead through a
// link are passed over and the patch succeeds.
TEST_F(UpdaterEngineRun, LinksInTheInstallationLeadNowhere) {
    const std::string outside = box.sandbox / "outside";
    // Makes the parent folders first, so a link for the journal sits in a real staging folder.
    auto link = [](const std::string& target, const std::string& at) {
        fs::create_directories(fs::path(at).parent_path());
        fs::create_symlink(target, at);
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& install)> plant;
        std::vector<ZipItem> patch;
        const char* key; // empty: the run succeeds
    };
    const std::vector<ZipItem> plain = {{"data/a.dat", "a6"}};
    const std::vector<Case> cases = {
        {"the staging folder", [&](const std::string& i) { link(outside + "/folder", i + "/.update-staging"); }, plain,
         "LINK_IN_GAME_FOLDER"},
        {"the journal", [&](const std::string& i) { link(outside + "/victim.txt", i + "/.update-staging/journal"); },
         plain, "LINK_IN_GAME_FOLDER"},
        {"the version record",
         [&](const std::string& i) {
             // The record is moved, not just covered, so the link leads to a complete and readable
             // record. Following it would work, and only the check for links can stop the run.
             fs::rename(i + "/Update.ini", outside + "/record.ini");
             link(outside + "/record.ini", i + "/Update.ini");
         },
         plain, "LINK_IN_GAME_FOLDER"},
        {"the record's temporary file",
         [&](const std::string& i) { link(outside + "/victim.txt", i + "/Update.ini.tmp"); }, plain,
         "LINK_IN_GAME_FOLDER"},
        {"the resume record", [&](const std::string& i) { link(outside + "/victim.txt", i + "/break.cfg"); }, plain,
         "LINK_IN_GAME_FOLDER"},
        {"the download", [&](const std::string& i) { link(outside + "/victim.txt", i + "/bin.zip"); }, plain,
         "LINK_IN_GAME_FOLDER"},
        {"the local record", [&](const std::string& i) { link(outside + "/victim.txt", i + "/local.cfg"); }, plain,
         "LINK_IN_GAME_FOLDER"},
        {"a linked folder leading to the updater's files",
         [&](const std::string& i) { link(i, i + "/lnk"); },
         {{"data/a.dat", "a6"}, {"lnk/swapstub", "evil"}, {"LNK/Update.ini", "[FTPConfig]\r\nCurrentVersion=9\r\n"}},
         "PATCH_REFUSED"},
        {"a linked folder leading out", [&](const std::string& i) { link(outside + "/folder", i + "/data"); }, plain,
         "PATCH_REFUSED"},
        {"removals through linked folders",
         [&](const std::string& i) {
             // "lnk" leads back to the installation, so "lnk/swapstub" is the protected stub under
             // a name that a comparison of names lets through. "ext" is named for removal itself:
             // the link goes, while the folder it points to keeps its file.
             link(i, i + "/lnk");
             link(outside + "/folder", i + "/ext");
         },
         {{"data/a.dat", "a6"},
          {"Patch.ini", "[DeleteFiles]\r\na=lnk/swapstub\r\nb=lnk/Update.ini\r\nc=ext/kept.txt\r\nd=LNK/update\r\n"
                        "[DeleteDirectorys]\r\na=ext\r\nb=lnk/retired\r\n"}},
         ""},
        {"a journal naming paths outside",
         [&](const std::string& i) {
             link(outside + "/folder", i + "/via");
             WriteFile(i + "/.update-staging/aside/0", "evil");
             WriteFile(i + "/.update-staging/journal",
                       "V 9.9.9.9\nP ../outside.txt\nF ../outside\nA 0 ../outside.txt\nP via/kept.txt\n"
                       "A 0 via/kept.txt\nP " +
                           outside + "/victim.txt\nA 0 via/../../outside.txt\nP .update-staging\n");
         },
         plain, ""},
    };
    // Every case runs against both servers, because a server that answers a range request with the
    // whole file leads the download along another path than nginx does.
    MisbehavingServer rangeless(WholeFiles(server.Path()));
    const std::string servers[] = {published.base, rangeless.Url("")};
    for (const std::string& base : servers) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " (" + base + ")";
            Reset();
            fs::remove_all(outside);
            WriteFile(outside + "/victim.txt", "victim");
            WriteFile(outside + "/folder/kept.txt", "kept");
            // Set before Patch, which puts the address into the list.
            published.base = base;
            published.plus.clear();
            published.Patch("1.0.0.6", c.patch);
            published.Write();
            fs::copy_file(server.Path() + "/version.txt", box.install + "/version.txt");
            // The links come after Reset and after the list is copied, so that neither of these
            // steps writes through them.
            c.plant(box.install);
            // The resume record of a download that completed is the one change a refused patch may leave.
            const std::string installed = Listing(box.install), outsideBefore = TreeListing(outside);
            const int result = Run();
            EXPECT_EQ(TreeListing(outside), outsideBefore) << what;
            EXPECT_EQ(ReadFile(box.sandbox / "outside.txt"), "untouched") << what;
            EXPECT_EQ(ReadFile(box.install + "/swapstub"), "stub") << what;
            EXPECT_EQ(ReadFile(box.install + "/update"), "updater") << what;
            if (*c.key) {
                EXPECT_EQ(result, 0) << what;
                EXPECT_EQ(engine.FailureKey(), c.key) << what << ": " << engine.FailureDetail();
                EXPECT_EQ(Listing(box.install), installed) << what;
                // A "%s" left in the text would mean that the name of the file was never filled
                // into the message.
                EXPECT_EQ(engine.FailureText().find("%s"), std::string::npos) << what;
            } else {
                EXPECT_EQ(result, 1) << what << ": " << engine.FailureDetail();
                EXPECT_EQ(Installed(), "1.0.0.6") << what;
                EXPECT_EQ(ReadFile(box.install + "/data/a.dat"), "a6") << what;
                EXPECT_FALSE(FileExists(box.install + "/ext")) << what; // a named link goes, as a link
                EXPECT_TRUE(FileExists(box.install + "/retired/inner/x.dat")) << what;
                EXPECT_FALSE(FileExists(box.install + "/.update-staging")) << what;
            }
        }
    }
}

// Adds real kills at arbitrary moments to the stepwise test above, with downloads included. Three
// states are valid, one for each version. They are recorded from undisturbed runs first, and each
// killed run has to end in one of them after the next start.
TEST_F(UpdaterEngineRun, KilledAtRandomMomentsEachRunEndsAtAPatchBoundary) {
    // Two patches of many files, the second replacing the first's and removing, so that kills meet the placing as
    // well as the downloads.
    std::vector<ZipItem> six = {{"Patch.ini", "[DeleteFiles]\r\nf=old.dat\r\n"}},
                         seven = {{"Patch.ini", "[DeleteDirectorys]\r\nd=retired\r\n"}};
    // The seeds i, 100 + i and 200 + i give every file its own content. The second patch rewrites
    // the 40 files of the first, so a mixture of the two versions matches none of the recorded
    // states.
    for (uint32_t i = 0; i < 40; ++i) {
        six.push_back({"data/six/" + std::to_string(i) + ".dat", PatternBytes(3000, i)});
        seven.push_back({"data/six/" + std::to_string(i) + ".dat", PatternBytes(3000, 100 + i)});
        seven.push_back({"data/seven/" + std::to_string(i) + ".dat", PatternBytes(2000, 200 + i)});
    }
    TempDir pristine;
    fs::copy(box.install, pristine.Path(), fs::copy_options::recursive);
    auto restore = [&] {
        fs::remove_all(box.install);
        fs::copy(pristine.Path(), box.install, fs::copy_options::recursive);
    };
    // The states a run may leave, and the version each must record.
    const std::string versions[] = {"1.0.0.5", "1.0.0.6", "1.0.0.7"};
    std::string states[3];
    states[0] = InstalledFiles(box.install);
    published.Patch("1.0.0.6", six);
    published.Write();
    ASSERT_EQ(Run(), 1);
    states[1] = InstalledFiles(box.install);
    // Adds to the list, which still holds 1.0.0.6. After restore, the timed run below therefore
    // goes through both patches, just as the killed runs will.
    published.Patch("1.0.0.7", seven);
    published.Write();
    restore();
    auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(Run(), 1);
    const auto whole = std::chrono::steady_clock::now() - began;
    states[2] = InstalledFiles(box.install);

    // The environment can ask for more rounds or fewer; without it there are 100.
    const char* roundsText = std::getenv("SUNHOLLOW_KILL_ROUNDS");
    const int rounds = roundsText ? std::atoi(roundsText) : 100;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // The moments reach to 6/5 of the measured time: if a whole run takes 500 ms, kills fall
    // between 0 and 600 ms. Slower runs are still hit near their end, and some finish before the
    // kill.
    std::uniform_int_distribution<int64_t> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 6 / 5);
    int seen[3] = {};
    for (int round = 0; round < rounds; ++round) {
        restore();
        const int64_t after = moment(random);
        const std::string what = "round " + std::to_string(round) + ", killed after " + std::to_string(after) +
                                 " us (seed " + std::to_string(seed) + ")";
        pid_t child = fork();
        // The child works on its own copy of the engine and the same files on disk. _exit keeps it
        // from destroying the fixture, which would take away the server and the folders under the
        // parent.
        if (child == 0) _exit(Run() == 1 ? 0 : 1);
        std::this_thread::sleep_for(std::chrono::microseconds(after));
        // Harmless if the child has already finished: until waitpid collects it, its process id is
        // not given to another process.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        // The next start finishes what the kill left: the files of a patch boundary, and that patch's version.
        NextRun();
        const std::string files = InstalledFiles(box.install);
        int state = -1;
        // A state of -1 remains when the files match none of the three, that is, when a patch is
        // left half applied.
        for (int k = 0; k < 3; ++k)
            if (files == states[k]) state = k;
        ASSERT_GE(state, 0) << what << "\n" << files;
        ++seen[state];
        // The files alone are not enough: a version that is too old would apply the patch again,
        // and one that is too new would skip it.
        EXPECT_EQ(Installed(), versions[state]) << what;
        EXPECT_FALSE(FileExists(box.install + "/.update-staging")) << what;

        // And a normal run brings it to the last patch.
        auto next = NextRun();
        ASSERT_EQ(next->DownloadAllPatches(), 1) << what << ": " << next->FailureDetail();
        EXPECT_EQ(InstalledFiles(box.install), states[2]) << what;
        EXPECT_EQ(Installed(), "1.0.0.7") << what;
    }
    // Only printed, not checked, as chance decides how the kills spread over the three states.
    std::printf("kills that left 1.0.0.5: %d, 1.0.0.6: %d, 1.0.0.7: %d\n", seen[0], seen[1], seen[2]);
}

TEST_F(UpdaterEngineRun, AFullDiskIsNamed) {
    // A small file system of its own for the installation; without the right to mount one there is nothing to see.
    if (mount("tmpfs", box.install.c_str(), "tmpfs", 0, "size=96k") != 0) GTEST_SKIP() << "cannot mount a tmpfs";
    // Its destructor also runs when an assertion leaves the test early. The detaching unmount
    // works even while files are still open there, and it comes before the fixture deletes the
    // sandbox.
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{box.install};
    Reset();
    struct Case {
        const char* what;
        std::vector<ZipItem> patch;
    };
    // The file system holds 96 KiB, 98304 bytes. The first archive stores 300000 bytes
    // uncompressed, so the download itself does not fit. The second shrinks 1 MiB of zeros to a
    // small archive that arrives complete and only runs out of space while unpacking.
    const Case cases[] = {
        {"the download", {{"big.bin", PatternBytes(300000, 4), 0644, false, true}}},
        {"the unpacking", {{"zeros.bin", std::string(1 << 20, '\0')}}},
    };
    for (const Case& c : cases) {
        // The mount hides the files that SetUp wrote, and the first case may have filled the disk,
        // so each case lays out the installation again.
        Reset();
        published.plus.clear();
        published.Patch("1.0.0.6", c.patch);
        published.Write();
        EXPECT_EQ(Run(), 0) << c.what;
        EXPECT_EQ(engine.FailureKey(), "DISK_FULL") << c.what << ": " << engine.FailureDetail();
        EXPECT_NE(engine.FailureText().find("disk is full"), std::string::npos) << c.what;
        EXPECT_NE(engine.FailureText().find(box.install), std::string::npos) << engine.FailureText();
        EXPECT_EQ(Installed(), "1.0.0.5") << c.what;
        // The old file and the old version are both still there: running out of space must leave
        // the installation as it was.
        EXPECT_EQ(ReadFile(box.install + "/old.dat"), "old") << c.what;
        EXPECT_FALSE(FileExists(box.install + "/.update-staging")) << c.what;
    }
}
