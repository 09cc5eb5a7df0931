// The dismantling panel over the sample crafting rules with the local player standing in a scene: the profession's
// texts, the costs of a placed piece, the count arrows, runs of several pieces answered by the server, the
// protection of enhanced pieces, walking during a piece, and the replies that reach the panel.
#include "CraftPanelFixture.h"

#include "handlers/MsgEquipJG.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "items/UIEquipFenJie.h"
#include "items/ItemMoveServices.h"
#include "items/Workshop.h"
#include "shell/GameControlServices.h"
#include "world/Player.h"

#include <CEGUI/widgets/Listbox.h>
#include <CEGUI/widgets/ToggleButton.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using namespace gameuitest;

// Used in both directions: the request carries the piece's slot id as its parameter, and the reply
// carries 0 for success or -1 for a refusal.
constexpr uint32_t kRelove = 0x14002e;
constexpr uint32_t kProfessions = 0x180006;

// Drives the dismantling panel through a run. Open sends a profession record and shows the panel,
// Place drops a bag piece, a click on FJBtn starts it, and three seconds of Update send one
// request. A success reply starts the next piece of the count; a refusal resets the panel. The
// scene's player is needed because walking cancels a piece. The panel is global, so its tick box
// and services have to be set back between tests.
class EquipFenJie : public CraftPanelTest {
protected:
    void SetUp() override {
        CraftPanelTest::SetUp();
        if (IsSkipped()) return;
        if (!gUIEquipFenJie.GetRoot()) {
            ASSERT_TRUE(gUIEquipFenJie.Create());
        }
        // The exchange reaches the panel through the services the shell installs.
        m_savedServices = gItemMoveServices;
        InstallItemMoveServices();
        // The tick box keeps its state in the global panel, so a test that ticked it would
        // otherwise make the next one refuse enhanced pieces.
        SetProtect(false);
    }
    void TearDown() override {
        // Hide first: it frees the panel's copy and releases the held piece while the items still
        // exist.
        gUIEquipFenJie.Hide();
        gItemMoveServices = m_savedServices;
        CraftPanelTest::TearDown();
    }

    // A bag piece with an enhancement level.
    static ItemIconBase* PutInBag(uint16_t id, int32_t index, int32_t enhanced = 0) {
        ItemBlock block{};
        block.itemId = id;
        block.count = 1;
        block.var.state = uint32_t(enhanced) << 2;
        ItemIconStyle style;
        return ItemManager::CreateWeaponVarItem(block, style, ItemSlotPos{FST_BAG, index});
    }
    // The server's profession records {type, experience, level}, as after entering the world.
    void SendProfessions(std::initializer_list<std::array<int32_t, 3>> records) {
        std::string payload;
        for (const auto& record : records)
            payload.append(reinterpret_cast<const char*>(record.data()), 12);
        net.DispatchMsg(kProfessions, 0, payload.data(), int32_t(payload.size()));
    }
    void Open(int32_t level = 1) {
        // Type 5 is the dismantling profession. The record goes out before Show, so the panel
        // opens with the profession known.
        SendProfessions({{5, 40, level}});
        gUIEquipFenJie.Show();
    }
    // The player drops the bag piece at index onto the dismantle slot.
    static bool Place(int32_t index) {
        return ItemExchange::RequestMove(gItemSlotManager.GetSlot(FST_BAG, index),
                                         gItemSlotManager.GetSlot(UIEquipFenJie::kSlotKind, 0));
    }
    // Sets the box directly and does nothing while the window is missing. The panel reads the box
    // when it needs it, so a change shows in the numbers after the next Update.
    static void SetProtect(bool on) {
        if (auto* check = dynamic_cast<CEGUI::ToggleButton*>(Win("EquipFenJie/Check"))) check->setSelected(on);
    }
    // Writes the number as if typed. The panel takes the length of its run from this text.
    static void SetCount(int32_t count) { Win("EquipFenJie/Num")->setText(std::to_string(count)); }
    // Frames of the panel while the player stands: the piece's three seconds and a little more.
    static void RunPiece() {
        // 31 x 0.1 s = 3.1 s. Thirty steps added up in float could end just short of the three
        // seconds.
        for (int i = 0; i < 31; ++i)
            gUIEquipFenJie.Update(0.1f);
    }
    static bool BagIconEnabled(int32_t index) {
        return gItemSlotManager.GetSlot(FST_BAG, index)->GetIcon()->IsEnabled();
    }
    // The tips of this panel land in CHT/INFO, and the newest line is the last one. An empty list
    // gives an empty string, which Tipped never accepts.
    static std::string LastInfo() {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win("CHT/INFO"));
        if (!list || list->getItemCount() == 0) return "";
        return Utf8(list->getListboxItemFromIndex(list->getItemCount() - 1)->getText());
    }
    // Compares the end of the line, so something may stand before the tip. An empty tip text
    // counts as a failure, or an unknown id would match every line, and the size check keeps the
    // subtraction from wrapping around.
    static bool Tipped(int32_t textId) {
        const std::string tip = GetErrorTextUtf8(textId), last = LastInfo();
        return !tip.empty() && last.size() >= tip.size() &&
               last.compare(last.size() - tip.size(), tip.size(), tip) == 0;
    }
    // The slot ids of all dismantling requests in the order they were sent, so a test can check
    // number and order at once.
    std::vector<int32_t> Requests() const {
        std::vector<int32_t> slots;
        for (const SentFrame& frame : client.sent)
            if (frame.id == kRelove) slots.push_back(frame.param);
        return slots;
    }
    CPlayer* Me() { return dynamic_cast<CPlayer*>(me.get()); }

    ItemMoveServices m_savedServices;
};

// The fee is the money plus money x level x level / 400, with fractions dropped: 1000 at level 10
// adds 250, 120 at level 30 adds 270, and 80 at level 1 adds 0.2, which becomes nothing.
TEST_F(EquipFenJie, FeeRaisesTheQualityMoneyByTheRequiredLevel) {
    const struct {
        int32_t money, level, fee;
    } cases[] = {{1000, 10, 1250}, {10, 3, 10}, {0, 40, 0}, {80, 1, 80}, {120, 30, 390}};
    for (const auto& c : cases)
        EXPECT_EQ(UIEquipFenJie::DismantleFee(c.money, c.level), c.fee) << c.money << " at level " << c.level;

    // The sample's quality-3 staff of level 3: quality 3 costs 120 and 4 vitality, 120 + (90 x 3) / 100.
    PutInBag(1002, 0);
    // The same staff enhanced to level 2. It counts towards the maximum only while the protection
    // is off.
    PutInBag(1002, 1, 2);
    Open();
    ASSERT_TRUE(Place(0));
    EXPECT_EQ(Text("EquipFJ/Fee"), "122");
    EXPECT_EQ(Text("EquipFJ/HLZ"), "4");
    EXPECT_EQ(Text("EquipFenJie/MaxNum"), "2");
    EXPECT_EQ(Text("EquipFenJie/Num"), "1");
    EXPECT_FALSE(BagIconEnabled(0)) << "the placed piece cannot move meanwhile";
    SetProtect(true);
    // The maximum is worked out again in a frame, not at the moment the box changes.
    gUIEquipFenJie.Update(0.02f);
    EXPECT_EQ(Text("EquipFenJie/MaxNum"), "1") << "only the plain piece counts while enhanced ones are protected";
}

// Covers the messages that set the profession and the texts that follow from it. Without the
// profession the start buttons are disabled and a red text explains why; with it, level,
// experience and money are filled in.
TEST_F(EquipFenJie, TheProfessionDecidesTheTextsAndTheButtons) {
    // Without a record of the dismantling type the player has no profession, whatever it had before.
    SendProfessions({{5, 40, 2}});
    // This second message has no record of type 5 and so takes the profession away, while the
    // level of 2 from the first message stays.
    SendProfessions({{1, 10, 1}, {3, 70, 2}});
    EXPECT_EQ(gUIEquipFenJie.GetProfession().type, 0);
    EXPECT_EQ(gUIEquipFenJie.GetLevel(), 2) << "only the type is cleared";
    gUIEquipFenJie.Show();
    EXPECT_EQ(Text("EquipFenJie/T5"), GetErrorTextUtf8(2080011));
    EXPECT_EQ(Win("EquipFenJie/T5")->getProperty("TextColours"), "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");
    EXPECT_EQ(Text("EquipFJ/FJLV"), "");
    EXPECT_FALSE(Enabled("EquipFJ/FJBtn"));
    EXPECT_FALSE(Enabled("EquipFJ/FJBtn2"));
    gUIEquipFenJie.Hide();

    // The first record of the type counts; a trailing part of a record is not one.
    std::string payload;
    // Three whole records: type 2, then type 5 with 120 experience at level 2, then type 5 again
    // with 999 at level 3. The last must not replace the one before it.
    for (int32_t value : {2, 1, 1, 5, 120, 2, 5, 999, 3})
        payload.append(reinterpret_cast<const char*>(&value), 4);
    // The length is given because the literal contains zero bytes. These three bytes begin like
    // another record of type 5 and must be ignored.
    payload.append("\x05\x00\x00", 3);
    net.DispatchMsg(kProfessions, 0, payload.data(), int32_t(payload.size()));
    EXPECT_EQ(gUIEquipFenJie.GetExp(), 120);
    gUIEquipFenJie.Show();
    EXPECT_EQ(Text("EquipFJ/FJLV"), "2/3");
    EXPECT_EQ(Text("EquipFenJie/FJExp"), "120/300");
    EXPECT_EQ(Text("EquipFenJie/T5"), FormatText(GetErrorTextUtf8(2080012), {20}));
    EXPECT_EQ(Text("EquipFJ/Money"), "10000");
    EXPECT_TRUE(Enabled("EquipFJ/FJBtn"));
    EXPECT_EQ(SkillPanelAt(0), &gUIEquipFenJie);
    // The panel is found under the number of its profession type; a type without a panel gives
    // null.
    EXPECT_EQ(SkillPanelByKind(5), &gUIEquipFenJie);
    EXPECT_EQ(SkillPanelByKind(1), nullptr);
}

// SetRepeat stands for the mouse button: 1 holds the increase arrow, 2 the decrease arrow and 0 is
// released. Frames of 0.1 s make the delay countable.
TEST_F(EquipFenJie, HoldingAnArrowStepsOnceThenEveryFourthFrameWithinTheCount) {
    for (int32_t i = 0; i < 4; ++i)
        PutInBag(1001, i);
    Open();
    ASSERT_TRUE(Place(0));
    gUIEquipFenJie.SetRepeat(1);
    gUIEquipFenJie.Update(0.1f);
    EXPECT_EQ(Text("EquipFenJie/Num"), "2") << "one step at once";
    for (int i = 0; i < 4; ++i)
        gUIEquipFenJie.Update(0.1f);
    EXPECT_EQ(Text("EquipFenJie/Num"), "2") << "nothing for half a second";
    // Twelve frames are enough for three steps, which would lead from 2 to 5. The four pieces in
    // the bag stop the number at 4.
    for (int i = 0; i < 12; ++i)
        gUIEquipFenJie.Update(0.1f);
    EXPECT_EQ(Text("EquipFenJie/Num"), "4") << "then every fourth frame, up to the pieces in the bag";
    gUIEquipFenJie.SetRepeat(2);
    // Forty frames allow far more than the three steps from 4 down to 1, so the lower limit is
    // really reached.
    for (int i = 0; i < 40; ++i)
        gUIEquipFenJie.Update(0.1f);
    EXPECT_EQ(Text("EquipFenJie/Num"), "1") << "the decrease arrow stops at 1";
    gUIEquipFenJie.SetRepeat(0);
    Click("EquipFenJie/BtnMaxNum");
    EXPECT_EQ(Text("EquipFenJie/Num"), "4");
}

// Two of the three success replies start another piece and the third ends the run. The panel then
// already holds the fourth piece but does not start it, so more frames send nothing until the next
// click.
TEST_F(EquipFenJie, ARunOfThreeSendsOneRequestPerAnsweredPieceAndStopsOnTheFourth) {
    for (int32_t i = 0; i < 5; ++i)
        PutInBag(1001, i);
    Open();
    ASSERT_TRUE(Place(0));
    SetCount(3);
    // Counted before the click, because starting makes the copy. The same number must come back
    // once the panel is reset.
    const size_t items = ItemManager::Items().size();
    Click("EquipFJ/FJBtn");
    ASSERT_TRUE(gUIEquipFenJie.IsRunning());
    EXPECT_EQ(ItemManager::Items().size(), items + 1) << "the slot shows a copy of the piece";
    // Half of the three seconds, so the bar is at half its width.
    gUIEquipFenJie.Update(1.5f);
    EXPECT_FALSE(Enabled("EquipFJ/FJBtn")) << "while the piece runs";
    EXPECT_FLOAT_EQ(Win("EquipFenJie/IMG")->getWidth().d_scale, 0.5f);
    // 1.5 + 1.6 = 3.1 s passes the end of the piece, and the request for bag slot 0 goes out.
    gUIEquipFenJie.Update(1.6f);
    ASSERT_EQ(Requests(), (std::vector<int32_t>{ContainerSlotId(FST_BAG, 0)}));
    EXPECT_FALSE(gUIEquipFenJie.IsRunning()) << "waiting for the answer";
    // Here piece is also the bag index: the reply for piece 0 starts the one in slot 1, and the
    // next reply starts slot 2.
    for (int32_t piece = 1; piece < 3; ++piece) {
        net.DispatchMsg(kRelove, 0, nullptr, 0);
        EXPECT_TRUE(Tipped(3002000));
        EXPECT_TRUE(gUIEquipFenJie.IsRunning()) << piece;
        EXPECT_FALSE(BagIconEnabled(piece)) << "the next piece is held while it runs";
        RunPiece();
        EXPECT_EQ(Requests().back(), ContainerSlotId(FST_BAG, piece));
    }
    net.DispatchMsg(kRelove, 0, nullptr, 0);
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_FALSE(gUIEquipFenJie.IsRunning());
    // Each reply takes one off the count, from 3 down to 1, and it does not go below that.
    EXPECT_EQ(Text("EquipFenJie/Num"), "1");
    EXPECT_FALSE(BagIconEnabled(3)) << "the fourth piece waits for a click";
    RunPiece();
    EXPECT_EQ(Requests().size(), 3u);
    // A further click goes on with that piece.
    Click("EquipFJ/FJBtn");
    RunPiece();
    EXPECT_EQ(Requests().back(), ContainerSlotId(FST_BAG, 3));

    // A refusal resets the panel: the held piece is free again, the copy is gone.
    net.DispatchMsg(kRelove, -1, nullptr, 0);
    EXPECT_TRUE(Tipped(3002001));
    EXPECT_TRUE(BagIconEnabled(3));
    EXPECT_EQ(gItemSlotManager.GetItem(UIEquipFenJie::kSlotKind, 0), nullptr);
    EXPECT_EQ(gUIEquipFenJie.GetShownCopy(), nullptr);
    EXPECT_EQ(ItemManager::Items().size(), items);
}

// With two pieces and a count of 2, the second reply leaves nothing to go on with. No message
// removes the pieces from the item list here, so its size returns to the value taken before the
// copy was made.
TEST_F(EquipFenJie, TheLastPieceOfTheBagResetsThePanel) {
    PutInBag(1001, 0);
    PutInBag(1001, 1);
    Open();
    ASSERT_TRUE(Place(0));
    SetCount(2);
    const size_t items = ItemManager::Items().size();
    Click("EquipFJ/FJBtn");
    RunPiece();
    net.DispatchMsg(kRelove, 0, nullptr, 0);
    RunPiece();
    ASSERT_EQ(Requests().size(), 2u);
    // The maximum falls to 0: the panel resets by itself and frees its copy.
    net.DispatchMsg(kRelove, 0, nullptr, 0);
    EXPECT_FALSE(gUIEquipFenJie.IsRunning());
    EXPECT_EQ(Text("EquipFenJie/MaxNum"), "0");
    EXPECT_EQ(gUIEquipFenJie.GetShownCopy(), nullptr);
    EXPECT_EQ(ItemManager::Items().size(), items);
}

// The protection works in two places: the exchange refuses to place an enhanced piece, and the
// start refuses one that was placed before the box was ticked.
TEST_F(EquipFenJie, ProtectedEnhancedPiecesAreRefusedAtTheFirstPiece) {
    const struct {
        bool protect;
        size_t requests;
    } cases[] = {{true, 0}, {false, 1}};
    for (const auto& c : cases) {
        PutInBag(1001, 0, 3);
        Open();
        // Placed before the box is ticked, so the exchange lets it in.
        ASSERT_TRUE(Place(0));
        SetProtect(c.protect);
        // Drop the frames of the previous case, so that the number of requests belongs to this
        // one.
        client.sent.clear();
        Click("EquipFJ/FJBtn");
        if (c.protect) EXPECT_TRUE(Tipped(3002006));
        RunPiece();
        EXPECT_EQ(Requests().size(), c.requests) << c.protect;
        gUIEquipFenJie.Hide();
        SetProtect(false);
        ItemManager::Clear();
    }
    // The exchange refuses an enhanced piece while the box is ticked.
    PutInBag(1001, 0, 3);
    Open();
    SetProtect(true);
    Place(0);
    EXPECT_TRUE(Tipped(3002006));
    EXPECT_EQ(gItemSlotManager.GetItem(UIEquipFenJie::kSlotKind, 0), nullptr);
}

// Money and vitality are tested one below the cost, 79 of 80 and 2 of 3. A tip of 0 marks the case
// that starts. After a refusal the slot is empty and the bag icon enabled, so the player can place
// another piece at once.
TEST_F(EquipFenJie, RefusalsResetThePanelBeforeTheirText) {
    // The bronze sword (level 1) costs 80 and 3 vitality; the iron sword needs role level 12, above the first
    // dismantling level's 10.
    const struct {
        uint16_t piece;
        int32_t money, vitality, tip;
    } cases[] = {
        {1001, 10000, 50, 0},
        {1001, 79, 50, 3002003},
        {1001, 10000, 2, 3002004},
        {1003, 10000, 50, 3002002},
    };
    for (const auto& c : cases) {
        PutInBag(c.piece, 0);
        Open(1);
        control.m_stMyCharInfo->llMoney = c.money;
        control.m_nVitality = c.vitality;
        ASSERT_TRUE(Place(0));
        client.sent.clear();
        Click("EquipFJ/FJBtn");
        EXPECT_EQ(gUIEquipFenJie.IsRunning(), c.tip == 0) << c.tip;
        if (c.tip) {
            EXPECT_TRUE(Tipped(c.tip)) << c.tip;
            EXPECT_TRUE(BagIconEnabled(0)) << c.tip;
            EXPECT_EQ(gItemSlotManager.GetItem(UIEquipFenJie::kSlotKind, 0), nullptr) << c.tip;
        }
        // Hiding also stops the piece started by the first case. It has to come before Clear,
        // which deletes the items the panel refers to.
        gUIEquipFenJie.Hide();
        ItemManager::Clear();
    }
    // Nothing placed.
    Open();
    Click("EquipFJ/FJBtn");
    EXPECT_TRUE(Tipped(2080006));
}

// Two of the three seconds have passed when the player walks, so nothing has been sent yet. The
// progress is dropped, not paused: standing again for more than three seconds sends nothing, and
// only a new click would start over.
TEST_F(EquipFenJie, WalkingCancelsThePieceWithoutSendingAndStandingDoesNotRestartIt) {
    PutInBag(1001, 0);
    Open();
    ASSERT_TRUE(Place(0));
    Click("EquipFJ/FJBtn");
    gUIEquipFenJie.Update(2.0f);
    ASSERT_GT(gUIEquipFenJie.GetProgressTime(), 0.0f);
    Me()->SetState(6); // walking, as the player's state update sets it
    gUIEquipFenJie.Update(0.1f);
    EXPECT_FALSE(gUIEquipFenJie.IsRunning());
    EXPECT_FLOAT_EQ(Win("EquipFenJie/IMG")->getWidth().d_scale, 0.0f);
    Me()->SetState(CPlayer::STAND);
    RunPiece();
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(Enabled("EquipFJ/FJBtn"));
}

// The reply can arrive after the panel was closed. It still gives its tip and refreshes the money,
// but must not hold or start the second piece, since the player could not see the run.
TEST_F(EquipFenJie, ASuccessWhileThePanelIsHiddenOnlyRedrawsItsTexts) {
    PutInBag(1001, 0);
    PutInBag(1001, 1);
    Open();
    ASSERT_TRUE(Place(0));
    SetCount(2);
    Click("EquipFJ/FJBtn");
    RunPiece();
    ASSERT_EQ(Requests().size(), 1u);
    gUIEquipFenJie.Hide();
    EXPECT_EQ(gUIEquipFenJie.GetShownCopy(), nullptr) << "hiding frees the copy";
    // 10000 less the 80 that the bronze sword costs.
    control.m_stMyCharInfo->llMoney = 9920;
    net.DispatchMsg(kRelove, 0, nullptr, 0);
    EXPECT_TRUE(Tipped(3002000));
    EXPECT_FALSE(gUIEquipFenJie.IsRunning()) << "no next piece";
    EXPECT_EQ(Text("EquipFenJie/Num"), "2") << "no count taken off the hidden panel";
    EXPECT_EQ(Text("EquipFJ/Money"), "9920");
    EXPECT_TRUE(BagIconEnabled(1));
}

// An item can have several icons, and the call must treat each of them. The cases fit a comparison
// in whole pixels, with an icon moved when x is below y: {0.5, 4.9} compares 0 with 4 and moves,
// while {4.2, 4.8} compares 4 with 4 and stays.
TEST_F(EquipFenJie, IconsOfAProcessingCopyAreSeatedAtTheSlotCorner) {
    ItemIconBase* icon = PutInBag(1001, 0);
    ItemIconStyle style;
    ItemIconBase* second = CreateItemIcon(icon->GetItem(), style);
    ASSERT_NE(second, nullptr);
    const struct {
        float x, y;
        bool reseated;
    } cases[] = {{0, 0, false}, {5, 5, false}, {7, 0, false}, {3, 7, true}, {0.5f, 4.9f, true}, {4.2f, 4.8f, false}};
    for (const auto& c : cases) {
        for (ItemIconBase* each : {icon, second})
            each->GetWindow()->setPosition(CEGUI::UVector2(CEGUI::UDim(0, c.x), CEGUI::UDim(0, c.y)));
        MsgEquipJG::PlaceJiaGongIcon(icon->GetItem());
        for (ItemIconBase* each : {icon, second}) {
            const CEGUI::UVector2 at = each->GetWindow()->getPosition();
            // An icon counts as being at the corner either because it was moved there or because
            // it started at 0, 0. The others must keep their place.
            EXPECT_EQ(at.d_y.d_offset == 0 && at.d_x.d_offset == 0, c.reseated || (c.x == 0 && c.y == 0))
                << c.x << "," << c.y;
            if (!c.reseated) EXPECT_EQ(at.d_y.d_offset, c.y);
        }
    }
    ItemBlock block{};
    block.itemId = 1001;
    // Made directly and not through ItemManager, so it has no icon and belongs to this test alone.
    std::unique_ptr<Item> bare(new ItemWeaponVar(block));
    MsgEquipJG::PlaceJiaGongIcon(bare.get()); // no icon: logged, nothing else
}

} // namespace
