// The client's network core against the test server on loopback: login block, request locks, replies, the time
// sync, a dropped request, and the lost connection down to the controller's box.
#include "tests/integration/net/TestServerProcess.h"

#include "handlers/MsgRoutes.h"
#include "net/DispatchTargets.h"
#include "net/NetLog.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"

#include "platform/win32/Windows.h"
#include "platform/winsock/WinSock.h"

#include <OgreLogManager.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

std::vector<std::string> g_lines;

int CountLines(const std::string& text) {
    int n = 0;
    for (const std::string& l : g_lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

int g_swaps = 0;

class NetIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        SetNetLogObserverForTest([](const char* line) { g_lines.push_back(line); });
        // The dispatcher writes its "< RECV" lines once the engine log "net.log" exists.
        if (!Ogre::LogManager::getSingletonPtr()) m_logs = std::make_unique<Ogre::LogManager>();
        Ogre::LogManager::getSingleton().createLog("net.log", false, false, true);
        g_swaps = 0;
        gDispatchTargets.SwapPendingSlots = [] { ++g_swaps; };

        ASSERT_TRUE(m_server.Start({"--scenario", SH_NET_TEST_SCENARIO}));
        ASSERT_EQ(m_net.Init(), 0);
        uint32_t address = m_net.AddressFromText("127.0.0.1");
        ASSERT_EQ(m_net.Connect(address, m_server.Port(), platform::winsock::InetAddr("0.1.8.9")), 0);
    }
    void TearDown() override {
        m_net.Release();
        gDispatchTargets = DispatchTargets();
        SetNetLogObserverForTest(nullptr);
        Ogre::LogManager::getSingleton().destroyLog("net.log");
    }

    // Polls until the condition holds (or about three seconds pass); false on a timeout or a lost connection.
    bool PollUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 300; ++i) {
            if (m_net.Poll() == -1) return false;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::unique_ptr<Ogre::LogManager> m_logs;
    CGameControl m_control;
    NetMgr m_net;
    TestServerProcess m_server;
};

TEST_F(NetIntegration, LoginRequestLocksTimeSyncAndDroppedRequest) {
    // The login block checks only with the right password.
    char request[72] = {};
    ASSERT_EQ(m_net.MakeLoginBlock("demo", "wrong", request, 64), 0);
    ASSERT_GT(m_net.SendMsg(0x40001, 0, request, sizeof(request)), 0);
    ASSERT_TRUE(PollUntil([] { return CountLines("< RECV: Msg: 0x00040001, Param: 1 ") == 1; }));
    ASSERT_EQ(m_net.MakeLoginBlock("demo", "demo", request, 64), 0);
    ASSERT_GT(m_net.SendMsg(0x40001, 0, request, sizeof(request)), 0);
    ASSERT_TRUE(PollUntil([] { return CountLines("< RECV: Msg: 0x00040001, Param: 0 ") == 1; }));
    // The accepted login brings the line list, decoded into the controller.
    ASSERT_TRUE(PollUntil([&] { return m_control.m_mapLines.size() == 2; }));
    EXPECT_STREQ(m_control.m_mapLines[0]->szName, "\xD2\xBB\xCF\xDF"); // GBK, as the server sends it
    EXPECT_STREQ(m_control.m_mapLines[1]->szName, "\xB6\xFE\xCF\xDF");

    // A request under its lock: the second is refused until the reply unlocks it.
    ASSERT_GT(m_net.SendMsg(0x14002c, 0, nullptr, 0), -1);
    m_net.LockMsg(0x14002c, 3, 0);
    EXPECT_EQ(m_net.SendMsg(0x14002c, 0, nullptr, 0), -1);
    ASSERT_TRUE(PollUntil([&] { return !m_net.IsMsgLocked(0x14002c); }));
    EXPECT_EQ(CountLines("消号14002c已解锁"), 1);

    // The keep-alive answer sets the server clock.
    m_control.m_nServerTimeDiff = 12345;
    ASSERT_GE(m_net.SendMsg(0x10001, static_cast<int32_t>(GetTickCount()), nullptr, 0), 0);
    ASSERT_TRUE(PollUntil([] { return CountLines("pGameCtrl->m_nServerRunTime") == 1; }));
    EXPECT_LE(std::abs(m_control.m_nServerTimeDiff), 1);
    EXPECT_NEAR(m_control.m_nLastServerTime, static_cast<int32_t>(std::time(nullptr)), 2);
    EXPECT_GE(m_control.m_nNetDealyTime, 0);
    EXPECT_LT(m_control.m_nNetDealyTime, 3000);

    // The server reports the item move dropped: unlocked and reverted.
    ASSERT_GE(m_net.SendMsg(0x14000e, 0, nullptr, 0), 0);
    m_net.LockMsg(0x14000e, 3, 0);
    ASSERT_TRUE(PollUntil([&] { return !m_net.IsMsgLocked(0x14000e); }));
    EXPECT_EQ(g_swaps, 1);
}

TEST_F(NetIntegration, KilledServerIsALostConnectionAndTheControllerShowsItsBoxOnce) {
    m_server.Kill();
    int result = 0;
    for (int i = 0; i < 300 && result != -1; ++i) {
        result = m_net.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(result, -1);
    EXPECT_TRUE(m_net.IsConnectionLost());

    int boxes = platform::win32::MessageBoxCount();
    auto start = std::chrono::steady_clock::now();
    m_control.CheckDisconnect();
    EXPECT_EQ(platform::win32::MessageBoxCount(), boxes); // not before 3000 ms
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(3400)) {
        m_control.CheckDisconnect();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(platform::win32::MessageBoxCount(), boxes + 1);
}

TEST_F(NetIntegration, ServerClosingTheConnectionIsReportedAfterEarlierFrames) {
    // The scenario answers 0x7f0001 by closing the connection.
    ASSERT_GE(m_net.SendMsg(0x10001, 0, nullptr, 0), 0);
    ASSERT_GE(m_net.SendMsg(0x7f0001, 0, nullptr, 0), 0);
    int result = 0;
    for (int i = 0; i < 300 && result != -1; ++i) {
        result = m_net.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(CountLines("pGameCtrl->m_nServerRunTime"), 1);
}

// A peer flooding 10,000 move orders whose count does not match their payload: the drop warning is written a few
// times, then counted, and the count once the flood has ended; the assertion text before it once; the messages after
// the flood are still received.
TEST(NetFlood, TenThousandBadFramesWriteBoundedWarningsAndOneCount) {
    constexpr int kFrames = 10000;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("net_flood_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream frames(folder / "flood.frames", std::ios::binary);
        // {payload length, id, count} and one 20-byte record: a count of 2 does not match it.
        const uint32_t header[3] = {20, 0x20004, 2};
        const char record[20] = {};
        for (int i = 0; i < kFrames; ++i) {
            frames.write(reinterpret_cast<const char*>(header), sizeof header);
            frames.write(record, sizeof record);
        }
        std::ofstream scenario(folder / "flood.scn");
        scenario << "on 0x7e0010\n  raw \"" << (folder / "flood.frames").string() << "\"\n  send 0x7e0011 0\n";
    }
    g_lines.clear();
    SetNetLogObserverForTest([](const char* line) { g_lines.push_back(line); });
    std::unique_ptr<Ogre::LogManager> logs;
    if (!Ogre::LogManager::getSingletonPtr()) logs = std::make_unique<Ogre::LogManager>();
    Ogre::LogManager::getSingleton().createLog("net.log", false, false, true);
    InstallMsgRoutes();
    CGameControl control;
    TestServerProcess server;
    ASSERT_TRUE(server.Start({"--no-default", "--scenario", (folder / "flood.scn").string()}));
    NetMgr net;
    ASSERT_EQ(net.Init(), 0);
    ASSERT_EQ(net.Connect(net.AddressFromText("127.0.0.1"), server.Port(), platform::winsock::InetAddr("0.1.8.9")), 0);
    ASSERT_GE(net.SendMsg(0x7e0010, 0, nullptr, 0), 0);

    auto pollUntil = [&](const std::function<bool()>& done, int seconds) {
        for (int i = 0; i < seconds * 100; ++i) {
            if (net.Poll() == -1) return false;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    const std::string warning = "MsgFight::OnMonsterActionChange dropped message 0x20004";
    ASSERT_TRUE(pollUntil([] { return CountLines("< RECV: Msg: 0x007e0011") == 1; }, 10)) << "the client goes on";
    const int written = CountLines(warning);
    EXPECT_GE(written, 1);
    EXPECT_LE(written, 9) << "a few a second, not one per frame";
    ASSERT_TRUE(pollUntil([] { return CountLines(" more times") > 0; }, 5)) << "the count once the flood ends";
    EXPECT_EQ(CountLines(" more times"), 1);
    const std::string count = "... dropped " + std::to_string(kFrames - written) + " more times";
    EXPECT_EQ(CountLines(count), 1) << "every dropped frame is written or counted";
    EXPECT_EQ(CountLines("sizeof(monster_action_change) * (int)dwParam == ulLen"), 1) << "the assertion text once";

    net.Release();
    SetNetLogObserverForTest(nullptr);
    Ogre::LogManager::getSingleton().destroyLog("net.log");
    std::filesystem::remove_all(folder);
}

} // namespace
