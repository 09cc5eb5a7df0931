// The pet list panel over the interface and a real scene, fed by the pet replies as the dispatcher delivers them:
// its rows, the selection and its pages, the point buttons and their request, the bars, stars and face icon.
#include "../gameui/SceneUiFixture.h"
#include "PetRecordBuilder.h"

#include "handlers/MsgPet.h"
#include "panels/PetDb.h"
#include "panels/UIPet2.h"
#include "panels/UIPetChart.h"
#include "panels/UIPetName.h"
#include "panels/UIPetBreed.h"
#include "panels/UIPetFS.h"

#include "core/DcDatabase.h"
#include "gameui/BuffChanges.h"
#include "gameui/UINoticeBoard.h"
#include "items/ItemUse.h"
#include "world/FightEffectData.h"
#include "world/Player.h"
#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/ItemIcon.h"
#include "shell/GameControlServices.h"
#include "ui/CeguiLayer.h"
#include "ui/Tooltips.h"
#include "world/Pet.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace gameuitest;
using namespace pettest;

// Drives the pet and mount panels the way the running game does: a test builds raw record bytes,
// sends them through the message dispatcher, then reads windows, item slots and the client's list
// of sent messages. The panels, item slots and shown pet are globals that outlive a test, so
// set-up resets the panel and tear-down takes back a pet that is still out before clearing the
// rest. Tests list pets or mounts first, since the panel opens only once it has tabs, and clear
// the sent list just before the step whose messages they count.
class PetPanel : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        // The base set-up may skip the test. Nothing below is then created, and TearDown makes the
        // same check so that it does not undo what was never set up.
        if (IsSkipped()) return;
        CreateWorldServices();
        InstallPanelServices(); // as the game interface's set-up installs them
        ASSERT_TRUE(pUtl->LoadPets());
        gUIPet2.Reset();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // A pet left out is taken back by the server's own message while the panel, its slots
            // and the items still exist. Clearing the items first would leave the take-back
            // working on a panel already emptied.
            if (gShownPetId != 0) Send(0x160006, 0, {});
            gUIPet2.Hide();
            gUIPet2.Reset();
            ItemManager::Clear();
            MsgPet::ResetForLogin();
        }
        SceneUiTest::TearDown();
    }
    // Delivers a reply through the dispatcher. An empty payload goes in as a null pointer with
    // size 0, which is how replies made of a parameter alone are tested.
    void Send(uint32_t id, int32_t param, const std::vector<char>& payload) {
        net.DispatchMsg(id, param, payload.empty() ? nullptr : payload.data(), int32_t(payload.size()));
    }
    // The initial pet list: pet n has id 5000 + n, its name "P<n>", level 10 n and strength 10 n.
    void ListPets(int count) {
        // Records are joined end to end with no separator, and the message parameter carries their
        // number. Count must stay within 1 to 5, because names has six entries and entry 0 is
        // unused.
        std::vector<char> all;
        for (int n = 1; n <= count; ++n) {
            Pet pet;
            pet.id = 5000 + n;
            names[n] = "P" + std::to_string(n);
            pet.name = names[n].c_str();
            pet.attributes[0] = 10 * n;
            pet.freePoints = int16_t(n);
            std::vector<char> bytes = PetBytes(pet);
            // The level is written straight into the finished record, as 16 bits at byte 60. For n
            // = 3 it becomes 30, which the row shows as "level:30".
            Put(bytes, 60, int16_t(10 * n));
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        Send(0x100014, count, all);
    }
    // Rows count from 1, while pet indexes count from 0: row 2 shows the pet of index 1.
    static CEGUI::Window* Row(int n) { return UIPet2::RowWindow(n, true); }
    static std::string RowText(int n, uint32_t id) {
        CEGUI::Window* window = UIPet2::RowChild(Row(n), {932465, id});
        return window ? Utf8(window->getText()) : "<none>";
    }
    static std::string Text(const char* name) { return Win(name) ? Utf8(Win(name)->getText()) : "<none>"; }

    // Owns the name strings that the Pet objects point into through c_str(), so the text outlives
    // the building of the record. Index n belongs to pet n.
    std::string names[6];
};

TEST_F(PetPanel, ThreePetsFillThreeRowsAndTheRestShowNothing) {
    ListPets(3);
    ASSERT_TRUE(gUIPet2.Show()) << "the panel opens once the pet list gave it its tabs";
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(RowText(n, 932463), "P" + std::to_string(n));
        EXPECT_EQ(RowText(n, 932464), "level:" + std::to_string(10 * n));
    }
    // Rows without a pet still exist as windows. They must show an empty name, the bare "level:"
    // label and a bar of zero width rather than vanish.
    for (int n = 4; n <= 5; ++n) {
        ASSERT_NE(Row(n), nullptr);
        EXPECT_EQ(RowText(n, 932463), "");
        EXPECT_EQ(RowText(n, 932464), "level:");
        // The path 1, 100, 101 leads to the bar itself, and one step further, 102, to the text
        // drawn on it.
        CEGUI::Window* bar = UIPet2::RowChild(Row(n), {1, 100, 101});
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getWidth().d_scale, 0.0f);
        EXPECT_EQ(Utf8(UIPet2::RowChild(Row(n), {1, 100, 101, 102})->getText()), "");
    }
    // ListPets sets neither number, so 80 and 120 are the defaults of the Pet builder.
    EXPECT_EQ(Utf8(UIPet2::RowChild(Row(1), {1, 100, 101, 102})->getText()), "80/120");
    // With no pet out the tab opens on row 1.
    EXPECT_EQ(UIPet2::GetShownPetId(), 5001);
    // Full opacity marks the selected row; the others are drawn at half.
    EXPECT_FLOAT_EQ(Row(1)->getAlpha(), 1.0f);
}

TEST_F(PetPanel, SelectingARowShowsItsPetAndDimsTheOthers) {
    ListPets(4);
    ASSERT_TRUE(gUIPet2.Show());
    // SelectRow returns true only when the selection changes, so callers can tell a real change
    // from a repeated or empty row.
    ASSERT_TRUE(UIPet2::SelectRow(2));
    EXPECT_EQ(UIPet2::GetShownPetId(), 5002);
    EXPECT_EQ(Text("Pet/SXTX1"), "20") << "strength of the pet of row 2";
    EXPECT_EQ(Text("Pet/SXData"), "2") << "its free points";
    for (int n = 1; n <= 5; ++n)
        EXPECT_FLOAT_EQ(Row(n)->getAlpha(), n == 2 ? 1.0f : 0.5f) << n;
    EXPECT_FALSE(UIPet2::SelectRow(2)) << "the selected row again";
    EXPECT_FALSE(UIPet2::SelectRow(5)) << "an empty row";
    // A refresh for another pet leaves the pages alone.
    EXPECT_EQ(UIPet2::RefreshPetPanels(UIPet2::FindPetById(5001), 0), 0);
    // The refresh for 5001 returned 0 and the strength is still 20, that of pet 5002: a refresh
    // may write to the pages only for the selected pet.
    EXPECT_EQ(Text("Pet/SXTX1"), "20");
    EXPECT_EQ(UIPet2::FindPetById(0), nullptr);
    EXPECT_EQ(UIPet2::FindPetById(7777), nullptr);
    // Removing the pet of index 1 moves the later pets up a row.
    UIPet2::RemovePet(5002);
    // Before the removal 5003 had index 2 and 5004 index 3. Both drop by one, and slot 3 of the
    // pet container must be emptied, or the last pet would appear twice.
    EXPECT_EQ(UIPet2::GetPetIndexById(5003), 1);
    EXPECT_EQ(UIPet2::GetPetIndexById(5004), 2);
    EXPECT_EQ(gItemSlotManager.GetItem(FST_PET, 3), nullptr);
}

TEST_F(PetPanel, RemovingAPetMovesTheLaterPetsUpWithTheirSkills) {
    std::vector<char> all;
    for (int n = 1; n <= 4; ++n) {
        Pet pet;
        pet.id = 5000 + n;
        // One distinct skill per pet, 70001 to 70004, lets the slot check tell whose skills ended
        // up where.
        pet.skills[0] = {70000 + n, 1};
        // The third pet's record leaves entry 1 empty before a skill: its row holds both, packed.
        if (n == 3) pet.skills[2] = {70010, 1};
        const std::vector<char> bytes = PetBytes(pet);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    Send(0x100014, 4, all);
    UIPet2::RemovePet(5001);
    // Each pet has four skill slots, starting at its index times 4. With 5001 gone, 5002 starts at
    // 0, 5003 at 4 and 5004 at 8, and slot 12, the old start of 5004, must be empty. The second
    // skill of 5003 sits at 5 although its record has it in entry 2.
    const std::pair<int32_t, int32_t> slots[] = {{0, 70002}, {1, 0},     {4, 70003}, {5, 70010},
                                                 {6, 0},     {8, 70004}, {9, 0},     {12, 0}};
    for (const auto& [slot, skill] : slots) {
        Item* item = gItemSlotManager.GetItem(FST_PET_SKILL, slot);
        // An empty slot gives a null item, which is compared as id 0.
        EXPECT_EQ(item ? item->GetId() : 0, skill) << "skill slot " << slot;
    }
    EXPECT_EQ(UIPet2::GetPetIndexById(5004), 2);
}

TEST_F(PetPanel, TheTabOpensOnTheSummonedPetAndAFullResetForgetsIt) {
    ListPets(3);
    // The take-on reply names the pet by its id in the message parameter and has no payload.
    Send(0x160005, 5003, {});
    ASSERT_EQ(gShownPetId, 5003);
    ASSERT_TRUE(gUIPet2.Show());
    EXPECT_EQ(UIPet2::GetShownPetId(), 5003);
    EXPECT_FLOAT_EQ(Row(3)->getAlpha(), 1.0f);
    // Set by hand, so that the full reset has a ridden mount to forget as well as a shown pet.
    gRiddenMountId = 401;
    UIPet2::ResetRows(true);
    EXPECT_EQ(gShownPetId, 0);
    EXPECT_EQ(gRiddenMountId, 0);
    EXPECT_FALSE(Win("PETLIST/Tab1")->isVisible());
    EXPECT_EQ(UIPet2::GetShownPetId(), 0);
    EXPECT_EQ(Text("Pet/SXTX1"), "");
}

TEST_F(PetPanel, AHeldPointButtonAddsAtOnceThenEveryFourthFrame) {
    Pet pet;
    // Three free points over a strength of 7 mean the button can raise it to 10 at most.
    pet.freePoints = 3;
    pet.attributes[0] = 7;
    Send(0x100014, 1, PetBytes(pet));
    ASSERT_TRUE(gUIPet2.Show());
    // The counter is fixed before the press because repeats fall on multiples of 4. Starting from
    // 1, the first Update runs as frame 2, so the frame of each point is known.
    gUIPet2.m_nFrameCounter = 1;
    ASSERT_NE(Win("Pet/ALL"), nullptr);
    // The press is fired alone, with no release, so the button counts as held through the Updates
    // that follow.
    CEGUI::MouseEventArgs down(Win("Pet/ALL"));
    down.button = CEGUI::LeftButton;
    Win("Pet/ALL")->fireEvent(CEGUI::Window::EventMouseButtonDown, down, CEGUI::Window::EventNamespace);
    // Frame counters 2, 3, 4, ...: one point on the first frame, none until 0.5 s have passed.
    gUIPet2.Update(0.125f);
    EXPECT_EQ(gUIPet2.m_nPoints[1], 8);
    EXPECT_EQ(Text("Pet/SXTX1"), "8");
    // Frames 3, 4 and 5. Frame 4 is a multiple of 4 but still adds nothing, because the delay has
    // to run out first. Steps of 0.125 are exact in binary, so after four frames the 0.5 s timer
    // stands at exactly 0, which is not yet below it.
    for (int i = 0; i < 3; ++i)
        gUIPet2.Update(0.125f);
    EXPECT_EQ(gUIPet2.m_nPoints[1], 8) << "the timer is not below 0 yet";
    gUIPet2.Update(0.125f); // counters 6 and 7: below 0 but not multiples of 4
    gUIPet2.Update(0.125f);
    EXPECT_EQ(gUIPet2.m_nPoints[1], 8);
    gUIPet2.Update(0.125f); // counter 8
    EXPECT_EQ(gUIPet2.m_nPoints[1], 9);
    // Frames 9 to 16. Frame 12 spends the last free point and takes the strength to 10; frame 16
    // is due as well but finds no free point and must add nothing.
    for (int i = 0; i < 8; ++i)
        gUIPet2.Update(0.125f);
    EXPECT_EQ(gUIPet2.m_nPoints[1], 10);
    EXPECT_EQ(gUIPet2.m_nPoints[0], 0) << "no more than the free points";
    Win("Pet/ALL")->fireEvent(CEGUI::Window::EventMouseButtonUp, down, CEGUI::Window::EventNamespace);
    EXPECT_EQ(gUIPet2.m_nPointMode, 0);

    // Taking away stops at the record's value and never raises the free points above the record's.
    struct Case {
        // points0 is the free points still to spend and edited the strength shown in the page,
        // first before and then after one point is taken away.
        int32_t points0, edited, expectPoints0, expectEdited;
    };
    // The record has 3 free points and strength 7. From 0 and 10 one point goes back, giving 1 and
    // 9. At 3 and 8 the free points are already full, and at 1 and 7 the strength is already the
    // record's, so both stay as they are.
    const Case cases[] = {{0, 10, 1, 9}, {2, 9, 3, 8}, {3, 8, 3, 8}, {1, 7, 1, 7}};
    for (const Case& c : cases) {
        gUIPet2.m_nPoints[0] = c.points0;
        gUIPet2.m_nPoints[1] = c.edited;
        // Chooses which entry of m_nPoints is changed: entry 0 holds the free points and entry 1
        // the strength.
        gUIPet2.m_nPointAttribute = 1;
        // The arguments are the record's free points and its attribute value, the two limits that
        // taking away must respect.
        UIPet2::RemovePoint(3, 7);
        EXPECT_EQ(gUIPet2.m_nPoints[0], c.expectPoints0) << c.points0 << " " << c.edited;
        EXPECT_EQ(gUIPet2.m_nPoints[1], c.expectEdited) << c.points0 << " " << c.edited;
    }
}

TEST_F(PetPanel, TheConfirmedPointsGoOutIn16Bytes) {
    Pet pet;
    pet.freePoints = 5;
    for (int i = 0; i < 5; ++i)
        pet.attributes[i] = 10 + i;
    Send(0x100014, 1, PetBytes(pet));
    ASSERT_TRUE(gUIPet2.Show());
    // Earlier messages are dropped so that the counts below cover only the confirm button.
    client.sent.clear();
    EXPECT_FALSE(UIPet2::OnQDBtnClicked()) << "nothing distributed, nothing sent";
    // The edits go straight into the panel's working copy, where the record's values are still 10
    // to 14. What is sent is the difference between the two.
    gUIPet2.m_nPoints[1] += 2; // strength
    gUIPet2.m_nPoints[5] += 1; // spirit
    gUIPet2.m_nPoints[0] -= 3;
    Click("Pet/QDBtn");
    ASSERT_EQ(CountSent(0x160008), 1u);
    // The body carries the added points, not the totals, and not in the order of m_nPoints: the 1
    // for spirit stands in word 3 and the 2 for strength in word 6. Words 0 and 1 hold the pet id
    // 5001.
    const int16_t body[8] = {int16_t(5001), 0, 0, 1, 0, 0, 2, 0};
    // The length is given explicitly because the body contains zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(client.sent.back().payload, std::string(reinterpret_cast<const char*>(body), sizeof body));
}

TEST_F(PetPanel, GrowthStarsAndTheFaceFollowTheirValues) {
    struct Growth {
        int32_t value, score;
        float widths[5]; // -1: hidden
    };
    // Each star stands for 20 points of score and is 16 wide when full. A score of 23 fills the
    // first star and leaves 3 of 20 for the second, 16 * 3 / 20 = 2.4. A score of 0 still shows
    // the first star, at width 0.
    const Growth growths[] = {
        {800, 0, {0, -1, -1, -1, -1}},
        {1000, 11, {8.8f, -1, -1, -1, -1}},
        {1200, 23, {16, 2.4f, -1, -1, -1}},
        {2500, 100, {16, 16, 16, 16, 16}},
    };
    for (const Growth& g : growths) {
        EXPECT_EQ(GetGrowthScore(g.value), g.score) << g.value;
        PetRecord record{};
        // The growth value is copied to its byte offset in an otherwise zeroed record, so the
        // stars are checked without a pet or a message.
        std::memcpy(reinterpret_cast<char*>(&record) + petrecord::kGrowth, &g.value, 4);
        // Stars shown for the previous value must be cleared first, since a lower score needs
        // fewer of them.
        UIPet2::ClearBars();
        UIPet2::SetGrowthStars(&record);
        for (int n = 1; n <= 5; ++n) {
            CEGUI::Window* star = Win(("Pet/PZSX" + std::to_string(n)).c_str());
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->isVisible(), g.widths[n - 1] >= 0) << g.value << " star " << n;
            if (g.widths[n - 1] >= 0) EXPECT_NEAR(star->getWidth().d_offset, g.widths[n - 1], 0.01f);
        }
    }
    struct Face {
        int32_t hl;
        const char* image;
    };
    // The values stand on both sides of the limits: 37 and 38, then 104 and 105. A negative value
    // gives PetFace1, the same as the highest ones, while 0 gives PetFace4.
    const Face faces[] = {{37, "MainUI2/PetFace4"},  {38, "MainUI2/PetFace3"},  {75, "MainUI2/PetFace2"},
                          {104, "MainUI2/PetFace2"}, {105, "MainUI2/PetFace1"}, {150, "MainUI2/PetFace1"},
                          {-5, "MainUI2/PetFace1"},  {0, "MainUI2/PetFace4"}};
    for (const Face& f : faces)
        EXPECT_STREQ(UIPet2::PetFaceImage(f.hl), f.image) << f.hl;
    // A bar with no maximum shows empty rather than dividing by zero.
    UIPet2::SetBarValueByName("HL", "HL/TEXT", 10, 0, true);
    EXPECT_FLOAT_EQ(Win("HL")->getWidth().d_scale, 0.0f);
    // The text keeps the raw numbers even when the maximum is 0; only the bar's width is forced to
    // empty.
    EXPECT_EQ(Text("HL/TEXT"), "10/0");
}

TEST_F(PetPanel, AFamilyTwoPetShowsItsFamilyAndTakesItsFormsTexture) {
    Pet pet;
    pet.kind = 28205;
    Send(0x100014, 1, PetBytes(pet));
    ASSERT_TRUE(gUIPet2.Show());
    // The expected text is fetched by its id, so the test holds whatever wording the text table
    // has.
    EXPECT_EQ(Text("Pet/Panel/Text"), GetErrorTextUtf8(3000554));
    EXPECT_EQ(Text("Pet/XDLV/TEXT"), "15") << "the carry level of the pet's row";
    // The pet's row has no texture of its own: its form's row gives it.
    ASSERT_TRUE(PetDb().IsOpen());
    int32_t forms = 0;
    std::string describe, texture;
    // The three outputs are references filled from the row of type 5, form 2. They start empty so
    // that the values checked below can only come from the query.
    UIPetChart::QueryPetVari(5, 2, forms, describe, texture);
    EXPECT_EQ(forms, 3);
    EXPECT_EQ(texture, "302.dds");
    // No row leaves the outputs as they were.
    UIPetChart::QueryPetVari(99, 0, forms, describe, texture);
    // Still 3 from the query before: a failed lookup is not reported through the outputs, so a
    // caller has to give them a value beforehand.
    EXPECT_EQ(forms, 3);
}

TEST_F(PetPanel, ARenameSendsUpToSixteenBytesWithoutBannedWords) {
    ListPets(1);
    ASSERT_TRUE(gUIPet2.Show());
    struct Case {
        const char* name;
        bool sent;
    };
    // The limit counts bytes after conversion to GBK, where each of these Chinese characters takes
    // 2. Eight of them make 16 and pass, although they are 24 bytes in UTF-8; nine make 18 and are
    // refused.
    const Case cases[] = {
        {"一二三四五六七八", true},    // 16 GBK bytes and the terminator
        {"一二三四五六七八九", false}, // 18 bytes
        {"", false},
        {"小外挂", false}, // a banned word, typed in UTF-8
        {"Ash", true},
    };
    for (const Case& c : cases) {
        client.sent.clear();
        Click("Pet/CHBtn");
        ASSERT_TRUE(gUIPetName.IsVisible()) << c.name;
        Win("PetName/Text")->setText(ui::Utf8String(c.name));
        Click("PetName/Btn");
        ASSERT_EQ(CountSent(0x160007), c.sent ? 1u : 0u) << c.name;
        EXPECT_EQ(gUIPetName.IsVisible(), !c.sent) << "a sent name closes the dialog: " << c.name;
        if (!c.sent) {
            // A refused name leaves the dialog open, so it is closed here and the next case starts
            // from the button again.
            gUIPetName.Hide();
            continue;
        }
        // The edit box holds UTF-8 but the message carries GBK with one terminating zero, so the
        // expected bytes are built the same way.
        const std::string gbk = CodePage(c.name);
        EXPECT_EQ(client.sent.back().param, 5001);
        EXPECT_EQ(client.sent.back().payload, gbk + std::string(1, '\0'));
        // The reply names the pet in its row.
        std::vector<char> reply(gbk.begin(), gbk.end());
        // The reply's name field has a fixed 18 bytes, with the rest filled with zeros.
        reply.resize(18, '\0');
        Send(0x160007, 5001, reply);
        // The row is compared with the UTF-8 name, so this also checks the conversion back from
        // GBK.
        EXPECT_EQ(RowText(1, 932463), c.name);
    }
}

TEST_F(PetPanel, TheChartMarksThePetsFormAndPreviewsTheOthers) {
    Pet pet;
    pet.kind = 28207; // type 7, form 2 of four
    Send(0x100014, 1, PetBytes(pet));
    ASSERT_TRUE(gUIPet2.Show());
    Click("Pet/TJBtn");
    ASSERT_TRUE(gUIPetChart.IsVisible());
    // Label n stands for form n - 1. The pet's form 2 is therefore label 3, labels 1, 2 and 4 are
    // its other forms, and labels 5 to 8 have no form because this type has four.
    const UIPetChart::LabelState states[] = {UIPetChart::kOtherForm, UIPetChart::kOtherForm, UIPetChart::kOwnForm,
                                             UIPetChart::kOtherForm, UIPetChart::kNoForm,    UIPetChart::kNoForm,
                                             UIPetChart::kNoForm,    UIPetChart::kNoForm};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(UIPetChart::StateOf(UIPetChart::Label(n)), states[n - 1]) << n;
    // Four corner colours in ARGB order, all opaque red, mark the pet's own form.
    EXPECT_EQ(Utf8(UIPetChart::Label(3)->getProperty("TextColours")),
              "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");
    // Fires one mouse event at label n and returns how often it was handled, which is 0 when the
    // label ignores it. The comma expression runs the event first and then reads the result.
    auto fire = [](int n, const CEGUI::String& event) {
        CEGUI::MouseEventArgs args(UIPetChart::Label(n));
        return UIPetChart::Label(n)->fireEvent(event, args, CEGUI::Window::EventNamespace), args.handled;
    };
    // Resting on form 1 shows its description; leaving hides it; form 3 has none and shows no tooltip.
    fire(2, CEGUI::Window::EventMouseMove);
    EXPECT_EQ(Utf8(GetTooltipText()), "雀形，能唱歌。");
    fire(2, CEGUI::Window::EventMouseLeavesArea);
    EXPECT_TRUE(GetTooltipText().empty());
    fire(4, CEGUI::Window::EventMouseMove);
    EXPECT_TRUE(GetTooltipText().empty());
    // A label of no form ignores the mouse.
    EXPECT_EQ(fire(6, CEGUI::Window::EventMouseMove), 0u);
    // Closing makes every label unselectable again; the panel's hide closes the chart.
    gUIPet2.Hide();
    EXPECT_FALSE(gUIPetChart.IsVisible());
    // Label 3 was the pet's own form, so finding it without a form shows that the states are put
    // back on closing and do not carry over to the next pet.
    EXPECT_EQ(UIPetChart::StateOf(UIPetChart::Label(3)), UIPetChart::kNoForm);
}

TEST_F(PetPanel, AReleaseAsksWithTheGradeAndTheReplyRemovesThePet) {
    // The text ids fall as the grade rises. The pairs 29 and 30, and 95 and 96, pin two of the
    // limits exactly.
    const std::pair<uint16_t, int32_t> grades[] = {
        {95, 3000521}, {96, 3000520}, {29, 3000524}, {30, 3000523}, {79, 3000522}};
    for (const auto& [grade, text] : grades)
        EXPECT_EQ(UIPet2::GradeWordTextId(grade), text) << grade;
    ListPets(2);
    ASSERT_TRUE(gUIPet2.Show());
    ASSERT_TRUE(UIPet2::SelectRow(2));
    // Finds the first visible dialog, or null if none is open. The cast gives both returns the
    // same type, which the lambda needs to deduce its own.
    auto question = [] {
        for (CEGUI::Window* dialog : gpGUI->GetDialogs())
            if (dialog->isVisible()) return dialog;
        return static_cast<CEGUI::Window*>(nullptr);
    };
    // A cancelled question sends nothing and lets the next one open.
    Click("Pet/FSBtn");
    CEGUI::Window* asked = question();
    ASSERT_NE(asked, nullptr);
    // The dialog's name is made at run time, so its text window is looked up from that name. The
    // question must mention the selected pet, P2.
    EXPECT_NE(Utf8(Win((asked->getName() + "/Text").c_str())->getText()).find("P2"), std::string::npos);
    EXPECT_FALSE(UIPet2::OnReleaseClicked()) << "one question at a time";
    client.sent.clear();
    // "X" cancels and "D" confirms. Cancelling must also end the pending question, or the next
    // click on the button would be refused.
    gpGUI->OnDialogButton(asked, "X");
    EXPECT_EQ(CountSent(0x160004), 0u);
    Click("Pet/FSBtn");
    ASSERT_NE(question(), nullptr);
    gpGUI->OnDialogButton(question(), "D");
    ASSERT_EQ(CountSent(0x160004), 1u);
    EXPECT_EQ(client.sent.back().param, 5002);
    // The reply removes the pet; the selection goes with it.
    Send(0x160004, 5002, {});
    EXPECT_EQ(UIPet2::FindPetById(5002), nullptr);
    EXPECT_EQ(RowText(2, 932463), "");
    // Strength 10 belongs to pet 5001, so the selection has moved off the removed pet instead of
    // leaving its values on the page.
    EXPECT_EQ(Text("Pet/SXTX1"), "10") << "the remaining pet is shown";
}

TEST_F(PetPanel, ASkillSetReplyChangesOnlyTheSetSkillIds) {
    Pet pet;
    pet.skills[0] = {70001, 1};
    pet.skills[1] = {70002, 1};
    Send(0x100014, 1, PetBytes(pet));
    Send(0x160005, 5001, {});
    ASSERT_EQ(gShownPetId, 5001);
    // The payload is a skill id followed by a position counted from 0. Position 1 is the second
    // 4-byte entry, hence the offset kSetSkills + 4 below.
    const int32_t set[2] = {70001, 1};
    Send(0x160062, 0, std::vector<char>(reinterpret_cast<const char*>(set), reinterpret_cast<const char*>(set) + 8));
    // Held by reference and read again after the second reply, so the checks see the pet's own
    // record change.
    const PetRecord& record = UIPet2::FindPetById(5001)->GetRecord();
    EXPECT_EQ(petrecord::Get<int32_t>(record, petrecord::kSetSkills + 4), 70001);
    EXPECT_EQ(record.skills[0].skillId, 70001) << "the learned skills stay";
    EXPECT_EQ(record.skills[1].skillId, 70002);
    // Emptying a position empties only it.
    const int32_t empty[2] = {0, 1};
    Send(0x160062, 0,
         std::vector<char>(reinterpret_cast<const char*>(empty), reinterpret_cast<const char*>(empty) + 8));
    EXPECT_EQ(petrecord::Get<int32_t>(record, petrecord::kSetSkills + 4), 0);
    EXPECT_EQ(record.skills[1].skillId, 70002);
}

// A pet with the skills 70001, 70002 and the fixed 71000, and the set skills {0, 70002, 70003, 0}: it lacks 70003.
std::vector<char> SkilledPet(int32_t id, int32_t hp = 80, int16_t mood = 90) {
    Pet pet;
    pet.id = id;
    pet.hp = hp;
    pet.maxHp = 100;
    pet.mood = mood;
    pet.skills[0] = {70001, 1};
    pet.skills[1] = {70002, 1};
    pet.skills[2] = {71000, 1};
    std::vector<char> bytes = PetBytes(pet);
    // The set skills start at byte 192, 4 bytes each. Positions 1 and 2 are filled, and positions
    // 0 and 3 keep the zero that means empty.
    Put(bytes, 192 + 4, int32_t(70002));
    Put(bytes, 192 + 8, int32_t(70003));
    return bytes;
}

TEST_F(PetPanel, TheActionPaneShowsTheSetSkillsAndTheModesSwitch) {
    Send(0x100014, 1, SkilledPet(5001));
    ASSERT_NE(gItemSlotManager.GetItem(7, 0), nullptr) << "the mode buttons are made with the pet list";
    EXPECT_EQ(gItemSlotManager.GetItem(7, 1)->GetId(), 62902);
    EXPECT_FALSE(Win("PSk/BAR3")->isVisible());
    Send(0x160005, 5001, {});
    ASSERT_TRUE(Win("PSK/PANE")->isVisible());
    // In container 7 the set skills follow the mode buttons: position p is at slot 4 + p. Position
    // 0 is empty, position 1 gives slot 5, and position 2 names a skill the pet has not learned.
    EXPECT_EQ(gItemSlotManager.GetItem(7, 4), nullptr);
    ASSERT_NE(gItemSlotManager.GetItem(7, 5), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem(7, 5)->GetId(), 70002);
    EXPECT_EQ(gItemSlotManager.GetItem(7, 6), nullptr) << "a set skill the pet lacks leaves its place empty";
    EXPECT_EQ(gUIPet2.m_nPetModeNumber, 1);
    EXPECT_FLOAT_EQ(Win("PSk/BAR2")->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Win("PSk/BAR1")->getAlpha(), 0.5f);
    // A mode button's icon passes the mouse to its button: it is clicked, never dragged away.
    CEGUI::Window* modeIcon = gItemSlotManager.GetSlot(7, 0)->GetIcon()->GetWindow();
    EXPECT_TRUE(modeIcon->isMousePassThroughEnabled());
    auto* drag = dynamic_cast<CEGUI::DragContainer*>(modeIcon);
    // Passes for a plain window as well as for a drag container whose dragging is switched off.
    EXPECT_TRUE(!drag || !drag->isDraggingEnabled());

    // Modes: follow (0) hides the head frame's pick-up box, attack (1) shows it; the third stays hidden.
    struct Case {
        const char* button;
        int32_t mode;
        bool pickUpShown;
    };
    // The mode starts at 1, so follow is tried first and attack second, which makes each click a
    // real change of mode.
    for (const Case& c : {Case{"PSk/BAR1", 0, false}, Case{"PSk/BAR2", 1, true}}) {
        client.sent.clear();
        ASSERT_TRUE(UIPet2::OnSkillBarClicked(Win(c.button))) << c.button;
        ASSERT_EQ(CountSent(UIPet2::kSetModeMsg), 1u) << c.button;
        EXPECT_EQ(client.sent.back().param, c.mode) << c.button;
        EXPECT_EQ(gUIPet2.m_nPetModeNumber, c.mode) << c.button;
        EXPECT_EQ(Win("PET/CheckBox/2")->isVisible(), c.pickUpShown) << c.button;
        EXPECT_EQ(Win("PET/CheckBox/IMG2")->isVisible(), c.pickUpShown) << c.button;
        EXPECT_FALSE(Win("PSk/BAR3")->isVisible()) << c.button;
        EXPECT_FLOAT_EQ(Win(c.button)->getAlpha(), 1.0f) << c.button;
    }

    // The take-back empties the pane and frees the icons it made; the skills keep theirs.
    const size_t items = ItemManager::Items().size();
    Send(0x160006, 5001, {});
    EXPECT_FALSE(Win("PSK/PANE")->isVisible());
    EXPECT_EQ(gItemSlotManager.GetSlot(7, 5)->GetIcon(), nullptr);
    // The count of items from before the take-back is unchanged: emptying the pane drops its icons
    // but must not delete items. The learned skills in container 10 keep both item and icon.
    EXPECT_EQ(ItemManager::Items().size(), items);
    ASSERT_NE(gItemSlotManager.GetItem(10, 1), nullptr);
    EXPECT_NE(gItemSlotManager.GetSlot(10, 1)->GetIcon(), nullptr);
}

TEST_F(PetPanel, FeedingAndPickUpFollowTheOptionsAndTheirLimits) {
    Send(0x100014, 1, SkilledPet(5001, 40));
    // Both options start switched off, in the check boxes and in the settings, so what is found
    // after the take-on was decided by the take-on.
    SetCheckboxByName("Pet/SkillPanel/Check1", false);
    SetCheckboxByName("Pet/SkillPanel/Check2", false);
    control.SetPetOption(1, false);
    control.SetPetOption(2, false);
    ASSERT_NE(gpGUI, nullptr);
    // 40 of 100 HP below the half threshold and no food in the bag: the feeding goes off again at the take-on.
    Send(0x160005, 5001, {});
    EXPECT_EQ(CountSent(UIPet2::kItemUseMsg), 0u);
    EXPECT_FALSE(control.GetPetOption(1)) << "no food: the feeding option goes off";
    EXPECT_FALSE(dynamic_cast<CEGUI::ToggleButton*>(Win("Pet/SkillPanel/Check1"))->isSelected());
    EXPECT_TRUE(control.GetPetOption(2)) << "the pick-up option stays for a pet with spirit";
    EXPECT_TRUE(dynamic_cast<CEGUI::ToggleButton*>(Win("PET/CheckBox/2"))->isSelected());

    // The bag's answer: nothing found, a cooling item (nothing sent, still found), a slot used once in 2 s.
    client.sent.clear();
    // The argument is the result of the bag search: 0 for nothing found, -1 for an item still
    // cooling, otherwise the slot to use.
    EXPECT_EQ(UIPet2::TryUsePetItem(0), 0);
    EXPECT_EQ(UIPet2::TryUsePetItem(-1), 1);
    EXPECT_EQ(CountSent(UIPet2::kItemUseMsg), 0u);
    EXPECT_EQ(UIPet2::TryUsePetItem(33), 1);
    // The answer is 1 again although nothing is sent: it means that food was found, not that a
    // message went out. Only the first call within 2 s sends.
    EXPECT_EQ(UIPet2::TryUsePetItem(33), 1);
    ASSERT_EQ(CountSent(UIPet2::kItemUseMsg), 1u) << "two feeds within 2 s";
    EXPECT_EQ(client.sent.back().param, 33);

    // A pet whose spirit (HL) is 1 cannot keep the pick-up option.
    Send(0x160006, 5001, {});
    UIPet2::RemovePet(5001);
    // 90 of 100 HP is above half, so feeding plays no part and the mood value of 1 alone decides
    // the outcome.
    Send(0x100014, 1, SkilledPet(5002, 90, 1));
    Send(0x160005, 5002, {});
    EXPECT_FALSE(control.GetPetOption(2));
    // Setting the box runs its change handler, which must refuse by clearing both the option and
    // the box. Otherwise the two would disagree.
    SetCheckboxByName("Pet/SkillPanel/Check2", true);
    EXPECT_FALSE(control.GetPetOption(2)) << "switched back off by its own handler";
    EXPECT_FALSE(dynamic_cast<CEGUI::ToggleButton*>(Win("Pet/SkillPanel/Check2"))->isSelected());
}

TEST_F(PetPanel, TheForgetDialogListsTheFreeSkillsAndTheReplyForgetsTheChosenOne) {
    Send(0x100014, 1, SkilledPet(5001));
    Send(0x160005, 5001, {});
    Send(0x160046, 0, {});
    ASSERT_TRUE(gUIPetFS.IsVisible());
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("PetFS/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 2u) << "the fixed skill 71000 is never offered";
    EXPECT_NE(Utf8(list->getListboxItemFromIndex(1)->getText()).find("70002"), std::string::npos);
    EXPECT_FALSE(gUIPetFS.OnOkClicked()) << "nothing chosen";
    // Selects the second entry, skill 70002, which stands at position 1 of the record. The
    // position is what the request has to carry.
    list->setItemSelectState(size_t(1), true);
    client.sent.clear();
    ASSERT_TRUE(gUIPetFS.OnOkClicked());
    ASSERT_EQ(CountSent(UIPetFS::kForgetMsg), 1u);
    // Starts at -1 so that a wrong payload cannot pass by accident; the chosen position is the
    // first 4 bytes sent.
    int32_t position = -1;
    std::memcpy(&position, client.sent.back().payload.data(), 4);
    EXPECT_EQ(position, 1);
    // The reply has neither a pet nor a position, so which skill is forgotten depends on what was
    // remembered from the request.
    Send(0x160044, 0, {});
    EXPECT_FALSE(gUIPetFS.IsVisible());
    const PetRecord& record = UIPet2::FindPetById(5001)->GetRecord();
    // The record and the slots differ after this. Entry 1 of the record stays as a gap, while the
    // slots are packed, so skill 71000 moves from slot 2 to slot 1. A slot number must not be used
    // as a record position.
    EXPECT_EQ(record.skills[1].skillId, 0);
    EXPECT_EQ(gItemSlotManager.GetItem(10, 1)->GetId(), 71000) << "the later skill moves left";
    EXPECT_EQ(gItemSlotManager.GetItem(10, 2), nullptr);

    // The dialog opened for another pet refuses.
    Send(0x160046, 0, {});
    // The cast is needed: a bare 0 would fit both the index overload and the one taking an item
    // pointer.
    list->setItemSelectState(size_t(0), true);
    // The dialog remembers the pet it was opened for. With another id there, the confirm must send
    // nothing, or a position would be applied to the wrong pet.
    gUIPetFS.m_nShownPetId = 4242;
    client.sent.clear();
    EXPECT_FALSE(gUIPetFS.OnOkClicked());
    EXPECT_EQ(CountSent(UIPetFS::kForgetMsg), 0u);
}

// A 64-byte mount record: id, value, percentage, rental and transformation fields at their offsets.
struct Mount {
    // The defaults describe mount 401, owned outright, which can be transformed into for 300 s and
    // has no transformation running. Tests change only the fields that matter to them.
    int32_t id = 401, value = 120, percent = 35;
    uint8_t rented = 0, transformable = 1;
    int32_t rentStart = 0, rentLength = 0, transformLength = 300, transformStart = 0;
};
std::vector<char> MountBytes(const std::vector<Mount>& mounts) {
    std::vector<char> all;
    for (const Mount& m : mounts) {
        std::vector<char> bytes(64, 0);
        Put(bytes, 4, m.id);
        Put(bytes, 12, m.value);
        Put(bytes, 16, m.percent);
        // Bytes 28 and 29 are two neighbouring one-byte flags, which is why these two members are
        // uint8_t while the rest are 32 bits wide.
        Put(bytes, 28, m.rented);
        Put(bytes, 29, m.transformable);
        Put(bytes, 32, m.rentStart);
        Put(bytes, 44, m.rentLength);
        Put(bytes, 48, m.transformLength);
        Put(bytes, 60, m.transformStart);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

TEST_F(PetPanel, TheMountTabShowsValuesRentalAndAResumedTransformation) {
    ASSERT_TRUE(pUtl->LoadPetMounts());
    ListPets(1);
    const int32_t now = control.GetServerTime();
    Mount transformable;
    // A start of 100 s ago in server time, with the default length of 300 s, stands for a
    // transformation still running when the player enters the game.
    transformable.transformStart = now - 100;
    Mount rented;
    rented.id = 402;
    rented.transformable = 0;
    rented.rented = 1;
    rented.rentStart = now;
    // 90061 s in all, one of each unit, so a mistake in splitting off days, hours, minutes or
    // seconds shows in the text.
    rented.rentLength = 86400 + 3600 + 60 + 1;
    Send(0x10001e, 2, MountBytes({transformable, rented}));
    // The record bytes are a temporary that lives until the end of this full expression, so the
    // pointer into them is valid for the call but must not be kept.
    EXPECT_EQ(UIPet2::RentalText(*reinterpret_cast<const MountRecord*>(MountBytes({rented}).data()), now),
              "剩余时间：1天1时1分1秒");
    EXPECT_EQ(
        UIPet2::RentalText(*reinterpret_cast<const MountRecord*>(MountBytes({rented}).data()), now + rented.rentLength),
        "")
        << "the rental is over";
    // 300 s begun 100 s before entry: 3 minutes 20 seconds left, the bar at 200 of 300, no cancel for it.
    EXPECT_EQ(gUIPet2.m_nTransformSeconds, 300);
    // No mount is recorded as the source of a resumed transformation, and this is why its cancel
    // button stays hidden below.
    EXPECT_EQ(gUIPet2.m_nTransformMountId, 0);
    ASSERT_TRUE(gUIPet2.Show());
    ASSERT_TRUE(gUIPet2.SelectTab(gUIPet2.GetTabs().at(1)));
    ASSERT_EQ(gUIPet2.m_byPetMode, 0);
    EXPECT_EQ(gUIPet2.m_nSelectedMountIndex, 0);
    // The remaining time in milliseconds: (300 - 100) * 1000. The full 300 s is kept apart in
    // m_nTransformSeconds, so the bar still shows 200 of 300.
    EXPECT_EQ(gUIPet2.m_nTransformLength, 200000);
    gUIPet2.m_dwTransformStart = GetTickCount() + 500; // the half second keeps the test's own time out
    UIPet2::UpdateTransformTimer();
    EXPECT_EQ(Text("Ride/HTTime"), "3分20秒");
    EXPECT_NEAR(Win("ChangeRest")->getWidth().d_scale, 200.0f / 300.0f, 0.01f);
    EXPECT_FALSE(Win("Ride/QXHTBtn")->isVisible());
    EXPECT_TRUE(Win("Ride/HTBtn")->isDisabled());
    // The values: numbers 3 and 4 of the list carry "%"; the level needed last.
    EXPECT_EQ(Text("PETLIST/Tab1/Txt0"), "120");
    EXPECT_EQ(Text("PETLIST/Tab1/Txt1"), "35%");
    EXPECT_EQ(Text("PETLIST/Tab1/T0"), "120");
    EXPECT_EQ(Text("PETLIST/Tab1/T3"), "15%");
    EXPECT_EQ(Text("PETLIST/Tab1/T4"), "20%");
    EXPECT_EQ(Text("PETLIST/Tab1/T5"), "5");
    EXPECT_EQ(Text("PETLIST/Tab1/T11"), "10");
    EXPECT_EQ(Text("Ride/Panel/RideName"), "白马");
    // The rented mount's row: its time left each frame.
    ASSERT_TRUE(UIPet2::SelectRow(2));
    gUIPet2.Update(0.016f);
    // Only the beginning of the text is compared, since the seconds may already have run down by
    // the time of the Update.
    EXPECT_EQ(Text("PETLIST/Tab1/Txt2").rfind("剩余时间：1天1时1分", 0), 0u) << Text("PETLIST/Tab1/Txt2");
    EXPECT_FALSE(Win("Ride/HTBtn")->isVisible()) << "it cannot be transformed into";
}

TEST_F(PetPanel, ATransformationIsAskedCountedDownCancelledAndAMountReleased) {
    ASSERT_TRUE(pUtl->LoadPetMounts());
    ListPets(1);
    Mount other;
    other.id = 402;
    other.transformable = 0;
    Send(0x10001e, 2, MountBytes({Mount{}, other}));
    auto* player = dynamic_cast<CPlayer*>(me.get());
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(gUIPet2.Show());
    ASSERT_TRUE(gUIPet2.SelectTab(gUIPet2.GetTabs().at(1)));
    struct Case {
        const char* what;
        int32_t level, ridden;
        int32_t row;
        bool answer;
        size_t sent;
    };
    // Each refused case breaks one condition and meets the others. The third answers true but
    // sends nothing, so the answer alone does not prove a request. The granted case is last, so
    // that its message is the one examined after the loop.
    const Case cases[] = {
        {"while riding", 20, 402, 1, false, 0},
        {"below the level needed", 9, 0, 1, false, 0},
        {"a mount that cannot be transformed into", 20, 0, 2, true, 0},
        {"granted", 20, 0, 1, true, 1},
    };
    for (const Case& c : cases) {
        player->SetLevel(c.level);
        // The ridden mount is kept both in the player and in a global, and the two are set
        // together to stay in agreement.
        player->m_nMountId = gRiddenMountId = c.ridden;
        gUIPet2.m_nSelectedMountIndex = c.row - 1;
        client.sent.clear();
        EXPECT_EQ(UIPet2::RequestTransform(), c.answer) << c.what;
        EXPECT_EQ(CountSent(UIPet2::kTransformMsg), c.sent) << c.what;
    }
    EXPECT_EQ(client.sent.back().param, 401);
    // The reply starts the countdown with the length the request took; the cancel button shows for this mount.
    Send(0x170006, 0, {});
    // The reply carries no length or mount, so the 300 s and mount 401 come from what the request
    // stored, here as milliseconds.
    EXPECT_EQ(gUIPet2.m_nTransformLength, 300000);
    EXPECT_EQ(gUIPet2.m_nTransformMountId, 401);
    UIPet2::UpdateTransformTimer();
    EXPECT_TRUE(Win("Ride/QXHTBtn")->isVisible());
    EXPECT_FALSE(Win("Ride/HTBtn")->isVisible());
    EXPECT_EQ(UIPet2::GetRiddenMountModel(me.get()), 401) << "the local player takes the transforming mount's model";
    // The cancel names the key of the mount's buff (the buffs' rows are in Fight.dc).
    CFightEffectData::Database().Close();
    // The buff rows are read from the game's own data file, opened read-only in place of the
    // database closed just above.
    const std::string fight = (std::filesystem::path(SH_RUNTIME_DIR) / "media" / "Fight.dc").string();
    ASSERT_TRUE(CFightEffectData::Database().Open(fight.c_str(), DC_OPEN_READONLY, true));
    MsgFight::OnBuffAdd(me.get(), 102, 2, 30);
    // This buff belongs to the mount and has the key 5; the one before it, with key 2, is
    // unrelated. The cancel must find the right one and send its key, not the buff's id.
    MsgFight::OnBuffAdd(me.get(), 60001, 5, 30);
    ASSERT_EQ(me->GetBuffs().size(), 2u);
    client.sent.clear();
    ASSERT_TRUE(UIPet2::OnRideQXHTClicked());
    ASSERT_EQ(CountSent(UIPet2::kBuffCancelMsg), 1u);
    EXPECT_EQ(client.sent.back().param, 5);
    // Another player's model: the first buff of the mount range names the mount; without one, -1.
    UIPet2::ResetRiddenMount();
    // With the local transformation forgotten, the model is worked out from buff 60001 alone and
    // still gives mount 401.
    EXPECT_EQ(UIPet2::GetRiddenMountModel(me.get()), 401);
    me->TakeOffAllBuffs();
    EXPECT_EQ(UIPet2::GetRiddenMountModel(me.get()), -1);
    // The release of the selected mount sends its id and puts the selection back to the first.
    gUIPet2.m_nSelectedMountIndex = 1;
    ASSERT_TRUE(UIPet2::OnMountReleaseClicked());
    EXPECT_FALSE(UIPet2::OnMountReleaseClicked()) << "one question at a time";
    client.sent.clear();
    // The answer 0 confirms. It sends the id of the mount at index 1, 402, and then moves the
    // selection to index 0, because the old index may no longer exist once the mount is gone.
    UIPet2::OnRemoveMountConfirmed(0);
    ASSERT_EQ(CountSent(UIPet2::kRemoveMountMsg), 1u);
    EXPECT_EQ(client.sent.back().param, 402);
    EXPECT_EQ(gUIPet2.m_nSelectedMountIndex, 0);
    EXPECT_TRUE(UIPet2::OnMountReleaseClicked()) << "the answer closed the question";
    // The question opened by the check above is closed and answered, so that it does not stay
    // pending for a later test.
    if (gpGUI) gpGUI->CloseDialogs(false);
    UIPet2::OnRemoveMountConfirmed(1);
}

TEST_F(PetPanel, BreedingCountsDownTellsTheEndOnceAndCloses) {
    ASSERT_TRUE(OpenGameDb(PetDb(), "pet.dc"));
    std::string text;
    ASSERT_TRUE(UIPetBreed::QueryDescribe(11, text));
    EXPECT_FALSE(UIPetBreed::QueryDescribe(12, text));
    // The dialog is a global, so a breeding or an item kept from earlier use is dropped before the
    // first check.
    gUIPetBreed.Reset();
    // Without a breeding item the start sends nothing and no breeding begins.
    client.sent.clear();
    EXPECT_FALSE(gUIPetBreed.OnOkClicked());
    EXPECT_FALSE(gUIPetBreed.m_bBreeding);
    EXPECT_EQ(CountSent(UIPetBreed::kFosterMsg), 0u);
    // The item's use opens the dialog with its slot.
    ASSERT_TRUE(GetItemUseServices().openPetBreeding.IsSet()) << "installed at start";
    GetItemUseServices().openPetBreeding(34);
    ASSERT_TRUE(gUIPetBreed.IsVisible());
    ASSERT_TRUE(gUIPetBreed.OnOkClicked());
    ASSERT_EQ(CountSent(UIPetBreed::kFosterMsg), 1u);
    // The request names the bag slot of the breeding item, given when the item was used.
    EXPECT_EQ(client.sent.back().param, 34);
    // A second item while breeding closes the dialog and keeps the first.
    gUIPetBreed.SetBreedItem(35);
    EXPECT_FALSE(gUIPetBreed.IsVisible());
    EXPECT_EQ(gUIPetBreed.m_nBreedItem, 34);
    // The second item closed the dialog, so it is opened again for the checks of its timer and
    // start button.
    gUIPetBreed.Show();
    // 30 s: "0 minutes, at most 30 seconds" and the start disabled; at the end the end text once.
    const int notices = gUINoticeBoard.ShownCount();
    // The sign of the parameter decides: a positive value starts the countdown with that many
    // seconds, 0 is the finished breeding, and the negative value tried below is ignored.
    Send(0x14001f, 30, {});
    EXPECT_EQ(gUINoticeBoard.ShownCount(), notices + 1) << "a start text";
    gUIPetBreed.Update(0.016f);
    const std::string left = Text("PetBreed/Txt2");
    // Two texts are accepted because a second may turn over between the reply and the Update.
    EXPECT_TRUE(left == "0分30秒" || left == "0分29秒") << left;
    EXPECT_EQ(Text("BreedTimer/Txt"), left);
    EXPECT_TRUE(Win("PetBreed/Start1")->isDisabled());
    EXPECT_TRUE(Win("BreedTimer")->isVisible());
    // Moves the start 31 s into the past instead of waiting, which puts the 30 s countdown just
    // past its end.
    gUIPetBreed.m_dwTimerStart -= 31000;
    gUIPetBreed.Update(0.016f);
    // The second Update after the end must not announce it again; the notice count below would
    // otherwise be one higher.
    gUIPetBreed.Update(0.016f);
    EXPECT_EQ(gUINoticeBoard.ShownCount(), notices + 2) << "the end text, once";
    EXPECT_EQ(Text("PetBreed/Txt2"), "");
    EXPECT_FALSE(Win("PetBreed/Start1")->isDisabled());
    EXPECT_FALSE(Win("BreedTimer")->isVisible());
    // The result closes the dialog; other negative replies change nothing.
    Send(0x14001f, -3, {});
    // The countdown has ended, yet the breeding itself continues until the server sends its
    // result, so a finished timer must not clear this flag.
    EXPECT_TRUE(gUIPetBreed.m_bBreeding);
    Send(0x14001f, 0, {});
    EXPECT_FALSE(gUIPetBreed.m_bBreeding);
    EXPECT_FALSE(gUIPetBreed.IsVisible());
    // Three notices in all: the start, the end of the countdown and the result. The ignored reply
    // of -3 added none.
    EXPECT_EQ(gUINoticeBoard.ShownCount(), notices + 3);
}

} // namespace
