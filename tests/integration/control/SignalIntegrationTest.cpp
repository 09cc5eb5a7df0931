// A signal from the desktop session or the terminal ends the client in the village in order: the leave request goes
// to the server, the orderly shutdown runs and the process ends with status 0, without kill -9.
#include "../VillageRoad.h"

#include <csignal>

using integration::WaitFor;

TEST(SignalIntegration, TermAndIntLeaveTheWorldAndEndTheClient) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    const std::pair<int, const char*> signals[] = {{SIGTERM, "term"}, {SIGINT, "int"}};
    for (const auto& [number, name] : signals) {
        integration::VillageRoad village;
        ASSERT_TRUE(village.Enter(SH_SIGNAL_SCENARIO, std::string("signal_") + name)) << name;
        integration::ChildProcess& client = *village.client;
        ASSERT_EQ(::kill(client.pid, number), 0) << name;
        EXPECT_EQ(client.Wait(120), 0) << name << "\n" << client.Log();
        const std::string text = client.Log();
        const size_t leave = text.find("> SEND: Msg: 0x11000F");
        EXPECT_NE(leave, std::string::npos) << name << "\n" << text;
        EXPECT_GT(text.find("the session ends"), text.find("loading bar reached 1.00")) << name;
        // Sent once: no dialog asks again.
        EXPECT_EQ(text.find("> SEND: Msg: 0x11000F", leave + 1), std::string::npos) << name;
    }
}
