// The two panels that pay with a bag item the server names when it opens them: the loudspeaker (its line goes out as
// a world shout by the button or by Enter) and the friend chooser (the online friends to use a friend item on).
#include "CraftBagFixture.h"

#include "items/Item.h"
#include "panels/UIBag.h"
#include "panels/UIChw.h"
#include "panels/UILaBa.h"
#include "shell/KeyMap.h"

#include <CEGUI/widgets/MultiColumnList.h>

#include <cstring>
#include <optional>

namespace {

using namespace gameuitest;

// Checks which bag slot the loudspeaker and the friend chooser pay with, and what they send once a
// slot is found. A server message opens a panel with an optional slot, which the panel remembers;
// on use that slot is checked against the bag again, and the first suitable bag item stands in
// when it fails. Slot numbers here are 30 plus the bag index, so an item put at index 3 is slot
// 33. The panels, the container sizes, the friend list and the message lock are shared between
// tests, so TearDown puts them back.
constexpr uint16_t kLoudspeaker = 2501, kFriendItem = 2502, kBrokenHorn = 2503, kNoRecord = 9999;
constexpr uint32_t kShout = 0x140033;

class BagItemPanels : public CraftBagTest {
protected:
    void SetUp() override {
        CraftBagTest::SetUp();
        gItemSlotManager.SetContainerCapacities(25, 5, 0);
    }
    void TearDown() override {
        gUILaBa.Hide();
        gUIChw.Hide();
        // The chooser locks this message when it sends it, and the lock must not hold back a
        // request in a later test.
        net.UnlockMsg(UIChw::kUseOnFriend);
        control.m_vecFriends.clear();
        CraftBagTest::TearDown();
        // The next test builds its bag from nothing again.
        gItemSlotManager.SetContainerCapacities(0, 0, 0);
    }
    // The server's open-window message for a panel, with the item's slot when given.
    void Open(int32_t panel, std::optional<int32_t> slot) {
        // The payload is the panel number and then the slot, 8 bytes, or 4 bytes without a slot.
        // In Open(30, 34) the 30 is a panel number, not a bag slot.
        std::vector<int32_t> payload{panel};
        if (slot) payload.push_back(*slot);
        net.DispatchMsg(0x150012, 0, reinterpret_cast<const char*>(payload.data()), int32_t(payload.size() * 4));
    }
    // Other messages, such as the friend sync, end up in client.sent too, so frames are picked by
    // id; they stay in the order they were sent.
    std::vector<SentFrame> SentOf(uint32_t id) const {
        std::vector<SentFrame> frames;
        for (const SentFrame& frame : client.sent)
            if (frame.id == id) frames.push_back(frame);
        return frames;
    }
    // The lock clock, in seconds.
    static int32_t* Clock() {
        // A static inside a function can be reached by a lambda without captures, which is what
        // the time source in the chooser test needs to be.
        static int32_t seconds = 0;
        return &seconds;
    }
    // The index is the place in the bag, not the slot number: Disable(7) masks the item at slot
    // 37.
    static void Disable(int32_t index) { gItemSlotManager.GetItem(FST_BAG, index)->GetIcon(0)->SetEnabled(false); }
    static void PutOnSecondPage(uint16_t id) {
        ItemBlock block{};
        block.itemId = id;
        block.count = 1;
        // A failed assertion returns from this helper only; the calling test runs on and is marked
        // as failed.
        ASSERT_NE(ItemManager::CreateWeaponVarItem(block, ItemIconStyle(), ItemSlotPos{FST_NONE, 0}), nullptr);
    }
};

// What the remembered slot is checked against: the item it holds, and the first suitable bag item otherwise.
struct SlotCase {
    const char* what;
    // The slot handed to the panel, good or bad.
    int32_t remembered;
    // The slot the check must return for it.
    int32_t paid;
};

// Two usable loudspeakers are in the bag, at slots 33 and 35. Remembering 35 shows that a good
// slot is kept, since a plain search from the front would give 33.
TEST_F(BagItemPanels, TheLoudspeakerPaysWithTheRememberedSlotOnlyWhileItHoldsAUsableLoudspeaker) {
    PutInBag(kFriendItem, 1, 1);
    PutInBag(kBrokenHorn, 1, 2);
    PutInBag(kLoudspeaker, 3, 3);
    PutInBag(kLoudspeaker, 2, 5);
    PutInBag(kNoRecord, 1, 6);
    PutInBag(kLoudspeaker, 1, 7);
    // This one has the right item id, so only its disabled icon can rule it out.
    Disable(7);
    // Gives the remembered -1 a real loudspeaker to find by mistake.
    PutOnSecondPage(kLoudspeaker);
    const SlotCase cases[] = {
        {"the remembered loudspeaker", 35, 35},
        {"another item", 31, 33},
        {"a horn without 218", 32, 33},
        {"nothing", 34, 33},
        {"an item without record", 36, 33},
        {"a loudspeaker masked as unusable", 37, 33},
        {"-1, which the position lookup takes for the second page", -1, 33},
        {"230, past the storage", 230, 33},
        {"a storage number", 130, 33},
    };
    for (const SlotCase& c : cases) {
        gUILaBa.SetItemSlot(c.remembered);
        EXPECT_EQ(gUILaBa.CheckLaBaItem(), c.paid) << c.what;
    }
    EXPECT_FALSE(pErrorReporter->IsShowing()) << "the item without record is no fatal fault";
}

TEST_F(BagItemPanels, ALoudspeakerLineGoesOutByTheButtonAndByEnter) {
    PutInBag(kLoudspeaker, 3, 4);
    Open(30, 34);
    ASSERT_TRUE(gUILaBa.IsVisible());
    EXPECT_EQ(gUILaBa.GetItemSlot(), 34);
    CEGUI::Window* edit = Win("LaBaWnd/Editbox");
    EXPECT_TRUE(edit->isActive());
    // While the panel is open it is the modal window of the interface; hiding it must release that
    // again, as checked further down.
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getModalWindow(), gUILaBa.GetRoot());
    EXPECT_EQ(edit->getID(), UILaBa::kEditId);
    EXPECT_EQ(ui::GetProperty(Win("LaBaWnd/LaBaImg"), "Image"), "BaoJiLianJi/laba");

    Click("LaBaWnd/SendBtn");
    EXPECT_TRUE(SentOf(kShout).empty()) << "an empty line is not sent";

    edit->setText(ui::Utf8String("卖剑"));
    Click("LaBaWnd/SendBtn");
    ASSERT_EQ(SentOf(kShout).size(), 1u);
    // The param is the slot that pays: index 4, so 34.
    EXPECT_EQ(SentOf(kShout)[0].param, 34);
    // The line travels in the game's code page, not in UTF-8, so the expected text is converted
    // before the search.
    EXPECT_NE(SentOf(kShout)[0].payload.find(CodePage("卖剑")), std::string::npos);
    EXPECT_TRUE(edit->getText().empty());

    // Enter while the loudspeaker is the top panel and its box has the focus.
    edit->setText(ui::Utf8String("收剑"));
    edit->activate();
    // OnKeyEnter is called directly, so the focus flag is set by hand; it is a global and is
    // cleared again below.
    gbEditBoxFocused = true;
    OnKeyEnter();
    ASSERT_EQ(SentOf(kShout).size(), 2u);
    EXPECT_NE(SentOf(kShout)[1].payload.find(CodePage("收剑")), std::string::npos);
    // Sending by Enter also takes the focus from the box.
    EXPECT_FALSE(edit->isActive());
    gbEditBoxFocused = false;

    gUILaBa.Hide();
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getModalWindow(), nullptr);
    // Opened with the panel number alone, the window has no slot of its own.
    Open(30, std::nullopt);
    // The 34 from the first opening is not carried over.
    EXPECT_EQ(gUILaBa.GetItemSlot(), -1);
}

TEST_F(BagItemPanels, WithoutALoudspeakerTheShoutIsRefusedWithItsTip) {
    // Slot 30 holds an unsuitable item and is also the remembered slot, so both the check of that
    // slot and the search through the bag find nothing.
    PutInBag(kBrokenHorn, 1, 0);
    Open(30, 30);
    // The line must not be empty, or the send would stop for that reason and not for the missing
    // item.
    Win("LaBaWnd/Editbox")->setText(ui::Utf8String("喊"));
    Click("LaBaWnd/SendBtn");
    EXPECT_TRUE(SentOf(kShout).empty());
    EXPECT_TRUE(LastChatLineIs(1000204));
    EXPECT_EQ(Utf8(Win("LaBaWnd/Editbox")->getText()), "喊") << "the line stays for another try";
}

// The same rule as for the loudspeaker: the friend items are at slots 32 and 34, so 34 is kept
// when remembered and 32 is the fallback.
TEST_F(BagItemPanels, TheFriendItemIsTheRememberedOneOnlyWhileItIsOne) {
    PutInBag(kLoudspeaker, 1, 0);
    PutInBag(kFriendItem, 1, 2);
    PutInBag(kFriendItem, 1, 4);
    PutOnSecondPage(kFriendItem);
    const SlotCase cases[] = {
        {"the remembered friend item", 34, 34},
        {"a loudspeaker", 30, 32},
        {"nothing", 31, 32},
        {"-1", -1, 32},
        {"230", 230, 32},
    };
    for (const SlotCase& c : cases) {
        gUIChw.SetItemSlot(c.remembered);
        EXPECT_EQ(gUIChw.CheckFriendItem(), c.paid) << c.what;
    }
}

TEST_F(BagItemPanels, TheChooserListsOnlineFriendsWithBitZeroAndSendsOneRequestPerLock) {
    PutInBag(kFriendItem, 2, 3);
    struct Friend {
        int32_t id;
        uint8_t type;
        uint8_t online;
        const char* name;
    };
    // Only friends who are online and have bit 0 in their type are listed: 1 and 9 (8 + 1) have
    // it, 4 does not, and number 8 is offline. That leaves 7 and 10, in this order.
    const Friend friends[] = {{7, 1, 1, "阿花"}, {8, 1, 0, "离线"}, {9, 4, 1, "黑名"}, {10, 9, 1, "大牛"}};
    for (const Friend& f : friends) {
        FriendRecord record;
        record.nId = f.id;
        record.byFriendType = f.type;
        record.byOnline = f.online;
        // The record holds the name in the code page; the list shows it converted, as the row
        // checks below read it.
        std::strncpy(record.szName, CodePage(f.name).c_str(), sizeof record.szName - 1);
        control.m_vecFriends.push_back(record);
    }
    int32_t clock = 1000;
    // The plus sign turns the lambda into a plain function pointer. It reads the clock at each
    // call, so setting the clock later takes effect at once.
    net.SetTimeSourceForTest(+[]() { return *Clock(); });
    *Clock() = clock;
    Open(31, 33);
    ASSERT_TRUE(gUIChw.IsVisible());
    // Opening asks the server for the friends, yet the rows below are there without an answer,
    // filled from the list already held.
    EXPECT_EQ(SentOf(UIChw::kFriendSync).size(), 1u);
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(Win("CHW/list"));
    ASSERT_EQ(list->getRowCount(), 2u);
    EXPECT_EQ(Utf8(list->getItemAtGridReference(CEGUI::MCLGridRef(0, 0))->getText()), "阿花");
    EXPECT_EQ(Utf8(list->getItemAtGridReference(CEGUI::MCLGridRef(1, 0))->getText()), "大牛");
    EXPECT_EQ(list->getColumnCount(), 5u);
    EXPECT_FALSE(list->isUserSortControlEnabled());

    Click("CHW/ok");
    EXPECT_TRUE(SentOf(UIChw::kUseOnFriend).empty()) << "no row chosen";
    list->setItemSelectState(CEGUI::MCLGridRef(1, 0), true);
    Click("CHW/ok");
    Click("CHW/ok");
    ASSERT_EQ(SentOf(UIChw::kUseOnFriend).size(), 1u) << "the second click waits for the answer";
    EXPECT_EQ(SentOf(UIChw::kUseOnFriend)[0].param, 33);
    // The friend's id, 10, as four little-endian bytes. The length is given because the text has
    // zeros inside.
    EXPECT_EQ(SentOf(UIChw::kUseOnFriend)[0].payload, std::string("\x0a\0\0\0", 4));
    EXPECT_TRUE(gUIChw.IsVisible());
    *Clock() = clock + 3;
    // The row is still selected and the clock has gone from 1000 to 1003, so only the lock could
    // have stopped this click.
    Click("CHW/ok");
    EXPECT_EQ(SentOf(UIChw::kUseOnFriend).size(), 2u) << "the lock lasts three seconds";
    // The time source belongs to this test and is taken away before the next one.
    net.SetTimeSourceForTest(nullptr);
}

TEST_F(BagItemPanels, WithoutAFriendItemTheChoiceIsRefusedWithItsTip) {
    // This friend is online with bit 0 set, so a row can be chosen and the missing item is the
    // only reason left to refuse.
    FriendRecord record;
    record.nId = 7;
    record.byFriendType = 1;
    record.byOnline = 1;
    control.m_vecFriends.push_back(record);
    Open(31, std::nullopt);
    EXPECT_EQ(gUIChw.GetItemSlot(), -1);
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(Win("CHW/list"));
    ASSERT_EQ(list->getRowCount(), 1u);
    list->setItemSelectState(CEGUI::MCLGridRef(0, 0), true);
    // Called directly, not through the button, to see the false it returns when it refuses.
    EXPECT_FALSE(gUIChw.OnOkClicked());
    EXPECT_TRUE(SentOf(UIChw::kUseOnFriend).empty());
    EXPECT_TRUE(LastChatLineIs(1000204));
}

} // namespace
