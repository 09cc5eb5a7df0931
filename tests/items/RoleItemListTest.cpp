// The role's items at the scene entry (0x140004) through the handler, into the bag, the equipment and the storage;
// the bag-sort replies; an item's time running out and its renewal dialog.
#include "ItemFixture.h"

#include "gameui/UINoticeBoard.h"
#include "handlers/MsgItemChangePos.h"
#include "handlers/MsgLogin.h"
#include "handlers/MsgPlayerSync.h"
#include "handlers/MsgRoutes.h"
#include "items/CoolDown.h"
#include "items/ItemExchange.h"
#include "items/ItemInfo.h"
#include "net/NetMgr.h"
#include "panels/UIBag.h"
#include "core/Utility.h"
#include "ui/OgreCegui.h"

#include "../net/NetTestSupport.h"

#include <cstring>

namespace {

using namespace itemtest;

// The packed list: capacities, counts and records {u8 slot, u32 id << 16 | count << 8 | variable flag, [104 bytes]}.
struct ItemList {
    std::string bytes;
    ItemList& I32(int32_t v) {
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    ItemList& Item(uint8_t slot, uint32_t id, uint32_t count, const ItemVariable* variable = nullptr) {
        bytes.push_back(char(slot));
        return I32(int32_t(id << 16 | count << 8 | (variable ? 1 : 0))).Variable(variable);
    }
    ItemList& Empty(uint8_t slot) {
        bytes.push_back(char(slot));
        return I32(0);
    }
    ItemList& Variable(const ItemVariable* variable) {
        if (variable) bytes.append(reinterpret_cast<const char*>(variable), sizeof *variable);
        return *this;
    }
};

class RoleItemList : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        gItemSlotManager.RegisterAllSlots();
        InstallMsgRoutes();
        net.SetClientForTest(&client, true);
        pErrorReporter->ResetForTest();
    }
    void TearDown() override {
        net.SetClientForTest(nullptr, false);
        if (gpGUI) gpGUI->CloseDialogs(false);
        ItemTest::TearDown();
    }
    void Receive(uint32_t id, int32_t param, const std::string& payload) {
        net.DispatchMsg(id, param, payload.data(), int32_t(payload.size()));
    }
    static ItemVariable* VariableAt(int32_t kind, int32_t index) {
        ::Item* item = gItemSlotManager.GetItem(kind, index);
        return item ? item->GetAddonProperty() : nullptr;
    }

    NetMgr net;
    FakeNetClient client;
};

TEST_F(RoleItemList, BagEquipmentAndStorageFromTheList) {
    ItemVariable sword{};
    sword.state = 6u << 2;
    sword.curWear = 55;
    ItemList list;
    list.I32(30).I32(4).Item(0, 2001, 5).Empty(1).Item(2, 1102, 1).Item(7, 1001, 1, &sword);
    list.I32(1).Item(0, 1001, 1, &sword);
    list.I32(0).I32(20).I32(1).Item(3, 2002, 9);
    Receive(0x140004, 0, list.bytes);

    EXPECT_EQ(gItemSlotManager.GetBagCapacity(), 30);
    EXPECT_EQ(gItemSlotManager.GetStorageCapacity(), 20);
    ASSERT_NE(gItemSlotManager.GetItem(FST_BAG, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 0)->GetCount(), 5);
    EXPECT_NE(gItemSlotManager.GetSlot(FST_BAG, 0)->GetIcon(), nullptr) << "each item shows its icon";
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 1), nullptr) << "packed word 0 is an empty place";
    // Variable flag 0: the defaults of item.dc, the durability and the always-bound bit of the helmet's flags.
    ASSERT_NE(VariableAt(FST_BAG, 2), nullptr);
    EXPECT_EQ(VariableAt(FST_BAG, 2)->curWear, 120);
    EXPECT_TRUE(VariableAt(FST_BAG, 2)->IsBound());
    EXPECT_EQ(VariableAt(FST_BAG, 0)->curWear, 0) << "a potion has no durability (-1)";
    // A variable sent with the item is taken as it stands.
    EXPECT_EQ(VariableAt(FST_BAG, 7)->curWear, 55);
    EXPECT_EQ(VariableAt(FST_BAG, 7)->EnhanceLevel(), 6);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_EQUIP, 0)->GetId(), 1001);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_STOR_, 3)->GetCount(), 9);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(RoleItemList, ACooldownRunningAtTheRelogGoesOnInTheNewItems) {
    // A fight record without buffs or skills whose cooldown list still counts down group 1 (the potions) for 4 s.
    ItemList record;
    record.I32(500).I32(300).I32(450).I32(250).I32(10).I32(3).I32(0).I32(0);
    for (int32_t i = 0; i < 14 + 7; ++i)
        record.I32(0);
    record.I32(0).I32(0).I32(1).I32(1).I32(0);
    const double remaining = 4.0;
    record.bytes.append(reinterpret_cast<const char*>(&remaining), 8);
    Receive(0x220101, 0, record.bytes);

    ItemList list;
    list.I32(30).I32(2).Item(0, 2001, 5).Item(1, 2003, 1).I32(0).I32(0).I32(20).I32(0);
    Receive(0x140004, 0, list.bytes);
    ASSERT_NE(gItemSlotManager.GetItem(FST_BAG, 0), nullptr);
    SkillCoolDown* potion = gItemSlotManager.GetItem(FST_BAG, 0)->GetCooldown();
    ASSERT_NE(potion, nullptr);
    EXPECT_FLOAT_EQ(potion->GetRemaining(), 4.0f) << "the wipe goes on where it stood";
    SkillCoolDown* scroll = gItemSlotManager.GetItem(FST_BAG, 1)->GetCooldown();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(scroll->GetRemaining(), 0.0f) << "group 2 is not cooling down";
}

TEST_F(RoleItemList, AListIntoFilledSlotsReplacesTheirItems) {
    // The guild storage list takes the same road: every list puts its records over what the slots showed.
    const size_t before = ItemManager::Items().size();
    ItemList first;
    first.I32(30).I32(1).Item(4, 2001, 5).I32(0).I32(0).I32(20).I32(0);
    Receive(0x140004, 0, first.bytes);
    ItemList second;
    second.I32(30).I32(1).Item(4, 2002, 2).I32(0).I32(0).I32(20).I32(0);
    Receive(0x140004, 0, second.bytes);
    ASSERT_NE(gItemSlotManager.GetItem(FST_BAG, 4), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 4)->GetId(), 2002);
    EXPECT_EQ(ItemManager::Items().size(), before + 1) << "the replaced stack is freed, not left without its icon";
    EXPECT_EQ(ItemManager::GetTotalCount(2001), 0);
}

TEST_F(RoleItemList, AStackUsedUpLeavesTheShortcutToTheOtherStacks) {
    ItemList list;
    list.I32(30).I32(2).Item(0, 2001, 1).Item(1, 2001, 3).I32(0).I32(0).I32(20).I32(1).Item(3, 2001, 2);
    Receive(0x140004, 0, list.bytes);
    // Dragged from the bag onto shortcut 5: one icon for every potion of the kind.
    ASSERT_TRUE(ChangeItemIcon({FST_BAG, 0}, {FST_SHORTCUT, 5}, 1));
    ItemSlot* shortcut = gItemSlotManager.GetSlot(FST_SHORTCUT, 5);
    ASSERT_NE(shortcut->GetIcon(), nullptr);
    EXPECT_EQ(shortcut->GetIcon()->GetCount(), 4);

    // The last potion of the first stack is drunk (bag slot number 30 loses 1).
    Receive(0x140007, 1, std::string("\x1e\0\0\0\x01", 5));
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 0), nullptr);
    ASSERT_NE(shortcut->GetIcon(), nullptr) << "the other stack still stands behind the shortcut";
    EXPECT_EQ(shortcut->GetItem(), gItemSlotManager.GetItem(FST_BAG, 1));
    EXPECT_EQ(shortcut->GetIcon()->GetCount(), 3);

    // The last stack of the bag gone, the one in storage counts nothing on the bar: the shortcut is empty.
    Receive(0x140007, 1, std::string("\x1f\0\0\0\x03", 5));
    EXPECT_EQ(shortcut->GetIcon(), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_STOR_, 3)->GetIconCount(), 1) << "the group let go of the stored stack";
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(RoleItemList, ListsThatDoNotFitMakeNothing) {
    const size_t before = ItemManager::Items().size();
    ItemList trade;
    trade.I32(30).I32(1).Item(0, 2001, 1).I32(0).I32(1).Item(0, 2001, 1).I32(20).I32(0);
    Receive(0x140004, 0, trade.bytes);
    EXPECT_EQ(ItemManager::Items().size(), before) << "a trade count of 1 refuses the list";
    ItemList cut;
    cut.I32(30).I32(2).Item(0, 2001, 1);
    Receive(0x140004, 0, cut.bytes);
    EXPECT_EQ(ItemManager::Items().size(), before) << "fewer records than the count";

    // A slot the container does not have: that item is left out whole, the others come.
    ItemList outside;
    outside.I32(10).I32(2).Item(50, 2001, 1).Item(1, 2002, 1).I32(1).Item(40, 1001, 1).I32(0).I32(0).I32(0);
    Receive(0x140004, 0, outside.bytes);
    EXPECT_EQ(ItemManager::Items().size(), before + 1);
    EXPECT_NE(gItemSlotManager.GetItem(FST_BAG, 1), nullptr);
    for (const ::Item* item : ItemManager::Items())
        EXPECT_GT(item->GetIconCount(), 0) << item->GetId();
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(RoleItemList, BagSortMovesTheIconsOfEachPairBoundedByThePayload) {
    gItemSlotManager.SetContainerCapacities(25, 0, 10);
    Put(2001, 1, FST_BAG, 0);
    Put(2002, 1, FST_BAG, 1);
    // Pairs of global slot numbers (the bag starts at 30): 30 <-> 31, then 31 -> 34 (an empty slot).
    const std::string pairs = {char(30), char(31), char(31), char(34)};
    Receive(0x14002c, 2, pairs);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 0)->GetId(), 2002);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 1), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 4)->GetId(), 2001);
    // A count beyond the pairs present is refused whole.
    Receive(0x14002c, 3, pairs);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 4)->GetId(), 2001);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 0)->GetId(), 2002);
}

TEST_F(RoleItemList, ItemTimeRunsOutAndItsRenewalDialog) {
    gItemSlotManager.SetContainerCapacities(25, 0, 10);
    Put(1001, 1, FST_EQUIP, 2);
    Put(2001, 3, FST_BAG, 4);
    const int32_t zero = 0;
    const std::string payload(reinterpret_cast<const char*>(&zero), 4);
    const int shown = gUINoticeBoard.ShownCount();
    Receive(0x140017, 10 + 2, payload);
    EXPECT_EQ(gUINoticeBoard.ShownCount(), shown + 1) << "the expiry notice of an equipment piece";
    EXPECT_NE(gUINoticeBoard.LastNotice().find(GetErrorText(3000331)), CEGUI::String::npos);
    EXPECT_EQ(VariableAt(FST_EQUIP, 2)->curWear, 0);
    Receive(0x140017, 30 + 4, payload);
    EXPECT_EQ(gUINoticeBoard.ShownCount(), shown + 1) << "no notice for an item that is no equipment";

    // The renewal dialog for equipment slot 2 (global 12), enhancement level 6: OK asks without a bag item.
    VariableAt(FST_EQUIP, 2)->state = 6u << 2;
    const int32_t slot = 12;
    const size_t dialogs = gpGUI->GetDialogs().size();
    Receive(0x140030, 3, std::string(reinterpret_cast<const char*>(&slot), 4));
    ASSERT_EQ(gpGUI->GetDialogs().size(), dialogs + 1);
    void* userData = reinterpret_cast<void*>(intptr_t(slot + 1));
    MsgPlayerSync::OnItemTimeDialogAnswer(1, nullptr, userData);
    EXPECT_TRUE(client.sent.empty()) << "cancel asks nothing";
    MsgPlayerSync::OnItemTimeDialogAnswer(0, nullptr, userData);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].id, 0x140018u);
    EXPECT_EQ(client.sent[0].param, 12);
    int32_t bagSlot;
    std::memcpy(&bagSlot, client.sent[0].payload.data(), 4);
    EXPECT_EQ(bagSlot, -1);
    MsgPlayerSync::OnItemTimeDialogAnswer(0, nullptr, nullptr);
    EXPECT_EQ(client.sent.back().id, 0x140019u) << "the renewal without a slot";
    // The bag item of a property, by global slot number.
    EXPECT_EQ(UIBag::FindSlotOfItemWithProperty(100), 30 + 4);
    EXPECT_EQ(UIBag::FindSlotOfItemWithProperty(315), -1);
}

} // namespace
