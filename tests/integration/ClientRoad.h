// The test server and the client started side by side, the client driven by its test-only auto-login through the
// environment; the tests read the client's debug log.
#pragma once

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace integration {

// Variables of the client's environment, set for its start only.
using ClientEnv = std::vector<std::pair<const char*, std::string>>;

struct ClientRoad {
    std::unique_ptr<ChildProcess> server;
    std::unique_ptr<ChildProcess> client;

    // The test server with its arguments, then the client against it: the variables hold only for the client's start
    // (each one's earlier value comes back after it; a picture of the entered scene is taken only when they ask for
    // one), and the client's output goes to SH_BIN_DIR/<logName>_<pid>.log.
    testing::AssertionResult Launch(const ClientEnv& env, const std::string& logName,
                                    std::vector<std::string> serverArgs = {}) {
        const int port = StartTestServer(server, std::move(serverArgs));
        if (port == 0) return testing::AssertionFailure() << "no test server";
        ClientEnv all = {{"SUNHOLLOW_AUTOLOGIN_SHOT", ""}};
        all.insert(all.end(), env.begin(), env.end());
        std::vector<std::pair<const char*, std::optional<std::string>>> kept;
        for (const auto& [name, value] : all) {
            const char* before = std::getenv(name);
            kept.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
            if (value.empty())
                unsetenv(name);
            else
                setenv(name, value.c_str(), 1);
        }
        const std::string log = std::string(SH_BIN_DIR) + "/" + logName + "_" + std::to_string(::getpid()) + ".log";
        client = std::make_unique<ChildProcess>(
            "main", std::vector<std::string>{"-ip", "127.0.0.1", "-port", std::to_string(port)}, log);
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            if (it->second)
                setenv(it->first, it->second->c_str(), 1);
            else
                unsetenv(it->first);
        }
        return testing::AssertionSuccess();
    }
    // Launch with the default scenario, then waits until the client's log holds the awaited text.
    bool Start(const ClientEnv& env, const char* awaited, int seconds, const std::string& logName) {
        return Launch(env, logName) && Await(awaited, seconds);
    }
    bool Await(const char* awaited, int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            if (client->Log().find(awaited) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

// The demo account's login, as most tests start.
inline const std::pair<const char*, std::string> kDemoLogin{"SUNHOLLOW_AUTOLOGIN", "demo:demo"};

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
