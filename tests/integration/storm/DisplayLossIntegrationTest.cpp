// The X server goes away under the running client: the client logs the loss and ends with its own status at once,
// not through the X library's exit() in the middle of a frame (whose static destructors freed the window pool twice).
#include "../ChildProcess.h"

#include "platform/win32/DisplayLoss.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

size_t WaitFor(const integration::ChildProcess& child, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        const size_t found = child.Log().find(text);
        if (found != std::string::npos) return found;
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) != 0) return std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::string::npos;
}

TEST(DisplayLoss, TheClientEndsInOrderWhenTheXServerGoes) {
    int n = 270;
    while (n < 330 && (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                       std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))))
        ++n;
    const std::string display = ":" + std::to_string(n);
    auto xserver = std::make_unique<integration::ChildProcess>(
        "Xvfb", std::vector<std::string>{display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "", "/usr/bin");
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(socket));

    std::unique_ptr<integration::ChildProcess> server;
    const int port = integration::StartTestServer(server);
    ASSERT_NE(port, 0);
    const std::string before = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", display.c_str(), 1);
    integration::ChildProcess client("main", {"-ip", "127.0.0.1", "-port", std::to_string(port)},
                                     std::string(SH_BIN_DIR) + "/display_loss_" + std::to_string(::getpid()) + ".log");
    if (before.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", before.c_str(), 1);

    ASSERT_NE(WaitFor(client, "gStateLogin Enter", 150), std::string::npos) << client.Log();
    xserver.reset(); // killed: the client's connection breaks while its frames run
    EXPECT_EQ(client.Wait(60), platform::win32::kDisplayLostExitStatus) << client.Log();
    const std::string log = client.Log();
    EXPECT_NE(log.find("the connection to the X server is lost: the client ends"), std::string::npos) << log;
    for (const char* fault : {"double free", "free(): ", "corrupted", "Except function", "BugReport:"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
}

} // namespace
