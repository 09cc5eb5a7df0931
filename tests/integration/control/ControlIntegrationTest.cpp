// Starts the client under the X server of DISPLAY. Without a reachable server: the controller starts, the worker
// thread tries to connect, the "Fail" dialog is shown (logged and answered in a non-interactive run), its OK closes
// the window and the process ends with status 0. Against the test server: the worker connects and the main thread
// moves to the login screen.
#include "../ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The client by default, with its standard output and error in one file.
struct Client : integration::ChildProcess {
    Client(std::vector<std::string> args, const std::string& log, const char* name = "main")
        : ChildProcess(name, std::move(args), log) {}
};

bool Before(const std::string& log, const char* first, const char* second) {
    size_t a = log.find(first), b = log.find(second);
    return a != std::string::npos && b != std::string::npos && a < b;
}

} // namespace

TEST(ControlIntegration, NoServerShowsFailAndEndsCleanly) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    // Port 9 (discard) on loopback: nothing listens there in the test machines.
    const Case cases[] = {
        {"no -ip: no address", {}},
        {"refused on loopback", {"-ip", "127.0.0.1", "-port", "9"}},
    };
    for (const auto& c : cases) {
        std::string log = std::string(SH_BIN_DIR) + "/control_integration.log";
        Client client(c.args, log);
        ASSERT_GT(client.pid, 0) << c.what;
        EXPECT_EQ(client.Wait(90), 0) << c.what << "\n" << client.Log();
        std::string text = client.Log();
        EXPECT_NE(text.find("gStateEntry Enter"), std::string::npos) << c.what;
        EXPECT_TRUE(Before(text, "ErrorCode == S_FALSE", "[message box] Fail")) << c.what << "\n" << text;
        EXPECT_EQ(text.find("gStateLogin Enter"), std::string::npos) << c.what;
        EXPECT_EQ(text.find("did not end"), std::string::npos) << "the worker was joined\n" << text;
    }
}

TEST(ControlIntegration, TestServerConnectionReachesTheLoginState) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    std::string bin = SH_BIN_DIR;
    if (access((bin + "/testserver").c_str(), X_OK) != 0) GTEST_SKIP() << "no testserver in the build";
    std::string portFile = bin + "/control_integration.port";
    unlink(portFile.c_str());
    Client server({"--port", "0", "--port-file", portFile, "--no-default"}, bin + "/control_testserver.log",
                  "testserver");
    ASSERT_GT(server.pid, 0);
    int port = 0;
    for (int i = 0; i < 200 && port == 0; ++i) {
        std::ifstream in(portFile);
        in >> port;
        if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(port, 0) << server.Log();

    Client client({"-ip", "127.0.0.1", "-port", std::to_string(port)}, bin + "/control_integration_login.log");
    ASSERT_GT(client.pid, 0);
    bool reached = false;
    for (int i = 0; i < 90 * 20 && !reached; ++i) {
        reached = client.Log().find("gStateLogin Enter") != std::string::npos;
        if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string text = client.Log();
    ASSERT_TRUE(reached) << text;
    EXPECT_TRUE(Before(text, "ErrorCode != S_FALSE", "gStateLogin Enter")) << text;
    EXPECT_EQ(text.find("[message box] Fail"), std::string::npos) << text;
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(10), 0) << server.Log();
}
