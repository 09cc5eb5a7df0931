// Process start, lookup and end over posix_spawn and /proc.
#include "TestSupport.h"

#include "platform/process/Process.h"
#include "updater/ModulePath.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <gtest/gtest.h>

using namespace updatertest;
namespace pp = platform::process;

// Starts real programs in temporary folders and judges the process functions by exit codes, by the
// files the programs write and by what a lookup finds. A child is spawned, waited for with a time
// limit, and only then asked for its exit code; one that would run on is terminated first.
TEST(PlatformProcess, SpawnPassesArgumentsUninterpretedInItsFolder) {
    TempDir dir;
    // Characters a shell would act on arrive as they are.
    std::string tricky = "a b;$(touch " + (dir / "injected") + ")'\"";
    // The shell takes "sh" as $0 and tricky as $1, so the string reaches printf as data. A further
    // shell in between would run the touch and create injected.
    pp::Pid pid = pp::Spawn("/bin/sh", {"-c", "pwd > out.txt; printf '%s' \"$1\" > arg.txt", "sh", tricky}, dir.Path());
    ASSERT_NE(pid, pp::kNoProcess);
    ASSERT_TRUE(pp::WaitForExit(pid, 10000));
    EXPECT_EQ(pp::ExitCodeOf(pid), 0);
    EXPECT_EQ(ReadFile(dir / "out.txt"), std::filesystem::canonical(dir.Path()).string() + "\n");
    EXPECT_EQ(ReadFile(dir / "arg.txt"), tricky);
    EXPECT_FALSE(FileExists(dir / "injected"));

    errno = 0;
    EXPECT_EQ(pp::Spawn(dir / "no-such-program", {}), pp::kNoProcess);
    EXPECT_NE(errno, 0);
}

TEST(PlatformProcess, FindWaitAndTerminateByExecutable) {
    TempDir dir;
    // A copy of a real program, so that its executable path is ours to look for (case ignored).
    std::filesystem::copy_file("/bin/sleep", dir / "Sleeper");
    pp::Pid pid = pp::Spawn(dir / "Sleeper", {"30"});
    ASSERT_NE(pid, pp::kNoProcess);
    std::vector<pp::Pid> found;
    // The child may not be found at once, so the lookup is tried up to 100 times, about a second.
    // WaitForExit with 10 ms serves as the pause.
    for (int i = 0; i < 100 && found.empty(); ++i) {
        found = pp::FindProcessesByExecutable(dir / "sleeper", true);
        if (found.empty()) pp::WaitForExit(pid, 10);
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], pid);
    EXPECT_TRUE(pp::FindProcessesByExecutable(dir / "sleeper", false).empty());
    EXPECT_EQ(CountUpdaterInstances(dir / "SLEEPER"), 1);
    EXPECT_EQ(pp::ExecutablePathOf(pid), dir / "Sleeper");
    EXPECT_TRUE(pp::IsRunning(pid));
    EXPECT_FALSE(pp::WaitForExit(pid, 50));
    ASSERT_TRUE(pp::Terminate(pid));
    EXPECT_TRUE(pp::WaitForExit(pid, 5000));
    EXPECT_FALSE(pp::IsRunning(pid));
    EXPECT_TRUE(pp::FindProcessesByExecutable(dir / "Sleeper").empty());
    EXPECT_EQ(pp::ExecutablePathOf(pp::CurrentPid()), pp::CurrentExecutablePath());
}

TEST(PlatformProcess, OpenLinkHandsTheAddressOverAsOneArgument) {
    TempDir dir;
    // Writes the argument count, then each argument followed by "|", so an address split at its
    // blank would start with 2.
    WriteFile(dir / "xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/opened.txt\"\n");
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.Path() + ":" + path).c_str(), 1);
    const std::string address = "http://h.example/manual patch?a=1&b=$(x);y";
    bool opened = pp::OpenLink(address);
    bool refused = !pp::OpenLink("--help");
    // Restored before the assertions, because a failed ASSERT leaves the test at once.
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(refused);
    for (int i = 0; i < 500 && ReadFile(dir / "opened.txt").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(dir / "opened.txt"), "1|" + address + "|");
}
