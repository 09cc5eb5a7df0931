// The icons' mouse handlers: click modifiers (the link of the left Control key, the split of Shift alone, the repair
// cursor), drops on slots, on the shop and on the empty screen (the discard question), buying and selling by shop mode
// and the crafting panels' target slot.
#include "ItemMoveFixture.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace itemtest {
namespace {

// Calls the icon and drop handlers directly with hand-built CEGUI event arguments and checks the
// two ways out: frames recorded by the fake client, and calls into the item move services. The
// fixture's SetUp points those services at lambdas that write into one shared record, and the key
// reader at a function that reports one chosen key. The record and the sent frames both
// accumulate, so tests with several cases clear them before each case. Expected slot numbers in
// the frames are 30 plus the bag index.
struct Calls {
    std::vector<int32_t> tips;
    std::vector<std::string> links;
    std::vector<std::string> inserted;
    int splits = 0;
    int focus = 0;
    std::vector<int32_t> visiblePanels;
};
Calls g_calls;
// The one virtual key reported as down. It is separate from the event's sysKeys, so a test can set
// the two apart.
int g_heldKey = 0;

// The result follows the Win32 key state, where the high bit means down. The cast makes 0x8000 a
// negative short, so both a sign test and a mask with 0x8000 see the key as held.
short HeldKey(int key) {
    return key == g_heldKey ? static_cast<short>(0x8000) : 0;
}

int32_t Int(const std::string& payload, size_t at = 0) {
    return PayloadInt32(payload, at);
}

// Adds the recording services, the scripted key and an optional shop window to the move fixture.
class Mouse : public ItemMoveTest {
protected:
    void SetUp() override {
        // The base SetUp empties gItemMoveServices, so it has to run before the callbacks are set;
        // the other way round would wipe them.
        ItemMoveTest::SetUp();
        g_calls = Calls();
        g_heldKey = 0;
        SetKeyStateReader(&HeldKey);
        gItemMoveServices.showServerTip = [](int32_t id) { g_calls.tips.push_back(id); };
        gItemMoveServices.registerChatLink = [](const CEGUI::String& name, const std::string& link) {
            g_calls.links.push_back(std::string(name.c_str()) + "|" + link);
        };
        gItemMoveServices.focusChatInput = [] { ++g_calls.focus; };
        gItemMoveServices.insertChatText = [](const CEGUI::String& text) { g_calls.inserted.push_back(text.c_str()); };
        gItemMoveServices.openSplitDialog = [](ItemIconBase*) { ++g_calls.splits; };
        // One fixed price for all goods. The shop test looks for 77 in a payload to tell that the
        // price was sent along.
        gItemMoveServices.npcShopGoodsPrice = [](int32_t) { return 77; };
        // A panel counts as visible when its kind is in visiblePanels; the order of that list has
        // no effect on the answer.
        gItemMoveServices.isCraftPanelVisible = [](int32_t kind) {
            for (int32_t shown : g_calls.visiblePanels)
                if (shown == kind) return true;
            return false;
        };
    }
    void TearDown() override {
        // The shop window hangs under the GUI root and belongs to this fixture, so it goes before
        // the base fixture is taken down.
        if (shop) CEGUI::WindowManager::getSingleton().destroyWindow(shop);
        SetKeyStateReader(nullptr);
        ItemMoveTest::TearDown();
    }
    // Bypasses CEGUI's input injection: only the button and sysKeys given here reach the handler,
    // which returns whether it took the click.
    static bool Click(ItemIconBase* icon, CEGUI::MouseButton button, unsigned sysKeys = 0) {
        CEGUI::MouseEventArgs args(icon->GetWindow());
        args.button = button;
        args.sysKeys = sysKeys;
        return OnItemIconClick(args);
    }
    // The cast holds because an icon's outer window is a DragContainer. The arguments come back by
    // value, so a test can drop the same icon again with them.
    static CEGUI::DragDropEventArgs Drop(CEGUI::Window* onto, ItemIconBase* dropped) {
        CEGUI::DragDropEventArgs args(onto);
        args.dragDropItem = static_cast<CEGUI::DragContainer*>(dropped->GetWindow());
        return args;
    }
    // The NPC shop's window: its user data is the open shop's id.
    void OpenShop(intptr_t mode) {
        // One window serves the whole test; later calls only change the mode it carries.
        if (!shop) {
            shop = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "DEL/WND");
            gpGUI->GetRootWindow()->addChild(shop);
        }
        // The mode is stored in the pointer value itself and never points to anything, which lets
        // -1 and -2 pass through unchanged.
        shop->setUserData(reinterpret_cast<void*>(mode));
    }

    // Null until OpenShop runs; TearDown destroys it.
    CEGUI::Window* shop = nullptr;
};

// A left click returns true whether or not the modifiers lead to an action, so the counts of links
// and splits tell the cases apart.
TEST_F(Mouse, ClickModifiers) {
    ItemIconBase* sword = Put(1001, 1, FST_BAG, 2);
    ItemIconBase* shortcut = Put(2001, 5, FST_SHORTCUT, 3, true);
    struct Case {
        ItemIconBase* icon;
        int heldKey;
        unsigned sysKeys;
        size_t links, splits;
        const char* what;
    };
    // CEGUI::Control does not say which side is pressed. The first two rows have equal sysKeys and
    // differ only in the held key, so the link has to depend on the key reader.
    const Case cases[] = {
        {sword, VK_LCONTROL, CEGUI::Control, 1, 0, "left Control: a link"},
        {sword, VK_RCONTROL, CEGUI::Control, 0, 0, "right Control alone: no link"},
        {shortcut, VK_LCONTROL, CEGUI::Control, 0, 0, "no link of a shortcut"},
        {sword, 0, CEGUI::Shift, 0, 1, "Shift alone: the split dialog"},
        {sword, 0, CEGUI::Shift | CEGUI::Control, 0, 0, "Shift with Control: nothing"},
        {sword, 0, CEGUI::Shift | CEGUI::Alt, 0, 0, "Shift with Alt: nothing"},
    };
    for (const Case& c : cases) {
        g_calls = Calls();
        g_heldKey = c.heldKey;
        EXPECT_TRUE(Click(c.icon, CEGUI::LeftButton, c.sysKeys)) << c.what;
        EXPECT_EQ(g_calls.links.size(), c.links) << c.what;
        EXPECT_EQ(size_t(g_calls.splits), c.splits) << c.what;
    }
    g_calls = Calls();
    // This time sysKeys stays 0 and only the key reader reports left Control; the link is still
    // made.
    g_heldKey = VK_LCONTROL;
    Click(sword, CEGUI::LeftButton);
    CEGUI::String name;
    sword->GetItem()->GetName(name);
    ASSERT_EQ(g_calls.links.size(), 1u);
    const int32_t quality = sword->GetItem()->GetItemInfo()->quality;
    // The sword sits in bag index 2, and 30 + 2 gives the 32 in the link. The trailing space is
    // part of the expected text.
    EXPECT_EQ(g_calls.links[0], std::string(name.c_str()) + "|#EQP1001.0.32." + std::to_string(quality) + " ");
    EXPECT_EQ(g_calls.focus, 1);
    // The chat input receives the bare name, while the full link goes only to the registration.
    // Nothing is sent to the server at this point.
    EXPECT_EQ(g_calls.inserted, std::vector<std::string>{name.c_str()});
    EXPECT_TRUE(client.sent.empty());
}

// SetStickToMouse(true) arms the repair cursor. One left click uses it up, whether the repair is
// requested or refused.
TEST_F(Mouse, TheRepairCursor) {
    ItemIconBase* worn = Put(1001, 1, FST_BAG, 0);
    ItemIconBase* full = Put(1002, 1, FST_BAG, 1);
    ItemIconBase* enhanced = Put(1101, 1, FST_BAG, 2);
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 3);
    auto durability = [](ItemIconBase* icon) { return icon->GetItem()->GetItemInfo()->maxDurability; };
    ASSERT_GT(durability(worn), 0);
    // curWear counts what is left, not what is lost: five below the maximum is repairable, and
    // equal to the maximum means nothing to repair.
    worn->GetItem()->GetAddonProperty()->curWear = durability(worn) - 5;
    full->GetItem()->GetAddonProperty()->curWear = durability(full);
    enhanced->GetItem()->GetAddonProperty()->curWear = 0;
    // The level is kept above the two lowest bits of state, so level 7 is stored as 7 << 2 = 28.
    // With curWear at 0 the item does need repair, which leaves the level as the reason for the
    // refusal.
    enhanced->GetItem()->GetAddonProperty()->state = 7 << 2;
    struct Case {
        ItemIconBase* icon;
        int32_t tip;
        int sent;
        const char* what;
    };
    // The potion row takes its expectation from the item data: a maximum of -1 means a tip and no
    // request, another value means one request and no tip.
    const Case cases[] = {
        {worn, 0, 1, "worn: the single repair request"},
        {full, 3000330, 0, "nothing to repair"},
        {enhanced, 3000337, 0, "level 7 needs the hammer in the bag"},
        {potion, durability(potion) == -1 ? 3000330 : 0, durability(potion) == -1 ? 0 : 1, "no durability"},
    };
    for (const Case& c : cases) {
        g_calls = Calls();
        client.sent.clear();
        // Armed again for each case, because the click before has released the cursor.
        m_control->SetStickToMouse(true);
        EXPECT_TRUE(Click(c.icon, CEGUI::LeftButton)) << c.what;
        EXPECT_FALSE(m_control->IsStickToMouse()) << c.what;
        EXPECT_EQ(client.SentCount(0x140030), c.sent) << c.what;
        EXPECT_EQ(g_calls.tips, c.tip ? std::vector<int32_t>{c.tip} : std::vector<int32_t>{}) << c.what;
    }
    client.sent.clear();
    m_control->SetStickToMouse(true);
    Click(worn, CEGUI::LeftButton);
    ASSERT_EQ(client.sent.size(), 1u);
    // Bag index 0 gives slot number 30.
    EXPECT_EQ(client.sent[0].param, 30);
}

// One set of drop arguments is used for three questions: cancelled, confirmed, and confirmed after
// the item has moved away.
TEST_F(Mouse, ABagItemOnTheEmptyScreenAsksBeforeItIsDiscarded) {
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 4);
    CEGUI::Window* root = gpGUI->GetRootWindow();
    // Cancel: nothing sent, the icon enabled again.
    CEGUI::DragDropEventArgs drop = Drop(root, potion);
    EXPECT_TRUE(OnItemDroppedOnRoot(drop));
    ASSERT_NE(DialogShown(), nullptr);
    // The icon is disabled while the question is open, and each way of closing it has to enable
    // the icon again.
    EXPECT_FALSE(potion->IsEnabled());
    gpGUI->OnDialogButton(DialogShown(), "X");
    EXPECT_TRUE(client.sent.empty());
    EXPECT_TRUE(potion->IsEnabled());
    // OK: the discard request names the bag slot.
    OnItemDroppedOnRoot(drop);
    gpGUI->OnDialogButton(DialogShown(), "D");
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].id, MSG_C_D_ITEM_DEL);
    // Bag index 4 gives 30 + 4 = 34; the slot number alone names the item, with no payload.
    EXPECT_EQ(client.sent[0].param, 34);
    EXPECT_TRUE(client.sent[0].payload.empty());
    EXPECT_TRUE(potion->IsEnabled());
    // The item moved while the question was open: the other item now in that slot is not discarded, and the asked
    // item's icon is enabled where it is.
    client.sent.clear();
    OnItemDroppedOnRoot(drop);
    ASSERT_TRUE(ChangeItemIcon({2, 4}, {2, 9}, 2));
    // Slot 4 is filled again on purpose: a handler that remembered only the slot number would now
    // discard this item.
    Put(2002, 3, FST_BAG, 4);
    gpGUI->OnDialogButton(DialogShown(), "D");
    EXPECT_TRUE(client.sent.empty());
    EXPECT_TRUE(potion->IsEnabled());
    EXPECT_EQ(Slot(2, 9)->GetIcon(), potion);
    // Bag index 100 has no slot number: no question.
    ItemIconBase* last = Put(2003, 1, FST_BAG, 100);
    CEGUI::DragDropEventArgs lastDrop = Drop(root, last);
    OnItemDroppedOnRoot(lastDrop);
    EXPECT_EQ(DialogShown(), nullptr);
    // No dialog will come to enable this icon later, so the early return must leave it enabled.
    EXPECT_TRUE(last->IsEnabled());
}

// Put still makes an icon for an id without a data row, so GetItemInfo is null and the click
// handler has to cope with that.
TEST_F(Mouse, ARightClickOnAnItemTheDataLacksIsRefusedQuietly) {
    ItemIconBase* unknown = Put(4321, 1, FST_BAG, 2);
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(unknown->GetItem()->GetItemInfo(), nullptr) << "no item.dc row";
    client.sent.clear();
    EXPECT_TRUE(Click(unknown, CEGUI::RightButton));
    EXPECT_TRUE(client.sent.empty());
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "a server item the data lacks is logged, not fatal";
}

// Each case makes one purchase and one sale. Mode -1 refuses the purchase and mode -2 the sale,
// each with its own tip; the other modes allow both.
TEST_F(Mouse, BuyingAndSellingByShopMode) {
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 1);
    struct Case {
        intptr_t mode;
        int32_t tip;
        size_t buyPayload, sellPayload;
    };
    // Payload sizes in bytes: a purchase carries the item id (4), and in mode -2 the price as well
    // (8). A sale is empty except in mode -1, where it carries the price (4).
    const Case cases[] = {{0, 0, 4, 0}, {7, 0, 4, 0}, {-1, 3000713, 0, 4}, {-2, 3000714, 8, 0}};
    for (const Case& c : cases) {
        OpenShop(c.mode);
        g_calls = Calls();
        client.sent.clear();
        BuyFromNpcShop(potion->GetItem(), 3);
        CEGUI::DragDropEventArgs drop = Drop(shop, potion);
        EXPECT_TRUE(OnItemDroppedOnShop(drop));
        const bool buys = c.mode != -1, sells = c.mode != -2;
        // Mode 0 expects 1 + 1 = 2 frames, modes -1 and -2 expect one. The purchase is made first,
        // so it is sent[0] and the sale is the last frame.
        ASSERT_EQ(client.sent.size(), size_t(buys) + size_t(sells)) << c.mode;
        if (buys) {
            EXPECT_EQ(client.sent[0].id, 0x140009u);
            EXPECT_EQ(client.sent[0].param, 3);
            EXPECT_EQ(client.sent[0].payload.size(), c.buyPayload) << c.mode;
            EXPECT_EQ(Int(client.sent[0].payload), 2001);
            if (c.buyPayload == 8) {
                EXPECT_EQ(Int(client.sent[0].payload, 4), 77);
            }
        }
        if (sells) {
            const SentFrame& sale = client.sent.back();
            EXPECT_EQ(sale.id, 0x140008u);
            // Bag index 1 gives 30 + 1 = 31.
            EXPECT_EQ(sale.param, 31);
            EXPECT_EQ(sale.payload.size(), c.sellPayload) << c.mode;
            if (c.sellPayload == 4) {
                EXPECT_EQ(Int(sale.payload), 77);
            }
        }
        EXPECT_EQ(g_calls.tips, c.tip ? std::vector<int32_t>{c.tip} : std::vector<int32_t>{}) << c.mode;
    }
    // Only bag items are sold: an equipped item dropped on the shop is not taken.
    OpenShop(0);
    client.sent.clear();
    ItemIconBase* worn = Put(1101, 1, FST_EQUIP, 4);
    CEGUI::DragDropEventArgs drop = Drop(shop, worn);
    EXPECT_FALSE(OnItemDroppedOnShop(drop));
    ItemIconBase* last = Put(2003, 1, FST_BAG, 100);
    // Bag index 100 has no slot number and a null item has no id, so neither call may send a
    // frame.
    SellToNpcShop(last->GetSlot());
    BuyFromNpcShop(nullptr, 1);
    EXPECT_TRUE(client.sent.empty());
}

TEST_F(Mouse, DropsOnSlotsAndIconsAreMoves) {
    ItemIconBase* potion = Put(2001, 5, FST_BAG, 0);
    ItemIconBase* cloth = Put(1101, 1, FST_BAG, 6);
    CEGUI::DragDropEventArgs onSlot = Drop(Slot(2, 3)->GetWindow(), potion);
    EXPECT_TRUE(OnItemDroppedOnSlot(onSlot));
    EXPECT_EQ(Slot(2, 3)->GetIcon(), potion);
    ASSERT_EQ(client.SentCount(0x140010), 1);
    // The answer to the first move is played in here, so the second drop does not meet a move
    // still waiting for one.
    net.DispatchMsg(0x140010, 0, nullptr, 0);
    CEGUI::DragDropEventArgs onIcon = Drop(cloth->GetWindow(), potion);
    EXPECT_TRUE(OnItemDroppedOnIcon(onIcon));
    EXPECT_EQ(Slot(2, 6)->GetIcon(), potion);
    EXPECT_EQ(Slot(2, 3)->GetIcon(), cloth);
    // param names the slot the icon came from (30 + 3 = 33) and the payload the slot it was
    // dropped on (30 + 6 = 36).
    EXPECT_EQ(client.sent.back().param, 33);
    EXPECT_EQ(Int(client.sent.back().payload), 36);
}

TEST_F(Mouse, TheCraftingPanelsTargetSlot) {
    struct Case {
        std::vector<int32_t> visible;
        bool occupied;
        bool found;
        ItemSlotPos pos;
    };
    // With 19 and 20 both visible, 19 wins. For 33 and 36 an occupied index 0 moves the target on
    // to index 1. The position in the first row is unused, as nothing is found.
    const Case cases[] = {
        {{}, false, false, {0, 0}},   {{19, 20}, false, true, {19, 0}}, {{20}, false, true, {20, 0}},
        {{33}, false, true, {33, 0}}, {{33}, true, true, {33, 1}},      {{36}, true, true, {36, 1}},
    };
    for (const Case& c : cases) {
        g_calls.visiblePanels = c.visible;
        // Slots keep their icons from one case to the next, so index 0 of both kinds is filled or
        // emptied each time.
        for (int32_t kind : {33, 36})
            if (c.occupied)
                Put(1001, 1, kind, 0);
            else if (Slot(kind, 0))
                Slot(kind, 0)->ClearIcon();
        ItemSlot* out = nullptr;
        EXPECT_EQ(FindCraftTargetSlot(out), c.found);
        if (c.found) {
            EXPECT_EQ(out, Slot(c.pos.kind, c.pos.index)) << c.pos.kind << "," << c.pos.index;
        }
    }
}

} // namespace
} // namespace itemtest
