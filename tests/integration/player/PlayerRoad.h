// What the player's integration tests share: the echoes the test server sends back, and the client started against
// the test server with a scenario, logged in by the demo road's auto-login and standing in the village.
#pragma once

#include "../ChildProcess.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace player_road {

// The parameters of the echoed id, in arrival order.
inline std::vector<long> Echoes(const std::string& log, const char* id) {
    std::vector<long> values;
    const std::regex line(std::string("< RECV: Msg: ") + id + ", Param: (-?[0-9]+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        values.push_back(std::stol((*it)[1].str()));
    return values;
}

inline bool WaitFor(integration::ChildProcess& process, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (process.Log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Ogre, to save the pictures of the client window, and the folder they go to.
struct Pictures {
    explicit Pictures(const std::string& name)
        : root("", "", (std::filesystem::temp_directory_path() / (name + "_ogre.log")).string()),
          folder(std::filesystem::path(SH_BIN_DIR) / "screenshots") {
        root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
        std::filesystem::create_directories(folder);
    }
    Ogre::Root root;
    std::filesystem::path folder;
};

// The client against a test server playing the scenario, in the world once Ready holds.
struct VillageClient {
    VillageClient(const char* scenario, const std::string& logName) {
        port = integration::StartTestServer(server, {"--scenario", scenario});
        if (port == 0) return;
        setenv("SUNHOLLOW_AUTOLOGIN", "demo:demo", 1);
        unsetenv("SUNHOLLOW_AUTOLOGIN_SHOT");
        const std::string log = std::string(SH_BIN_DIR) + "/" + logName + "_" + std::to_string(::getpid()) + ".log";
        client = std::make_unique<integration::ChildProcess>(
            "main", std::vector<std::string>{"-ip", "127.0.0.1", "-port", std::to_string(port)}, log);
        unsetenv("SUNHOLLOW_AUTOLOGIN");
    }
    // The scene loaded and the world started (a second after the load); then the player stands on its cell.
    ::testing::AssertionResult Ready() {
        if (!client) return ::testing::AssertionFailure() << "no test server";
        if (!WaitFor(*client, "loading bar reached 1.00", 120)) return ::testing::AssertionFailure() << client->Log();
        if (!WaitFor(*client, "> SEND: Msg: 0x10001, Param:0,", 30))
            return ::testing::AssertionFailure() << client->Log();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<integration::ChildProcess> server;
    int port = 0;
    std::unique_ptr<integration::ChildProcess> client;
};

} // namespace player_road
