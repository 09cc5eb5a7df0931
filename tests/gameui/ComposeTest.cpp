// The compose dialogs as the player uses them: items copied into the pet dialogs' slots by the item exchange, the
// three-second progress before the request, and the equipment craft-level dialogs' texts, buttons and make requests
// over the dismantle container.
#include "CraftBagFixture.h"

#include "items/ItemExchange.h"
#include "items/SlotServices.h"
#include "items/UICompose.h"
#include "items/UIEquipGF.h"

#include <cstring>

namespace {

using namespace gameuitest;

// Plays the compose dialogs from bag to request: items are put into the bag, a dialog is shown,
// icons are copied into its slots, and Update is called with chosen frame times in place of a
// running clock. The outcome is read from the recorded messages, the chat tips and the state of
// the windows. The dialogs are global objects, so each test leaves them hidden and puts back a
// changed type. Slots must be filled after Show, because reopening a dialog empties them.
class Compose : public CraftBagTest {
protected:
    // These amounts reappear in the craft-level dialog as "5000" and "30/100".
    void SetUp() override {
        CraftBagTest::SetUp();
        SetMoneyAndVitality(5000, 30, 100);
    }
    void TearDown() override {
        // The dialogs are hidden before the base class takes down what they work on. The list type
        // is spelled out because the dialogs have different classes and no common pointer type
        // could be deduced.
        for (UIModule* dialog :
             std::initializer_list<UIModule*>{&gUIPetHatch, &gUIPetCombine, &gUIEquipFJ, &gUIEquipGF})
            dialog->Hide();
        CraftBagTest::TearDown();
    }
    // Pets made here share base id 1 and differ only by instance id, the number the combine
    // request has to carry. A failed ASSERT returns from this helper only; the calling test runs
    // on, marked as failed.
    static void PutPetInBag(int32_t instanceId, int32_t index) {
        PetRecord record{};
        record.instanceId = instanceId;
        record.baseId = 1;
        ASSERT_NE(ItemManager::CreatePetItem(record, ItemIconStyle(), ItemSlotPos{FST_BAG, index}, false), nullptr);
    }
    // The item exchange's copy of a bag icon into a dialog slot.
    static void Place(int32_t bagIndex, int32_t kind, int32_t index) {
        ASSERT_TRUE(ChangeItemIcon(ItemSlotPos{FST_BAG, bagIndex}, ItemSlotPos{kind, index}, 1));
    }
    // The relative part of the bar's width, from 0 for empty to 1 for full.
    static float ProgressShare(const char* bar) { return Win(bar)->getWidth().d_scale; }
};

TEST_F(Compose, HatchingRunsThreeSecondsThenSendsBothBagSlotsAndCloses) {
    PutInBag(29001, 1, 3);
    PutInBag(16201, 1, 7);
    gUIPetHatch.Show();
    Place(3, 21, 0);
    Place(7, 21, 1);
    Click("DLG/PET_FUHUA/SUBMIT");
    ASSERT_TRUE(gUIPetHatch.IsRunning());
    EXPECT_FALSE(Enabled("DLG/PET_FUHUA/SUBMIT"));
    gUIPetHatch.Update(0.5f);
    // Half a second of three is 0.5 / 3 = 1/6 of the bar.
    EXPECT_NEAR(ProgressShare("DLG/PET_FUHUA/ProgressBar"), 1.0f / 6.0f, 1e-5f);
    // Frames two to five bring the total to 2.5 seconds, still short of three.
    for (int frame = 2; frame <= 5; ++frame)
        gUIPetHatch.Update(0.5f);
    EXPECT_EQ(CountSent(0x140012), 0u) << "five frames of half a second";
    gUIPetHatch.Update(0.5f);
    ASSERT_EQ(CountSent(0x140012), 1u) << "the sixth";
    const SentFrame& sent = client.sent.back();
    EXPECT_EQ(sent.param, 0);
    ASSERT_EQ(sent.payload.size(), 8u);
    int32_t slots[2];
    std::memcpy(slots, sent.payload.data(), sizeof slots);
    // The request names the bag slots the icons were copied from, in the order of the dialog's
    // slots, and not the dialog's slots themselves.
    EXPECT_EQ(slots[0], ContainerSlotId(FST_BAG, 3));
    EXPECT_EQ(slots[1], ContainerSlotId(FST_BAG, 7));
    EXPECT_FALSE(gUIPetHatch.IsVisible());
    EXPECT_FALSE(gUIPetHatch.IsRunning());
}

TEST_F(Compose, ReopeningOrAnEmptySlotSendsNothing) {
    PutInBag(29001, 1, 0);
    PutInBag(16201, 1, 1);
    gUIPetHatch.Show();
    // Submit with one slot empty: the tip, no progress.
    Place(0, 21, 0);
    EXPECT_FALSE(gUIPetHatch.Start());
    EXPECT_TRUE(LastChatLineIs(3000564));
    EXPECT_FALSE(gUIPetHatch.IsRunning());

    // Reopened during the progress: both slots empty, submit back, nothing sent even after the three seconds.
    Place(1, 21, 1);
    ASSERT_TRUE(gUIPetHatch.Start());
    // One second in, the progress is under way but not finished when the dialog closes.
    gUIPetHatch.Update(1.0f);
    gUIPetHatch.Hide();
    gUIPetHatch.Show();
    EXPECT_FALSE(gUIPetHatch.IsRunning());
    EXPECT_TRUE(Enabled("DLG/PET_FUHUA/SUBMIT"));
    EXPECT_EQ(gItemSlotManager.GetItem(21, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(21, 1), nullptr);
    EXPECT_FLOAT_EQ(ProgressShare("DLG/PET_FUHUA/ProgressBar"), 0.0f);
    // Five seconds in all, more than a progress left running would need to send its request.
    for (int frame = 0; frame < 10; ++frame)
        gUIPetHatch.Update(0.5f);
    EXPECT_EQ(CountSent(0x140012), 0u);

    // A slot emptied while the progress runs: nothing goes out, the dialog stays open and can start again.
    Place(0, 21, 0);
    Place(1, 21, 1);
    ASSERT_TRUE(gUIPetHatch.Start());
    // Only the dialog's copy is removed; the item stays in the bag. The slots are therefore
    // checked again when the time is up, not just at the start.
    gItemSlotManager.GetSlot(21, 1)->ClearIcon();
    for (int frame = 0; frame < 6; ++frame)
        gUIPetHatch.Update(0.5f);
    EXPECT_EQ(CountSent(0x140012), 0u);
    EXPECT_TRUE(gUIPetHatch.IsVisible());
    EXPECT_TRUE(Enabled("DLG/PET_FUHUA/SUBMIT"));
}

TEST_F(Compose, CombiningSendsThePetIdsOnlyForTwoPets) {
    PutPetInBag(7001, 0);
    PutPetInBag(7002, 1);
    PutInBag(29001, 1, 2);
    const struct {
        int32_t first, second;
        // Bag index 2 holds an ordinary item. Start accepts that pair, so the refusal shows only
        // after the three seconds, when no request goes out.
        bool sent;
    } cases[] = {{0, 2, false}, {0, 1, true}};
    for (const auto& c : cases) {
        gUIPetCombine.Show();
        Place(c.first, 22, 0);
        Place(c.second, 22, 1);
        ASSERT_TRUE(gUIPetCombine.Start());
        for (int frame = 0; frame < 3; ++frame)
            gUIPetCombine.Update(1.0f);
        // The count covers the whole test: 0 after the first pair, 1 after the second.
        ASSERT_EQ(CountSent(0x1600a4), c.sent ? 1u : 0u) << c.second;
        // Closing lets the next Show begin with empty slots.
        gUIPetCombine.Hide();
    }
    int32_t ids[2];
    ASSERT_EQ(client.sent.back().payload.size(), sizeof ids);
    std::memcpy(ids, client.sent.back().payload.data(), sizeof ids);
    EXPECT_EQ(ids[0], 7001);
    EXPECT_EQ(ids[1], 7002);
}

TEST_F(Compose, CraftLevelDialogShowsLevelCostsOnlyForItsOwnType) {
    // The server's value change of type 8: experience 40, level 3 of the craft-level dialog.
    const int32_t values[2] = {40, 3};
    net.DispatchMsg(0x120015, 8, reinterpret_cast<const char*>(values), sizeof values);
    EXPECT_EQ(gUIEquipGF.GetExp(), 40);
    EXPECT_EQ(gUIEquipGF.GetLevel(), 3);
    const struct {
        int32_t playerType;
        const char *fee, *level, *exp;
        bool enabled;
    } cases[] = {
        {0, "480", "3/4", "40/600", true},
        {5, "0", "", "", false},
    };
    for (const auto& c : cases) {
        gUIEquipGF.SetType(c.playerType);
        gUIEquipGF.Show();
        EXPECT_EQ(Text("EquipGF/fee"), c.fee) << c.playerType;
        EXPECT_EQ(Text("EquipGF/GFLevel"), c.level) << c.playerType;
        EXPECT_EQ(Text("EquipGF/GFExp"), c.exp) << c.playerType;
        EXPECT_EQ(Text("EquipGF/myMoney"), "5000");
        EXPECT_EQ(Text("EquipGF/myAPVal"), "30/100");
        for (const char* button : {"EquipGF/MakeBtn", "EquipGF/MakeFine", "EquipGF/LevelUPBtn"})
            EXPECT_EQ(Enabled(button), c.enabled) << button << " " << c.playerType;
        gUIEquipGF.Hide();
    }
    // The type would otherwise stay 5 for later tests, as the dialog is global.
    gUIEquipGF.SetType(0);
}

TEST_F(Compose, LevelUpWaitsForTheLevelsExperienceAndTheButtonsSend) {
    // Level 1 of type 0 needs 100 experience.
    gUIEquipFJ.SetLevel(1);
    // The costs are loaded for the level set just before, so the order of these two calls matters.
    gUIEquipFJ.LoadLevelCosts();
    ASSERT_EQ(gUIEquipFJ.GetLevelUpExp(), 100);
    gUIEquipFJ.Show();
    // The button opens exactly at the required 100, not at 99. The final 0 shows that it is also
    // disabled again when the experience drops.
    for (const auto& [exp, enabled] : {std::pair{99, false}, {100, true}, {0, false}}) {
        gUIEquipFJ.SetExp(exp);
        gUIEquipFJ.Update(0.02f);
        EXPECT_EQ(Enabled("EquipFJ/LevelUPBtn"), enabled) << exp;
    }
    gUIEquipFJ.SetExp(100);
    // Setting the experience does not touch the button; Update does, and the click needs it
    // enabled.
    gUIEquipFJ.Update(0.02f);
    Click("EquipFJ/LevelUPBtn");
    Click("EquipFJ/MakeFine");
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x14001b, 0x14001e}));
    EXPECT_EQ(EquipGFCompose::GetMakeMoney(2, 0), 240);
    EXPECT_EQ(EquipGFCompose::GetMakeMoney(9, 0), 0) << "no row";
}

TEST_F(Compose, MakeButtonsNeverSendWithTheSingleDismantlePosition) {
    // Whatever the one dismantle slot holds, the second position does not exist.
    PutInBag(1102, 1, 4);
    const struct {
        EquipGFCompose* dialog;
        const char* button;
        int32_t text;
    } cases[] = {{&gUIEquipFJ, "EquipFJ/MakeBtn", 2080006}, {&gUIEquipGF, "EquipGF/MakeBtn", 2080005}};
    for (const auto& c : cases) {
        c.dialog->Show();
        // Place asserts that the copy succeeds, so it is tried only if the slot exists. The
        // refusal below must hold in both cases.
        if (gItemSlotManager.GetSlot(19, 0)) Place(4, 19, 0);
        EXPECT_FALSE(c.dialog->Submit()) << c.button;
        EXPECT_TRUE(LastChatLineIs(c.text)) << c.button;
        Click(c.button);
        c.dialog->Hide();
    }
    // The two make messages are counted together, so a zero sum covers both dialogs, for the
    // direct Submit as well as the click.
    EXPECT_EQ(CountSent(0x14002e) + CountSent(0x14001a), 0u);
}

} // namespace
