/*
 * Runs the testserver program as a child process and learns its port through a temporary file.
 * Start passes port 0, then polls until the file holds a number above 0. Kill ends the child and
 * resets m_pid to -1, the mark for no child, so calling it again does nothing.
 */
#include "tests/integration/net/TestServerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
// readlink writes no terminator, so one byte is kept free for it.
std::string ProgramFolder() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return "./";
    path[n] = '\0';
    std::string p(path);
    return p.substr(0, p.rfind('/') + 1);
}
} // namespace

bool TestServerProcess::Start(const std::vector<std::string>& arguments) {
    std::string program = ProgramFolder() + "testserver";
    std::string portFile = "/tmp/testserver-port-" + std::to_string(::getpid()) + "-" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    std::vector<std::string> args = {program, "--port", "0", "--port-file", portFile};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of args, which must not change before the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    m_pid = pid;
    // 200 tries of 25 ms wait about five seconds.
    for (int i = 0; i < 200; ++i) {
        std::ifstream in(portFile);
        if (in >> m_port && m_port > 0) {
            std::remove(portFile.c_str());
            return true;
        }
        int status = 0;
        // A child that has already exited ends the wait early. It is reaped here, so its pid must
        // be forgotten before Kill could signal it.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

void TestServerProcess::Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}
