// The drop messages through the dispatcher: drops added with their flags, picked and removed; the team's loot
// questions into the pick-up windows, and the rolls and the winner into the team chat.
#include "MapItemFixture.h"

#include "core/TextConv.h"
#include "handlers/MsgSquad.h"
#include "panels/UIPickItem.h"
#include "panels/UIQueryChat.h"
#include "shell/LocalCharData.h"

namespace {

using mapitemtest::MapItemTest;

class DropHandlers : public MapItemTest {
protected:
    void SetUp() override {
        MapItemTest::SetUp();
        if (IsSkipped()) return;
        // The loot windows as the game interface builds them: made in code, then created as modules.
        static const bool built = [] {
            gUIPickItem.Init();
            bool created = true;
            for (UIPickItem1* window : gUIPickItem.RollWindows())
                created = window->Create() && created;
            for (UIPickItem2* window : gUIPickItem.AssignWindows())
                created = window->Create() && created;
            return created;
        }();
        ASSERT_TRUE(built);
        gUIPickItem.HideAll();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            MsgSquad::RefreshSquadUI();
            for (RoleRecord* role : game.m_vecRoles)
                delete role;
            game.m_vecRoles.clear();
        }
        MapItemTest::TearDown();
    }
    void AddRole(int32_t id, const char* utf8Name) {
        auto* role = new RoleRecord();
        role->nId = id;
        int produced = 0;
        std::strncpy(role->szName, Utf8ToCodePage(utf8Name, -1, &produced), sizeof role->szName - 1);
        game.m_vecRoles.push_back(role);
        game.m_nRoleIndex = 0;
    }
    // The team list 0x20000c: header {team value, count, leader, sub-choice, mode}, then 72-byte member records.
    void SendTeam(std::vector<std::pair<int32_t, const char*>> members) {
        std::string payload = Ints({9, int32_t(members.size()), members.front().first, 0});
        for (const auto& [id, name] : members) {
            std::string record(72, '\0');
            int produced = 0;
            std::strncpy(&record[0], Utf8ToCodePage(name, -1, &produced), 16);
            std::memcpy(&record[20], &id, 4);
            payload += record;
        }
        Dispatch(0x20000c, 0, payload);
    }
};

TEST_F(DropHandlers, DropsGetTheirFlagsFromOwnersClassAndTime) {
    const int32_t t = Now();
    struct Case {
        const char* what;
        std::string record;
        uint8_t state, dim;
    };
    const Case cases[] = {
        {"own, class 5", DropRecord(1, 1001, 1, t, 40, 20), MAPITEM_FREE, 0},
        {"another's, class 4", DropRecord(2, 1001, 9, t, 40, 20, {}, 4), MAPITEM_RESERVED, 1},
        {"another's, never expires", DropRecord(3, 1001, 9, -1, 40, 20, {}, 7), MAPITEM_RESERVED, 1},
        {"first team owner", DropRecord(4, 1001, 9, t, 40, 20, {1}), MAPITEM_FREE, 0},
        {"third owner, count 2", DropRecord(5, 1001, 9, t, 40, 20, {7, 8, 1}, 5, 2), MAPITEM_RESERVED, 0},
        {"third owner, count 9", DropRecord(6, 1001, 9, t, 40, 20, {7, 8, 1}, 5, 9), MAPITEM_FREE, 0},
    };
    std::string payload;
    for (const Case& c : cases)
        payload += c.record;
    // A repeated index and a trailing part of a record change nothing.
    payload += DropRecord(1, 1002, 9, t, 60, 20) + std::string(20, '\x7f');
    Dispatch(0x20009, 0, payload);
    ASSERT_EQ(gMapItemManager.GetCount(), std::size(cases));
    for (const Case& c : cases) {
        const MapItemEntry* entry = gMapItemManager.Find(c.record[0]);
        ASSERT_NE(entry, nullptr) << c.what;
        EXPECT_EQ(entry->byState, c.state) << c.what;
        EXPECT_EQ(entry->byDim, c.dim) << c.what;
    }
    EXPECT_EQ(gMapItemManager.Find(1)->nItemId, 1001) << "the first drop of an index stays";
    EXPECT_EQ(gMapItemManager.Find(1)->nX, 40);
    Dispatch(0x20009, 0, DropRecord(1, 1002, 1, t, 60, 20));
    EXPECT_EQ(gMapItemManager.Find(1)->nItemId, 1001) << "also across messages";

    Dispatch(0x20009, 0, "");
    EXPECT_EQ(gMapItemManager.GetCount(), std::size(cases));
    EXPECT_FALSE(pErrorReporter->IsShowing()) << "a missing payload is dropped, not reported";
}

TEST_F(DropHandlers, PicksStartFlightsAndReleaseOnlyTheLocalPlayersLock) {
    std::shared_ptr<CBaseObject> other = AddObject("role.2", 5);
    other->SetID(2);
    PutAtCell(other, 60, 20);
    const int32_t t = Now();
    Dispatch(0x20009, 0, DropRecord(1, 1001, 1, t, 40, 20) + DropRecord(2, 1001, 1, t, 44, 20));
    net.LockMsg(0x20006, 3, 1);
    net.LockMsg(0x20017, 3, 1);

    // Another player's pick keeps the local player's lock; a negative index is skipped.
    Dispatch(0x2000a, 2, Ints({-1, 1, 1, 2}));
    EXPECT_EQ(gMapItemManager.Find(1)->byState, MAPITEM_FLY_PLAYER);
    EXPECT_EQ(gMapItemManager.Find(2)->byState, MAPITEM_FREE);
    EXPECT_TRUE(net.IsMsgLocked(0x20006));
    // The local player's pet picks: the pet's lock goes, the player's stays.
    Dispatch(0x2000c, 1, Ints({2, 1}));
    EXPECT_EQ(gMapItemManager.Find(2)->byState, MAPITEM_FLY_PET);
    EXPECT_FALSE(net.IsMsgLocked(0x20017));
    EXPECT_TRUE(net.IsMsgLocked(0x20006));

    // A count beyond the payload is dropped whole.
    Dispatch(0x2000a, 3, Ints({1, 1}));
    EXPECT_TRUE(net.IsMsgLocked(0x20006));
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(DropHandlers, RemovalsNeedTheirCountToMatch) {
    const int32_t t = Now();
    Dispatch(0x20009, 0, DropRecord(1, 1001, 1, t, 40, 20) + DropRecord(2, 1001, 1, t, 41, 20));
    Dispatch(0x20024, 3, Ints({1, 2}));
    EXPECT_EQ(gMapItemManager.GetCount(), 2u) << "the count says 3, the payload holds 2";
    Dispatch(0x20024, 2, Ints({2, 5}));
    EXPECT_EQ(gMapItemManager.GetCount(), 1u);
    EXPECT_NE(gMapItemManager.Find(1), nullptr);
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(DropHandlers, LootQuestionsTakeFreeWindowsOfTheirKind) {
    // A roll offer without the local player among its players shows nothing.
    Dispatch(0x2001e, 0, Ints({1001, 70, 2, 7, 8}));
    EXPECT_EQ(gUIPickItem.GetFreeSingleWindow(), gUIPickItem.RollWindows()[0]);

    // Eight offers take the eight roll windows; the ninth finds none.
    for (int32_t key = 1; key <= 9; ++key)
        Dispatch(0x2001e, 0, Ints({1001, key, 2, 7, 1}));
    EXPECT_EQ(gUIPickItem.GetFreeSingleWindow(), nullptr);
    EXPECT_EQ(gUIPickItem.RollWindows()[7]->m_nLootId, 8);
    for (const UIPickItem1* window : gUIPickItem.RollWindows())
        EXPECT_NE(window->m_nLootId, 9) << "the ninth is not shown";
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(DropHandlers, AnAssignmentListsTheTeamInTheSceneAndGivesTheItemToTheOneChosen) {
    AddRole(1, "小明");
    auto* info = new sql_load_char_list_t();
    info->nId = 7;
    int produced = 0;
    std::strncpy(reinterpret_cast<char*>(info->byData), Utf8ToCodePage("阿花", -1, &produced), 16);
    game.StorePlayerInfo(info);
    std::shared_ptr<CBaseObject> other = AddObject("role.7", 5);
    other->SetID(7);

    // Three members, one of them (9) not in the scene; the count claims more than the payload holds.
    Dispatch(0x2001d, 0, Ints({1002, 80, 5, 7, 9, 1}));
    UIPickItem2* window = gUIPickItem.AssignWindows()[0];
    ASSERT_TRUE(window->IsVisible());
    EXPECT_EQ(window->m_nItemId, 1002);
    EXPECT_EQ(window->m_nLootId, 80);
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("pickitem2/list_8"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(std::string(list->getListboxItemFromIndex(0)->getText().c_str()), "阿花");
    EXPECT_EQ(list->getListboxItemFromIndex(0)->getID(), 7u);
    EXPECT_EQ(std::string(list->getListboxItemFromIndex(1)->getText().c_str()), "小明");
    Dispatch(0x2001d, 0, Ints({1002, 81}));
    EXPECT_FALSE(gUIPickItem.AssignWindows()[1]->IsVisible()) << "shorter than its header";

    // A click without a chosen row does nothing; with one, the item goes to that player.
    CEGUI::MouseEventArgs click(list);
    list->fireEvent(CEGUI::Window::EventMouseClick, click, CEGUI::Window::EventNamespace);
    EXPECT_EQ(CountSent(0x2001d), 0u);
    list->setItemSelectState(size_t(1), true);
    list->fireEvent(CEGUI::Window::EventMouseClick, click, CEGUI::Window::EventNamespace);
    EXPECT_FALSE(window->IsVisible());
    ASSERT_EQ(CountSent(0x2001d), 1u);
    EXPECT_EQ(client.sent.back().param, 1);
    EXPECT_EQ(client.sent.back().payload, Ints({80}));
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(DropHandlers, RollsOfTheTeamAndTheWinnerGoToTheTeamChat) {
    AddRole(1, "小明");
    SendTeam({{2, "阿花"}, {3, "大牛"}});
    ASSERT_EQ(MsgSquad::GetMemberCount(), 3);
    const size_t before = gUIQueryChat.Lines(16).size();
    // Before any distribution the item is 0, whose name is empty.
    Dispatch(0x140023, 0, Ints({0}));
    Dispatch(0x20021, 1, Ints({2, 40}));
    const auto& lines = gUIQueryChat.Lines(16);
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(std::string(lines.back().c_str()).find("阿花 为  掷出了 40 点"), std::string::npos)
        << lines.back().c_str();

    Dispatch(0x140023, 3, Ints({1001}));
    // A stranger, a roll above 100, the local player and a member; then the winner.
    Dispatch(0x20021, 4, Ints({9, 30, 2, 101, 1, 100, 3, 7}));
    ASSERT_EQ(lines.size(), before + 4);
    EXPECT_NE(std::string(lines[before + 1].c_str()).find("小明 为 青铜剑 掷出了 100 点"), std::string::npos);
    EXPECT_NE(std::string(lines[before + 2].c_str()).find("大牛 为 青铜剑 掷出了 7 点"), std::string::npos);
    EXPECT_NE(std::string(lines[before + 3].c_str()).find("大牛 获得了 青铜剑"), std::string::npos);

    // A length that is not two ints per player is dropped.
    Dispatch(0x20021, 2, Ints({2, 40}));
    EXPECT_EQ(lines.size(), before + 4);
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

} // namespace
