// Programs of the build started from an integration test: the client, the test server. SH_BIN_DIR names the folder
// of the built programs (they run with it as their working folder).
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/prctl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace integration {

// A program of the build (or of another folder, which is then its working folder), killed when the object goes;
// with a log path its standard output and error go there.
struct ChildProcess {
    pid_t pid = -1;
    std::string logPath;

    ChildProcess(const std::string& name, std::vector<std::string> args, const std::string& log = "",
                 const std::string& folder = SH_BIN_DIR)
        : logPath(log) {
        std::vector<char*> argv;
        std::string program = folder + "/" + name;
        argv.push_back(program.data());
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("SUNHOLLOW_NONINTERACTIVE", "1", 1);
        // The tests read what the client does from its full trace.
        setenv("SUNHOLLOW_TRACE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // The child dies with the test: a test killed at its time limit must not leave the client or the server
        // holding the test run's output open. Only async-signal-safe calls between fork and exec.
        const pid_t parent = ::getpid();
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(127);
            if (::chdir(folder.c_str()) != 0) ::_exit(127);
            if (!logPath.empty()) {
                const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0) ::_exit(127);
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                if (fd > 2) ::close(fd);
            }
            ::execve(program.c_str(), argv.data(), environ);
            ::_exit(127);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Exit status, or -1 when it does not end within the time.
    int Wait(int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    std::string Log() const {
        std::ifstream in(logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    ~ChildProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The test server on a free port; the port, or 0 when it did not start.
inline int StartTestServer(std::unique_ptr<ChildProcess>& server, std::vector<std::string> extra = {}) {
    std::string portFile = std::string("/tmp/testserver-port-") + std::to_string(::getpid());
    std::remove(portFile.c_str());
    std::vector<std::string> args = {"--port", "0", "--port-file", portFile};
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<ChildProcess>("testserver", args);
    for (int i = 0; i < 100; ++i) {
        if (FILE* f = std::fopen(portFile.c_str(), "r")) {
            int port = 0;
            bool ok = std::fscanf(f, "%d", &port) == 1;
            std::fclose(f);
            if (ok && port > 0) return port;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

} // namespace integration
