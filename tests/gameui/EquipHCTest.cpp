// The combining panel as the player uses it: pieces moved in from the bag by the item exchange, the fee and the
// result's property asked and shown from the server's answers, the confirmation and the combine request, and a piece
// that leaves the bag.
#include "CraftBagFixture.h"

#include "items/ItemExchange.h"
#include "items/ItemMouse.h"
#include "items/SlotServices.h"
#include "items/UIEquipHC.h"
#include "shell/GameControlServices.h"

#include <cstring>

namespace {

using namespace gameuitest;

class EquipHC : public CraftBagTest {
protected:
    void SetUp() override {
        CraftBagTest::SetUp();
        InstallItemMoveServices();
        SetMoneyAndVitality(8000, 20, 90);
    }
    void TearDown() override {
        gUIEquipHC.Hide();
        CraftBagTest::TearDown();
    }
    // A drop of a bag icon on a panel slot, through the drag rules and the panel's checks.
    static void Drop(int32_t bagIndex, int32_t index) {
        ItemExchange::RequestMove(gItemSlotManager.GetSlot(FST_BAG, bagIndex),
                                  gItemSlotManager.GetSlot(UIEquipHC::kKind, index));
    }
    static std::vector<int32_t> Ints(const std::string& payload) {
        std::vector<int32_t> values(payload.size() / 4);
        std::memcpy(values.data(), payload.data(), values.size() * 4);
        return values;
    }
};

TEST_F(EquipHC, BothPiecesAskTheFeeAndEffectWhichTheAnswersShow) {
    PutInBag(40012, 3, 0);
    PutInBag(1102, 1, 2);
    PutInBag(1101, 1, 5);
    gUIEquipHC.Show();
    EXPECT_EQ(Text("EquipHC/fee"), "");
    EXPECT_EQ(Text("EquipHC/myMoney"), "8000");
    EXPECT_EQ(Text("EquipHC/HLZ"), "20/90");
    EXPECT_EQ(Text("EquipHC/1/num"), "3/0");
    ASSERT_NE(gItemSlotManager.GetItem(UIEquipHC::kKind, 2), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(UIEquipHC::kKind, 2)->GetId(), UIEquipHC::kMaterialId);

    // The helmet is of quality 4: five materials.
    Drop(2, 0);
    EXPECT_EQ(Text("EquipHC/1/num"), "3/5");
    EXPECT_EQ(client.sent.size(), 0u) << "one piece asks nothing";
    Drop(5, 1);
    ASSERT_EQ(SentIds(), (std::vector<uint32_t>{0x140032, 0x140039}));
    for (const SentFrame& frame : client.sent) {
        EXPECT_EQ(frame.param, 0);
        EXPECT_EQ(Ints(frame.payload),
                  (std::vector<int32_t>{ContainerSlotId(FST_BAG, 2), ContainerSlotId(FST_BAG, 5)}));
    }

    const struct {
        int32_t fee;
        const char* shown;
    } fees[] = {{1500, "1500"}, {0, "0"}, {-1, ""}};
    for (const auto& c : fees) {
        net.DispatchMsg(0x140032, c.fee, nullptr, 0);
        EXPECT_EQ(Text("EquipHC/fee"), c.shown) << c.fee;
    }

    // {property, low, high}: hundredths of a percent for 38 and 39, the property's own form for the others.
    const struct {
        int32_t property, low, high;
        const char* range;
    } effects[] = {
        {38, 150, 325, "1.50%~3.25%"}, {39, 5, 1000, "0.05%~10.00%"}, {16, 2, 4, "2%~4%"}, {130, 1, 9, "~"},
        {1, 15, 30, "15~30"},
    };
    for (const auto& c : effects) {
        const int32_t record[3] = {c.property, c.low, c.high};
        net.DispatchMsg(0x140039, 0, reinterpret_cast<const char*>(record), sizeof record);
        EXPECT_EQ(Text("EquipHC/Prop"), std::string("+ ") + GetItemPropText(c.property)) << c.property;
        EXPECT_EQ(Text("EquipHC/PropRange"), c.range) << c.property;
    }
    // A record short of its 12 bytes is dropped: the texts stay.
    const int32_t shortRecord[2] = {38, 1};
    net.DispatchMsg(0x140039, 0, reinterpret_cast<const char*>(shortRecord), sizeof shortRecord);
    EXPECT_EQ(Text("EquipHC/PropRange"), "15~30");
}

TEST_F(EquipHC, ConfirmedCombineSendsBothPiecesAndTheMaterialAndTheAnswerEmptiesThePanel) {
    PutInBag(1102, 1, 1);
    PutInBag(1101, 1, 2);
    PutInBag(40012, 4, 6);
    PutInBag(40012, 2, 9);
    gUIEquipHC.Show();
    Drop(1, 0);
    Drop(2, 1);
    EXPECT_FALSE(gItemSlotManager.GetSlot(FST_BAG, 1)->GetIcon()->IsEnabled()) << "placed pieces wait in the bag";
    client.sent.clear();

    // The dialog's OK: the pieces, then the last material of the bag.
    Click("EquipHC/MakeBtn");
    ASSERT_FALSE(gpGUI->GetDialogs().empty());
    CEGUI::Window* dialog = gpGUI->GetDialogs().back();
    gpGUI->OnDialogButton(dialog, "D");
    ASSERT_EQ(CountSent(0x14002d), 1u);
    EXPECT_EQ(
        Ints(client.sent.back().payload),
        (std::vector<int32_t>{ContainerSlotId(FST_BAG, 1), ContainerSlotId(FST_BAG, 2), ContainerSlotId(FST_BAG, 9)}));

    // A refused combine has no success tip, yet the panel starts over all the same.
    net.DispatchMsg(0x14002d, -1, nullptr, 0);
    EXPECT_FALSE(LastChatLineIs(3001020));
    EXPECT_EQ(gItemSlotManager.GetItem(UIEquipHC::kKind, 0), nullptr);
    Drop(1, 0);
    Drop(2, 1);
    net.DispatchMsg(0x14002d, 0, nullptr, 0);
    EXPECT_TRUE(LastChatLineIs(3001020));
    EXPECT_EQ(gItemSlotManager.GetItem(UIEquipHC::kKind, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(UIEquipHC::kKind, 1), nullptr);
    EXPECT_TRUE(gItemSlotManager.GetSlot(FST_BAG, 1)->GetIcon()->IsEnabled());
    EXPECT_TRUE(gItemSlotManager.GetSlot(FST_BAG, 2)->GetIcon()->IsEnabled());
    EXPECT_NE(gItemSlotManager.GetItem(UIEquipHC::kKind, 2), nullptr) << "the material's picture stays";
    EXPECT_TRUE(gUIEquipHC.IsVisible());

    // Cancelling the confirmation closes the panel and gives the pieces back to the bag.
    Drop(1, 0);
    Drop(2, 1);
    Click("EquipHC/MakeBtn");
    gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "X");
    EXPECT_FALSE(gUIEquipHC.IsVisible());
    EXPECT_TRUE(gItemSlotManager.GetSlot(FST_BAG, 1)->GetIcon()->IsEnabled());
    EXPECT_EQ(CountSent(0x14002d), 1u);
}

TEST_F(EquipHC, AMissingPieceOrMaterialShowsTheTipAndAPieceLeavingTheBagLeavesThePanel) {
    PutInBag(1102, 1, 1);
    PutInBag(1101, 1, 2);
    gUIEquipHC.Show();
    Drop(1, 0);
    EXPECT_FALSE(gUIEquipHC.SendBlend()) << "one piece";
    EXPECT_TRUE(LastChatLineIs(2080007));
    Drop(2, 1);
    EXPECT_FALSE(gUIEquipHC.SendBlend()) << "no material";
    EXPECT_EQ(CountSent(0x14002d), 0u);

    // The second piece is used up in the bag: the next frame takes it out of the panel.
    Item* second = gItemSlotManager.GetItem(FST_BAG, 2);
    ASSERT_NE(second, nullptr);
    gItemSlotManager.GetSlot(FST_BAG, 2)->ClearIcon();
    EXPECT_NE(gItemSlotManager.GetItem(UIEquipHC::kKind, 1), nullptr);
    gUIEquipHC.Update(0.02f);
    EXPECT_EQ(gItemSlotManager.GetItem(UIEquipHC::kKind, 1), nullptr);
    EXPECT_NE(gItemSlotManager.GetItem(UIEquipHC::kKind, 0), nullptr);
}

TEST_F(EquipHC, ItemUseTargetsTheNextFreePieceWhileThePanelIsOpen) {
    PutInBag(1102, 1, 1);
    ItemSlot* target = nullptr;
    EXPECT_FALSE(FindCraftTargetSlot(target)) << "the panel is closed";
    gUIEquipHC.Show();
    ASSERT_TRUE(FindCraftTargetSlot(target));
    EXPECT_EQ(target, gItemSlotManager.GetSlot(UIEquipHC::kKind, 0));
    Drop(1, 0);
    ASSERT_TRUE(FindCraftTargetSlot(target));
    EXPECT_EQ(target, gItemSlotManager.GetSlot(UIEquipHC::kKind, 1));
}

} // namespace
