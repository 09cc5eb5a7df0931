// swapstub replacing the updater, and the whole run of the program update: patches from nginx, the hand-over to
// swapstub, and the restarted updater.
#include "TestSupport.h"

#include "platform/files/FileResolver.h"
#include "platform/process/Process.h"
#include "updater/IniFile.h"
#include "updater/StatusText.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace updatertest;
namespace fs = std::filesystem;
namespace pp = platform::process;

namespace {

// Follows a program update from the patch to the restarted program, using the built binaries in
// temporary folders. A patch delivers the new updater inside the kTransfer folder; swapstub waits
// for the old process or ends it, puts the delivered file in its place, removes the folder and
// starts the result. Small shell scripts take the part of the new updater and of the client and
// write a file when they run. The tests poll for those files, because the restart goes on after
// the process they waited for has ended.
const char* kTransfer = "A984E80F_A796_457F_A0A5_271637C3ED63";
// $* joins the arguments with blanks, so a start without any leaves "restarted " with its blank.
// The file name is relative, so finding it in the installation also shows which folder the program
// was started in.
const char* kNewUpdater = "#!/bin/sh\necho \"restarted $*\" > restarted.txt\n";

std::string Built(const char* program) {
    // Joined without a separator, so ProgramFolder has to end in one.
    return platform::files::ProgramFolder() + program;
}

// Looks every 20 ms, so 5000 ms means 250 tries. An empty file counts as not yet there, because
// the shell creates the file before echo fills it.
bool WaitForFile(const std::string& path, int ms) {
    for (int i = 0; i < ms / 20; ++i) {
        if (FileExists(path) && !ReadFile(path).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class UpdaterSwapStub : public ::testing::Test {
protected:
    void SetUp() override {
        // Spawned programs inherit the environment, which is how the setting reaches swapstub.
        setenv("SUNHOLLOW_SWAPSTUB_DELAY_MS", "50", 1);
        fs::copy_file(Built("swapstub"), dir / "swapstub");
        fs::copy_file("/bin/sleep", dir / "update"); // an updater that runs as long as it is told
        WriteFile(dir / kTransfer + "/update", kNewUpdater);
    }
    pp::Pid Start(const std::string& program, std::vector<std::string> args) {
        return pp::Spawn(program, args, dir.Path());
    }
    TempDir dir;
};

} // namespace

TEST_F(UpdaterSwapStub, WaitsForTheUpdaterReplacesItAndRestartsIt) {
    // This updater ends by itself after one second, so the stub has only to wait for it.
    pp::Pid updater = Start(dir / "update", {"1"});
    ASSERT_NE(updater, pp::kNoProcess);
    pp::Pid stub = Start(dir / "swapstub", {std::to_string(updater)});
    ASSERT_TRUE(pp::WaitForExit(stub, 20000));
    EXPECT_EQ(pp::ExitCodeOf(stub), 0);
    EXPECT_FALSE(pp::IsRunning(updater));
    EXPECT_EQ(ReadFile(dir / "update"), kNewUpdater);
    EXPECT_FALSE(FileExists(dir / kTransfer));
    ASSERT_TRUE(WaitForFile(dir / "restarted.txt", 5000));
    EXPECT_EQ(ReadFile(dir / "restarted.txt"), "restarted \n"); // started without arguments
}

TEST_F(UpdaterSwapStub, EndsAnUpdaterThatDoesNotEndByItself) {
    // 300 ms against a sleep of 60 seconds makes the stub run out of patience. The variable is
    // taken back below so that later tests wait the normal time.
    setenv("SUNHOLLOW_SWAPSTUB_WAIT_MS", "300", 1);
    pp::Pid updater = Start(dir / "update", {"60"});
    ASSERT_NE(updater, pp::kNoProcess);
    // What follows the id is the restarted updater's command line.
    pp::Pid stub = Start(dir / "swapstub", {std::to_string(updater), "-ip", "10.0.0.5", "-after", "1.0.0.7"});
    ASSERT_TRUE(pp::WaitForExit(stub, 20000));
    unsetenv("SUNHOLLOW_SWAPSTUB_WAIT_MS");
    // The updater is a child of the test, so it is waited for here before its exit code is asked
    // for.
    EXPECT_TRUE(pp::WaitForExit(updater, 1000));
    EXPECT_EQ(pp::ExitCodeOf(updater), -1); // ended by a signal
    EXPECT_EQ(ReadFile(dir / "update"), kNewUpdater);
    ASSERT_TRUE(WaitForFile(dir / "restarted.txt", 5000));
    // The process id is used up by the stub; everything after it arrives in the same order.
    EXPECT_EQ(ReadFile(dir / "restarted.txt"), "restarted -ip 10.0.0.5 -after 1.0.0.7\n");
}

TEST_F(UpdaterSwapStub, LeavesOtherProcessesAloneAndMinusOneDoesNotRestart) {
    // The same program under another name: its executable path differs from that of update, so the
    // stub must leave it running, yet still replace and restart.
    fs::copy_file("/bin/sleep", dir / "other");
    pp::Pid other = Start(dir / "other", {"30"});
    ASSERT_NE(other, pp::kNoProcess);
    pp::Pid stub = Start(dir / "swapstub", {std::to_string(other)});
    ASSERT_TRUE(pp::WaitForExit(stub, 20000));
    EXPECT_TRUE(pp::IsRunning(other)); // the id is not the updater's: never ended
    pp::Terminate(other);
    pp::WaitForExit(other, 5000);
    ASSERT_TRUE(WaitForFile(dir / "restarted.txt", 5000));
    // Removed only after it has been written, so that a late write from this restart cannot be
    // taken for one caused by the run with -1.
    fs::remove(dir / "restarted.txt");

    // The run before used up the delivered folder, so it is filled again.
    WriteFile(dir / kTransfer + "/update", kNewUpdater);
    stub = Start(dir / "swapstub", {"-1"});
    ASSERT_TRUE(pp::WaitForExit(stub, 20000));
    EXPECT_FALSE(FileExists(dir / kTransfer));
    // An absence cannot be polled for; the pause gives an unwanted restart time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(FileExists(dir / "restarted.txt"));

    // Nothing delivered: the old program stays, the updater is started all the same.
    fs::copy_file("/bin/true", dir / "update", fs::copy_options::overwrite_existing);
    stub = Start(dir / "swapstub", {});
    ASSERT_TRUE(pp::WaitForExit(stub, 20000));
    EXPECT_EQ(ReadFile(dir / "update"), ReadFile("/bin/true"));
}

TEST(UpdaterProgram, PatchesThenHandsOverToSwapStub) {
    setenv("SUNHOLLOW_SWAPSTUB_DELAY_MS", "50", 1);
    TempDir install, server;
    Nginx nginx(server.Path());
    ASSERT_TRUE(nginx.Running());
    fs::copy_file(Built("update"), install / "update");
    fs::copy_file(Built("swapstub"), install / "swapstub");
    ProfileWriteString(install / "Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
    // The list itself is fetched through a redirect with a cookie. As no -url is given below, its
    // address comes from this entry.
    ProfileWriteString(install / "Update.ini", "Updater", "VersionListUrl", nginx.Url("/moved/version.txt"));
    ProfileWriteString(install / "MUpdate.ini", "FTPConfig", "CurrentVersion", "1.0");

    std::string list = "[version+]\r\n";
    // Adds one line to the list in the form version=size/address, so the archive must be written
    // before its size is read. A failed ASSERT leaves only this lambda, not the test.
    auto publish = [&](const char* version, std::vector<ZipItem> items) {
        std::string name = std::string("p") + version + ".zip";
        ASSERT_TRUE(WriteZip(server / name, items));
        list += std::string(version) + "=" + std::to_string(fs::file_size(server / name)) + "/" +
                nginx.Url("/files/" + name) + "\r\n";
    };
    publish("1.0.0.6", {{"media/a.dat", "six"}});
    // Both patches write media/a.dat, so "seven" at the end shows that they were applied in
    // ascending order. This one also delivers the new updater, with mode 0755 so that it can be
    // run.
    publish("1.0.0.7", {{"media/a.dat", "seven"}, {std::string(kTransfer) + "/update", kNewUpdater, 0755}});
    WriteFile(server / "version.txt", list);

    pp::Pid run = pp::Spawn(install / "update", {"-quiet"}, install.Path());
    ASSERT_TRUE(pp::WaitForExit(run, 60000));
    // This is the exit code of the first process alone; swapstub and the restart may still be at
    // work, hence the wait for restarted.txt.
    EXPECT_EQ(pp::ExitCodeOf(run), 0);
    EXPECT_EQ(ProfileGetString(install / "Update.ini", "FTPConfig", "CurrentVersion"), "1.0.0.7");
    EXPECT_EQ(ReadFile(install / "media/a.dat"), "seven");
    ASSERT_TRUE(WaitForFile(install / "restarted.txt", 20000));
    EXPECT_EQ(ReadFile(install / "update"), kNewUpdater);
    EXPECT_FALSE(FileExists(install / kTransfer));
}

namespace {

// Runs update of folder with arguments, from the current folder cwd (by default folder itself); its exit code,
// standard error in *errors.
int RunUpdate(const std::string& folder, const std::vector<std::string>& args, std::string* errors,
              std::string cwd = "") {
    if (cwd.empty()) cwd = folder;
    // The program's path becomes $0 and its arguments "$@", so none of them is split. exec puts
    // update in the shell's place, which makes the process id and exit code its own.
    std::vector<std::string> all = {"-c", "exec \"$0\" \"$@\" 2> errors.txt", folder + "/update"};
    all.insert(all.end(), args.begin(), args.end());
    pp::Pid pid = pp::Spawn("/bin/sh", all, cwd);
    // -1 stands for a run that did not end within a minute, in which case *errors is left as it
    // was; it is also what a run ended by a signal gives.
    if (!pp::WaitForExit(pid, 60000)) return -1;
    if (errors) *errors = ReadFile(cwd + "/errors.txt");
    return pp::ExitCodeOf(pid);
}

} // namespace

TEST(UpdaterProgram, UpToDateStartsTheClientAndKeepsTheRecord) {
    TempDir install, server;
    Nginx nginx(server.Path());
    ASSERT_TRUE(nginx.Running());
    // The newest version listed is the installed one, so the patch must not be fetched; its
    // address has port 1, where a download would fail.
    WriteFile(server / "version.txt", "[version+]\r\n1.0.0.5=10/http://127.0.0.1:1/old.zip\r\n");
    fs::copy_file(Built("update"), install / "update");
    ProfileWriteString(install / "Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
    const std::string url = nginx.Url("/files/version.txt");

    // No client program: the failed start is reported, not silent.
    std::string errors;
    EXPECT_EQ(RunUpdate(install.Path(), {"-url", url, "-ip", "10.0.0.5", "-port", "10002"}, &errors), 5);
    EXPECT_NE(errors.find("could not be started"), std::string::npos) << errors;

    WriteFile(install / "main", "#!/bin/sh\necho \"$(pwd) $*\" > launched.txt\n");
    fs::permissions(install / "main", fs::perms::owner_all);
    // Removed so that the record examined below comes from the second run.
    fs::remove(install / "local.cfg");
    EXPECT_EQ(RunUpdate(install.Path(), {"-url", url, "-ip", "10.0.0.5", "-port", "10002", "-quiet"}, &errors), 0)
        << errors;
    ASSERT_TRUE(WaitForFile(install / "launched.txt", 10000));
    // The client runs in the installation folder and gets only -ip and -port; -url and -quiet stay
    // with the updater.
    EXPECT_EQ(ReadFile(install / "launched.txt"),
              fs::canonical(install.Path()).string() + " -ip 10.0.0.5 -port 10002\n");
    std::string record = ReadFile(install / "local.cfg");
    ASSERT_EQ(record.size(), 192u);
    EXPECT_EQ(record.substr(0, 14), "KORVATH SYSTEM");

    // Started from another folder, the record is still read and written beside the program.
    TempDir elsewhere;
    // One changed byte shows whether the record was really read: writing a fresh one would lose
    // the 7, and the comparison at the end covers all 192 bytes.
    record[76] = 7; // the first recent server id
    WriteFile(install / "local.cfg", record);
    fs::remove(install / "launched.txt");
    EXPECT_EQ(RunUpdate(install.Path(), {"-url", url, "-ip", "10.0.0.5", "-port", "10002", "-quiet"}, &errors,
                        elsewhere.Path()),
              0)
        << errors;
    ASSERT_TRUE(WaitForFile(install / "launched.txt", 10000));
    EXPECT_FALSE(FileExists(elsewhere / "local.cfg"));
    EXPECT_EQ(ReadFile(install / "local.cfg"), record);
}

TEST(UpdaterProgram, RefusesASecondCopyFromTheSameFolderOnly) {
    // A version list that takes its time keeps the first copy running.
    ScriptedServer slow([](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return std::string();
    });
    TempDir first, other;
    fs::copy_file(Built("update"), first / "update");
    fs::copy_file(Built("update"), other / "update");
    pp::Pid running = pp::Spawn(first / "update", {"-quiet", "-url", slow.Url("/version.txt")}, first.Path());
    ASSERT_NE(running, pp::kNoProcess);
    // Past its own check once it asks for the version list (two copies starting at the same instant both refuse).
    for (int i = 0; i < 500 && slow.Requests() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    std::string errors;
    // If the first copy had already ended, the refusal below would prove nothing.
    ASSERT_TRUE(pp::IsRunning(running));
    EXPECT_EQ(RunUpdate(first.Path(), {"-url", slow.Url("/version.txt")}, &errors), 1);
    EXPECT_NE(errors.find(GetStatusText("UPDATER_RUNNING")), std::string::npos) << errors;
    // The second copy has to refuse before it writes any record of its own.
    EXPECT_FALSE(FileExists(first / "local.cfg"));
    // Another folder is another updater: it goes on (and, run from the command line, fails for want of a version
    // list address).
    EXPECT_EQ(RunUpdate(other.Path(), {"-quiet"}, &errors), 2);
    pp::Terminate(running);
    pp::WaitForExit(running, 5000);
}

namespace {

// An installation of the built update and swapstub at 1.0.0.5, its version list on nginx with one patch due.
struct PatchDue {
    PatchDue() {
        setenv("SUNHOLLOW_SWAPSTUB_DELAY_MS", "50", 1);
        fs::copy_file(Built("update"), install / "update");
        fs::copy_file(Built("swapstub"), install / "swapstub");
        ProfileWriteString(install / "Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.5");
        ProfileWriteString(install / "MUpdate.ini", "FTPConfig", "CurrentVersion", "1.0");
        WriteFile(install / "main", "#!/bin/sh\necho \"$*\" > launched.txt\n");
        fs::permissions(install / "main", fs::perms::owner_all);
        // The patch holds no new updater, so after the hand-over the same update is started again,
        // now at 1.0.0.6.
        WriteZip(server / "p6.zip", {{"media/a.dat", "six"}});
        WriteFile(server / "version.txt", "[version+]\r\n1.0.0.6=" + std::to_string(fs::file_size(server / "p6.zip")) +
                                              "/" + nginx.Url("/files/p6.zip") + "\r\n");
    }
    std::vector<std::string> Arguments() const {
        return {"-url", nginx.Url("/files/version.txt"), "-ip", "10.0.0.5", "-port", "10002", "-quiet"};
    }
    // The order matters: nginx is built from server.Path(), so server comes before it. The
    // constructor's body runs after all three exist and can ask nginx for addresses. It cannot
    // stop a test, so each test checks Running() itself.
    TempDir install, server;
    Nginx nginx{server.Path()};
};

} // namespace

TEST(UpdaterProgram, AfterTheRestartTheClientStartsAsTheCommandLineAsked) {
    PatchDue due;
    ASSERT_TRUE(due.nginx.Running());
    std::string errors;
    EXPECT_EQ(RunUpdate(due.install.Path(), due.Arguments(), &errors), 0) << errors;
    EXPECT_EQ(ReadFile(due.install / "media/a.dat"), "six");
    // Patched, handed over to swapstub, restarted with the same command line: now current, it starts the client.
    ASSERT_TRUE(WaitForFile(due.install / "launched.txt", 30000));
    // Written by the second start of update: the first one patched and handed over, and its
    // arguments came back through swapstub.
    EXPECT_EQ(ReadFile(due.install / "launched.txt"), "-ip 10.0.0.5 -port 10002\n");
    EXPECT_EQ(ProfileGetString(due.install / "Update.ini", "FTPConfig", "CurrentVersion"), "1.0.0.6");
}

TEST(UpdaterProgram, AVersionThatCannotBeRecordedIsReportedAndNotRestarted) {
    PatchDue due;
    ASSERT_TRUE(due.nginx.Running());
    // Replaced by a script that only leaves a trace, so that any hand-over would show as stub.txt.
    WriteFile(due.install / "swapstub", "#!/bin/sh\necho ran > stub.txt\n");
    fs::permissions(due.install / "swapstub", fs::perms::owner_all);
    // A folder under the temporary name cannot be opened as a file even by root, which a
    // write-protected file would not guarantee.
    fs::create_directories(due.install / "Update.ini.tmp"); // every rewrite of the record fails
    std::string errors;
    EXPECT_EQ(RunUpdate(due.install.Path(), due.Arguments(), &errors), 2);
    EXPECT_NE(errors.find(FormatStatusText("WRITE_VERSION_FILE_ERROR", due.install / "Update.ini")), std::string::npos)
        << errors;
    EXPECT_FALSE(FileExists(due.install / "media")); // found before anything was placed
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(FileExists(due.install / "stub.txt"));
    EXPECT_FALSE(FileExists(due.install / "launched.txt"));
}

TEST(UpdaterProgram, ALinkWhereTheUpdaterKeepsItsFilesStopsTheRunFirst) {
    PatchDue due;
    ASSERT_TRUE(due.nginx.Running());
    TempDir outside;
    WriteFile(outside / "victim", "untouched");
    // The name is one the updater would write its list to. Following the link would overwrite
    // victim outside the installation, so the run must end with the link's path in its message.
    fs::create_symlink(outside / "victim", due.install / "version.txt");
    std::string errors;
    EXPECT_EQ(RunUpdate(due.install.Path(), due.Arguments(), &errors), 2);
    EXPECT_NE(errors.find(FormatStatusText("LINK_IN_GAME_FOLDER", due.install / "version.txt")), std::string::npos)
        << errors;
    EXPECT_EQ(ReadFile(outside / "victim"), "untouched");
    EXPECT_FALSE(FileExists(due.install / "media"));
    EXPECT_FALSE(FileExists(due.install / "launched.txt"));
}
