// The demo role calls its pet 5001 out through the pet panel's request and the server mounts it on 401; the server
// then moves the client to the meadow. The new scene has the pet beside the player again and the player on its
// mount, and the pet keeps following there.
#include "../ClientRoad.h"
#include "../VillageRoad.h"

#include <gtest/gtest.h>

#include <csignal>

using integration::WaitFor;

TEST(PetSwitch, ThePetAndTheMountComeAlongIntoTheNextScene) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    std::unique_ptr<integration::ChildProcess> server;
    const int port = integration::StartTestServer(server, {"--scenario", SH_PETSWITCH_SCENARIO});
    ASSERT_NE(port, 0);
    setenv("SUNHOLLOW_AUTOLOGIN", "demo:demo", 1);
    setenv("SUNHOLLOW_AUTOLOGIN_CALLPET", "5001", 1);
    unsetenv("SUNHOLLOW_AUTOLOGIN_SHOT");
    const std::string log = std::string(SH_BIN_DIR) + "/petswitch_" + std::to_string(::getpid()) + ".log";
    integration::ChildProcess client("main", {"-ip", "127.0.0.1", "-port", std::to_string(port)}, log);
    unsetenv("SUNHOLLOW_AUTOLOGIN");
    unsetenv("SUNHOLLOW_AUTOLOGIN_CALLPET");

    ASSERT_TRUE(WaitFor(client, "loading bar reached 1.00", 120)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "pet 5001 (kind 301) shown", 30)) << client.Log();
    ASSERT_EQ(::kill(server->pid, SIGUSR1), 0);
    ASSERT_TRUE(WaitFor(client, "the local player rides mount 401: on", 10)) << client.Log();

    // In the meadow the pet is made beside the player, the player rides again, and the pet walks on beside its
    // owner (the driver logs it twice a second).
    const std::vector<std::string> steps = {"EnterScene: map 102", "EnterScene: pet 5001 beside the player",
                                            "EnterScene: the player rides mount 401: on", "autologin: pet at"};
    bool seen = false;
    for (int i = 0; i < 40 * 50 && !seen; ++i) {
        seen = integration::InOrder(client.Log(), steps);
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(integration::InOrder(client.Log(), steps)) << client.Log();

    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Except function"), std::string::npos) << text;
}
