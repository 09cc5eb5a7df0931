// The bag panel: the global slot numbers, the sort in passes answered by the server, the bag searches, the money and
// the window's page, count and buttons; the storage's sort and its opening beside the bag.
#include "PanelFixture.h"

#include "core/DebugLog.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UIBag.h"
#include "panels/UIQueryChat.h"
#include "panels/UIStorage.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"

#include <utility>

namespace {

using paneltest::PanelTest;
using Moves = std::vector<std::pair<int, int>>;

// Items of the sample catalogue by their sort key (the item table's second column).
constexpr uint32_t kKey1 = 1001, kKey2 = 2001, kKey3 = 2101, kKey9 = 5001;

Moves MovesOf(const SentFrame& frame) {
    Moves moves;
    for (size_t i = 0; i + 1 < frame.payload.size(); i += 2)
        moves.emplace_back(uint8_t(frame.payload[i]), uint8_t(frame.payload[i + 1]));
    return moves;
}

class BagPanel : public PanelTest {
protected:
    // The sort as the button starts it, each pass answered by the server with its own move list, until a pass
    // finds nothing to move. The passes sent, in order.
    std::vector<Moves> RunSort(bool storage = false) {
        std::vector<Moves> passes;
        if (storage)
            gUIStorage.SendSort();
        else
            UIBag::SendSort();
        for (size_t answered = 0; answered < SentOf(UIBag::kSortMsg).size() && answered < 10; ++answered) {
            const SentFrame frame = SentOf(UIBag::kSortMsg)[answered];
            EXPECT_EQ(frame.param, int32_t(frame.payload.size() / 2));
            passes.push_back(MovesOf(frame));
            Receive(UIBag::kSortMsg, frame.param, frame.payload);
        }
        return passes;
    }
};

TEST(BagSlotNumbers, KindAndIndexGiveTheGlobalNumber) {
    struct Case {
        int32_t kind, index, number;
    };
    const Case cases[] = {{3, 0, 0},    {3, 9, 9},    {3, 10, -1},  {1, 0, 10},   {1, 19, 29},
                          {1, 20, -1},  {2, 0, 30},   {2, 99, 129}, {2, 100, -1}, {4, 0, 130},
                          {4, 99, 229}, {4, 100, -1}, {0, 0, -1},   {5, 1, -1},   {2, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ContainerSlotId(c.kind, c.index), c.number) << c.kind << "," << c.index;
}

TEST_F(BagPanel, SortPassesFollowTheServersRepliesUntilNothingMoves) {
    struct Case {
        const char* name;
        std::vector<uint32_t> bag;
        std::vector<Moves> passes;
        std::vector<uint32_t> sorted;
    };
    const Case cases[] = {
        {"keys 9, -, -, 3, 3, 1",
         {kKey9, 0, 0, kKey3, kKey3, kKey1},
         {{{35, 30}, {33, 31}, {34, 32}}, {{35, 33}}, {}},
         {kKey1, kKey3, kKey3, kKey9, 0, 0}},
        {"keys 3, -, 1, 3, 2",
         {kKey3, 0, kKey1, kKey3, kKey2},
         {{{32, 30}, {34, 31}}, {}},
         {kKey1, kKey2, kKey3, kKey3, 0}},
        {"keys -, 5, -, 5", {0, kKey9, 0, kKey9}, {{{31, 30}, {33, 31}}, {}}, {kKey9, kKey9, 0, 0}},
        {"already sorted", {kKey1, kKey2, 0}, {{}}, {kKey1, kKey2, 0}},
    };
    for (const Case& c : cases) {
        client.sent.clear();
        FillBag(c.bag);
        const std::vector<Moves> passes = RunSort();
        // The last pass found nothing: nothing more was sent, the id is free and the sort is over.
        std::vector<Moves> expected(c.passes.begin(), c.passes.end() - 1);
        EXPECT_EQ(passes, expected) << c.name;
        EXPECT_EQ(BagIds(), c.sorted) << c.name;
        EXPECT_FALSE(UIBag::IsSorting()) << c.name;
        EXPECT_FALSE(net.IsMsgLocked(UIBag::kSortMsg)) << c.name;
    }
}

TEST_F(BagPanel, TheHundredAndFirstSlotHasNoNumberAndIsNeverMoved) {
    // The role item list holds at most 100 slots; a larger bag grows from there, as a capacity change does.
    std::vector<uint32_t> bag(100, 0);
    bag[0] = kKey2;
    FillBag(bag);
    gItemSlotManager.SetBagCapacity(101);
    ASSERT_EQ(gItemSlotManager.GetBagCapacity(), 101);
    ItemBlock block{};
    block.itemId = kKey1;
    block.count = 1;
    ItemIconStyle style;
    ASSERT_NE(ItemManager::CreateWeaponVarItem(block, style, ItemSlotPos{FST_BAG, 100}), nullptr);
    const std::vector<Moves> passes = RunSort();
    // The smaller key ranks first but cannot move; the other item makes room for it at 30 and stays at 31.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0], (Moves{{30, 31}}));
    EXPECT_EQ(BagIds()[100], kKey1);
    EXPECT_EQ(BagIds()[1], kKey2);
}

TEST_F(BagPanel, ALockedSortIdSendsNothingAndTheStorageSortsItsOwnSlots) {
    FillBag({kKey2, kKey1}, 3, {0, kKey3, kKey1});
    net.LockMsg(UIBag::kSortMsg, 3, 0);
    UIBag::SendSort();
    gUIStorage.SendSort();
    EXPECT_TRUE(SentOf(UIBag::kSortMsg).empty());
    net.UnlockMsg(UIBag::kSortMsg);

    EXPECT_EQ(RunSort(true), (std::vector<Moves>{{{132, 130}}}));
    EXPECT_EQ(BagIds(FST_STOR_), (std::vector<uint32_t>{kKey1, kKey3, 0}));
    // The bag was not touched by the storage's sort.
    EXPECT_EQ(BagIds(), (std::vector<uint32_t>{kKey2, kKey1}));
    EXPECT_FALSE(gUIStorage.IsSorting());
}

TEST_F(BagPanel, AReturnToTheLoginScreenEndsASortPassWhoseReplyIsLost) {
    struct Case {
        const char* what;
        bool storage;
    };
    const Case cases[] = {{"the bag", false}, {"the storage", true}};
    for (const Case& c : cases) {
        client.sent.clear();
        FillBag({kKey2, kKey1}, 2, {kKey2, kKey1});
        if (c.storage)
            gUIStorage.SendSort();
        else
            UIBag::SendSort();
        ASSERT_EQ(SentOf(UIBag::kSortMsg).size(), 1u) << c.what;
        ASSERT_TRUE(net.IsMsgLocked(UIBag::kSortMsg)) << c.what;
        // The reply never comes: the connection went with the return to the login screen.
        gUIBag.Reset();
        gUIStorage.Reset();
        EXPECT_FALSE(net.IsMsgLocked(UIBag::kSortMsg)) << c.what;
        EXPECT_FALSE(UIBag::IsSorting()) << c.what;
        EXPECT_FALSE(gUIStorage.IsSorting()) << c.what;
        // The next role sorts again.
        FillBag({kKey2, kKey1}, 2, {kKey2, kKey1});
        if (c.storage)
            gUIStorage.SendSort();
        else
            UIBag::SendSort();
        EXPECT_EQ(SentOf(UIBag::kSortMsg).size(), 2u) << c.what;
        gUIBag.Reset();
        gUIStorage.Reset();
    }
}

TEST_F(BagPanel, SortReplyNumbersPastTheStorageAreSkipped) {
    FillBag({kKey2, kKey1, 0});
    // Byte 230 and above name no slot; the lookup would take them for the extra page's first slot.
    Receive(UIBag::kSortMsg, 3, std::string("\x1f\xe6\xff\x1e\x1f\x1e", 6));
    EXPECT_EQ(BagIds(), (std::vector<uint32_t>{kKey1, kKey2, 0})) << "only 31->30 moved";
}

TEST_F(BagPanel, AnItemWithoutRecordHasNoPropertiesAndEndsNothing) {
    FillBag({9999, kKey1});
    ::Item* unknown = gItemSlotManager.GetItem(FST_BAG, 0);
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->HasProperty(218));
    EXPECT_EQ(unknown->GetPropertyValue(218), -1);
    EXPECT_EQ(UIBag::FindLaBaItemSlot(), -1);
    EXPECT_EQ(UIBag::UsableItemAtSlot(30, 218, 317), nullptr);
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(BagPanel, SearchesWalkTheBagInIndexOrder) {
    FillBag({0, kKey2, kKey1, kKey2, 0, kKey3});
    ::Item* last = gItemSlotManager.GetItem(FST_BAG, 3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(UIBag::CountItemsByBaseId(kKey2), 2);
    EXPECT_EQ(UIBag::CountItemsByBaseId(kKey9), 0);
    EXPECT_EQ(UIBag::FindItemByBaseId(kKey2), last);
    EXPECT_EQ(UIBag::FindItemByBaseId(kKey9), nullptr);
    EXPECT_EQ(UIBag::FindUsableSlotByBaseId(kKey2), 31);
    EXPECT_EQ(UIBag::FindUsableSlotByBaseId(kKey9), 0);
    EXPECT_EQ(UIBag::FindDismantleSlotByBaseId(kKey1), 32);
    EXPECT_EQ(UIBag::CountPlainItemsByBaseId(kKey1), 1);
    // An enhanced piece (bits 2 to 7 of its first byte) is no plain item; an icon that is not usable is skipped.
    gItemSlotManager.GetItem(FST_BAG, 2)->GetAddonProperty()->state = 4 << 2;
    EXPECT_EQ(UIBag::CountPlainItemsByBaseId(kKey1), 0);
    EXPECT_EQ(UIBag::FindDismantleSlotByBaseId(kKey1), 0);
    gItemSlotManager.GetItem(FST_BAG, 1)->GetIcon(0)->SetEnabled(false);
    EXPECT_EQ(UIBag::FindUsableSlotByBaseId(kKey2), 33);
    EXPECT_EQ(UIBag::FindFriendItemSlot(), -1);
    EXPECT_EQ(UIBag::FindSlotOfItemWithProperty(315), -1);
    EXPECT_EQ(UIBag::SearchBagForPetItem(9999), 0);
}

TEST_F(BagPanel, MoneyChangesAreToldInTheChatAndShown) {
    m_control->m_stMyCharInfo->llMoney = 1000;
    CEGUI::Window* money = ui::FindWindow("BaG/Money");
    ASSERT_NE(money, nullptr);
    const size_t before = gUIQueryChat.Lines(32).size();
    struct Case {
        int64_t amount;
        const char* told;
    };
    const Case cases[] = {{1000, nullptr}, {1250, "你获得了金钱：250"}, {1100, "你失去了金钱：150"}};
    size_t lines = before;
    for (const Case& c : cases) {
        UIBag::OnPlayerMoney(c.amount);
        EXPECT_EQ(m_control->m_stMyCharInfo->llMoney, c.amount);
        if (!c.told) {
            EXPECT_EQ(gUIQueryChat.Lines(32).size(), lines) << c.amount;
            continue;
        }
        ASSERT_EQ(gUIQueryChat.Lines(32).size(), ++lines) << c.amount;
        EXPECT_NE(gUIQueryChat.Lines(32).back().find(ui::Utf8String(c.told)), CEGUI::String::npos)
            << gUIQueryChat.Lines(32).back();
        EXPECT_EQ(money->getText(), CEGUI::String(std::to_string(c.amount)));
    }
    // The money message of the server reaches the panel too.
    int64_t amount = 777;
    Receive(0x110010, 0, std::string(reinterpret_cast<const char*>(&amount), 8));
    EXPECT_EQ(money->getText(), "777");
}

TEST_F(BagPanel, TheWindowShowsItsPageCountMoneyAndSortButton) {
    m_control->m_stMyCharInfo->llMoney = 4321;
    FillBag({kKey1, 0, kKey2, 0, 0});
    // The role item list made the first page's tab and built the grid into its pane.
    ASSERT_EQ(gUIBag.GetTabs().size(), 1u);
    CEGUI::Window* pane = UIBag::GetPaneWindow(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_BAG, 4)->GetWindow()->getParent(), pane);
    ASSERT_TRUE(gUIBag.Toggle());
    EXPECT_TRUE(gUIBag.IsVisible());
    EXPECT_TRUE(ui::FindWindow("BaG/WND/Tab0")->isVisible());
    EXPECT_EQ(ui::FindWindow("BaG/Money")->getText(), "4321");
    EXPECT_EQ(ui::FindWindow("BaG/WND/Num")->getText(), "2 / 5");
    // Each item's icon sits in its slot's window.
    ItemIconBase* icon = gItemSlotManager.GetItem(FST_BAG, 2)->GetIcon(0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWindow()->getParent(), gItemSlotManager.GetSlot(FST_BAG, 2)->GetWindow());

    CEGUI::Window* sort = ui::FindWindow("BaG/WND/refresh");
    gUIBag.Update(0.02f);
    EXPECT_FALSE(sort->isDisabled());
    icon->SetEnabled(false);
    gUIBag.Update(0.02f);
    EXPECT_TRUE(sort->isDisabled());
    icon->SetEnabled(true);
    gUIBag.Update(0.02f);
    EXPECT_FALSE(sort->isDisabled());

    // The storage opens beside the bag.
    gUIBag.Hide();
    gUIStorage.Show();
    EXPECT_TRUE(gUIBag.IsVisible());
    ASSERT_TRUE(gUIBag.Toggle());
    EXPECT_FALSE(gUIBag.IsVisible());
}

} // namespace
