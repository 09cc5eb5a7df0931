// The local player in the village under the X server: the test server with an echo scenario, the client entering
// town101 through its test-only auto-login, and the echoes the server sends back read from the client's log.
#pragma once

#include "ChildProcess.h"
#include "ClientRoad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace integration {

// The parameters of the echoed id, in arrival order.
inline std::vector<long> Echoes(const std::string& log, const char* id) {
    std::vector<long> values;
    const std::regex line(std::string("< RECV: Msg: ") + id + ", Param: (-?[0-9]+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        values.push_back(std::stol((*it)[1].str()));
    return values;
}

// The local player's walk-grid column as the minimap last showed it, or -1.
inline long MinimapColumn(const std::string& log) {
    const std::string mark = "minimap: cell (";
    const size_t at = log.rfind(mark);
    return at == std::string::npos ? -1 : std::atol(log.c_str() + at + mark.size());
}

inline bool WaitFor(ChildProcess& process, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (process.Log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct VillageRoad : ClientRoad {
    // The demo account's role standing on its cell in the village, the world started; false with the reason
    // written to the test's output. More of the driver's variables may come in env.
    testing::AssertionResult Enter(const char* scenario, const std::string& logName, ClientEnv env = {}) {
        env.insert(env.begin(), kDemoLogin);
        if (auto launched = Launch(env, logName, {"--scenario", scenario}); !launched) return launched;
        if (!WaitFor(*client, "loading bar reached 1.00", 120)) return testing::AssertionFailure() << client->Log();
        // The world starts a second after the load; then the player stands on its cell.
        if (!WaitFor(*client, "> SEND: Msg: 0x10001, Param:0,", 30))
            return testing::AssertionFailure() << client->Log();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return testing::AssertionSuccess();
    }
};

} // namespace integration
