// The quantity dialog: a split of a bag stack sent with the first free bag slot, completed by the server's reply (or
// left as it was on a refusal), the merge's reply, the digits it accepts and a count asked for through a callback.
#include "PanelFixture.h"

#include "items/Item.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemMoveServices.h"
#include "items/ItemSlotManager.h"
#include "panels/UISplite.h"
#include "shell/GameControlServices.h"
#include "ui/CeguiLayer.h"

#include <cstring>

namespace {

using paneltest::ItemList;
using paneltest::PanelTest;

constexpr uint32_t kSplitMsg = 0x140003, kMergeMsg = 0x14000d;

class SplitDialog : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(gUISplite.Create());
        // Potions: a stack of 20 in bag slot 3 and one of 4 in slot 0.
        ItemList list;
        list.I32(6).I32(2).Item(0, 2001, 4).Item(3, 2001, 20).I32(0).I32(0).I32(0).I32(0);
        Receive(0x140004, 0, list.bytes);
    }
    void TearDown() override {
        gUISplite.Hide();
        gUISplite.SetCountCallback(nullptr, 0);
        PanelTest::TearDown();
    }
    static int32_t CountAt(int32_t index) {
        ::Item* item = gItemSlotManager.GetItem(FST_BAG, index);
        return item ? item->GetCount() : -1;
    }
    static void Type(const char* text) { ui::FindWindow("QUA/NUM")->setText(text); }
    std::vector<int32_t> LastSplit() const {
        const std::vector<SentFrame> sent = SentOf(kSplitMsg);
        std::vector<int32_t> fields(3, -99);
        if (!sent.empty() && sent.back().payload.size() == 12)
            std::memcpy(fields.data(), sent.back().payload.data(), 12);
        return fields;
    }
};

TEST_F(SplitDialog, ASplitGoesToTheFirstFreeSlotAndTheReplyCompletesIt) {
    gUISplite.OpenForSlot(gItemSlotManager.GetItem(FST_BAG, 3)->GetIcon(0));
    EXPECT_TRUE(gUISplite.IsVisible());
    EXPECT_EQ(ui::FindWindow("QUA/NUM")->getText(), "1");
    Type("5");
    gUISplite.OnOkClicked();
    EXPECT_FALSE(gUISplite.IsVisible());
    EXPECT_EQ(LastSplit(), (std::vector<int32_t>{33, 31, 5}));
    // Refused: both slots as they were, and the request is answered: a stray reply after it changes nothing.
    Receive(kSplitMsg, 1);
    EXPECT_EQ(CountAt(3), 20);
    EXPECT_EQ(CountAt(1), -1);
    Receive(kSplitMsg, 0);
    EXPECT_EQ(CountAt(3), 20);
    EXPECT_EQ(CountAt(1), -1);
    // One split at a time: a second OK before the reply sends nothing; confirmed, 15 stay and the free slot holds 5.
    gUISplite.OpenForSlot(gItemSlotManager.GetItem(FST_BAG, 3)->GetIcon(0));
    Type("5");
    gUISplite.OnOkClicked();
    gUISplite.OpenForSlot(gItemSlotManager.GetItem(FST_BAG, 3)->GetIcon(0));
    Type("7");
    gUISplite.OnOkClicked();
    EXPECT_EQ(SentOf(kSplitMsg).size(), 2u) << "the first split and this one; the third waits for the reply";
    EXPECT_EQ(LastSplit(), (std::vector<int32_t>{33, 31, 5}));
    Receive(kSplitMsg, 0);
    EXPECT_EQ(CountAt(3), 15);
    EXPECT_EQ(CountAt(1), 5);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 1)->GetId(), 2001);

    // An empty number is a count of 0; a split of the whole stack leaves only the copy.
    gUISplite.OpenForSlot(gItemSlotManager.GetItem(FST_BAG, 0)->GetIcon(0));
    Type("");
    gUISplite.OnOkClicked();
    EXPECT_EQ(LastSplit(), (std::vector<int32_t>{30, 32, 0}));
    Receive(kSplitMsg, 1);
    gUISplite.OpenForSlot(gItemSlotManager.GetItem(FST_BAG, 0)->GetIcon(0));
    Type("4");
    gUISplite.OnOkClicked();
    Receive(kSplitMsg, 0);
    EXPECT_EQ(CountAt(0), -1);
    EXPECT_EQ(CountAt(2), 4);
}

TEST_F(SplitDialog, TheMergeReplyMovesTheCountOnlyWhenConfirmed) {
    gUISplite.SetMergeRequest(30, 33, 3);
    Receive(kMergeMsg, 1);
    EXPECT_EQ(CountAt(0), 4);
    Receive(kMergeMsg, 0);
    EXPECT_EQ(CountAt(0), 4) << "the refusal answered it; a stray reply changes nothing";
    gUISplite.SetMergeRequest(30, 33, 3);
    Receive(kMergeMsg, 0);
    EXPECT_EQ(CountAt(0), 1);
    EXPECT_EQ(CountAt(3), 23);
    // A request whose slot is empty changes nothing.
    gUISplite.SetMergeRequest(31, 33, 1);
    Receive(kMergeMsg, 0);
    EXPECT_EQ(CountAt(3), 23);
}

// The shell's item services as the client installs them: the drag merge hands its request to the dialog, whose reply
// completes it, and Shift-click opens the dialog for the clicked stack.
TEST_F(SplitDialog, TheInstalledServicesReachTheDialogFromADragAndAShiftClick) {
    struct Restore {
        ItemMoveServices saved = gItemMoveServices;
        ~Restore() { gItemMoveServices = saved; }
    } restore;
    InstallItemMoveServices();
    // The full stack of 20 onto the 4: 16 go over.
    ASSERT_TRUE(
        ItemExchange::RequestMove(gItemSlotManager.GetSlot({FST_BAG, 3}), gItemSlotManager.GetSlot({FST_BAG, 0})));
    ASSERT_EQ(SentOf(kMergeMsg).size(), 1u);
    Receive(kMergeMsg, 0);
    EXPECT_EQ(CountAt(0), 20);
    EXPECT_EQ(CountAt(3), 4);

    ASSERT_NE(gItemMoveServices.openSplitDialog, nullptr);
    gItemMoveServices.openSplitDialog(gItemSlotManager.GetItem(FST_BAG, 3)->GetIcon(0));
    EXPECT_TRUE(gUISplite.IsVisible());
    Type("2");
    gUISplite.OnOkClicked();
    EXPECT_EQ(LastSplit(), (std::vector<int32_t>{33, 31, 2}));
}

TEST_F(SplitDialog, DigitsAndACountForACallback) {
    auto* number = dynamic_cast<CEGUI::Editbox*>(ui::FindWindow("QUA/NUM"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getValidationString(), "[0-9]{0,2}");
    static int32_t received = -1;
    static uint32_t context = 0;
    gUISplite.SetValidation(1);
    gUISplite.ShowWithOne();
    gUISplite.SetCountCallback([](int32_t count, uint32_t value) { received = count, context = value; }, 77);
    EXPECT_EQ(number->getValidationString(), "[0-9]{0,7}");
    Type("1234567");
    gUISplite.OnOkClicked();
    EXPECT_EQ(received, 1234567);
    EXPECT_EQ(context, 77u);
    EXPECT_TRUE(SentOf(kSplitMsg).empty()) << "no stack, no split";
    EXPECT_EQ(number->getValidationString(), "[0-9]{0,2}") << "hiding restores two digits";
}

} // namespace
