// The item manager: adding with group icons, destroying (and the carried icon), finding, counting over containers,
// skill items with their list slots, and the return to the login screen leaving no slot with a freed icon.
#include "ItemFixture.h"

#include "items/CoolDown.h"
#include "panels/UIBag.h"

#include "ui/CeguiLayer.h"
#include "ui/UIModule.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

namespace itemtest {
namespace {

// Exercises the item manager as the keeper of the item list and checks that list, slots, group
// icons and the carried icon stay in step. Items come in through Put or the manager's create and
// add calls and leave through the destroy calls, a count of 0 or Clear; on the way out their slot
// must be emptied as well. Slots are registered and containers sized before a test puts items in.
// After a destroying call the old item and icon pointers are dead, so the tests ask the slots and
// the list instead.
class Items : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        gItemSlotManager.RegisterAllSlots();
        gItemSlotManager.SetContainerCapacities(25, 0, 10);
    }
};

TEST_F(Items, NewItemsJoinTheGroupIconsOfTheirKind) {
    Put(2001, 3, 2, 0);
    // The last argument asks for a group icon. It takes in the stack of 3 already there and its
    // own stack of 2, hence two items.
    auto* group = static_cast<ItemGroupIcon*>(Put(2001, 2, 6, 1, true));
    ASSERT_EQ(group->GetItems().size(), 2u);
    ItemIconBase* later = Put(2001, 6, 2, 1);
    EXPECT_EQ(group->GetItems().size(), 3u);
    EXPECT_EQ(later->GetItem()->GetIconCount(), 2) << "its bag icon and the group";
    // The group holds three stacks but counts 9, not 11, because its own 2 sit on the shortcut bar
    // (kind 6).
    EXPECT_EQ(group->GetCount(), 3 + 6);
    Put(2002, 1, 2, 2);
    EXPECT_EQ(group->GetItems().size(), 3u) << "another id stays out";
    EXPECT_EQ(ItemManager::Items().size(), 4u);
}

TEST_F(Items, DestroyingFreesTheItemAndTheCarriedIcon) {
    // This skill item has neither icon nor slot, so destroying it must cope with both missing;
    // null is accepted too.
    Item* noIcons = ItemManager::CreateSkillItem({10300, 0.0f, 0.0, 1, 0});
    ItemManager::DestroyItem(noIcons);
    ItemManager::DestroyItem(nullptr);
    EXPECT_TRUE(ItemManager::Items().empty());

    ItemIconBase* carried = Put(1001, 1, 2, 3);
    // The carried icon is known by a number made from its slot, with 0 for none. Bag slots give 30
    // plus the index: 33 here, 34 for the pet below.
    StickToMouse(ContainerSlotId(2, 3));
    ItemManager::DestroyItem(carried->GetItem());
    EXPECT_EQ(UIModuleManager::GetStuckIconIndex(), 0);
    EXPECT_EQ(gItemSlotManager.GetSlot(2, 3)->GetIcon(), nullptr) << "the slot lets go of the freed icon";

    PetRecord record{};
    record.baseId = 301;
    ItemGroupIconStyle style;
    ItemIconBase* pet = ItemManager::CreatePetItem(record, style, {2, 4}, true);
    StickToMouse(ContainerSlotId(2, 4));
    ItemManager::DestroyItem(pet->GetItem());
    EXPECT_EQ(UIModuleManager::GetStuckIconIndex(), 34) << "a pet never touches the carried icon";
    EXPECT_EQ(gItemSlotManager.GetSlot(2, 4)->GetIcon(), nullptr);

    // A count of 0 destroys the item through the manager.
    ItemIconBase* potion = Put(2001, 2, 2, 5);
    // SetCount(0) frees the very item it is called on and the icon with it, so potion must not be
    // touched afterwards.
    EXPECT_EQ(potion->GetItem()->SetCount(0), 0);
    EXPECT_TRUE(ItemManager::Items().empty());
    EXPECT_EQ(gItemSlotManager.GetSlot(2, 5)->GetIcon(), nullptr);
}

TEST_F(Items, TheObjectManagersFrameRunsTheCooldownsOnTheRawTime) {
    ItemIconBase* potion = Put(2001, 3, 2, 0);
    ItemManager::StartItemCooldown(2001, 0);
    // The two times differ, which tells them apart: the potion's 10 s lose the 2.0 of the second
    // argument; the first would have left 9.975.
    m_objects->Update(0.025f, 2.0f);
    EXPECT_FLOAT_EQ(potion->GetItem()->GetCooldown()->GetRemaining(), 8.0f);
}

TEST_F(Items, ADraggedBagIconIsCarriedUntilTheButtonGoesUp) {
    ItemIconBase* icon = Put(1001, 1, 2, 7);
    // The handlers are called directly with the icon's window as the source of the event, so the
    // test needs no mouse input.
    CEGUI::WindowEventArgs drag(icon->GetWindow());
    EXPECT_TRUE(OnItemDragStarted(drag));
    EXPECT_TRUE(gbItemDragging);
    EXPECT_EQ(UIModuleManager::GetStuckIconIndex(), 37);
    EXPECT_FALSE(icon->Use()) << "nothing is used while an icon is carried";
    DropIconStuckToMouse();
    EXPECT_FALSE(gbItemDragging);
    EXPECT_EQ(UIModuleManager::GetStuckIconIndex(), 0);
    // Stands for a drag that left the window 12 and 9 pixels off its slot; the end of the drag has
    // to bring the offset back to 0.
    icon->GetWindow()->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 12), CEGUI::UDim(0, 9)));
    EXPECT_TRUE(OnItemDragEnded(drag));
    EXPECT_FLOAT_EQ(icon->GetWindow()->getXPosition().d_offset, 0.0f) << "back in its slot";
}

TEST_F(Items, DimmedSlotsAndTheGuildStorage) {
    PetRecord record{};
    record.baseId = 301;
    ItemGroupIconStyle style;
    ItemManager::CreatePetItem(record, style, {FST_PET_SKILL, 2}, true);
    CEGUI::Window* window = gItemSlotManager.GetSlot(FST_PET_SKILL, 2)->GetWindow();
    // The slot window may have other children already, so the dimmed picture is expected as one
    // more, at index before.
    const size_t before = window->getChildCount();
    gItemSlotManager.DimSlotIcon({FST_PET_SKILL, 2});
    ASSERT_EQ(window->getChildCount(), before + 1);
    EXPECT_FLOAT_EQ(window->getChildAtIdx(before)->getAlpha(), 0.5f);
    gItemSlotManager.DimSlotIcon({FST_PET_SKILL, 2});
    EXPECT_EQ(window->getChildCount(), before + 1) << "a slot dimmed again keeps one picture";
    // Destroying by slot must take the dimmed picture along, or it would stay in an empty slot.
    ItemManager::DestroySlotItem({FST_PET_SKILL, 2});
    for (size_t i = 0; i < window->getChildCount(); ++i)
        EXPECT_NE(window->getChildAtIdx(i)->getID(), ui::kIdDimmed) << "the picture goes with its item";
    gItemSlotManager.DimSlotIcon({FST_PET_SKILL, 3}); // no icon: nothing
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_PET_SKILL, 3)->GetWindow()->getChildCount(), 0u);

    // Five slots have the indices 0 to 4. The stacks go to both ends, so a clearing loop that
    // stops one short would leave item 2002 behind.
    gItemSlotManager.SetGuildStorageCapacity(5);
    Put(2001, 3, FST_UNI_STOR, 0);
    Put(2002, 3, FST_UNI_STOR, 4);
    Put(2001, 1, FST_BAG, 0);
    gItemSlotManager.DestroyGuildStorageItems();
    EXPECT_EQ(ItemManager::GetTotalCount(2002), 0);
    EXPECT_EQ(ItemManager::GetTotalCount(2001), 1) << "the bag keeps its stack";
    EXPECT_EQ(gItemSlotManager.CountFreeSlots(FST_UNI_STOR), 5);
}

TEST_F(Items, FindingAndCounting) {
    Put(2001, 3, 2, 0); // bag
    Put(2001, 4, 4, 0); // warehouse
    Put(2001, 5, 3, 0); // own trade offer
    Put(2001, 2, 5, 0); // the partner's offer
    Put(1001, 1, 1, 6); // worn
    // Without this slot the 6 would be missing from the total for the wrong reason.
    ASSERT_NE(gItemSlotManager.GetSlot(20, 1), nullptr);
    Put(2001, 6, 20, 1); // a crafting panel's own copy: not the player's
    // 3 + 4 + 5 + 2 = 14: bag, warehouse and both trade offers count, the partner's included.
    EXPECT_EQ(ItemManager::GetTotalCount(2001), 14);
    EXPECT_EQ(ItemManager::GetTotalCount(1001), 1);
    EXPECT_EQ(ItemManager::GetTotalCount(2002), 0);
    EXPECT_NE(ItemManager::FindItem(2001, ITEM_WEAPON_VAR), nullptr);
    EXPECT_EQ(ItemManager::FindItem(2001, ITEM_WEAPON), nullptr) << "the right id of another kind";
    std::vector<Item*> found;
    ItemManager::FindItems(2001, ITEM_WEAPON_VAR, found);
    // The search also returns the copy in kind 20, so it finds five stacks where the total took
    // four.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0]->GetCount(), 3) << "in list order";
    EXPECT_EQ(gItemSlotManager.GetItem(1, 6)->GetId(), 1001);
    ASSERT_NE(found[0]->GetPosInBag(), nullptr);
    EXPECT_EQ(found[0]->GetPosInBag()->kind, 2);
    EXPECT_EQ(found[0]->GetPosInBag()->index, 0);
    // found[1] is the warehouse stack. An item outside the bag answers null, so callers must check
    // before they read the position.
    EXPECT_EQ(found[1]->GetPosInBag(), nullptr);
}

TEST_F(Items, SkillItemsGetTheirListSlots) {
    ItemIconStyle style;
    Item* sword = new ItemWeaponVar(Block(1001, 1));
    // This is no skill, so it gets no list slot and no icon, yet the item stays with the manager
    // and the test does not delete it.
    EXPECT_EQ(ItemManager::AddSkillItem(sword, style), nullptr);
    EXPECT_EQ(ItemManager::FindItem(1001, ITEM_WEAPON_VAR), sword) << "kept all the same";

    auto* whirl = new ItemSkill({10350, 0.0f, 0.0, 1, 0}, true);
    // Making the skill with true raises the class counter, and its list slot is the counter less
    // one, so the counter is read after the constructor.
    const int32_t index = GetItemCounters().skillClass[0] - 1;
    ItemIconBase* icon = ItemManager::AddSkillItem(whirl, style);
    ASSERT_NE(icon, nullptr);
    ItemSlot* slot = gItemSlotManager.GetSlot(12, index);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetIcon(), icon);
    EXPECT_EQ(slot->GetKind(), 12);
    CEGUI::Window* frame = slot->GetWindow()->getParent();
    EXPECT_EQ(frame->getParent(), ui::FindWindow("SKILL/Tab0/Slots"));
    // Two frames stand side by side, each 145 wide: index 2 starts at 0, index 3 at 145.
    EXPECT_FLOAT_EQ(frame->getXPosition().d_offset, (index % 2) * 145.0f);
    EXPECT_EQ(icon->GetPictureChild(ui::kIdCount), nullptr) << "no count on skills";
}

// The return to the login screen: the items go, then the player's containers; no slot, fixed or grid, keeps an icon
// that was freed (run under AddressSanitizer too).
TEST_F(Items, ReturnToLoginLeavesNoSlotWithAFreedIcon) {
    // The pet list's row slots keep their own count texts and frame lines for the whole run.
    const int32_t slotsInUse = GetWndPool().CountInUse(0);
    Put(2001, 3, 2, 0);
    Put(2002, 3, 2, 1);
    Put(1001, 1, 1, 6);
    Put(2001, 3, 6, 1, true);
    Put(2003, 2, 31, 2);
    Put(2001, 1, 4, 3);
    // Read before the skill is made, because the counter must be back at this value once the items
    // are gone.
    const int32_t skills = GetItemCounters().skillClass[0];
    ItemManager::AddSkillItem(new ItemSkill({10350, 0.0f, 0.0, 1, 0}, true), ItemIconStyle());
    ASSERT_EQ(ItemManager::Items().size(), 7u);
    const int32_t poolInUse = GetWndPool().CountInUse(0);
    EXPECT_GT(poolInUse, 0);

    // The items go before the containers, so between the two calls the grid slots still exist and
    // can be asked whether they let go.
    ItemManager::Clear();
    EXPECT_TRUE(ItemManager::Items().empty());
    for (int32_t kind = 0; kind < FST_KIND_COUNT; ++kind) {
        for (int32_t index = 0; index < ItemSlotManager::KindSize(kind); ++index) {
            ItemSlot* slot = gItemSlotManager.GetSlot(kind, index);
            // Not every index of a kind needs a registered slot; a gap is no failure.
            if (!slot) continue;
            EXPECT_EQ(slot->GetIcon(), nullptr) << kind << "," << index;
            EXPECT_EQ(slot->GetItem(), nullptr);
            // The slot windows hold nothing of the freed icons.
            for (size_t i = 0; i < slot->GetWindow()->getChildCount(); ++i)
                EXPECT_NE(slot->GetWindow()->getChildAtIdx(i)->getID(), ui::kIdDragContainer) << kind << "," << index;
        }
    }
    ItemSlotManager::ClearPlayerContainers();
    EXPECT_EQ(GetWndPool().CountInUse(0), slotsInUse) << "the count texts and frame lines went back to the pool";
    EXPECT_EQ(GetItemCounters().skillClass[0], skills);
    // The next login builds the grids again and items go back in.
    gItemSlotManager.SetContainerCapacities(25, 0, 10);
    Put(2001, 3, 2, 0);
    EXPECT_EQ(gItemSlotManager.GetItem(2, 0)->GetCount(), 3);
}

} // namespace
} // namespace itemtest
