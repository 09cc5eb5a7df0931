// The character window: its equipment slots filled by the role item list, opening and closing, the stat texts and
// their rates, the point buttons with their repeat, the preview in green over an unchanged record, the request of
// the distribution and the hide-title switch.
#include "PanelFixture.h"

#include "gameui/CharacterWnd.h"
#include "gameui/GameUIWnd.h"
#include "gameui/MainUI.h"
#include "gameui/SystemChat.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"

#include <cstring>

namespace {

using paneltest::ItemList;
using paneltest::PanelTest;

constexpr uint32_t kAttributePointsMsg = 0x220104;
constexpr uint32_t kHideTitleMsg = 0x190002;

// Gives each test one role with a known fight record. The tests rely on these numbers: 3 free
// points, constitution 16, strength 18, maximum HP 320.
class CharacterWindow : public PanelTest {
protected:
    // The base comes first, because the lines below write through m_control.
    void SetUp() override {
        PanelTest::SetUp();
        m_window = new CGameUIWnd();
        // The constructor is relied on to set pUtl, which is written to below. The object is not
        // deleted in TearDown, so later tests find it there and the values they need are set again
        // each time.
        if (!pUtl) new CUtility();
        // The role the player entered with, and its fight record as the server sent it.
        auto* role = new RoleRecord();
        role->nId = 1001;
        std::strcpy(role->szName, "Demo");
        role->nJob = 1;
        m_control->m_vecRoles.push_back(role);
        // Selects the role just added; the window takes the name it shows from there.
        m_control->m_nRoleIndex = 0;
        PlayerFightUnitData& data = *m_control->m_pFightUnitData;
        // Starts from a fresh record, so that values left by an earlier test do not show through
        // in fields not set here.
        data = PlayerFightUnitData();
        data.stUnit.nMaxHp = 320, data.stUnit.nMaxMp = 180, data.stUnit.nLevel = 12;
        FightAttributes& a = data.stAttri;
        a.StrVal = 18, a.IntVal = 9, a.DexVal = 14, a.ConVal = 16, a.MenVal = 8;
        a.CriVal = 5, a.DogVal = 6, a.AccVal = 7;
        a.PhyAttackVal = 42, a.MagAttackVal = 20, a.PhyDefVal = 30, a.MagDefVal = 12;
        data.nFreePoint = 3;
        // The parameters of the rate formulas: m_nKacc, m_nKcri and m_nKdod are divisors, and
        // m_nDodge is subtracted from the hit value.
        pUtl->m_nDodge = 17, pUtl->m_nKcri = 148, pUtl->m_nKacc = 160, pUtl->m_nKdod = 148;
        // Set for each test, because one of them points the path at a file that does not exist.
        SetPointValuePath("./media/CharPt.dc");
    }
    void TearDown() override {
        // The edit state is shared and outlives the fixture. Without the reset, a held button or
        // points added here would reach the next test.
        GetAttributeEdit() = AttributeEdit();
        // The roles were made with new in SetUp and are freed here, while m_control can still be
        // used; the base is torn down last.
        for (RoleRecord* role : m_control->m_vecRoles)
            delete role;
        m_control->m_vecRoles.clear();
        delete m_window;
        PanelTest::TearDown();
    }
    // A missing window gives "(none)", so a comparison fails with a readable text instead of a
    // crash.
    static CEGUI::String Text(const char* name) {
        CEGUI::Window* window = ui::FindWindow(name);
        return window ? window->getText() : "(none)";
    }
    // Needs an existing window, as the result of the search is used without a check.
    static CEGUI::String Colour(const char* name) { return ui::FindWindow(name)->getProperty("TextColours"); }

    CGameUIWnd* m_window = nullptr;
};

TEST_F(CharacterWindow, TheRolesEquipmentLandsInItsSlotsAndShows) {
    ItemList list;
    // The role item list in wire order: bag capacity 10, one bag item, three equipment items, then
    // zeros for the trade count, the storage capacity and the storage count.
    list.I32(10).I32(1).Item(0, 2001, 5);
    // Slot 20 lies beyond the equipment's twenty windows: that record is dropped, not half made.
    list.I32(3).Item(6, 1001, 1).Item(4, 1101, 1).Item(20, 1102, 1);
    list.I32(0).I32(0).I32(0);
    Receive(0x140004, 0, list.bytes);
    // The records came as 6, then 4: the slot byte decides where an item lands, not its position
    // in the list.
    for (int32_t index : {4, 6}) {
        ItemSlot* slot = gItemSlotManager.GetSlot(FST_EQUIP, index);
        ASSERT_NE(slot, nullptr) << index;
        EXPECT_EQ(slot->GetWindow(), ui::FindWindow(("SLT/ReW/" + std::to_string(index)).c_str()));
        ASSERT_NE(slot->GetIcon(), nullptr) << index;
        EXPECT_EQ(slot->GetIcon()->GetWindow()->getParent(), slot->GetWindow());
    }
    EXPECT_EQ(gItemSlotManager.GetItem(FST_EQUIP, 6)->GetId(), 1001);
    // The bag's item also has index 0, but it must not turn up in the equipment, whose indexes are
    // counted separately.
    EXPECT_EQ(gItemSlotManager.GetItem(FST_EQUIP, 0), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_EQUIP, 20), nullptr);
}

TEST_F(CharacterWindow, OpeningFillsTheTextsAndTheKeyClosesItAgain) {
    CEGUI::Window* window = ui::FindWindow("DLG/ReW");
    // The toggle returns true for closing as well as for opening, so visibility is checked on its
    // own.
    ASSERT_TRUE(m_window->ToggleCharacterWindow(false));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Text("DLG/Tex1"), "Demo");
    EXPECT_EQ(Text("DLG/Tex3"), "12");
    EXPECT_EQ(Text("DLG/Tex7"), "320");
    // The fight values at 384, 392, 388, 396: physical attack and defence, then magical.
    EXPECT_EQ(Text("DLG/Tex9"), "42");
    EXPECT_EQ(Text("DLG/Tex10"), "30");
    EXPECT_EQ(Text("DLG/Tex11"), "20");
    EXPECT_EQ(Text("DLG/Tex12"), "12");
    // Strength, constitution, intelligence, agility, spirit; the free points and their buttons.
    const char* const attributes[5] = {"18", "16", "9", "14", "8"};
    // The boxes are not in the order of the edit indexes used below: constitution is box 2 but
    // index 3, and intelligence is box 3 but index 1.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Text(("EDT/ReW" + std::to_string(i + 1)).c_str()), attributes[i]) << i;
    EXPECT_EQ(Text("EDT/ReW/SXD"), "3");
    EXPECT_TRUE(ui::FindWindow("ReW/ALLBTNS")->isVisible());
    EXPECT_EQ(Colour("DLG/Tex9"), "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF");
    ASSERT_TRUE(m_window->ToggleCharacterWindow(false));
    EXPECT_FALSE(window->isVisible());
    // The window is closed at this point, so the next toggle opens it and reads the record again,
    // now without points to spend.
    m_control->m_pFightUnitData->nFreePoint = 0;
    m_window->ToggleCharacterWindow(false);
    EXPECT_FALSE(ui::FindWindow("ReW/ALLBTNS")->isVisible());
}

TEST(CharacterRates, RatesAreClampedAndCutToTwoDecimals) {
    struct Case {
        float x, rate;
    };
    // Rates stay within 0 to 100, and further decimals are cut, not rounded: 7.999 gives 7.99,
    // where rounding would give 8. The small tolerance is there because a float cannot hold most
    // two-decimal values exactly.
    const Case cases[] = {{100.5f, 100.0f}, {100.0f, 100.0f}, {-3.0f, 0.0f}, {12.345f, 12.34f}, {7.999f, 7.99f}};
    for (const Case& c : cases)
        EXPECT_NEAR(ClampRate(c.x), c.rate, 1e-4) << c.x;
}

TEST_F(CharacterWindow, RatesComeFromTheMonsterParametersAndAZeroParameterGivesNone) {
    float hit = 0, crit = 0, dodge = 0;
    int32_t hitWhole = 0, critWhole = 0, dodgeWhole = 0;
    // The hit value works out as 20 x 100 - 17 + 10000 = 11983, times 0.01 = 119.83, which is
    // clamped to 100.
    ComputeStatRates(12, 3200, 740, 296, hit, crit, dodge, hitWhole, critWhole, dodgeWhole);
    // Hit: (3200 / 160 x 100 - 17 + 10000) x 0.01, above 100; critical 740 / 148 = 5 %; dodge 2 %.
    EXPECT_FLOAT_EQ(hit, 100.0f);
    EXPECT_NEAR(crit, 5.0f, 1e-4);
    EXPECT_NEAR(dodge, 2.0f, 1e-4);
    // The whole numbers do not come from the rates: they match the raw values divided by 100 and
    // cut, 3200 to 32, 740 to 7 and 296 to 2.
    EXPECT_EQ(hitWhole, 32);
    EXPECT_EQ(critWhole, 7);
    EXPECT_EQ(dodgeWhole, 2);
    // crit still holds 5 from the first call, so the 0 below shows that the function writes a
    // result instead of leaving the old one when the divisor is zero.
    pUtl->m_nKcri = 0;
    ComputeStatRates(12, 3200, 740, 296, hit, crit, dodge, hitWhole, critWhole, dodgeWhole);
    EXPECT_EQ(crit, 0.0f);
}

TEST_F(CharacterWindow, AHeldPlusButtonAddsAtOnceThenEveryFourthFrameAfterHalfASecond) {
    m_window->ToggleCharacterWindow(false);
    // Plus button of index 3, constitution, going down; the same call with false as its last
    // argument releases it.
    PressAttributeButton(true, 3, true);
    RepeatAttributePointButton(0.1f);
    const AttributeEdit& edit = GetAttributeEdit();
    EXPECT_EQ(edit.edited[3], 17);
    EXPECT_EQ(edit.free, 2);
    // Under half a second nothing more.
    for (int frame = 0; frame < 3; ++frame)
        RepeatAttributePointButton(0.1f);
    // Four calls of 0.1 s make at most 0.4 s, which is still below the delay.
    EXPECT_EQ(edit.edited[3], 17);
    // Past it, one point at each fourth frame, until the free points are gone.
    int frames = 0;
    // The limit of 40 frames ends the loop if the points never run out; the checks after it then
    // fail instead of the test hanging.
    while (edit.free > 0 && frames < 40) {
        // Remembered to spot the frame in which a point was spent, as the counter is checked only
        // there.
        const int32_t free = edit.free;
        RepeatAttributePointButton(0.1f);
        ++frames;
        if (edit.free != free) EXPECT_EQ(edit.frameCounter % 4, 0) << frames;
    }
    // 16 at the start, one point at once and two by repeating: all three free points went into
    // constitution.
    EXPECT_EQ(edit.edited[3], 19);
    EXPECT_EQ(edit.free, 0);
    EXPECT_EQ(Text("EDT/ReW2"), "19");
    EXPECT_EQ(Text("EDT/ReW/SXD"), "0");
    PressAttributeButton(true, 3, false);
    RepeatAttributePointButton(0.1f);
    // Letting go sets the delay back to half a second, so the next press does not start in the
    // fast repeat.
    EXPECT_FLOAT_EQ(edit.repeatTimer, 0.5f);
}

TEST_F(CharacterWindow, MinusTakesBackOnlyThePointsOfThisEdit) {
    m_window->ToggleCharacterWindow(false);
    AttributeEdit& edit = GetAttributeEdit();
    // Minus on strength before anything was added: the value stays at the record's 18 and no free
    // point is gained.
    PressAttributeButton(false, 0, true);
    RepeatAttributePointButton(0.02f);
    EXPECT_EQ(edit.edited[0], 18);
    EXPECT_EQ(edit.free, 3);
    // AddEditedPoint and RemoveEditedPoint work on the selected index, so it is set by hand where
    // no button is pressed.
    edit.selected = 0;
    AddEditedPoint();
    AddEditedPoint();
    // 3 and 18 are the record's free points and strength, the limits of taking back. Strength goes
    // from 20 to 19, then to 18, and the third call changes nothing.
    RemoveEditedPoint(3, 18);
    EXPECT_EQ(edit.edited[0], 19);
    RemoveEditedPoint(3, 18);
    RemoveEditedPoint(3, 18);
    EXPECT_EQ(edit.edited[0], 18);
    EXPECT_EQ(edit.free, 3);
}

TEST_F(CharacterWindow, ConfirmSendsTheRaisedAttributesConstitutionBeforeSpirit) {
    m_window->ToggleCharacterWindow(false);
    // With no point added there is nothing to distribute, so the call returns false and no request
    // goes out.
    EXPECT_FALSE(SendAttributePoints());
    EXPECT_TRUE(SentOf(kAttributePointsMsg).empty());
    AttributeEdit& edit = GetAttributeEdit();
    // Spirit is raised before constitution on purpose: the entries must follow the attribute
    // index, not the order of the clicks.
    edit.selected = 4;
    AddEditedPoint();
    edit.selected = 3;
    AddEditedPoint();
    AddEditedPoint();
    ASSERT_TRUE(SendAttributePoints());
    const std::vector<SentFrame> sent = SentOf(kAttributePointsMsg);
    ASSERT_EQ(sent.size(), 1u);
    // The parameter is the number of entries, one for each raised attribute, at four bytes each.
    EXPECT_EQ(sent[0].param, 2);
    ASSERT_EQ(sent[0].payload.size(), 8u);
    int32_t entries[2];
    std::memcpy(entries, sent[0].payload.data(), 8);
    // An entry holds the attribute index in its upper 16 bits and the points added in its lower
    // ones: index 3 with 2 points is 0x00030002.
    EXPECT_EQ(entries[0], (3 << 16) | 2);
    EXPECT_EQ(entries[1], (4 << 16) | 1);
    // The free points are taken off the record on sending; no reply was received in this test.
    EXPECT_EQ(m_control->m_pFightUnitData->nFreePoint, 0);
}

TEST_F(CharacterWindow, ThePreviewShowsChangedValuesInGreenAndLeavesTheRecord) {
    m_window->ToggleCharacterWindow(false);
    // A full copy taken before the edit, so that the comparison below covers the whole record and
    // not just the attribute that was raised.
    const PlayerFightUnitData before = *m_control->m_pFightUnitData;
    PressAttributeButton(true, 3, true);
    RepeatAttributePointButton(0.02f);
    // Constitution raises the maximum HP; spirit and intelligence values stay as they were.
    EXPECT_EQ(Colour("DLG/Tex7"), "tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00");
    EXPECT_NE(Text("DLG/Tex7"), "320");
    EXPECT_EQ(Colour("DLG/Tex8"), "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF");
    EXPECT_EQ(Text("DLG/Tex8"), "180");
    EXPECT_EQ(std::memcmp(&before, m_control->m_pFightUnitData, sizeof before), 0);
    // A plain refresh makes everything white again.
    m_window->RefreshCharacterStats(false);
    EXPECT_EQ(Colour("DLG/Tex7"), "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF");
}

TEST_F(CharacterWindow, AJobWithoutFormulasOrAZeroDivisorSkipsThePreview) {
    // The same file has formulas for job 1 but none for job 9, which is why job 9 is used for the
    // rest of the test.
    EXPECT_TRUE(ReadPointValue(1, 1));
    EXPECT_FALSE(ReadPointValue(9, 1));
    const int32_t current[10] = {0, 0, 18, 9, 14, 16, 8, 0, 9, 12};
    // Only entry 5 differs, 20 instead of 16, so there is a change that formulas could turn into
    // values; without any for job 9 the results stay zero.
    const int32_t edited[10] = {0, 0, 18, 9, 14, 20, 8, 0, 9, 12};
    double values[12] = {};
    ApplyPointFormulas(current, edited, values, 9);
    for (double value : values)
        EXPECT_EQ(value, 0.0);
    SetPointValuePath("./media/no-such-file.dc");
    // Job 1 was found above, so the failure shows that the file is read from the new path and the
    // earlier answer is not reused.
    EXPECT_FALSE(ReadPointValue(1, 1));
}

TEST_F(CharacterWindow, TheHideTitleSwitchTellsTheServerOnlyOfAChange) {
    struct Step {
        int32_t server;
        // The running total after the step, not the requests of the step alone: the repeated 1
        // keeps it at 1.
        int sent;
        int32_t param;
    };
    // Stored 0 at start: the server's 0 matches; its 1 unchecks the box, which asks to show (1); its 0 again checks
    // the box with the stored flag 1, which asks to hide (0) before the flag is stored.
    const Step steps[] = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 2, 0}};
    for (const Step& step : steps) {
        CharacterHideTitleCheckbox(step.server);
        const std::vector<SentFrame> sent = SentOf(kHideTitleMsg);
        ASSERT_EQ(int(sent.size()), step.sent) << step.server;
        // After the first step nothing has been sent, so there is no last frame to look at.
        if (step.sent) EXPECT_EQ(sent.back().param, step.param);
    }
}

TEST_F(CharacterWindow, ViewItemsInspectThePlayerTheirMenuNames) {
    SetPopupTargetId(55);   // the speaker the chat's menu was opened on
    // The two targets get different ids, so an item that reads the wrong one shows up in the
    // parameter of its request.
    SetPopupTarget(66, ""); // the team and player menus' target
    struct Case {
        const char* item;
        uint32_t request;
        int32_t target;
    };
    // Each row pairs a menu item with the request it must send and the target it must name: the
    // chat's items use 55, the others 66.
    const Case cases[] = {
        {"Chat/menu3", 0x310001, 55}, {"MaI/CK", 0x310001, 66},    {"DZ/CK", 0x310001, 66},
        {"Chat/menu4", 0x310002, 55}, {"MaI/CKPET", 0x310002, 66}, {"DZ/CKPET", 0x310002, 66},
    };
    int tried = 0;
    for (const Case& c : cases) {
        // The chat's menu comes with the chat layout, which this interface may not load.
        CEGUI::Window* item = ui::FindWindow(c.item);
        if (!item) continue;
        ++tried;
        // Several rows share a request id, and no reply comes here to free it, so a lock left by
        // an earlier row could hold back the next click.
        pNet->UnlockMsg(c.request);
        const size_t before = SentOf(c.request).size();
        // Fires the click on the item itself, so the handler that the interface attached to it
        // runs.
        CEGUI::WindowEventArgs args(item);
        item->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
        const std::vector<SentFrame> sent = SentOf(c.request);
        ASSERT_EQ(sent.size(), before + 1) << c.item;
        EXPECT_EQ(sent.back().param, c.target) << c.item;
    }
    // Missing items are skipped above, so without this check the test would pass even if it had
    // clicked nothing.
    EXPECT_GE(tried, 2) << "the player menu's view items";
}

} // namespace
