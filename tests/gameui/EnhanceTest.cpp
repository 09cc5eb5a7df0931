// The enhancement and transfer panels over the sample crafting rules and items: pieces dropped from the bag as the
// item exchange puts them there, the chance, fee and protection item of a level, the stones, the confirmations and
// requests, and the server's replies that redraw them.
#include "GameUiFixture.h"

#include "items/ItemInfo.h"
#include "items/ItemMoveServices.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "items/UIEquipQH.h"
#include "items/UIEquipQHRH.h"

#include "core/DcDatabase.h"
#include "shell/GameControlServices.h"

#include <cmath>
#include <cstring>

namespace {

using namespace gameuitest;

// Checks the two chance formulas on their own. The panel tests below show their results as
// percentages, so a change here also moves the texts expected there.
TEST(EnhanceFormulas, LogarithmsOfTheStones) {
    // The values fit log4(a + 1) / b, with a as the stone count and b as the level aimed at: {3,
    // 4} gives log4(4) / 4 = 0.25 and {15, 2} gives log4(16) / 2 = 1. Adding 1 keeps zero stones
    // at 0.
    const struct {
        int32_t a, b;
        double log4;
    } logs[] = {{3, 4, 0.25}, {0, 4, 0.0}, {15, 2, 1.0}, {1, 1, 0.5}};
    for (const auto& c : logs)
        EXPECT_NEAR(StrengthenLog4(c.a, c.b), c.log4, 1e-9) << c.a << "," << c.b;
    // Here a is the stone count, b the stone's strength and c the source level. Zero stones leave
    // the base of 0.2. Above it, going from one stone to three doubles 0.75 to 1.5, and raising c
    // from 4 to 5 shrinks 0.75 to 0.48, a factor of 16/25.
    const struct {
        int32_t a, b, c;
        double ratio;
    } ratios[] = {{0, 1, 4}, {0, 3, 7}, {3, 3, 4}, {1, 3, 4}, {1, 3, 5}};
    const double expected[] = {0.2, 0.2, 1.7, 0.95, 0.68};
    for (size_t i = 0; i < std::size(ratios); ++i)
        EXPECT_NEAR(StrengthenLogRatio(ratios[i].a, ratios[i].b, ratios[i].c), expected[i], 1e-9) << i;
}

// Runs the enhancement panel (slot kind 20) and the transfer panel (slot kind 36) without a
// server. A test puts pieces into the bag, drops them through the item exchange, runs frames with
// Update and presses buttons by window name, then reads the texts and the frames recorded in
// client.sent. Server answers are played in with net.DispatchMsg. The panels are global objects
// that outlive a test, so each test has to leave them hidden and empty.
class Enhance : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        // The pane is created only when the layout has none, and m_pPane remembers that, so
        // TearDown destroys just the window made here.
        if (!Win("BaG/Pane0")) {
            m_pPane = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "BaG/Pane0");
            gpGUI->GetRootWindow()->addChild(m_pPane);
        }
        gItemSlotManager.SetContainerCapacities(25, 0, 0);
        // The item exchange tells the panels what was dropped, as in the client.
        InstallItemMoveServices();
        control.m_stMyCharInfo = new MyCharInfo();
        control.m_stMyCharInfo->llMoney = 10000;
        // The casts give both panels one pointer type for the list. A panel that already has a
        // root from an earlier test is used again, since Create is needed only once.
        for (UIModule* panel : {static_cast<UIModule*>(&gUIEquipQH), static_cast<UIModule*>(&gUIEquipQHRH)})
            if (!panel->GetRoot()) {
                ASSERT_TRUE(panel->Create());
            }
    }
    void TearDown() override {
        // Hide the panels while the items still exist: hiding empties the panel slots and enables
        // the bag icons again, which needs the pieces that Clear removes.
        gUIEquipQH.Hide();
        gUIEquipQHRH.Hide();
        ItemManager::Clear();
        ItemSlotManager::ClearPlayerContainers();
        if (m_pPane) CEGUI::WindowManager::getSingleton().destroyWindow(m_pPane);
        // Back to default services, so that a later test does not reach these panels through the
        // exchange.
        gItemMoveServices = ItemMoveServices();
        GameUiTest::TearDown();
    }
    // A bag item; equipment gets an enhancement level, a bound bit and the item's own chance bonus (addon 323).
    static ItemWeaponVar* PutInBag(uint16_t id, uint8_t count, int32_t index, int32_t level = 0, bool bound = false,
                                   int16_t bonus = 0) {
        ItemBlock block{};
        block.itemId = id;
        block.count = count;
        // The level starts at bit 2 and the bound flag is bit 1, so a bound piece of level 3 has
        // state 3 << 2 | 2 = 14.
        block.var.state = uint32_t(level) << 2 | (bound ? 2u : 0u);
        if (bonus) {
            block.var.addonIds[0] = 323;
            block.var.addonValues[0] = bonus;
        }
        ItemIconStyle style;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed creation therefore still reaches the return.
        EXPECT_NE(ItemManager::CreateWeaponVarItem(block, style, ItemSlotPos{FST_BAG, index}), nullptr);
        return dynamic_cast<ItemWeaponVar*>(gItemSlotManager.GetItem(FST_BAG, index));
    }
    // The player drops a bag item onto a panel slot.
    static void Drop(int32_t bagIndex, int32_t kind, int32_t index) {
        ItemExchange::OnMoveAnswered();
        ItemExchange::RequestMove(gItemSlotManager.GetSlot(FST_BAG, bagIndex), gItemSlotManager.GetSlot(kind, index));
    }
    static std::string Text(const char* name) { return Utf8(Win(name)->getText()); }
    static bool Enabled(const char* name) { return !Win(name)->isDisabled(); }
    // Gives the first visible dialog or null. Dialogs stay in the list after they close, so
    // visibility decides and not presence.
    static CEGUI::Window* ShownDialog() {
        for (CEGUI::Window* dialog : gpGUI->GetDialogs())
            if (dialog->isVisible()) return dialog;
        return nullptr;
    }
    static std::string DialogText(CEGUI::Window* dialog) {
        return Utf8(Win((dialog->getName() + "/Text").c_str())->getText());
    }
    // Searches from the newest frame backwards and gives null when no frame has that id. The
    // pointer leads into client.sent, so read it before anything more is sent.
    const SentFrame* LastSent(uint32_t id) const {
        for (auto it = client.sent.rbegin(); it != client.sent.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    }
    // Copies the payload as 32-bit integers in the machine's byte order. Bytes beyond the last
    // whole four are dropped: 14 bytes give 3 values.
    static std::vector<int32_t> Ints(const std::string& payload) {
        std::vector<int32_t> values(payload.size() / 4);
        std::memcpy(values.data(), payload.data(), values.size() * 4);
        return values;
    }

    CEGUI::Window* m_pPane = nullptr;
};

// Each case puts a piece of another level through the whole display. The chance is the level's
// base plus log4(stones + 1) / next level: for 3 to 4 with three stones, 20 + 25 = 45%, and with
// five, 20 + 32.31 = 52.31%. The item's own bonus has a text of its own and is not part of that
// sum.
TEST_F(Enhance, TheTargetLevelChoosesFeeChanceStonesAndProtection) {
    const struct {
        int32_t level, clicks;
        const char *next, *fee, *chance;
        int32_t stones, protection;
        const char* have;
    } cases[] = {
        {0, 0, "1", "200", "80.00%", 0, 42548, "2/1"},
        {3, 0, "4", "800", "20.00%", 0, 42629, "0/1"},
        {3, 3, "4", "800", "45.00%", 3, 42629, "0/1"},
        {3, 7, "4", "800", "52.31%", 5, 42629, "0/1"}, // more than level 4 takes: cut to its 5
        {7, 0, "8", "2500", "8.00%", 0, 42630, "1/1"},
        {10, 0, "10", "4000", "5.00%", 0, 42630, "1/1"}, // the highest level asks for itself again
    };
    // Two protection items of one kind and one of another lead to the "2/1" and "1/1" of the
    // table. Kind 42629 is not carried, so its cases show "0/1" although the panel still displays
    // the item.
    PutInBag(42548, 2, 5);
    PutInBag(42630, 1, 6);
    for (const auto& c : cases) {
        PutInBag(1001, 1, 0, c.level, false, 5);
        gUIEquipQH.Show();
        Drop(0, 20, 0);
        ASSERT_NE(gItemSlotManager.GetItem(20, 0), nullptr) << c.level;
        // The drop itself sets the level, before any frame has run. The getter returns the piece's
        // present level, while the text in 2/ shows the next one.
        EXPECT_EQ(gUIEquipQH.GetTargetLevel(), c.level);
        gUIEquipQH.Update(0.02f);
        for (int i = 0; i < c.clicks; ++i)
            Click("DLG/EQUIP_QH/511");
        EXPECT_EQ(Text("DLG/EQUIP_QH//"), std::to_string(c.level));
        EXPECT_EQ(Text("DLG/EQUIP_QH/2/"), c.next) << c.level;
        EXPECT_EQ(Text("DLG/EQUIP_QH/7"), c.fee) << c.level;
        EXPECT_EQ(Text("DLG/EQUIP_QH/5/"), c.chance) << c.level << "/" << c.clicks;
        EXPECT_EQ(gUIEquipQH.GetStoneCount(), c.stones);
        EXPECT_EQ(Text("DLG/EQUIP_QH/41"), std::to_string(c.stones));
        EXPECT_EQ(Text("DLG/EQUIP_QH/42"), "0/" + std::to_string(c.stones));
        EXPECT_EQ(Text("DLG/EQUIP_QH/5/1"), "10.00%") << "5 points of the item's own bonus";
        ASSERT_NE(gItemSlotManager.GetItem(20, 1), nullptr);
        EXPECT_EQ(gItemSlotManager.GetItem(20, 1)->GetId(), c.protection) << c.level;
        EXPECT_EQ(Text("DLG/EQUIP_QH/4"), c.have) << c.level;
        EXPECT_EQ(Win("DLG/EQUIP_QH/tip")->isVisible(), c.stones > 0) << "no stones carried";
        ASSERT_NE(gItemSlotManager.GetItem(20, 2), nullptr) << "the stone offer";
        EXPECT_EQ(gItemSlotManager.GetItem(20, 2)->GetId(), UIEquipQH::kStoneOffer);
        gUIEquipQH.Hide();
        // Free bag slot 0 for the next case. This comes after Hide, when the panel no longer holds
        // the piece.
        ItemManager::DestroyItem(gItemSlotManager.GetItem(FST_BAG, 0));
    }
}

// The two sums lie on both sides of the fee of 800 for level 3, so having exactly the fee is
// enough. The bag holds no protection item here, which shows that its absence does not disable the
// button; Submit turns that down itself.
TEST_F(Enhance, MoneyBelowTheFeeDisablesSubmitAndShowsTheFeeInRed) {
    PutInBag(1001, 1, 0, 3);
    const struct {
        int64_t money;
        bool enabled;
        const char* colour;
    } cases[] = {{799, false, "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000"},
                 {800, true, "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF"}};
    gUIEquipQH.Show();
    gUIEquipQH.Update(0.02f);
    EXPECT_FALSE(Enabled("DLG/EQUIP_QH/SUBMIT")) << "nothing to enhance";
    EXPECT_FALSE(Enabled("DLG/EQUIP_QH/511"));
    Drop(0, 20, 0);
    for (const auto& c : cases) {
        control.m_stMyCharInfo->llMoney = c.money;
        // A frame draws the dropped piece, the next one compares its fee.
        gUIEquipQH.Update(0.02f);
        gUIEquipQH.Update(0.02f);
        EXPECT_EQ(Enabled("DLG/EQUIP_QH/SUBMIT"), c.enabled) << c.money;
        EXPECT_EQ(Utf8(Win("DLG/EQUIP_QH/7")->getProperty("TextColours")), c.colour) << c.money;
    }
}

// Follows one enhancement from refusal to reply. Submit only opens a dialog; the request leaves
// when the dialog's "D" button is pressed. With a stone missing, the same button asks the item
// mall and sends no enhancement.
TEST_F(Enhance, SubmitAsksFirstSendsOnceAndTheReplyRedraws) {
    PutInBag(1001, 1, 0);
    PutInBag(42634, 2, 4);
    gUIEquipQH.Show();
    Drop(0, 20, 0);
    gUIEquipQH.Update(0.02f);
    // Without a protection item of the level: a tip, no dialog.
    EXPECT_FALSE(gUIEquipQH.Submit());
    EXPECT_EQ(ShownDialog(), nullptr);
    // Bag slot 3 matters below: the request names it as 33, just as the piece in slot 0 is named
    // 30.
    PutInBag(42548, 1, 3);

    // Three stones against the two carried make exactly one missing.
    for (int i = 0; i < 3; ++i)
        Click("DLG/EQUIP_QH/511");
    ASSERT_TRUE(gUIEquipQH.Submit());
    CEGUI::Window* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(DialogText(dialog).find("还缺少1颗"), std::string::npos) << DialogText(dialog);
    gpGUI->OnDialogButton(dialog, "D");
    ASSERT_NE(LastSent(0x1b000a), nullptr) << "the missing stone asked of the item mall";
    EXPECT_EQ(LastSent(0x1b000a)->param, UIEquipQH::kStoneOffer);
    EXPECT_EQ(CountSent(0x140014), 0u);

    // This button takes one stone off, leaving the two that are carried, so the next dialog
    // confirms the enhancement.
    Click("DLG/EQUIP_QH/51");
    ASSERT_TRUE(gUIEquipQH.Submit());
    dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    // Level 1 has a base of 80; two stones add log4(3) / 1.
    EXPECT_NE(DialogText(dialog).find("成功率159.25%，使用2颗"), std::string::npos) << DialogText(dialog);
    gpGUI->OnDialogButton(dialog, "D");
    ASSERT_EQ(CountSent(0x140014), 1u);
    EXPECT_EQ(LastSent(0x140014)->param, 0);
    // The payload is the piece's slot number, the protection item's slot number and the stone
    // count.
    EXPECT_EQ(Ints(LastSent(0x140014)->payload), (std::vector<int32_t>{30, 33, 2}));
    EXPECT_TRUE(net.IsMsgLocked(0x140014));
    // Submit still returns true and opens its dialog under the lock. Only the sending is held
    // back, so the count stays at 1.
    ASSERT_TRUE(gUIEquipQH.Submit());
    gpGUI->OnDialogButton(ShownDialog(), "D");
    EXPECT_EQ(CountSent(0x140014), 1u) << "locked while the answer is awaited";

    // The server's new record of the piece, then the reply: level and chance redrawn.
    std::string update(112, '\0');
    const int32_t slotNumber = 30;
    const uint32_t state = 1u << 2;
    std::memcpy(&update[4], &slotNumber, 4);
    std::memcpy(&update[8], &state, 4);
    // The item record has to come before the reply, because the redraw takes the new level from
    // the item. No frame runs before the checks, so the messages alone must refresh the texts.
    net.DispatchMsg(0x140016, 0, update.data(), int32_t(update.size()));
    net.DispatchMsg(0x140014, 0, nullptr, 0);
    EXPECT_EQ(gUIEquipQH.GetTargetLevel(), 1);
    EXPECT_EQ(Text("DLG/EQUIP_QH//"), "1");
    EXPECT_EQ(Text("DLG/EQUIP_QH/2/"), "2");
    // 60 + 79.25 / 2 = 99.62. The stone count of 2 outlives the reply.
    EXPECT_EQ(Text("DLG/EQUIP_QH/5/"), "99.62%") << "level 2's base of 60, two stones add log4(3) / 2";
}

// The protection item is bound, so using it on an unbound piece brings a second dialog that
// mentions binding. A bound piece has nothing to lose and gets the usual one only.
TEST_F(Enhance, AnAlwaysBoundProtectionItemAsksOnceMoreForAnUnboundPiece) {
    PutInBag(42629, 1, 3); // levels 3..5, always bound
    const struct {
        bool bound;
        int dialogs;
    } cases[] = {{false, 2}, {true, 1}};
    for (const auto& c : cases) {
        PutInBag(1001, 1, 0, 3, c.bound);
        gUIEquipQH.Show();
        Drop(0, 20, 0);
        gUIEquipQH.Update(0.02f);
        // Frames add up over both cases, so each case compares with its own starting count. Before
        // every press the count must be unchanged: only the last dialog may send.
        const size_t sent = CountSent(0x140014);
        ASSERT_TRUE(gUIEquipQH.Submit());
        for (int i = 1; i <= c.dialogs; ++i) {
            EXPECT_EQ(CountSent(0x140014), sent) << "dialog " << i;
            ASSERT_NE(ShownDialog(), nullptr) << i;
            if (i == 2) EXPECT_NE(DialogText(ShownDialog()).find("绑定"), std::string::npos);
            gpGUI->OnDialogButton(ShownDialog(), "D");
        }
        EXPECT_EQ(CountSent(0x140014), sent + 1) << c.bound;
        EXPECT_EQ(ShownDialog(), nullptr);
        gUIEquipQH.Hide();
        // No reply is played in, so the lock of this request would otherwise swallow the request
        // of the next case.
        net.UnlockMsg(0x140014);
        ItemManager::DestroyItem(gItemSlotManager.GetItem(FST_BAG, 0));
    }
}

// The panel shows a second icon of the same item while the bag icon is dimmed. Closing must remove
// that icon, enable the one in the bag and reset texts, stones and level together.
TEST_F(Enhance, HidingGivesThePieceBackAndClearsTheNumbers) {
    PutInBag(1001, 1, 0, 2);
    gUIEquipQH.Show();
    Drop(0, 20, 0);
    gUIEquipQH.Update(0.02f);
    ItemIconBase* bagIcon = gItemSlotManager.GetSlot(FST_BAG, 0)->GetIcon();
    EXPECT_FALSE(bagIcon->IsEnabled()) << "dimmed while in the panel";
    // One press fills the stones up to the most the next level takes.
    Click("DLG/EQUIP_QH/5111");
    EXPECT_EQ(gUIEquipQH.GetStoneCount(), 4) << "as many as level 3 takes";
    Click("DLG/EQUIP_QH/Quit");
    EXPECT_FALSE(gUIEquipQH.IsVisible());
    EXPECT_TRUE(bagIcon->IsEnabled());
    EXPECT_EQ(gItemSlotManager.GetItem(20, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_BAG, 0)->GetIcons().size(), 1u);
    EXPECT_EQ(Text("DLG/EQUIP_QH/7"), "");
    EXPECT_EQ(Text("DLG/EQUIP_QH/5/"), "");
    EXPECT_EQ(Text("DLG/EQUIP_QH/41"), "0");
    EXPECT_EQ(gUIEquipQH.GetStoneCount(), 0);
    EXPECT_EQ(gUIEquipQH.GetTargetLevel(), 0);
}

// Slot 0 of kind 36 takes the receiving piece, slot 1 the source whose level moves, and slot 2
// shows the stone offer. The fee comes from the server, so the panel asks once when both pieces
// lie there and not on each frame.
TEST_F(Enhance, TransferAsksTheFeeOncePerPairAndShowsIt) {
    PutInBag(1002, 1, 0);
    PutInBag(1001, 1, 1, 5);
    gUIEquipQHRH.Show();
    EXPECT_EQ(Text("QHRH/mymoneyval"), "10000");
    ASSERT_NE(gItemSlotManager.GetItem(36, 2), nullptr) << "the transfer stone offer";
    EXPECT_EQ(gItemSlotManager.GetItem(36, 2)->GetId(), UIEquipQHRH::kStoneOffer);
    Drop(0, 36, 0);
    gUIEquipQHRH.Update(0.02f);
    EXPECT_EQ(CountSent(UIEquipQHRH::kFeeMsg), 0u) << "one piece is no pair";
    EXPECT_FALSE(Enabled("QHRH/btn+"));
    Drop(1, 36, 1);
    EXPECT_EQ(Text("QHRH/qhlevel"), "5");
    // Two frames with the same pair must give one query. Its payload holds the bag slots 0 and 1
    // as 30 and 31.
    gUIEquipQHRH.Update(0.02f);
    gUIEquipQHRH.Update(0.02f);
    ASSERT_EQ(CountSent(UIEquipQHRH::kFeeMsg), 1u);
    EXPECT_EQ(Ints(LastSent(UIEquipQHRH::kFeeMsg)->payload), (std::vector<int32_t>{30, 31}));
    EXPECT_TRUE(Enabled("QHRH/btn+"));
    // The reply carries the fee in the message parameter and has no payload.
    net.DispatchMsg(UIEquipQHRH::kFeeMsg, 1500, nullptr, 0);
    EXPECT_EQ(Text("QHRH/usemoneyval"), "1500");

    gUIEquipQHRH.Hide();
    EXPECT_EQ(Text("QHRH/usemoneyval"), "0");
    EXPECT_EQ(gItemSlotManager.GetItem(36, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(36, 1), nullptr);
    EXPECT_TRUE(gItemSlotManager.GetSlot(FST_BAG, 1)->GetIcon()->IsEnabled());
    // The same pieces are placed again. Hiding has forgotten the pair, so the fee is asked anew.
    gUIEquipQHRH.Show();
    Drop(0, 36, 0);
    Drop(1, 36, 1);
    gUIEquipQHRH.Update(0.02f);
    EXPECT_EQ(CountSent(UIEquipQHRH::kFeeMsg), 2u) << "a new pair asks again";
}

// One stone of strength 3 adds 75 points to the base of 20 at source level 4 and 48 points at
// level 5. Two stones at level 4 would pass 100, so the text stops at 100.00 and the plus button
// is disabled.
TEST_F(Enhance, TransferChanceFromTheStonesAndTheSourceLevel) {
    const struct {
        int32_t level, clicks;
        const char* percent;
        bool more;
    } cases[] = {
        {4, 0, "20.00", true}, // no stones: the base
        {4, 1, "95.00", true},
        {5, 1, "68.00", true},
        {4, 2, "100.00", false}, // full: no more stones
    };
    PutInBag(1002, 1, 0);
    for (const auto& c : cases) {
        PutInBag(1001, 1, 1, c.level);
        gUIEquipQHRH.Show();
        Drop(0, 36, 0);
        Drop(1, 36, 1);
        gUIEquipQHRH.Update(0.02f);
        for (int i = 0; i < c.clicks; ++i)
            Click("QHRH/btn+");
        EXPECT_EQ(Text("QHRH/percent"), c.percent) << c.level << "/" << c.clicks;
        EXPECT_EQ(Enabled("QHRH/btn+"), c.more) << c.level << "/" << c.clicks;
        // No transfer stones are in the bag, so the carried part stays 0 and the tip appears as
        // soon as one is wanted.
        EXPECT_EQ(Text("QHRH/baoshinum/total"), "0/" + std::to_string(c.clicks));
        EXPECT_EQ(Win("QHRH/baoshinumtip")->isVisible(), c.clicks > 0);
        gUIEquipQHRH.Hide();
        ItemManager::DestroyItem(gItemSlotManager.GetItem(FST_BAG, 1));
    }
    // A source below level 4 is refused, so the chance has no source.
    PutInBag(1001, 1, 1, 3);
    gUIEquipQHRH.Show();
    Drop(1, 36, 1);
    EXPECT_EQ(gItemSlotManager.GetItem(36, 1), nullptr);
    Click("QHRH/btn+");
    EXPECT_EQ(Text("QHRH/percent"), "0.00");
    // Max without a source only shows level 0.
    Click("QHRH/btnMax");
    EXPECT_EQ(Text("QHRH/qhlevel"), "0");
    // The one stone is from the plus button above; Max has not changed the count.
    EXPECT_EQ(gUIEquipQHRH.GetStoneCount(), 1);
}

// A strength of 0 or below must fall back to the base of 20. Used as it stands, a negative
// strength would pull the chance below that base.
TEST_F(Enhance, ATransferStoneWithoutPositiveStrengthGivesTheBaseChance) {
    ASSERT_TRUE(OpenItemDb());
    PutInBag(1002, 1, 0);
    PutInBag(1001, 1, 1, 6);
    for (const char* strength : {"0", "-2"}) {
        ASSERT_TRUE(
            ItemDb().Execute((std::string("update item set [属性值] = '") + strength + "' where ID = 42633").c_str()));
        gUIEquipQHRH.Show();
        Drop(0, 36, 0);
        Drop(1, 36, 1);
        Click("QHRH/btn+");
        EXPECT_EQ(Text("QHRH/percent"), "20.00") << strength;
        gUIEquipQHRH.Hide();
    }
    // Put the strength back to 3, because the other transfer chances, such as 95.00 at level 4,
    // depend on it.
    ASSERT_TRUE(ItemDb().Execute("update item set [属性值] = '3' where ID = 42633"));
}

// Follows a transfer through its three outcomes: missing stones lead to the item mall, "X" sends
// nothing, and "D" sends the request. The fee query stays unanswered here and does not hold the
// transfer back.
TEST_F(Enhance, TransferConfirmsSendsAndCloses) {
    PutInBag(1002, 1, 0);
    PutInBag(1001, 1, 1, 6);
    PutInBag(42633, 2, 2);
    gUIEquipQHRH.Show();
    Drop(0, 36, 0);
    Drop(1, 36, 1);
    gUIEquipQHRH.Update(0.02f);
    Click("QHRH/btnMax");
    EXPECT_EQ(gUIEquipQHRH.GetStoneCount(), 4) << "level 6 takes 4";
    ASSERT_TRUE(gUIEquipQHRH.Transfer());
    EXPECT_NE(DialogText(ShownDialog()).find("还缺少2颗"), std::string::npos);
    gpGUI->OnDialogButton(ShownDialog(), "D");
    EXPECT_EQ(LastSent(0x1b000a)->param, UIEquipQHRH::kStoneOffer);
    EXPECT_EQ(CountSent(UIEquipQHRH::kTransferMsg), 0u);
    // Two steps down from 4 reach the two stones carried, so the next dialog asks for the transfer
    // itself.
    Click("QHRH/btn-");
    Click("QHRH/btn-");
    ASSERT_TRUE(gUIEquipQHRH.Transfer());
    gpGUI->OnDialogButton(ShownDialog(), "X");
    EXPECT_EQ(CountSent(UIEquipQHRH::kTransferMsg), 0u) << "cancelled";
    ASSERT_TRUE(gUIEquipQHRH.Transfer());
    gpGUI->OnDialogButton(ShownDialog(), "D");
    ASSERT_EQ(CountSent(UIEquipQHRH::kTransferMsg), 1u);
    // Receiving piece in slot 30, source in slot 31, two stones.
    EXPECT_EQ(Ints(LastSent(UIEquipQHRH::kTransferMsg)->payload), (std::vector<int32_t>{30, 31, 2}));
    // The panel closes on sending and does not wait for a reply.
    EXPECT_FALSE(gUIEquipQHRH.IsVisible());
}

} // namespace
