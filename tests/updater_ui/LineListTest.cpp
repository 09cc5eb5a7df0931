#include "LinePeer.h"

#include "../updater/TestSupport.h"
#include "updater/ui/LineList.h"
#include "platform/winsock/WinSock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace updateruitest;
using updatertest::TempDir;

namespace {

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string ZipBytes(const std::vector<updatertest::ZipItem>& items, const TempDir& dir) {
    std::string path = dir / "made.zip";
    EXPECT_TRUE(updatertest::WriteZip(path, items));
    std::string bytes = updatertest::ReadFile(path);
    std::remove(path.c_str());
    return bytes;
}

class LineListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_lineTable, 0, sizeof g_lineTable);
        g_lineCount = 0;
        fetch.folder = dir.Path();
        fetch.timing = LineListTiming{2, 10, 30, 10}; // the design's waits, shortened
    }
    int Fetch(int port) { return fetch.Fetch("127.0.0.1", static_cast<uint16_t>(port)); }

    TempDir dir;
    LineListFetch fetch;
};

TEST_F(LineListTest, ReplyFillsTheTableAndUnpacksItsArchiveBesideTheUpdater) {
    std::string archive = ZipBytes({{"notice.txt", "welcome"}, {"maps/a.txt", "map"}}, dir);
    std::vector<LineRecord> lines = {MakeLine("Line 1", "10.0.0.5", 10002), MakeLine("Line 2", "10.0.0.6", 10003)};
    std::string reply = MakeReply(lines, archive);
    LinePeer peer([&](auto send) {
        // In pieces, as a slow service would send it.
        send(reply.substr(0, 2));
        Sleep(20);
        send(reply.substr(2, 50));
        Sleep(20);
        send(reply.substr(52));
    });
    ASSERT_EQ(0, Fetch(peer.Port()));
    EXPECT_EQ(2, g_lineCount);
    EXPECT_STREQ("Line 1", g_lineTable[0].name);
    EXPECT_EQ(platform::winsock::InetAddr("10.0.0.5"), g_lineTable[0].address);
    EXPECT_EQ(10002, g_lineTable[0].port);
    EXPECT_EQ(10003, g_lineTable[1].port);
    EXPECT_EQ("welcome", updatertest::ReadFile(dir / "notice.txt"));
    EXPECT_EQ("map", updatertest::ReadFile(dir / "maps/a.txt"));
    EXPECT_FALSE(updatertest::FileExists(dir / "info.zip"));
}

TEST_F(LineListTest, LengthOfTwoLinesAndAHundredByteArchive) {
    std::string reply = MakeReply({MakeLine("a", "1.2.3.4", 1), MakeLine("b", "1.2.3.5", 2)}, std::string(100, 'z'));
    EXPECT_EQ(280u, reply.size());
    int32_t length;
    std::memcpy(&length, reply.data(), 4);
    EXPECT_EQ(280, length);
}

// Every malformed or broken reply gives its code and leaves the table of the last good reply as it was.
TEST_F(LineListTest, MalformedRepliesKeepTheLastGoodTable) {
    const std::string zip = ZipBytes({{"x.txt", "x"}}, dir);
    const std::string good = MakeReply({MakeLine("Kept", "10.1.1.1", 7000)}, zip);
    auto withCount = [&](int32_t count, size_t records) {
        std::string body =
            Int32(count) + std::string(84 * records, 'r') + Int32(static_cast<int32_t>(zip.size())) + zip;
        return Int32(static_cast<int32_t>(body.size() + 4)) + body;
    };
    struct Case {
        const char* what;
        std::string reply;
        bool closeEarly; // the service closes after what it sent
        int code;
    };
    std::string truncated = good.substr(0, good.size() - 10);
    const Case cases[] = {
        {"nothing before closing", "", true, kLineListClosedBeforeLength},
        {"half a length, then closing", good.substr(0, 2), true, kLineListClosedBeforeLength},
        {"length below 5", Int32(4), false, kLineListBadLength},
        {"length above 92160", Int32(92161), false, kLineListBadLength},
        {"negative length", Int32(-8), false, kLineListBadLength},
        {"closed during the reply", truncated, true, kLineListClosedDuringReply},
        {"reply never completes", truncated, false, kLineListIncomplete},
        {"no lines", withCount(0, 0), false, kLineListBadTable},
        {"101 lines", withCount(101, 101), false, kLineListBadTable},
        {"count beyond the records", withCount(3, 1), false, kLineListBadTable},
        {"archive length 0", MakeReply({MakeLine("New", "10.2.2.2", 1)}, ""), false, kLineListBadArchive},
        {"archive longer than sent",
         [&] {
             std::string r = MakeReply({MakeLine("New", "10.2.2.2", 1)}, zip);
             std::string body =
                 r.substr(4, r.size() - 4 - zip.size() - 4) + Int32(static_cast<int32_t>(zip.size() + 9)) + zip;
             return Int32(static_cast<int32_t>(body.size() + 4)) + body;
         }(),
         false, kLineListBadArchive},
        {"bytes after the archive",
         [&] {
             std::string r = MakeReply({MakeLine("New", "10.2.2.2", 1)}, zip) + "tail";
             int32_t length = static_cast<int32_t>(r.size());
             return Int32(length) + r.substr(4);
         }(),
         false, kLineListBadArchive},
    };
    for (const Case& c : cases) {
        {
            LinePeer first([&](auto send) { send(good); });
            ASSERT_EQ(0, Fetch(first.Port())) << c.what;
        }
        LinePeer peer([&](auto send) {
            send(c.reply);
            if (!c.closeEarly) Sleep(400); // stays open, silent, longer than the shortened waits
        });
        EXPECT_EQ(c.code, Fetch(peer.Port())) << c.what;
        EXPECT_EQ(1, g_lineCount) << c.what;
        EXPECT_STREQ("Kept", g_lineTable[0].name) << c.what;
    }
}

TEST_F(LineListTest, SilentServiceEndsWithBadLengthAfterItsTurns) {
    LinePeer peer([](auto) { Sleep(800); });
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(kLineListBadLength, Fetch(peer.Port()));
    auto waited = std::chrono::steady_clock::now() - began;
    // 30 turns of 10 ms: the wait is bounded by the turns, not by the service.
    EXPECT_LT(waited, std::chrono::milliseconds(700));
}

TEST_F(LineListTest, NoServiceGivesNoConnection) {
    int port = updatertest::FreePort();
    EXPECT_EQ(kLineListNoConnection, Fetch(port));
}

TEST_F(LineListTest, ArchiveThatClimbsOutOfTheFolderIsNotUnpacked) {
    TempDir outside;
    std::string escape = "../" + outside.Path().substr(outside.Path().rfind('/') + 1) + "/planted.txt";
    std::string archive = ZipBytes({{escape, "planted"}, {"fine.txt", "fine"}}, dir);
    std::string reply = MakeReply({MakeLine("L", "127.0.0.1", 9000)}, archive);
    LinePeer peer([&](auto send) { send(reply); });
    // The lines are good and are kept; the archive is refused whole.
    EXPECT_EQ(0, Fetch(peer.Port()));
    EXPECT_EQ(1, g_lineCount);
    EXPECT_FALSE(updatertest::FileExists(outside / "planted.txt"));
    EXPECT_FALSE(updatertest::FileExists(dir / "fine.txt"));
}

TEST(LineListBody, ChecksCountsAgainstWhatArrived) {
    LineRecord lines[kMaxLines];
    int count = 0;
    size_t offset = 0, length = 0;
    std::string reply = MakeReply({MakeLine("a", "1.1.1.1", 1)}, "zz");
    EXPECT_EQ(0, ParseLineListBody(reply.substr(4), lines, &count, &offset, &length));
    EXPECT_EQ(1, count);
    EXPECT_EQ(2u, length);
    EXPECT_EQ("zz", reply.substr(4).substr(offset, length));
    EXPECT_EQ(kLineListBadTable, ParseLineListBody("", lines, &count, &offset, &length));
    EXPECT_EQ(kLineListBadTable, ParseLineListBody(Int32(1) + "short", lines, &count, &offset, &length));
    EXPECT_EQ(kLineListBadArchive,
              ParseLineListBody(Int32(1) + std::string(84, 'a') + "zz", lines, &count, &offset, &length));
}

} // namespace
