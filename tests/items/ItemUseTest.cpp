// Using items of every kind from the slots they sit in, with the local player in the world: the moves handed to the
// exchange, the requests and their locks, the panels that change a use, skills, pets and mounts.
#include "ItemFixture.h"

#include "../net/NetTestSupport.h"

#include "items/CoolDown.h"
#include "items/ItemUse.h"
#include "panels/UIPersonalShop.h"

#include "core/DcDatabase.h"
#include "ui/CeguiLayer.h"
#include "world/Pet.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace itemtest {
namespace {

// Places items in slots, calls Use on them and checks which way the use goes: a move handed to the
// exchange, a request through the fake network client, a tip or chat line, or a refusal. The
// fixture puts a local player into the world and swaps the use services for lambdas that write
// into one global record. Some fields of that record work the other way and script the answers the
// services give, such as which panels are open. Use returns true when the click was dealt with,
// even if nothing was sent, so the tests check the return value and the traffic separately.
struct UseRecord {
    std::vector<std::pair<ItemSlotPos, ItemSlotPos>> moves;
    std::vector<int32_t> tips;
    std::vector<std::string> chat;
    std::vector<int32_t> shownPets;
    int takeBacks = 0;
    int collectionToggles = 0;
    bool bagVisible = false;
    bool storageVisible = false;
    bool mallVisible = false;
    // The scripted result of sendPetTakeBack; the call is counted either way.
    bool takeBackSucceeds = true;
};
UseRecord gRecord;

class ItemUsing : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        // Use depends on the player's state, so without a local player the tests are skipped and
        // not failed.
        if (!EnterWithLocalPlayer()) GTEST_SKIP() << "no display for the local player's entity";
        me = dynamic_cast<CPlayer*>(m_objects->GetMe().get());
        ASSERT_NE(me, nullptr);
        net.SetClientForTest(&client, true);
        gRecord = UseRecord();
        gItemSlotManager.RegisterAllSlots();
        gItemSlotManager.SetContainerCapacities(101, 0, 10);
        ItemUseServices& use = GetItemUseServices();
        // Copied before the first callback is replaced: use is a reference to the live services,
        // so a later copy would hold the lambdas below.
        saved = use;
        // Panels other than the bag, the storage and the item mall are reported as closed.
        use.isPanelVisible = [](UsePanel panel) {
            return panel == UsePanel::Bag       ? gRecord.bagVisible
                   : panel == UsePanel::Storage ? gRecord.storageVisible
                                                : panel == UsePanel::ItemMall && gRecord.mallVisible;
        };
        // Records the two positions and moves nothing. The item stays in its source slot, so a
        // test can use it again from the same place.
        use.requestMove = [](ItemSlot* source, ItemSlot* target) {
            gRecord.moves.push_back({source->GetPos(), target->GetPos()});
            return true;
        };
        use.showServerTip = [](int32_t id) { gRecord.tips.push_back(id); };
        use.addChatMessage = [](const std::string& text, int32_t, int32_t) { gRecord.chat.push_back(text); };
        use.sendPetShow = [](int32_t id) {
            gRecord.shownPets.push_back(id);
            return true;
        };
        use.sendPetTakeBack = [] {
            ++gRecord.takeBacks;
            return gRecord.takeBackSucceeds;
        };
        use.isShownPetUsable = [] { return true; };
        use.toggleCollection = [] { ++gRecord.collectionToggles; };
    }
    void TearDown() override {
        ItemDb().Close();
        GetItemUseServices() = saved;
        // The ridden mount and the shown pet are globals that tests set by hand, so they are
        // cleared for the next one.
        gRiddenMountId = 0;
        gShownPetId = 0;
        net.SetClientForTest(nullptr, false);
        ItemTest::TearDown();
    }
    // Also false for a missing or empty slot, so a test that expects a refusal has to put an item
    // there first.
    static bool UseAt(int32_t kind, int32_t index) {
        ItemSlot* slot = gItemSlotManager.GetSlot(kind, index);
        return slot && slot->GetIcon() && slot->GetItem()->Use(slot->GetIcon());
    }

    NetMgr net;
    FakeNetClient client;
    CPlayer* me = nullptr;
    ItemUseServices saved;
};

TEST_F(ItemUsing, APotionIsUsedOnceWhileItsRequestIsLocked) {
    Put(2001, 5, FST_BAG, 4);
    EXPECT_TRUE(UseAt(FST_BAG, 4));
    // The lock belongs to the message, so the second use is refused before a request goes out.
    EXPECT_FALSE(UseAt(FST_BAG, 4)) << "the 2-second lock of the first request";
    ASSERT_EQ(client.SentCount(MSG_C_D_ITEM_USE), 1);
    EXPECT_EQ(client.sent[0].param, 30 + 4) << "the bag slot's number";
    EXPECT_TRUE(client.sent[0].payload.empty());

    // Cooling down: taken care of, nothing sent.
    net.UnlockMsg(MSG_C_D_ITEM_USE);
    // The message was unlocked just before, which leaves the cooldown as the only reason why
    // nothing is sent.
    gItemSlotManager.GetItem(FST_BAG, 4)->GetCooldown()->SetRemaining(3.0f);
    EXPECT_TRUE(UseAt(FST_BAG, 4));
    EXPECT_EQ(client.SentCount(MSG_C_D_ITEM_USE), 1);

    // The 101st bag slot has no number: nothing is sent for it.
    Put(2003, 1, FST_BAG, 100);
    // No lock is in the way here: the use during the cooldown sent nothing and so locked nothing.
    // It is the missing slot number that stops the request.
    EXPECT_TRUE(UseAt(FST_BAG, 100));
    EXPECT_EQ(client.SentCount(MSG_C_D_ITEM_USE), 1);
}

// The move target depends on where the item is: from the bag to its equipment slot, from the
// equipment to the first free bag slot.
TEST_F(ItemUsing, EquipmentGoesOnAndComesOff) {
    Put(1001, 1, FST_BAG, 2);
    EXPECT_TRUE(UseAt(FST_BAG, 2));
    ASSERT_EQ(gRecord.moves.size(), 1u);
    EXPECT_EQ(gRecord.moves[0].second.kind, FST_EQUIP);
    EXPECT_EQ(gRecord.moves[0].second.index, 6) << "the right hand";

    Put(1102, 1, FST_EQUIP, 0);
    // Occupies bag index 0, so the first free slot is 1 and not simply the start of the bag.
    Put(2001, 1, FST_BAG, 0);
    EXPECT_TRUE(UseAt(FST_EQUIP, 0));
    ASSERT_EQ(gRecord.moves.size(), 2u);
    EXPECT_EQ(gRecord.moves[1].second.kind, FST_BAG);
    EXPECT_EQ(gRecord.moves[1].second.index, 1) << "the first free bag slot";

    // With the item mall open, equipment is not worn: a tip instead.
    gRecord.mallVisible = true;
    EXPECT_TRUE(UseAt(FST_BAG, 2));
    EXPECT_EQ(gRecord.moves.size(), 2u);
    EXPECT_EQ(gRecord.tips, std::vector<int32_t>{3001210});
}

// The same action gives a move, a request or a refusal, depending on the slot and on the panels
// open at the time.
TEST_F(ItemUsing, TheSlotAndTheOpenPanelsDecide) {
    Put(1001, 1, FST_TRADE_OWN, 0);
    EXPECT_FALSE(UseAt(FST_TRADE_OWN, 0)) << "offered items cannot be used";

    Put(1101, 1, FST_STOR_, 3);
    EXPECT_FALSE(UseAt(FST_STOR_, 3)) << "storage without the bag open";
    gRecord.bagVisible = true;
    EXPECT_TRUE(UseAt(FST_STOR_, 3));
    ASSERT_EQ(gRecord.moves.size(), 1u);
    EXPECT_EQ(gRecord.moves[0].second.kind, FST_BAG);

    // A bag item with the storage open goes to the storage's first free slot.
    gRecord.storageVisible = true;
    // This stack would otherwise be used up. With the storage open it moves there instead, to
    // index 0, because only index 3 is taken.
    Put(2002, 3, FST_BAG, 5);
    EXPECT_TRUE(UseAt(FST_BAG, 5));
    ASSERT_EQ(gRecord.moves.size(), 2u);
    EXPECT_EQ(gRecord.moves[1].second.kind, FST_STOR_);
    EXPECT_EQ(gRecord.moves[1].second.index, 0);
    EXPECT_EQ(client.SentCount(MSG_C_D_ITEM_USE), 0);

    // Neither equipment nor usable: taken care of, nothing moves or is sent.
    gRecord.storageVisible = false;
    // Derives row 9002 from item 2003 with its use field at 0, which gives an item that can be
    // neither worn nor used.
    CopyItemRow(2003, 9002, "[use] = 0");
    Put(9002, 1, FST_BAG, 6);
    EXPECT_TRUE(UseAt(FST_BAG, 6));
    EXPECT_EQ(gRecord.moves.size(), 2u);
    EXPECT_EQ(client.SentCount(MSG_C_D_ITEM_USE), 0);
    // Usable without a cooldown: each use is sent, without a lock.
    Put(2201, 1, FST_BAG, 7);
    // The request count rises by two although nothing unlocks the message in between.
    EXPECT_TRUE(UseAt(FST_BAG, 7));
    EXPECT_TRUE(UseAt(FST_BAG, 7));
    EXPECT_EQ(client.SentCount(MSG_C_D_ITEM_USE), 2);
    EXPECT_EQ(client.sent.back().param, 30 + 7);

    // Dead, nothing is used.
    me->SetState(16);
    // Slot 5 still holds its stack, since the recorded move did not take it away; the refusal
    // comes from the player's state alone.
    EXPECT_FALSE(UseAt(FST_BAG, 5));
}

// A skill is refused for three reasons here: skills barred, another player's stall being browsed,
// and an own stall being kept.
TEST_F(ItemUsing, SkillItemsAndTheirRefusals) {
    ItemSkill collection(SkillRecord{79997, 0.0f, 0.0, 1, 0}, false);
    me->SetUseSkillFlag(false);
    // Skill 79997 is answered before the skill flag is looked at, and Use needs no icon for it.
    EXPECT_TRUE(collection.Use(nullptr)) << "the collection panel even while skills are barred";
    EXPECT_EQ(gRecord.collectionToggles, 1);

    ItemSkill skill(SkillRecord{10300, 0.0f, 0.0, 1, 0}, false);
    EXPECT_FALSE(skill.Use(nullptr));
    EXPECT_EQ(gRecord.chat, std::vector<std::string>{"GetCanUseSkillFlag()==false\n"});

    // Browsing another player's stall is being in a private shop: refused with its chat line. Keeping a stall
    // refuses silently.
    me->SetUseSkillFlag(true);
    gRecord.chat.clear();
    gUIPersonalSale.Show();
    EXPECT_FALSE(skill.Use(nullptr));
    EXPECT_EQ(gRecord.chat, std::vector<std::string>{"player state error\n"});
    gUIPersonalSale.Hide();
    gRecord.chat.clear();
    // The flag is on and the browsed stall is closed again, so only the player's own stall sign
    // can refuse the skill now.
    me->SetStallSignShown(true, "");
    EXPECT_FALSE(skill.Use(nullptr));
    EXPECT_TRUE(gRecord.chat.empty());
    me->SetStallSignShown(false, "");
}

TEST_F(ItemUsing, PetsAreCalledOutAndTakenBack) {
    PetRecord record{};
    record.instanceId = 41;
    record.baseId = 301;
    ItemPet pet(record, false);
    ItemSlot* slot = gItemSlotManager.GetSlot(FST_TRADE_OWN, 1);
    ASSERT_NE(slot, nullptr);
    ItemIconStyle plain;
    ItemIconBase* icon = ItemManager::CreatePetItem(record, plain, slot->GetPos(), false);
    ASSERT_NE(icon, nullptr);
    Item* item = icon->GetItem();

    EXPECT_TRUE(item->Use(icon));
    // The request carries the instance id 41, not the base id 301.
    EXPECT_EQ(gRecord.shownPets, std::vector<int32_t>{41});
    EXPECT_EQ(gRecord.takeBacks, 0) << "no other pet was out";

    // Set by hand, as the fake sendPetShow only records the id and does not mark the pet as out.
    gShownPetId = 41;
    EXPECT_TRUE(item->Use(icon));
    EXPECT_EQ(gRecord.takeBacks, 1) << "the pet that is out goes back";

    gShownPetId = 40;
    gRecord.takeBackSucceeds = false;
    // Another pet has to go back before this one is called. When that fails, the use stops there
    // and the list of shown pets stays at one entry.
    EXPECT_FALSE(item->Use(icon)) << "the other pet could not be taken back";
    EXPECT_EQ(gRecord.shownPets.size(), 1u);
}

TEST_F(ItemUsing, MountsAreRiddenAndLeftUnderTheirLocks) {
    MountRecord white{};
    white.mountId = 2401;
    MountRecord black{};
    black.mountId = 2402;
    ItemMount whiteMount(white);
    ItemMount blackMount(black);

    EXPECT_TRUE(whiteMount.Use(nullptr));
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].id, MSG_MOUNT_RIDE);
    EXPECT_EQ(client.sent[0].param, 2401);
    // A locked request still counts as dealt with: true is returned and no second frame appears.
    EXPECT_TRUE(whiteMount.Use(nullptr));
    EXPECT_EQ(client.sent.size(), 1u) << "the ride request is locked for 3 seconds";

    // Riding the white one: using it again leaves it; using the black one leaves it and asks for the black one.
    net.UnlockMsg(MSG_MOUNT_RIDE);
    // Stands in for the server's confirmation, which would otherwise set the ridden mount.
    gRiddenMountId = 2401;
    EXPECT_TRUE(whiteMount.Use(nullptr));
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_EQ(client.sent[1].id, MSG_MOUNT_DISMOUNT);
    EXPECT_EQ(client.sent[1].param, 2401);
    // gRiddenMountId is still 2401, so one use sends two frames, the dismount before the ride, and
    // the count goes from 2 to 4.
    EXPECT_TRUE(blackMount.Use(nullptr));
    ASSERT_EQ(client.sent.size(), 4u);
    EXPECT_EQ(client.sent[2].id, MSG_MOUNT_DISMOUNT);
    EXPECT_EQ(client.sent[3].id, MSG_MOUNT_RIDE);
    EXPECT_EQ(client.sent[3].param, 2402);
    EXPECT_TRUE(blackMount.Use(nullptr));
    EXPECT_EQ(client.sent.size(), 4u) << "both requests locked now";

    // Nothing while walking.
    net.UnlockMsg(MSG_MOUNT_RIDE);
    net.UnlockMsg(MSG_MOUNT_DISMOUNT);
    gRiddenMountId = 0;
    me->SetState(5);
    // Both locks are lifted and no mount is ridden, so state 5 is the only thing left to hold the
    // request back.
    RequestRideMount(black);
    EXPECT_EQ(client.sent.size(), 4u);
}

} // namespace
} // namespace itemtest
