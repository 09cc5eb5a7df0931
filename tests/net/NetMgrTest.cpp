/*
 * Drives NetMgr against a fake client and a settable clock, so sending, message locks, connecting
 * and releasing run without a network or real waiting. A lock taken on a message id makes SendMsg
 * return -1 until a reply is dispatched, the lock is removed or its time runs out. The captured
 * log is part of the expected behaviour. The last two tests do without the fixture: one covers a
 * failed library load, the other the limits on repeated warnings.
 */
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Global because the time source is a plain function; tests age a lock by adding seconds to it.
int32_t g_now = 1000;
int32_t FakeTime() {
    return g_now;
}

class NetMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock outlives each fixture, so it is set back before any test relies on 1000 as the
        // lock time.
        g_now = 1000;
        net.SetTimeSourceForTest(&FakeTime);
        net.SetClientForTest(&client, true);
    }
    // Members are destroyed in reverse order, client before net, so the fake is detached while it
    // still exists.
    void TearDown() override { net.SetClientForTest(nullptr, false); }

    NetMgr net;
    FakeNetClient client;
    NetLogCapture log;
};

TEST_F(NetMgrTest, LockWithoutAutoUnlockRefusesUntilTheReplyArrives) {
    net.LockMsg(0x14002c, 3, 0);
    EXPECT_EQ(net.SendMsg(0x14002c, 0, nullptr, 0), -1);
    EXPECT_EQ(log.Count(">>>>> 消息14002c号正在被锁定"), 1);
    // The third LockMsg argument is 0 here, so even an hour past the 3 seconds the lock holds.
    g_now += 3600;
    EXPECT_EQ(net.SendMsg(0x14002c, 0, nullptr, 0), -1);
    EXPECT_TRUE(client.sent.empty());

    net.DispatchMsg(0x14002c, 0, nullptr, 0); // the reply unlocks
    EXPECT_EQ(net.SendMsg(0x14002c, 0, nullptr, 0), 7);
    ASSERT_EQ(client.sent.size(), 1u);
}

TEST_F(NetMgrTest, AutoUnlockExpiresAfterItsSeconds) {
    net.LockMsg(0x150002, 3, 1);
    g_now += 2;
    EXPECT_EQ(net.SendMsg(0x150002, 0, nullptr, 0), -1);
    // The age is now 1003 - 1000 = 3, and reaching the limit is enough. The expiry is noticed
    // inside SendMsg, which drops the lock and then sends.
    g_now += 1;
    EXPECT_EQ(net.SendMsg(0x150002, 5, nullptr, 0), 7);
    EXPECT_EQ(log.Count(">>>>消号150002被锁定超了3秒...被自动解锁了.."), 1);
    EXPECT_TRUE(net.GetLocks().empty());
}

TEST_F(NetMgrTest, LockingTwiceKeepsTheFirstEntryAndOneUnlockFreesIt) {
    net.LockMsg(0x160009, 3, 1);
    g_now += 2;
    // The second lock is ignored whole: neither its start time of 1002 nor its 10 seconds replaces
    // the first entry. Locks do not nest, so one unlock is enough.
    net.LockMsg(0x160009, 10, 0);
    ASSERT_EQ(net.GetLocks().size(), 1u);
    EXPECT_EQ(net.GetLocks()[0].nLockTime, 1000);
    EXPECT_EQ(net.GetLocks()[0].nSeconds, 3);
    EXPECT_EQ(log.Count("消号160009已上锁"), 1);
    net.UnlockMsg(0x160009);
    EXPECT_FALSE(net.IsMsgLocked(0x160009));
    EXPECT_EQ(log.Count("消号160009已解锁"), 1);
}

TEST_F(NetMgrTest, UnlockInTheMiddleKeepsTheOrderAndUnknownIdsAreQuiet) {
    for (uint32_t id : {0x1u, 0x2u, 0x3u})
        net.LockMsg(id, 3, 1);
    // Counted after the three locks, since locking writes lines of its own.
    size_t linesBefore = NetLogCapture::Lines().size();
    net.UnlockMsg(0x99);
    EXPECT_EQ(NetLogCapture::Lines().size(), linesBefore);
    net.UnlockMsg(0x2);
    ASSERT_EQ(net.GetLocks().size(), 2u);
    EXPECT_EQ(net.GetLocks()[0].nMsgId, 1);
    EXPECT_EQ(net.GetLocks()[1].nMsgId, 3);
}

TEST_F(NetMgrTest, SendLogsEveryIdButTheFrequentMove) {
    client.sendResult = 42;
    EXPECT_EQ(net.SendMsg(0x120003, 1, "ab", 2), 42);
    // The message was sent and returned 42, yet this id leaves no line in the log.
    EXPECT_EQ(log.Count("> SEND"), 0);
    EXPECT_EQ(net.SendMsg(0x280001, -5, "abc", 3), 42);
    // The expected text stops before the time, which varies from run to run.
    EXPECT_EQ(log.Count("> SEND: Msg: 0x280001, Param:-5, ir:42, time is "), 1);
    EXPECT_EQ(net.m_dwLastSendMsg, 0x280001u);
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_EQ(client.sent[1].payload, "abc");
}

TEST_F(NetMgrTest, RefusedSendLeavesTheLastIdAlone) {
    net.SendMsg(0x10, 0, nullptr, 0);
    net.LockMsg(0x20, 3, 0);
    EXPECT_EQ(net.SendMsg(0x20, 0, nullptr, 0), -1);
    EXPECT_EQ(net.m_dwLastSendMsg, 0x10u);
    // Having no client is refused with the same -1 as a lock, and the last sent id again stays at
    // 0x10.
    net.SetClientForTest(nullptr, false);
    EXPECT_EQ(net.SendMsg(0x30, 0, nullptr, 0), -1);
    EXPECT_EQ(net.m_dwLastSendMsg, 0x10u);
}

TEST_F(NetMgrTest, ConnectTriesTwiceAndPollNeedsAConnection) {
    client.connectResults = {-1, -1};
    // One Connect call makes up to two attempts; when both fail it returns 1, not the client's -1.
    EXPECT_EQ(net.Connect(0x0100007f, 10002, 0x09080100), 1);
    EXPECT_EQ(client.connectCalls, 2);
    EXPECT_FALSE(net.IsConnected());
    // Without a connection Poll returns 0 and does not reach the client.
    EXPECT_EQ(net.Poll(), 0);
    EXPECT_EQ(client.pollCalls, 0);

    client.connectResults = {-1, 0};
    EXPECT_EQ(net.Connect(0x0100007f, 10002, 0x09080100), 0);
    EXPECT_EQ(client.lastMaxFrame, 0x100000);
    EXPECT_EQ(client.callback, &NetMgr::OnRecv);
    EXPECT_TRUE(net.IsConnected());
    client.pollResult = -1;
    // A negative result from the client is passed on and also marks the connection as lost.
    EXPECT_EQ(net.Poll(), -1);
    EXPECT_TRUE(net.IsConnectionLost());
}

TEST_F(NetMgrTest, ReleaseTwiceIsHarmlessAndLocksSurvive) {
    net.LockMsg(0x40001, 3, 0);
    net.SendMsg(0x50, 0, nullptr, 0);
    EXPECT_EQ(net.Release(), 0);
    EXPECT_EQ(client.releaseCalls, 1);
    EXPECT_EQ(net.m_dwLastSendMsg, 0u);
    // The client was let go by the first call, so the second succeeds without releasing it again.
    EXPECT_EQ(net.Release(), 0);
    EXPECT_EQ(client.releaseCalls, 1);
    EXPECT_EQ(net.GetLocks().size(), 1u);
}

TEST(NetMgrInit, MissingLibraryFails) {
    NetMgr net;
    NetMgr::SetLibraryNameForTest("no-such-network-library");
    EXPECT_EQ(net.Init(), -1);
    EXPECT_EQ(net.GetClient(), nullptr);
    // The library name is static and would otherwise carry over into later NetMgr objects.
    NetMgr::SetLibraryNameForTest(nullptr);
    net.Release();
}

// Checks that do not know their message id limit their warnings per call site: two sites flooded together each
// write a few lines, and each gets its own count once quiet, so one flood never hides the other.
TEST(NetLogDrops, WarningsWithoutAnIdAreLimitedPerCallSite) {
    NetLogCapture log;
    for (int i = 0; i < 500; ++i) {
        NetLogDropWarning("warning: site A record of %d bytes dropped\n", i);
        NetLogDropWarning("warning: site B record of %d bytes dropped\n", i);
    }
    // Taken before the flush, because the count lines repeat the warning text and would be counted
    // too.
    const int writtenA = log.Count("site A record"), writtenB = log.Count("site B record");
    EXPECT_GE(writtenA, 1);
    EXPECT_LE(writtenA, 6);
    EXPECT_GE(writtenB, 1);
    EXPECT_LE(writtenB, 6);
    // A site's count appears only once it has gone quiet, so this flushes every 10 ms for about 3
    // seconds at most, stopping when both lines are there.
    for (int i = 0; i < 300 && log.Count(" more times") < 2; ++i) {
        NetLogFlushDrops();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Each site's count line names its own warning and counts every line it did not write.
    auto countLines = [](const std::string& site, int unwritten) {
        // Each matching line adds one: if a site wrote 4 of its 500 warnings, its line must say
        // 496.
        int n = 0;
        for (const std::string& line : NetLogCapture::Lines())
            n += line.find(site) != std::string::npos &&
                 line.find("... dropped " + std::to_string(unwritten) + " more times") != std::string::npos;
        return n;
    };
    EXPECT_EQ(log.Count(" more times"), 2);
    EXPECT_EQ(countLines("site A record", 500 - writtenA), 1);
    EXPECT_EQ(countLines("site B record", 500 - writtenB), 1);
}

} // namespace
