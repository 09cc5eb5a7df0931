/*
 * Checks how a server list in key=value text becomes the groups, areas, places and short lists of
 * the server page, and how mouse hits move the selection. The tests build list text from small
 * Server records, load it through a file or from memory, then read the page back. TakeSelection
 * copies the selected entry into the globals g_selectedServer and g_selectedUpdateAddress, so
 * those are read only after that call.
 */
#include "../updater/TestSupport.h"
#include "updater/ui/ServerPage.h"

#include <gtest/gtest.h>

#include <sstream>

using updatertest::TempDir;

namespace {

struct Server {
    int id;
    int state = 1;
    int recommended = 0;
    int marker = 0;
    const char* name = "Name";
};

std::string ServerList(const std::vector<Server>& servers) {
    std::ostringstream out;
    int n = 1;
    for (const Server& s : servers) {
        out << "id" << n << "=" << s.id << "\n"
            << "line" << n << "=" << s.state << "\n"
            << "loginIP" << n << "=127.0.0." << n << "\n"
            << "ver" << n << "=1.0." << n << "\n"
            << "name" << n << "=" << s.name << "\n"
            << "loginPort" << n << "=" << 7000 + n << "\n"
            << "commend" << n << "=" << s.recommended << "\n"
            << "flag" << n << "=" << s.marker << "\n"
            << "updateAddr" << n << "=http://127.0.0.1/v" << n << ".txt\n";
        ++n;
    }
    return out.str();
}

class ServerPageTest : public ::testing::Test {
protected:
    int Load(const std::vector<Server>& servers) { return LoadText(ServerList(servers)); }
    int LoadText(const std::string& text) {
        updatertest::WriteFile(dir / "server.cfg", text);
        // The callback collects each id the page rejects, in the order of the reports.
        return page.Load(dir / "server.cfg", config, [this](const std::string& id) { idErrors.push_back(id); });
    }
    TempDir dir;
    LocalConfig config;
    ServerPage page;
    std::vector<std::string> idErrors;
};

TEST_F(ServerPageTest, IdsGoToTheirGroupAreaAndPlace) {
    // An id is read as group, area and place, each counted from 1, while the page counts from 0.
    // 201005 splits into 2, 01 and 005, giving (1, 0, 4); 105024 gives (0, 4, 23).
    ASSERT_EQ(0, Load({{201005}, {102001}, {105024}}));
    int g, a, p;
    ASSERT_TRUE(page.Lookup(201005, &g, &a, &p));
    EXPECT_EQ(1, g);
    EXPECT_EQ(0, a);
    EXPECT_EQ(4, p);
    EXPECT_EQ(201005, page.At(1, 0, 4).slot.id);
    EXPECT_STREQ("127.0.0.1", page.At(1, 0, 4).slot.lineAddress);
    EXPECT_EQ(7001, page.At(1, 0, 4).slot.linePort);
    EXPECT_EQ("http://127.0.0.1/v1.txt", page.At(1, 0, 4).updateAddress);
    EXPECT_EQ(105024, page.At(0, 4, 23).slot.id);
    // Only areas with a server in place 1 get a button: (0, 1) does, (1, 0) does not.
    ASSERT_EQ(1u, page.Areas().size());
    EXPECT_EQ(std::make_pair(0, 1), page.Areas()[0]);
    EXPECT_STREQ("Daydreams", GroupLabel(0));
    EXPECT_STREQ("Nightmare", GroupLabel(1));
}

TEST_F(ServerPageTest, AreasListNightmareFirstThenDaydreams) {
    // The file order is mixed on purpose: the expected areas are sorted by group and then by area,
    // whatever order the entries came in.
    ASSERT_EQ(0, Load({{101001}, {203001}, {201001}, {104001}}));
    std::vector<std::pair<int, int>> expected = {{1, 0}, {1, 2}, {0, 0}, {0, 3}};
    EXPECT_EQ(expected, page.Areas());
}

TEST_F(ServerPageTest, OnlyFourRecommendedPerGroupInFileOrder) {
    std::vector<Server> servers;
    for (int c = 1; c <= 5; ++c)
        servers.push_back({101000 + c, 1, 1});
    // Nightmare has its own list, so this entry still gets in although Daydreams has already used
    // up its four.
    servers.push_back({201001, 1, 1});
    ASSERT_EQ(0, Load(servers));
    ASSERT_EQ(4u, page.List(2).size());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(101001 + i, page.List(2)[i].slot.id);
    ASSERT_EQ(1u, page.List(1).size());
    EXPECT_EQ(201001, page.List(1)[0].slot.id);
}

TEST_F(ServerPageTest, RecentListKeepsOnlyServersStillListed) {
    config.SetRecentId(0, 999999);
    config.SetRecentId(1, 101002);
    config.SetRecentId(2, 201001);
    // 999999 is not in this list, so the two later ids move up: 101002 becomes entry 0, and slot 2
    // of RecentIds reads 0.
    ASSERT_EQ(0, Load({{101001}, {101002}, {201001}}));
    ASSERT_EQ(2u, page.List(3).size());
    EXPECT_EQ(101002, page.List(3)[0].slot.id);
    EXPECT_EQ(201001, page.List(3)[1].slot.id);
    EXPECT_EQ(3, page.selectedKind);
    page.TakeSelection();
    EXPECT_EQ(101002, g_selectedServer.id);
    int32_t ids[4];
    page.RecentIds(ids);
    EXPECT_EQ(101002, ids[0]);
    EXPECT_EQ(0, ids[2]);
}

TEST_F(ServerPageTest, EmptyRecentListOpensOnTheFirstNightmareAreaOrDaydreams) {
    // With no recent ids the page opens on an area, kind 0, and Nightmare wins although both
    // groups have one.
    ASSERT_EQ(0, Load({{201001}, {101001}}));
    EXPECT_EQ(0, page.selectedKind);
    EXPECT_EQ(1, page.selectedGroup);
    page.TakeSelection();
    EXPECT_EQ(201001, g_selectedServer.id);

    ServerPage other;
    // 201002 sits in place 2, so its area gets no button and the page falls back to Daydreams.
    updatertest::WriteFile(dir / "b.cfg", ServerList({{101001}, {201002}}));
    ASSERT_EQ(0, other.Load(dir / "b.cfg", config));
    EXPECT_EQ(0, other.selectedGroup);
    other.TakeSelection();
    EXPECT_EQ(101001, g_selectedServer.id);
}

TEST_F(ServerPageTest, BrokenListsFail) {
    std::string partial = ServerList({{101001}, {101002}});
    // Removes exactly the 8 characters of the flag2 line, newline included; the other keys of
    // entry 2 stay.
    partial.erase(partial.find("flag2=0\n"), 8);
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {{"an entry without one of its keys", partial}, {"no entry", "# nothing here\n"}};
    for (const Case& c : cases)
        EXPECT_EQ(-1, LoadText(c.text)) << c.what;
    EXPECT_EQ(-1, page.Load(dir / "missing.cfg", config));
}

TEST_F(ServerPageTest, IdOutOfRangeIsReportedAndSkipped) {
    // The three bad ids each break one part: group 3, area 6 and place 25. The load still returns
    // 0 and keeps 101001, so a caller learns of bad ids only through the callback.
    ASSERT_EQ(0, Load({{301001}, {101001}, {106001}, {101025}}));
    std::vector<std::string> expected = {"301001", "106001", "101025"};
    EXPECT_EQ(expected, idErrors);
    EXPECT_EQ(101001, page.At(0, 0, 0).slot.id);
}

TEST_F(ServerPageTest, ListInMemoryReadsLikeTheFile) {
    ASSERT_EQ(0, page.LoadText(ServerList({{101001}, {101002, 1, 1}}), config));
    EXPECT_EQ(101002, page.At(0, 0, 1).slot.id);
    EXPECT_EQ(1u, page.List(2).size());
}

TEST_F(ServerPageTest, LongValuesAreCutToTheirFields) {
    std::string text = ServerList({{101001}});
    // Replaces the 10 characters of the old line with a name of 16 letters, of which the first 11
    // are kept.
    text.replace(text.find("name1=Name"), 10, "name1=ABCDEFGHIJKLMNOP");
    ASSERT_EQ(0, LoadText(text));
    EXPECT_STREQ("ABCDEFGHIJK", page.At(0, 0, 0).slot.name);
}

TEST_F(ServerPageTest, HitsSelectAreasPlacesAndListEntries) {
    config.SetRecentId(0, 101003);
    // Places 1, 3 and 6 of area (0, 0): shown as entries 0, 1, 2.
    ASSERT_EQ(0, Load({{101001}, {101003}, {101006}, {201001, 1, 1}, {102001}}));
    // The rows share one page and run in order, so each expected selection builds on the row
    // before. A miss leaves the selection alone: x 353 falls in the gap between two columns and
    // index 5 stays. The index is the place, not the shown entry, so the third entry, place 6,
    // gives 5. A hit in a recommended or recent list sets kind and index but leaves group and area
    // as they were.
    struct Case {
        const char* what;
        int x, y;
        bool hit;
        int kind, index, group, area;
    };
    // Areas: (1,0) at y 259, (0,0) at 301, (0,1) at 343.
    const Case cases[] = {
        {"second area button", 150, 310, true, 0, 0, 0, 0},
        {"second shown place", 228 + 133 + 5, 275, true, 0, 2, 0, 0},
        {"third shown place", 228 + 266 + 122, 272 + 23, true, 0, 5, 0, 0},
        {"beside a place", 228 + 123 + 2, 280, false, 0, 5, 0, 0},
        {"recommended of Nightmare", 230, 160, true, 1, 0, 0, 0},
        {"recent list", 300, 680, true, 3, 0, 0, 0},
        {"third area button", 102, 343, true, 0, 0, 0, 1},
        {"empty part of the window", 20, 20, false, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hit, page.Hit(c.x, c.y)) << c.what;
        EXPECT_EQ(c.kind, page.selectedKind) << c.what;
        EXPECT_EQ(c.index, page.selectedIndex) << c.what;
        EXPECT_EQ(c.group, page.selectedGroup) << c.what;
        EXPECT_EQ(c.area, page.selectedArea) << c.what;
    }
    // The rows above end on area (0, 1); this hit goes back to (0, 0) so that the entry taken is
    // known.
    page.Hit(150, 310); // area (0, 0): its first place
    page.TakeSelection();
    EXPECT_EQ(101001, g_selectedServer.id);
    EXPECT_EQ("http://127.0.0.1/v1.txt", g_selectedUpdateAddress);
}

} // namespace
