// The slot table: lookups, the fixed windows of the layouts, the shortcut detach and its configuration message, the
// grids, capacities and free counts, clearing the player's containers, and the global slot numbers.
#include "ItemFixture.h"

#include "panels/UIBag.h"

#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include "core/GameDefs.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

namespace itemtest {
namespace {

using ItemSlots = ItemTest;

// Exercises the table that leads from a kind and an index to a slot, from the slot to its window,
// and from the window's user data back to the slot. It is filled in two steps: RegisterAllSlots
// covers the slots on fixed layout windows, and the capacity setters build the grids of the bag
// and the storages. Tests that need a grid slot must therefore set a capacity first. Later tests
// follow icons through detaching, late window creation and the return to login, and the last one
// checks the slot numbers used in server requests.
TEST_F(ItemSlots, LookupsOutsideTheTableGiveNothing) {
    gItemSlotManager.RegisterAllSlots();
    // Mixes kinds outside the range (39 and -1), indexes past an end (6,25 when 24 is the last
    // shortcut) and places that are merely empty so far, such as bag slot 2,0 before a capacity is
    // set.
    const ItemSlotPos outside[] = {{39, 0}, {-1, 0}, {1, -1}, {1, 21}, {1, 20}, {0, 0}, {11, 0}, {6, 25}, {2, 0}};
    for (const ItemSlotPos& pos : outside) {
        EXPECT_EQ(gItemSlotManager.GetSlot(pos), nullptr) << pos.kind << "," << pos.index;
        EXPECT_EQ(gItemSlotManager.GetItem(pos), nullptr) << pos.kind << "," << pos.index;
    }
    // A failed lookup is an ordinary answer, so it must not raise an error report.
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

// Spot checks of slots bound to windows that already exist in the layouts, and of the two kinds a
// slot can report.
TEST_F(ItemSlots, FixedWindowsAndTheirKinds) {
    gItemSlotManager.RegisterAllSlots();
    ItemSlot* equip = gItemSlotManager.GetSlot(1, 3);
    ASSERT_NE(equip, nullptr);
    EXPECT_EQ(equip->GetKind(), 1);
    EXPECT_EQ(equip->GetWindow(), ui::FindWindow("SLT/ReW/3"));
    // Event handlers get only a window, so this back pointer is the way from a window to its slot.
    EXPECT_EQ(equip->GetWindow()->getUserData(), equip);
    ItemSlot* robot = gItemSlotManager.GetSlot(31, 4);
    ASSERT_NE(robot, nullptr);
    // GetKind gives the kind a slot behaves as, while GetKindField keeps the kind it is registered
    // under: here 6 and 31.
    EXPECT_EQ(robot->GetKind(), 6) << "the robot's slots are shortcut slots";
    EXPECT_EQ(robot->GetKindField(), 31);
    EXPECT_EQ(gItemSlotManager.GetSlot(6, 0), nullptr) << "shortcut index 0 is unused";
    EXPECT_NE(gItemSlotManager.GetSlot(6, 24), nullptr);
    EXPECT_NE(gItemSlotManager.GetSlot(38, 2), nullptr);
    EXPECT_NE(gItemSlotManager.GetSlot(28, 10), nullptr);
    EXPECT_NE(gItemSlotManager.GetSlot(10, 19), nullptr);
    EXPECT_NE(gItemSlotManager.GetSlot(30, 3), nullptr);
    EXPECT_EQ(gItemSlotManager.GetSlot(30, 3)->GetWindow()->getParent(), ui::FindWindow("CopyResult/Gain"));
    ASSERT_NE(gItemSlotManager.GetSlot(17, 0), nullptr) << "the own stall's sale slot";
    EXPECT_EQ(gItemSlotManager.GetSlot(17, 0)->GetWindow(), ui::FindWindow("personal_shop/slot"));
    EXPECT_TRUE(ui::HasEventSubscriber(ui::FindWindow("SLT/JoY/L9"), CEGUI::Window::EventDragDropItemDropped));
    // The two refusals differ: a grid kind asked for by hand is a fatal report, while kind 0
    // quietly gives null.
    EXPECT_THROW(gItemSlotManager.CreateSlot(2, 0, nullptr), FatalReport) << "grid kinds only come from the grids";
    EXPECT_EQ(gItemSlotManager.CreateSlot(0, 0, nullptr), nullptr);
}

TEST_F(ItemSlots, ASecondIconDestroysTheFirst) {
    gItemSlotManager.RegisterAllSlots();
    ItemIconBase* first = Put(1001, 1, 1, 6);
    Item* firstItem = first->GetItem();
    ItemIconBase* second = Put(1002, 1, 1, 6);
    // The item outlives its icon. Its icon count falls to 0 when the second icon takes the slot,
    // so it holds no pointer to the destroyed one.
    EXPECT_EQ(firstItem->GetIconCount(), 0);
    EXPECT_EQ(gItemSlotManager.GetSlot(1, 6)->GetIcon(), second);
    EXPECT_EQ(second->GetWindow()->getParent(), ui::FindWindow("SLT/ReW/6"));
    ItemSlot* slot = gItemSlotManager.GetSlot(1, 6);
    // Detaching hands the icon back alive and without a slot, and a second detach finds nothing.
    // The icon is then put back so that ClearIcon has something to remove.
    EXPECT_EQ(slot->DetachIcon(), second);
    EXPECT_EQ(second->GetSlot(), nullptr);
    EXPECT_EQ(slot->DetachIcon(), nullptr);
    slot->SetIcon(second);
    slot->ClearIcon();
    EXPECT_EQ(slot->GetIcon(), nullptr);
    EXPECT_EQ(slot->GetItem(), nullptr);
}

// Covers when DetachIcon on a shortcut sends a configuration message, and then the conditions
// PostClientConfig sets for sending at all.
TEST_F(ItemSlots, DetachingAShortcutTellsTheServer) {
    if (!EnterWithLocalPlayer()) GTEST_SKIP() << "no display for the local player's entity";
    gItemSlotManager.RegisterAllSlots();
    ItemIconBase* icon = Put(2001, 5, 6, 5);
    ASSERT_EQ(gItemSlotManager.GetSlot(6, 5)->DetachIcon(), icon);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].id, MSG_CLIENT_CONFIG);
    // Shortcut index 5 travels as 6 in the top byte, the index plus one. With the low bits at 0
    // and no payload, the message says that the shortcut is now empty.
    EXPECT_EQ(Sent()[0].param, 6 << 24);
    EXPECT_TRUE(Sent()[0].payload.empty());

    // A group whose emptied stack drops out while another stack remains keeps its place and says nothing.
    gItemSlotManager.SetContainerCapacities(10, 0, 0);
    Put(2002, 4, 2, 0);
    ItemIconBase* emptied = Put(2002, 3, 2, 1);
    ItemIconBase* group = Put(2002, 1, 6, 7, true);
    ASSERT_EQ(group->GetKind(), ICON_GROUP);
    EXPECT_EQ(static_cast<ItemGroupIcon*>(group)->GetItems().size(), 3u);
    // Only the count is set to 0 here. After the detach below the group is down from three items
    // to two, and because some remain, the slot keeps it and returns null.
    emptied->GetItem()->StoreCount(0);
    Sent().clear();
    EXPECT_EQ(gItemSlotManager.GetSlot(6, 7)->DetachIcon(), nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(gItemSlotManager.GetSlot(6, 7)->GetIcon(), group);
    EXPECT_EQ(static_cast<ItemGroupIcon*>(group)->GetItems().size(), 2u);

    // Outside the world, or without the local player, nothing is sent.
    m_control->SetInWorld(false);
    PostClientConfig(3, 5, 1);
    EXPECT_TRUE(Sent().empty());
    m_control->SetInWorld(true);
    // Removes the local player while the world flag stays on, so this refusal is separate from the
    // one before it.
    m_objects->ReleaseObjectByKey("role.1");
    PostClientConfig(3, 5, 1);
    EXPECT_TRUE(Sent().empty());
    ASSERT_TRUE(EnterWithLocalPlayer());
    PostClientConfig(3, 5, 1);
    ASSERT_EQ(Sent().size(), 1u);
    // The first argument goes to the top byte, the second to the low bits and the third into a
    // one-byte payload: 3 << 24 | 5 is 50331653.
    EXPECT_EQ(Sent()[0].param, 3 << 24 | 5);
    EXPECT_EQ(Sent()[0].payload, std::vector<uint8_t>{1});
}

// Dropping a shortcut on the root removes the shortcut without a question and leaves the item
// alone, unlike a bag item, which asks before it is discarded.
TEST_F(ItemSlots, AShortcutDroppedOnTheGameViewIsCleared) {
    if (!EnterWithLocalPlayer()) GTEST_SKIP() << "no display for the local player's entity";
    gItemSlotManager.RegisterAllSlots();
    ItemIconBase* icon = Put(2001, 2, 6, 3);
    Item* item = icon->GetItem();
    CEGUI::DragDropEventArgs drop(gpGUI->GetRootWindow());
    drop.dragDropItem = static_cast<CEGUI::DragContainer*>(icon->GetWindow());
    EXPECT_TRUE(OnItemDroppedOnRoot(drop));
    EXPECT_EQ(gItemSlotManager.GetSlot(6, 3)->GetIcon(), nullptr);
    EXPECT_EQ(item->GetIconCount(), 0) << "the item destroyed the icon; the item itself stays";
    EXPECT_EQ(ItemManager::FindItem(2001, ITEM_WEAPON_VAR), item);
    ASSERT_EQ(Sent().size(), 1u);
    // Index 3 plus one is 4, in the top byte.
    EXPECT_EQ(Sent()[0].param, 4 << 24);
}

// Cells are 36 pixels square, five to a row. Capacities can grow, shrink or be set anew, and the
// slots already made have to stay consistent with the number reported.
TEST_F(ItemSlots, GridsGrowFiveToARow) {
    gItemSlotManager.SetContainerCapacities(25, 0, 10);
    EXPECT_EQ(gItemSlotManager.GetBagCapacity(), 25);
    EXPECT_EQ(gItemSlotManager.GetSlot(2, 24)->GetKind(), 2);
    EXPECT_EQ(gItemSlotManager.GetSlot(2, 25), nullptr);
    EXPECT_NE(gItemSlotManager.GetSlot(4, 9), nullptr);
    EXPECT_EQ(gItemSlotManager.GetSlot(0, 0), nullptr) << "no extra pane";

    gItemSlotManager.SetBagCapacity(30);
    CEGUI::Window* pane = ui::FindWindow("BaG/Pane0");
    for (int32_t i = 25; i < 30; ++i) {
        CEGUI::Window* window = gItemSlotManager.GetSlot(2, i)->GetWindow();
        EXPECT_EQ(window->getParent(), pane);
        // Index 27 is the third cell of its row: (27 - 25) * 36 = 72. The row itself is 25 / 5 =
        // 5, which puts it 5 * 36 = 180 down.
        EXPECT_FLOAT_EQ(window->getXPosition().d_offset, (i - 25) * 36.0f);
        EXPECT_FLOAT_EQ(window->getYPosition().d_offset, 180.0f);
        EXPECT_FLOAT_EQ(window->getPixelSize().d_width, 36.0f);
    }
    // Shrinking lowers only the reported capacity; slots 20 to 29 stay in the table.
    gItemSlotManager.SetBagCapacity(20);
    EXPECT_EQ(gItemSlotManager.GetBagCapacity(), 20);
    EXPECT_NE(gItemSlotManager.GetSlot(2, 29), nullptr) << "no slot is removed";

    // A capacity above the table is clamped to it; nothing is written past it.
    gItemSlotManager.SetBagCapacity(150);
    EXPECT_EQ(gItemSlotManager.GetBagCapacity(), 101);
    EXPECT_NE(gItemSlotManager.GetSlot(2, 100), nullptr);
    // The guild storage has its own limit of 301, so its last index is 300.
    gItemSlotManager.SetGuildStorageCapacity(400);
    EXPECT_EQ(gItemSlotManager.GetGuildCapacity(), 301);
    EXPECT_NE(gItemSlotManager.GetSlot(37, 300), nullptr);

    // Built again (a second item list): the old slots and their windows go first.
    const size_t before = pane->getChildCount();
    gItemSlotManager.SetContainerCapacities(101, 0, 10);
    // The pane already held 101 windows from the clamped capacity. An equal count after the
    // rebuild shows that the old ones were destroyed, otherwise there would be 202.
    EXPECT_EQ(pane->getChildCount(), before);
    EXPECT_EQ(pane->getChildCount(), 101u);
}

TEST_F(ItemSlots, AHiddenGridMakesItsWindowsWhenItShows) {
    CEGUI::Window* pane = ui::FindWindow("BaG/Pane0");
    CEGUI::Window* storagePane = ui::FindWindow("Stor/Pane0");
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(storagePane, nullptr);
    // Both panes are hidden before the capacities are set, so slots and icons are first made
    // without windows.
    pane->hide();
    storagePane->hide();
    gItemSlotManager.SetContainerCapacities(10, 0, 4);
    ItemIconBase* potions = Put(2001, 5, FST_BAG, 2);
    ItemIconBase* helmet = Put(1102, 1, FST_BAG, 7);
    helmet->SetEnabled(false);
    EXPECT_EQ(pane->getChildCount(), 0u) << "a hidden pane gets no slot windows";
    EXPECT_TRUE(potions->IsWaitingForWindows());
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 2)->GetCount(), 5) << "the item and its slot are there";
    EXPECT_EQ(gItemSlotManager.CountFreeSlots(FST_BAG), 8);

    // Showing an ancestor shows the pane: its slots and icons are made then, in their places and states.
    pane->getParent()->hide();
    // The pane's own flag is not enough: with its parent hidden it still cannot be seen, so no
    // windows are made until the parent shows.
    pane->show();
    EXPECT_EQ(pane->getChildCount(), 0u);
    pane->getParent()->show();
    EXPECT_EQ(pane->getChildCount(), 10u);
    ItemSlot* slot = gItemSlotManager.GetSlot(FST_BAG, 7);
    // Index 7 is row 1, column 2, so x is 2 * 36 = 72 and y is 1 * 36 = 36.
    EXPECT_FLOAT_EQ(slot->GetWindow()->getXPosition().d_offset, 72.0f);
    EXPECT_FLOAT_EQ(slot->GetWindow()->getYPosition().d_offset, 36.0f);
    EXPECT_EQ(slot->GetWindow()->getUserData(), slot);
    EXPECT_FALSE(potions->IsWaitingForWindows());
    EXPECT_EQ(potions->GetWindow()->getParent(), gItemSlotManager.GetSlot(FST_BAG, 2)->GetWindow());
    ASSERT_NE(potions->GetPictureChild(ui::kIdCount), nullptr);
    EXPECT_EQ(potions->GetPictureChild(ui::kIdCount)->getText(), "5");
    EXPECT_FALSE(helmet->IsEnabled());
    EXPECT_NE(helmet->GetPictureChild(ui::kIdDisabled), nullptr) << "disabled while waiting: masked when made";

    // An icon asked for its window makes it at once, without its pane showing.
    ItemIconBase* stored = Put(2002, 3, FST_STOR_, 1);
    EXPECT_TRUE(stored->IsWaitingForWindows());
    // GetWindow itself creates the missing windows, including that of the slot. The waiting state
    // has to be asked before this call, as it is above.
    ASSERT_NE(stored->GetWindow(), nullptr);
    EXPECT_EQ(stored->GetWindow()->getParent(), gItemSlotManager.GetSlot(FST_STOR_, 1)->GetWindow());
    // The pane shows with one icon already made, so the late creation has to cope with a window
    // that exists.
    storagePane->show();
}

// RegisterSlot returns false for an index outside the kind's range, without an error report.
TEST_F(ItemSlots, AnIndexOutsideItsKindIsRefused) {
    gItemSlotManager.RegisterAllSlots();
    CEGUI::Window* window = ui::FindWindow("SLT/ReW/0");
    EXPECT_FALSE(gItemSlotManager.RegisterSlot(gItemSlotManager.CreateSlot(1, 21, window)));
    EXPECT_FALSE(gItemSlotManager.RegisterSlot(gItemSlotManager.CreateSlot(1, -2, window)));
    EXPECT_FALSE(pErrorReporter->IsShowing());
    EXPECT_EQ(gItemSlotManager.GetSlot(1, 0)->GetWindow(), window);
    // The refused slots were given the window of slot 0. Had they cleared its user data on the way
    // out, the way from that window back to its slot would be lost.
    EXPECT_EQ(window->getUserData(), gItemSlotManager.GetSlot(1, 0)) << "the refused slot let go of nothing";
}

TEST_F(ItemSlots, UsedAndFreeCountsOfTheContainers) {
    gItemSlotManager.SetContainerCapacities(101, 0, 0);
    for (int32_t i = 0; i < 6; ++i)
        Put(2001, 1, 2, i * 7);
    gItemSlotManager.ShowContainerCounts(2);
    EXPECT_EQ(ui::FindWindow("BaG/WND/Num")->getText(), "6 / 101");
    EXPECT_EQ(gItemSlotManager.CountFreeSlots(2), 95);
    EXPECT_EQ(gItemSlotManager.FindFreeSlot(2)->GetIndex(), 1);
    gItemSlotManager.SetGuildStorageCapacity(3);
    gItemSlotManager.ShowContainerCounts(37);
    EXPECT_EQ(ui::FindWindow("GHSto/Num")->getText(), "0 / 3");
    EXPECT_EQ(gItemSlotManager.FindFreeSlot(5), nullptr) << "nothing registered";
}

// Containers with the player's own contents lose their slots, while slots on fixed layout windows
// stay registered for the next login.
TEST_F(ItemSlots, ReturnToLoginClearsThePlayersContainers) {
    gItemSlotManager.RegisterAllSlots();
    gItemSlotManager.SetContainerCapacities(30, 5, 10);
    gItemSlotManager.SetGuildStorageCapacity(12);
    CEGUI::Window* pane = ui::FindWindow("BaG/Pane0");
    ItemSlotManager::ClearPlayerContainers();
    for (int32_t kind : {2, 0, 4, 37, 12, 13, 14, 15, 16})
        EXPECT_EQ(gItemSlotManager.GetSlot(kind, 0), nullptr) << kind;
    EXPECT_EQ(pane->getChildCount(), 0u) << "the grid windows went with their slots";
    // Shortcuts are checked at index 1 because their index 0 is unused.
    for (int32_t kind : {1, 6, 38})
        EXPECT_NE(gItemSlotManager.GetSlot(kind, kind == 6 ? 1 : 0), nullptr) << kind;
    // The next login builds the guild storage from nothing.
    EXPECT_EQ(gItemSlotManager.GetGuildCapacity(), 0);
    // The capacity has to be back at 0 for this: 4 after a remembered 12 would count as shrinking,
    // and shrinking makes no slots.
    gItemSlotManager.SetGuildStorageCapacity(4);
    EXPECT_NE(gItemSlotManager.GetSlot(37, 0), nullptr);
}

// One number line covers four kinds without gaps: kind 3 has 0 to 9, kind 1 has 10 to 29, the bag
// 30 to 129 and the storage 130 to 229. Bag index 99 is therefore 30 + 99 = 129, and index 100
// gets -1 instead of running into the storage's numbers.
TEST(SlotNumbers, ContainerSlotIdAndItsInverse) {
    struct Case {
        int32_t kind, index, number;
    };
    const Case cases[] = {{3, 0, 0},    {3, 9, 9},    {1, 0, 10},  {1, 19, 29}, {2, 0, 30}, {2, 99, 129}, {4, 0, 130},
                          {4, 99, 229}, {2, 100, -1}, {3, 10, -1}, {1, 20, -1}, {6, 1, -1}, {2, -1, -1},  {37, 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ContainerSlotId(c.kind, c.index), c.number) << c.kind << "," << c.index;
        // Places without a number have no way back, so the inverse is checked only for the others.
        if (c.number < 0) continue;
        const SlotPos back = SlotNumberToPos(c.number);
        EXPECT_EQ(back.kind, c.kind);
        EXPECT_EQ(back.index, c.index);
    }
    // 230 is the first number past the end, and kind 0 marks it as no slot.
    EXPECT_EQ(SlotNumberToPos(230).kind, 0);
}

} // namespace
} // namespace itemtest
