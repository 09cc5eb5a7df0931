// Starting, finding and ending processes, in place of CreateProcess, ShellExecute and the process-status functions.
// Programs are started directly (posix_spawn), never through a shell, so no argument is ever interpreted.
#pragma once

#include <string>
#include <vector>

namespace platform::process {

using Pid = int;
constexpr Pid kNoProcess = -1;

// Starts program with args (program name not included) in workingDir (empty: the current one). hidden asks for no
// window, which only matters to programs that have one; here it keeps the child's output quiet. The child's standard
// input is /dev/null. Returns the child's id, or kNoProcess with errno set when it could not be started.
// Children are reaped in the background unless WaitForExit is called on them.
Pid Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir = "",
          bool hidden = false);

// Opens a link or a document with the desktop's handler (xdg-open), the address passed as one argument; an address
// that begins with "-" is refused.
bool OpenLink(const std::string& address);

Pid CurrentPid();

// Full path of the running program's executable; empty when it cannot be read.
std::string CurrentExecutablePath();

// Full path of the executable that process pid runs; empty when the process does not exist or cannot be read.
std::string ExecutablePathOf(Pid pid);

struct ProcessEntry {
    Pid pid = 0;
    std::string executable; // full path, empty when unreadable
};

// Every running process that can be read, with its executable.
std::vector<ProcessEntry> ListProcesses();

// Processes whose executable path equals path; ignoreCase compares without regard to ASCII case.
std::vector<Pid> FindProcessesByExecutable(const std::string& path, bool ignoreCase = true);

bool IsRunning(Pid pid);

// Ends the process (SIGKILL, like TerminateProcess). False when it does not exist or may not be signalled.
bool Terminate(Pid pid);

// Waits up to timeoutMs (negative: forever) for the process to end. True when it has ended (or never existed).
// Works for children (reaped here) and for other processes (polled).
bool WaitForExit(Pid pid, int timeoutMs);

// Exit code of a child that WaitForExit saw end; -1 when unknown (not our child, killed by a signal, still running).
int ExitCodeOf(Pid pid);

// Single-instance check: true when another process runs the same executable as this one (paths compared
// without regard to case, as the updater's design asks).
bool AnotherInstanceRunning();

} // namespace platform::process
