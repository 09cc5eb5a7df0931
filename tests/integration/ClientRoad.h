// The test server and the client started side by side, the client driven by its test-only auto-login through the
// environment; the tests read the client's debug log.
#pragma once

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace integration {

struct ClientRoad {
    std::unique_ptr<ChildProcess> server;
    std::unique_ptr<ChildProcess> client;

    // Starts both with the driver's environment (set only for the client's start) and waits until the client's log
    // holds the awaited text.
    bool Start(const std::vector<std::pair<const char*, std::string>>& env, const char* awaited, int seconds,
               const std::string& logName) {
        const int port = StartTestServer(server);
        if (port == 0) return false;
        for (const auto& [name, value] : env)
            setenv(name, value.c_str(), 1);
        const std::string log = logName + "_" + std::to_string(::getpid()) + ".log";
        client = std::make_unique<ChildProcess>(
            "main", std::vector<std::string>{"-ip", "127.0.0.1", "-port", std::to_string(port)}, log);
        for (const auto& [name, value] : env)
            unsetenv(name);
        return Await(awaited, seconds);
    }
    bool Await(const char* awaited, int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            if (client->Log().find(awaited) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

// Waits until the process's output holds text; false after the seconds.
inline bool WaitForLog(ChildProcess& process, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (process.Log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Each text after the one before it.
inline testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& steps) {
    size_t at = 0;
    for (const std::string& step : steps) {
        const size_t found = text.find(step, at);
        if (found == std::string::npos) return testing::AssertionFailure() << "missing or out of order: " << step;
        at = found + step.size();
    }
    return testing::AssertionSuccess();
}

} // namespace integration
