// Moves between slots: the drag rules of the sample dragrule.dc per pair of kinds, the target panels' checks, the
// requests with their slot numbers and locks, the move shown at once and kept or undone by the server's answer, the
// wait for that answer, merges, the binding question before equipping, the equipment words and the guild storage.
#include "ItemMoveFixture.h"

#include "handlers/MsgItemChangePos.h"
#include "net/DispatchTargets.h"
#include "shell/GameControlServices.h"
#include "shell/LocalCharData.h"
#include "engine/SceneManager.h"
#include "world/BaseObject.h"
#include "world/SceneControl.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace itemtest {
namespace {

std::vector<int32_t>& Tips() {
    static std::vector<int32_t> tips;
    return tips;
}
std::vector<int32_t>& Notices() {
    static std::vector<int32_t> notices;
    return notices;
}
uint32_t g_now = 1000;

int32_t Int(const std::string& payload, size_t at = 0) {
    return PayloadInt32(payload, at);
}

class Exchange : public ItemMoveTest {
protected:
    void SetUp() override {
        ItemMoveTest::SetUp();
        Tips().clear();
        Notices().clear();
        gItemMoveServices.showServerTip = [](int32_t id) { Tips().push_back(id); };
        gItemMoveServices.showNoticeText = [](int32_t id) { Notices().push_back(id); };
        g_now = 1000;
        ItemExchange::SetClockForTest([] { return g_now; });
        ItemExchange::Pending() = PendingMove();
        // The own character's record holds the equipment words.
        role.nId = 7;
        m_control->m_vecRoles.push_back(&role);
        m_control->m_nRoleIndex = 0;
    }
    void TearDown() override {
        m_control->m_vecRoles.clear();
        ItemExchange::SetClockForTest(nullptr);
        ItemMoveTest::TearDown();
    }
    static bool Move(int32_t fromKind, int32_t fromIndex, int32_t toKind, int32_t toIndex) {
        return ItemExchange::RequestMove(Slot(fromKind, fromIndex), Slot(toKind, toIndex));
    }
    void Answer(uint32_t id, int32_t result) { net.DispatchMsg(id, result, nullptr, 0); }
    uint32_t EquipWord(int32_t position) const {
        const int32_t order = position < 8 ? position : position >= 17 ? 8 + position - 17 : 11 + position - 8;
        uint32_t word = 0;
        std::memcpy(&word, reinterpret_cast<const uint8_t*>(&role) + 52 + 4 * order, 4);
        return word;
    }

    RoleRecord role;
};

TEST_F(Exchange, DragRulesByPairOfKinds) {
    // A potion (usable), the sword (equipment, binds when worn) and the cloth.
    Put(2001, 5, FST_BAG, 0);
    Put(1001, 1, FST_BAG, 1);
    struct Case {
        int32_t fromKind, fromIndex, toKind, toIndex;
        int32_t mode, request;
        const char* what;
    };
    const Case cases[] = {
        {2, 0, 2, 5, 2, 0x140010, "bag to bag swaps"},
        {2, 1, 1, 0, 2, 0x14000e, "bag to equipment"},
        {2, 0, 4, 3, 2, 0x140020, "bag to storage"},
        {2, 0, 3, 0, 2, 0x14000f, "bag to the own offer"},
        {2, 0, 6, 2, 1, 0x130008, "a usable item onto the shortcut bar is a copy"},
        {2, 1, 6, 2, 0, -1, "the sword is not usable: no shortcut"},
        {2, 0, 5, 0, 0, -1, "a row of exchange type 3 refuses"},
        {2, 0, 22, 0, 0, -1, "no row: the pet combining slots take pets of the pet list"},
        {2, 0, 20, 1, 1, -1, "a crafting place: a copy, its panel's request tells the server"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Slot(c.toKind, c.toIndex), nullptr) << c.what;
        const DragRule rule = ItemExchange::LookupDragRule(Slot(c.fromKind, c.fromIndex), Slot(c.toKind, c.toIndex));
        EXPECT_EQ(rule.mode, c.mode) << c.what;
        EXPECT_EQ(rule.request, c.request) << c.what;
    }
    EXPECT_TRUE(Notices().empty());
}

TEST_F(Exchange, CraftingTargetsCheckTheItem) {
    ItemIconBase* sword = Put(1001, 1, FST_BAG, 0);
    Put(2001, 5, FST_BAG, 1);
    ItemIconBase* enhanced = Put(1002, 1, FST_BAG, 2);
    enhanced->GetItem()->GetAddonProperty()->state = 3 << 2;
    // The fusion source must be enhanced to level 4.
    DragRule rule = ItemExchange::LookupDragRule(Slot(2, 2), Slot(36, 1));
    EXPECT_EQ(rule.mode, 0);
    EXPECT_EQ(Tips(), std::vector<int32_t>{3001033});
    EXPECT_TRUE(enhanced->IsEnabled());
    // A potion is no equipment: the dismantle place refuses it and leaves it enabled.
    rule = ItemExchange::LookupDragRule(Slot(2, 1), Slot(19, 0));
    EXPECT_EQ(rule.mode, 0);
    EXPECT_TRUE(Slot(2, 1)->GetIcon()->IsEnabled());
    // The sword may be dismantled: its icon waits disabled; the place, once taken, refuses the next.
    rule = ItemExchange::LookupDragRule(Slot(2, 0), Slot(19, 0));
    EXPECT_EQ(rule.mode, 1);
    EXPECT_FALSE(sword->IsEnabled());
    ASSERT_TRUE(ChangeItemIcon({2, 0}, {19, 0}, rule.mode));
    Notices().clear();
    rule = ItemExchange::LookupDragRule(Slot(2, 2), Slot(19, 0));
    EXPECT_EQ(rule.mode, 0);
    EXPECT_EQ(Notices(), std::vector<int32_t>{3000322});
}

TEST_F(Exchange, ABagMoveIsShownSentLockedAndKeptOrUndone) {
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 0);
    ItemIconBase* cloth = Put(1101, 1, FST_BAG, 4);
    ASSERT_TRUE(Move(2, 0, 2, 4));
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].id, 0x140010u);
    EXPECT_EQ(client.sent[0].param, 30);
    EXPECT_EQ(Int(client.sent[0].payload), 34);
    EXPECT_EQ(Slot(2, 4)->GetIcon(), potion) << "shown at once";
    EXPECT_EQ(Slot(2, 0)->GetIcon(), cloth);
    EXPECT_TRUE(net.IsMsgLocked(0x140010));
    // The server keeps it.
    Answer(0x140010, 0);
    EXPECT_EQ(Slot(2, 4)->GetIcon(), potion);
    EXPECT_FALSE(net.IsMsgLocked(0x140010));

    // The next move is refused by the server: both icons go back.
    ASSERT_TRUE(Move(2, 4, 2, 9));
    EXPECT_EQ(Slot(2, 9)->GetIcon(), potion);
    Answer(0x140010, -1);
    EXPECT_EQ(Slot(2, 4)->GetIcon(), potion);
    EXPECT_EQ(Slot(2, 9)->GetIcon(), nullptr);
    // An answer without its request acts on nothing.
    Answer(0x140010, -1);
    EXPECT_EQ(Slot(2, 4)->GetIcon(), potion);
    // Onto its own slot: taken care of, nothing sent.
    client.sent.clear();
    EXPECT_TRUE(Move(2, 4, 2, 4));
    EXPECT_TRUE(client.sent.empty());
}

TEST_F(Exchange, ARequestWaitsForItsAnswerAtMostThreeSeconds) {
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 0);
    Put(1101, 1, FST_BAG, 1);
    Put(2002, 3, FST_BAG, 2);
    ASSERT_TRUE(Move(2, 0, 2, 5));
    // A shortcut needs no move answer: it goes meanwhile and leaves the waiting move as it is.
    EXPECT_TRUE(Move(2, 2, 6, 2));
    EXPECT_NE(Slot(6, 2)->GetIcon(), nullptr);
    EXPECT_EQ(ItemExchange::Pending().request, 0x140010);
    EXPECT_EQ(ItemExchange::Pending().mode, 2);
    // Another kind of move while the first is unanswered: its answer would act on the newer one.
    EXPECT_FALSE(Move(2, 1, 4, 0));
    EXPECT_EQ(client.SentCount(0x140020), 0);
    EXPECT_NE(Slot(2, 1)->GetIcon(), nullptr);
    // A lock of the same id refuses too; after 3 s without an answer the other kind may go.
    g_now += 2999;
    EXPECT_FALSE(Move(2, 1, 4, 0));
    g_now += 1;
    EXPECT_TRUE(Move(2, 1, 4, 0));
    EXPECT_EQ(client.SentCount(0x140020), 1);
    EXPECT_FALSE(Move(2, 5, 2, 6)) << "0x140010 is still locked (no automatic unlock)";
    EXPECT_EQ(Slot(2, 5)->GetIcon(), potion);
}

TEST_F(Exchange, RefusedBeforeSending) {
    Put(2001, 5, FST_BAG, 0);
    ItemIconBase* last = Put(1101, 1, FST_BAG, 100);
    ItemIconBase* disabled = Put(2002, 3, FST_BAG, 2);
    disabled->SetEnabled(false);
    struct Case {
        int32_t fromIndex, toKind, toIndex;
        const char* what;
    };
    const Case cases[] = {
        {100, 2, 3, "bag index 100 has no slot number"},      {0, 2, 100, "nor as a target"},
        {2, 2, 3, "a disabled icon does not move"},           {0, 2, 2, "nor onto a disabled one"},
        {0, 5, 0, "the partner's offer refuses by its rule"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Move(2, c.fromIndex, c.toKind, c.toIndex)) << c.what;
        EXPECT_TRUE(client.sent.empty()) << c.what;
    }
    EXPECT_EQ(Slot(2, 100)->GetIcon(), last);
    EXPECT_TRUE(last->IsEnabled());
    EXPECT_FALSE(ItemExchange::IsMoveAwaitingAnswer());
}

TEST_F(Exchange, StacksOfOneIdMergeWithoutMovingIcons) {
    ItemIconBase* from = Put(2001, 5, FST_BAG, 0);
    ItemIconBase* to = Put(2001, 7, FST_BAG, 3);
    const int32_t room = to->GetItem()->GetMaxStack() - 7;
    ASSERT_GT(room, 0);
    ASSERT_TRUE(Move(2, 0, 2, 3));
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].id, 0x14000du);
    EXPECT_EQ(client.sent[0].param, 0);
    ASSERT_EQ(client.sent[0].payload.size(), 12u);
    EXPECT_EQ(Int(client.sent[0].payload, 0), 30);
    EXPECT_EQ(Int(client.sent[0].payload, 4), 33);
    EXPECT_EQ(Int(client.sent[0].payload, 8), std::min(5, room));
    EXPECT_EQ(Slot(2, 0)->GetIcon(), from);
    EXPECT_EQ(Slot(2, 3)->GetIcon(), to);
    EXPECT_FALSE(net.IsMsgLocked(0x14000d));
}

TEST_F(Exchange, EquippingAskWhenItBindsAndWritesTheEquipmentWords) {
    ItemIconBase* sword = Put(1001, 1, FST_BAG, 2);
    const int32_t position = sword->GetItem()->GetEquipPos();
    ASSERT_GE(position, 0);
    ASSERT_LT(position, 20);
    // The sword binds when worn: the question first, and cancel leaves it in the bag.
    EXPECT_FALSE(Move(2, 2, 1, position));
    ASSERT_NE(DialogShown(), nullptr);
    EXPECT_TRUE(client.sent.empty());
    gpGUI->OnDialogButton(DialogShown(), "X");
    EXPECT_TRUE(client.sent.empty());
    EXPECT_EQ(Slot(2, 2)->GetIcon(), sword);
    // OK sends, locks and shows it.
    EXPECT_FALSE(Move(2, 2, 1, position));
    gpGUI->OnDialogButton(DialogShown(), "D");
    ASSERT_EQ(client.SentCount(0x14000e), 1);
    EXPECT_EQ(client.sent.back().param, 32);
    EXPECT_EQ(Int(client.sent.back().payload), 10 + position);
    EXPECT_EQ(Slot(1, position)->GetIcon(), sword);
    Answer(0x14000e, 0);
    EXPECT_EQ(EquipWord(position), 1001u);
    EXPECT_TRUE(sword->GetItem()->GetAddonProperty()->IsBound()) << "worn, it is bound";

    // Bound now, taking it off asks nothing: the bag slot goes as the parameter, the equipment in the payload.
    client.sent.clear();
    ASSERT_TRUE(Move(1, position, 2, 7));
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].param, 37);
    EXPECT_EQ(Int(client.sent[0].payload), 10 + position);
    Answer(0x14000e, 0);
    EXPECT_EQ(EquipWord(position), 0u);
    EXPECT_EQ(Slot(2, 7)->GetIcon(), sword);
}

TEST_F(Exchange, ARefusedOfferGoesBackWithItsTip) {
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 6);
    ASSERT_TRUE(Move(2, 6, 3, 0));
    EXPECT_EQ(client.sent.back().id, 0x14000fu);
    EXPECT_EQ(Slot(3, 0)->GetIcon(), potion);
    Answer(0x14000f, 1);
    EXPECT_EQ(Slot(2, 6)->GetIcon(), potion);
    EXPECT_EQ(Tips(), std::vector<int32_t>{3000334});
    // An accepted offer is fixed in place and the confirmations start over.
    static int unlocks = 0;
    unlocks = 0;
    gItemMoveServices.unlockTradeConfirms = [] { ++unlocks; };
    ASSERT_TRUE(Move(2, 6, 3, 0));
    Answer(0x14000f, 0);
    EXPECT_EQ(unlocks, 1);
    auto* offered = dynamic_cast<CEGUI::DragContainer*>(potion->GetWindow());
    ASSERT_NE(offered, nullptr);
    EXPECT_FALSE(offered->isDraggingEnabled());
}

TEST_F(Exchange, APetOfferedHoldsOtherMovesBackOnlyUntilItsAnswer) {
    CEGUI::Window* row = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "ExchangeTest/PetRow");
    gpGUI->GetRootWindow()->addChild(row);
    if (!Slot(FST_PET, 0)) ASSERT_TRUE(gItemSlotManager.RegisterSlot(gItemSlotManager.CreateSlot(FST_PET, 0, row)));
    PetRecord record{};
    record.instanceId = 31;
    ASSERT_NE(ItemManager::CreatePetItem(record, ItemIconStyle(), ItemSlotPos{FST_PET, 0}, false), nullptr);
    Put(2001, 1, FST_BAG, 0);
    ASSERT_TRUE(Move(FST_PET, 0, 3, 2));
    EXPECT_EQ(client.sent.back().id, 0x160009u);
    EXPECT_FALSE(Move(2, 0, 2, 4)) << "the offer's answer is awaited";
    const int32_t index = 2;
    net.DispatchMsg(0x160009, 0, reinterpret_cast<const char*>(&index), 4);
    EXPECT_TRUE(Move(2, 0, 2, 4)) << "the answer ends the wait at once";
    CEGUI::WindowManager::getSingleton().destroyWindow(row);
}

TEST_F(Exchange, ChangeItemIconModes) {
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 0);
    // Mode 1 onto the shortcut bar: a group icon of the item, the bag keeps its own.
    ASSERT_TRUE(ChangeItemIcon({2, 0}, {6, 3}, 1));
    ItemIconBase* copy = Slot(6, 3)->GetIcon();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, potion);
    EXPECT_EQ(copy->GetKind(), ICON_GROUP);
    EXPECT_EQ(Slot(2, 0)->GetIcon(), potion);
    EXPECT_EQ(potion->GetItem()->GetIconCount(), 2);
    // Mode 2 into an empty slot: the source is empty afterwards.
    ASSERT_TRUE(ChangeItemIcon({2, 0}, {2, 8}, 2));
    EXPECT_EQ(Slot(2, 0)->GetIcon(), nullptr);
    EXPECT_EQ(Slot(2, 8)->GetIcon(), potion);
    EXPECT_FALSE(ChangeItemIcon({2, 8}, {2, 9}, 3));
    EXPECT_FALSE(ChangeItemIcon({2, 8}, {39, 0}, 2));
    EXPECT_EQ(Slot(2, 8)->GetIcon(), potion);
}

TEST_F(Exchange, TheNetworkCoreUndoesADroppedRequest) {
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 0);
    ASSERT_TRUE(Move(2, 0, 4, 2));
    EXPECT_EQ(Slot(4, 2)->GetIcon(), potion);
    InstallItemMoveServices();
    ASSERT_NE(gDispatchTargets.SwapPendingSlots, nullptr);
    RevertDroppedRequest(0x140010);
    EXPECT_EQ(Slot(2, 0)->GetIcon(), potion);
    EXPECT_FALSE(ItemExchange::IsMoveAwaitingAnswer());
}

TEST_F(Exchange, GuildStorageMovesShowOnTheAnswer) {
    gItemSlotManager.SetGuildStorageCapacity(10);
    if (!Slot(37, 4)) GTEST_SKIP() << "the test layout has no guild storage pane";
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 1);
    ASSERT_TRUE(Move(2, 1, 37, 4));
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].id, 0x230116u);
    EXPECT_EQ(client.sent[0].param, 31 | 4 << 16);
    EXPECT_TRUE(client.sent[0].payload.empty());
    EXPECT_EQ(Slot(2, 1)->GetIcon(), potion) << "nothing shown before the answer";
    // A refusal has nothing to undo.
    ItemExchange::SwapUnionSlots(0x230116);
    EXPECT_EQ(Slot(2, 1)->GetIcon(), potion);
    EXPECT_EQ(Slot(37, 4)->GetIcon(), nullptr);
    net.UnlockMsg(0x230116);
    ASSERT_TRUE(Move(2, 1, 37, 4));
    ItemExchange::OnUnionItemMove(0x230116);
    EXPECT_EQ(Slot(37, 4)->GetIcon(), potion);
}

TEST_F(Exchange, MoveAnswersAndItemUse) {
    ItemIconBase* cloth = Put(1101, 1, FST_BAG, 0);
    const int32_t position = cloth->GetItem()->GetEquipPos();
    ASSERT_TRUE(Move(2, 0, 1, position)) << "cloth does not bind: no question";
    EXPECT_EQ(DialogShown(), nullptr);
    Answer(0x14000e, 0);
    EXPECT_EQ(EquipWord(position), 1101u);
    // Every use code 1..16 is a tip 1000201 + code; others show nothing (the tip goes through the text table).
    for (int32_t code : {0, 12, 17})
        EXPECT_TRUE(MsgItemChangePos::OnItemUse(0x14000a, code, nullptr, 0)) << code;
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

} // namespace
} // namespace itemtest

namespace itemtest {
namespace {

// Another player changes his equipment (0x12000e): the word goes into his record, his model follows unless he is
// transformed.
TEST_F(Exchange, OtherPlayersEquipment) {
    if (!EnterWithLocalPlayer()) GTEST_SKIP() << "no display for the players' entities";
    CSceneControl sceneControl;
    auto* record = new sql_load_char_list_t();
    record->nId = 5001;
    m_control->StorePlayerInfo(record);
    auto word = [&](int32_t position) {
        const int32_t order = position < 8 ? position : position >= 17 ? 8 + position - 17 : 11 + position - 8;
        uint32_t value = 0;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(record) + 52 + 4 * order, 4);
        return value;
    };
    auto change = [&](int32_t player, int32_t position, uint32_t item, int32_t length, uint32_t variable = 0) {
        const uint32_t payload[4] = {static_cast<uint32_t>(player), static_cast<uint32_t>(position), item, variable};
        return MsgItemChangePos::OnItemChangePos(0x12000e, 0, reinterpret_cast<const char*>(payload), length);
    };
    // Not in view yet: the record keeps the word, nothing to redraw.
    EXPECT_FALSE(change(5001, 6, 1002u << 16, 12));
    EXPECT_EQ(word(6), 1002u);
    // With the instance word: the enhancement level rides in bits 16..21; positions 17 and 8 keep their order.
    EXPECT_FALSE(change(5001, 17, 1001u << 16 | 1, 16, 5u << 2));
    EXPECT_EQ(word(17), 1001u | 5u << 16);
    EXPECT_FALSE(change(5001, 8, 1101u << 16, 12));
    EXPECT_EQ(word(8), 1101u);
    // A flagged change without its word, a position outside 0..19 and an unknown player change nothing.
    EXPECT_FALSE(change(5001, 6, 1001u << 16 | 1, 12));
    EXPECT_EQ(word(6), 1002u);
    EXPECT_FALSE(change(5001, 20, 1001u << 16, 12));
    EXPECT_FALSE(change(5002, 6, 1001u << 16, 12));
    EXPECT_TRUE(MsgItemChangePos::OnItemChangePos(0x12000e, 1, nullptr, 0)) << "a refusal is ignored";
    // In view: his parts are applied again; transformed, the record waits.
    std::weak_ptr<CBaseObject> other;
    m_objects->AddObject("role.5001", SceneManager::GetInstancePtr()->CreateEntity("role.5001"), true, 5, other, false);
    ASSERT_TRUE(other.lock());
    EXPECT_TRUE(change(5001, 6, 1001u << 16, 12));
    other.lock()->Transform("all:npc");
    ASSERT_TRUE(other.lock()->IsTransformed());
    EXPECT_FALSE(change(5001, 6, 1002u << 16, 12));
    EXPECT_EQ(word(6), 1002u);
}

} // namespace
} // namespace itemtest

namespace itemtest {
namespace {

// Shortcut assignments go through the client configuration message: position = index + 1, the id and its type code.
TEST_F(Exchange, ShortcutAssignmentsTellTheServer) {
    if (!EnterWithLocalPlayer()) GTEST_SKIP() << "no display for the local player's entity";
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 0);
    ASSERT_TRUE(Move(2, 0, 6, 3));
    ASSERT_GE(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].id, 0x130008u);
    EXPECT_EQ(client.sent[0].param, 4 << 24 | 2001);
    EXPECT_EQ(client.sent[0].payload, std::string(1, '\x02'));
    ASSERT_NE(Slot(6, 3)->GetIcon(), nullptr);
    EXPECT_EQ(Slot(2, 0)->GetIcon(), potion) << "the bag keeps its icon";
    // From one shortcut to another: the source position gets the target's (nothing), then the target the source's.
    client.sent.clear();
    ASSERT_TRUE(Move(6, 3, 6, 5));
    ASSERT_EQ(client.sent.size(), 2u) << "only the final state";
    EXPECT_EQ(client.sent[0].param, 4 << 24);
    EXPECT_TRUE(client.sent[0].payload.empty());
    EXPECT_EQ(client.sent[1].param, 6 << 24 | 2001);
    EXPECT_EQ(client.sent[1].payload, std::string(1, '\x02'));
    EXPECT_NE(Slot(6, 5)->GetIcon(), nullptr);
    EXPECT_EQ(Slot(6, 3)->GetIcon(), nullptr);
    EXPECT_FALSE(ItemExchange::IsMoveAwaitingAnswer()) << "no answer is awaited for a shortcut";

    // Two filled shortcuts swap: each position is told its new item once, and neither is emptied afterwards.
    Put(2002, 3, FST_BAG, 1);
    ASSERT_TRUE(Move(2, 1, 6, 3));
    client.sent.clear();
    ASSERT_TRUE(Move(6, 5, 6, 3));
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_EQ(client.sent[0].param, 6 << 24 | 2002);
    EXPECT_EQ(client.sent[0].payload, std::string(1, '\x02'));
    EXPECT_EQ(client.sent[1].param, 4 << 24 | 2001);
    EXPECT_EQ(client.sent[1].payload, std::string(1, '\x02'));
    ASSERT_NE(Slot(6, 3)->GetItem(), nullptr);
    EXPECT_EQ(Slot(6, 3)->GetItem()->GetId(), 2001);
    ASSERT_NE(Slot(6, 5)->GetItem(), nullptr);
    EXPECT_EQ(Slot(6, 5)->GetItem()->GetId(), 2002);
}

} // namespace
} // namespace itemtest
