/*
 * Starts programs through posix_spawn, tracks how the children end, and answers questions about
 * other processes from /proc and signal 0. Spawn enters the new pid in a shared, mutex-guarded
 * table and hands it to a detached thread running Reap, which blocks in waitpid, moves the pid
 * from running to exitCodes and wakes the waiters. IsRunning, WaitForExit and ExitCodeOf consult
 * that table for children; the first two fall back to probing for foreign pids. The process search
 * lists /proc, compares executable links and leaves out zombies; the single-instance check is
 * built on it.
 */
#include "platform/process/Process.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::process {

namespace {

// Children started here are reaped by a small thread each, so that none lingers as a zombie and WaitForExit can
// still learn how it ended.
struct ChildTable {
    // Guards both maps. A child's pid is in exactly one of them: Spawn and Reap each update the
    // two under one lock, so no reader finds a known child in neither.
    std::mutex mutex;
    std::condition_variable ended;
    std::map<Pid, int> running;   // pid -> unused
    std::map<Pid, int> exitCodes; // pid -> exit code (-1 after a signal)
};

ChildTable& Children() {
    static ChildTable* table = new ChildTable; // never destroyed: reaper threads may outlive static destruction
    return *table;
}

// Body of the thread that owns one child's waitpid. The blocking wait runs without the lock;
// taking it earlier would stall every other call on the table until the child ended.
void Reap(Pid pid) {
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    ChildTable& table = Children();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.running.erase(pid);
    // A child that exits with 3 is stored as 3; one ended by SIGKILL, or a failed waitpid, as -1.
    // The code is stored before the wake-up, so a waiter that returns can read it at once.
    table.exitCodes[pid] = (r == pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    table.ended.notify_all();
}

// Returns whether Spawn started pid; ended is written only when the result is true, so callers
// must not read it after false.
bool IsOurChild(Pid pid, bool* ended) {
    ChildTable& table = Children();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (table.running.count(pid)) {
        *ended = false;
        return true;
    }
    if (table.exitCodes.count(pid)) {
        *ended = true;
        return true;
    }
    return false;
}

bool EqualPaths(const std::string& a, const std::string& b, bool ignoreCase) {
    // Equal lengths also keep b[i] in range in the loop below. Only A to Z are folded; other
    // bytes, such as those of UTF-8 letters, must match exactly.
    if (a.size() != b.size()) return false;
    if (!ignoreCase) return a == b;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string ReadLink(const std::string& path) {
    char buffer[PATH_MAX + 1];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink(path.c_str(), buffer, PATH_MAX);
    if (n <= 0) return {};
    std::string text(buffer, static_cast<size_t>(n));
    // A program file replaced while it runs reads back with this mark; it is still the same path.
    const char* deleted = " (deleted)";
    // "/opt/app (deleted)" has 18 characters and the mark 10, leaving the 8 of "/opt/app".
    if (text.size() > std::strlen(deleted) &&
        text.compare(text.size() - std::strlen(deleted), std::string::npos, deleted) == 0)
        text.resize(text.size() - std::strlen(deleted));
    return text;
}

// A zombie has ended for every purpose of ours.
bool IsZombie(Pid pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char line[512] = {};
    size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = 0;
    // The state letter follows the command name, which stands in parentheses and may itself
    // contain spaces or ")". Searching from the end finds the real closing one: "42 (a) b) Z 1"
    // yields Z.
    const char* close = std::strrchr(line, ')');
    return close && close[1] == ' ' && close[2] == 'Z';
}

// With the current folder /srv, "bin/tool" becomes "/srv/bin/tool". A bare "tool" is left alone so
// that Spawn can search PATH for it.
std::string Absolute(const std::string& program) {
    if (program.empty() || program[0] == '/' || program.find('/') == std::string::npos) return program;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return program;
    return std::string(cwd) + "/" + program;
}

} // namespace

Pid Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir,
          bool hidden) {
    // The working folder is entered before the program is looked up, so a relative path is fixed first.
    std::string path = Absolute(program);
    std::vector<char*> argv;
    // The child sees the program name as the caller wrote it, not the absolute path. The pointers
    // borrow from program and args, which outlive the spawn call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (hidden) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // File actions run in the order added, so descriptor 1 is already /dev/null when 2 is made
        // a copy of it.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling and an open mask whatever this process has set up.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    int error;
    {
        // Registered before the reaper can run, so that a very short child is still known as ours.
        ChildTable& table = Children();
        std::lock_guard<std::mutex> lock(table.mutex);
        error = path.find('/') == std::string::npos
                    ? posix_spawnp(&pid, path.c_str(), &actions, &attributes, argv.data(), environ)
                    : posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
        if (error == 0) {
            table.running[pid] = 0;
            // The system may reuse a pid; an earlier child's exit code must not be taken for this
            // one's.
            table.exitCodes.erase(pid);
        }
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // posix_spawn returns its error instead of setting errno. It is stored after the destroy
        // calls so that they cannot overwrite it.
        errno = error;
        return kNoProcess;
    }
    std::thread(Reap, pid).detach();
    return pid;
}

bool OpenLink(const std::string& address) {
    // A leading "-" would be read as an option of the handler rather than as the address.
    if (address.empty() || address[0] == '-') return false;
    // True means the handler was started, not that it managed to open the address.
    return Spawn("xdg-open", {address}, "", true) != kNoProcess;
}

Pid CurrentPid() {
    return static_cast<Pid>(getpid());
}

std::string CurrentExecutablePath() {
    return ReadLink("/proc/self/exe");
}

std::string ExecutablePathOf(Pid pid) {
    if (pid <= 0) return {};
    return ReadLink("/proc/" + std::to_string(pid) + "/exe");
}

std::vector<ProcessEntry> ListProcesses() {
    std::vector<ProcessEntry> list;
    DIR* dir = opendir("/proc");
    if (!dir) return list;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        // Keeps entries whose whole name is a positive number: "123" passes, while "self" and ".."
        // are skipped.
        if (end == entry->d_name || *end != '\0' || pid <= 0) continue;
        ProcessEntry e;
        e.pid = static_cast<Pid>(pid);
        e.executable = ExecutablePathOf(e.pid);
        list.push_back(std::move(e));
    }
    closedir(dir);
    return list;
}

std::vector<Pid> FindProcessesByExecutable(const std::string& path, bool ignoreCase) {
    std::vector<Pid> found;
    if (path.empty()) return found;
    for (const ProcessEntry& e : ListProcesses())
        if (!e.executable.empty() && EqualPaths(e.executable, path, ignoreCase) && !IsZombie(e.pid))
            found.push_back(e.pid);
    return found;
}

bool IsRunning(Pid pid) {
    if (pid <= 0) return false;
    bool ended = false;
    if (IsOurChild(pid, &ended)) return !ended;
    // Signal 0 delivers nothing and just tests for existence. EPERM means the process exists but
    // belongs to someone else, so it counts as running.
    if (kill(pid, 0) != 0 && errno != EPERM) return false;
    return !IsZombie(pid);
}

bool Terminate(Pid pid) {
    // For kill, zero and negative ids address process groups or every process, so they are refused
    // here.
    if (pid <= 0) return false;
    return kill(pid, SIGKILL) == 0;
}

bool WaitForExit(Pid pid, int timeoutMs) {
    if (pid <= 0) return true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    bool ended = false;
    if (IsOurChild(pid, &ended)) {
        ChildTable& table = Children();
        std::unique_lock<std::mutex> lock(table.mutex);
        // Tested under the lock before any sleep, so a child reaped since IsOurChild returned is
        // noticed without a wake-up.
        auto done = [&] { return table.running.count(pid) == 0; };
        if (timeoutMs < 0) {
            table.ended.wait(lock, done);
            return true;
        }
        return table.ended.wait_until(lock, deadline, done);
    }
    while (IsRunning(pid)) {
        // The deadline is tested after the process check, so a timeout of 0 still probes once.
        // With 25 ms the probes come at about 0, 10, 20 and 30 ms, and the last one gives up.
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int ExitCodeOf(Pid pid) {
    ChildTable& table = Children();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.exitCodes.find(pid);
    return it == table.exitCodes.end() ? -1 : it->second;
}

bool AnotherInstanceRunning() {
    std::string self = CurrentExecutablePath();
    // This process appears in its own search result, hence the pid test. An unreadable own path is
    // empty, matches nothing and gives false.
    for (Pid pid : FindProcessesByExecutable(self, true))
        if (pid != CurrentPid()) return true;
    return false;
}

} // namespace platform::process
