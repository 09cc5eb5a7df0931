// The inspection of another player and of his pet over the null renderer: the answers as the dispatcher delivers
// them, the equipment entries (used, per-instance data, out-of-range slots, nothing left after hiding), the
// requests' lock, the turn buttons, the reputation button; the pet's texts, growth stars, bars and skills.
#include "PanelFixture.h"

#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UIRepute.h"
#include "panels/UIViewPet.h"
#include "panels/UIViewPlayer.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <cstring>

namespace {

using paneltest::PanelTest;

// Builds raw inspection answers byte by byte, delivers them with Receive and then reads the
// windows, item slots and sent frames they lead to. Put writes a value at a fixed offset without a
// bounds check, so a record must first be sized to its full length; Player and the pet lambda do
// that and leave unset fields zero. The fixture creates the panels and then notes how many items
// are alive, so that later counts cover just what an answer added. Hiding the panels and releasing
// the request locks at the end keeps one test from holding back the next.
template <class T> void Put(std::string& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

class Inspect : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Slots are registered only when the first equipment slot cannot be found, so a setup that
        // still has them from before does not register them again.
        if (!gItemSlotManager.GetSlot(UIViewPlayer::kEquipKind, 0)) gItemSlotManager.RegisterAllSlots();
        ASSERT_TRUE(gUIRepute.Create());
        ASSERT_TRUE(gUIViewPlayer.Create());
        ASSERT_TRUE(gUIViewPet.Create());
        m_base = ItemManager::Items().size();
    }
    void TearDown() override {
        gUIViewPlayer.Hide();
        gUIViewPet.Hide();
        gUIRepute.Hide();
        // A request leaves its message id locked; without the release a request of the next test
        // could be held back.
        net.UnlockMsg(0x310001);
        net.UnlockMsg(0x310002);
        PanelTest::TearDown();
    }
    // An inspection answer: player 77, a male of class 3 named by the bytes given, the equipment entries
    // {slot, flag word, item id} with per-instance data when the flag's low byte is set.
    struct Entry {
        int32_t slot;
        uint8_t flag;
        uint16_t itemId;
        int32_t durability = 0;
    };
    static std::string Player(const std::string& name, const std::vector<Entry>& entries, int32_t price) {
        std::string bytes(UIViewPlayer::kRecordSize, '\0');
        Put<int32_t>(bytes, 0, 77);
        // The copy is cut at 40 bytes and comes before the fields behind it, so a long name is
        // partly overwritten: byte 26, set next, lies on the name's 19th character.
        std::memcpy(bytes.data() + 8, name.data(), std::min<size_t>(name.size(), 40));
        bytes[26] = 1;
        Put<int32_t>(bytes, 148, 3);
        for (size_t i = 0; i < entries.size(); ++i) {
            // Entries are 112 bytes apart: entry 0 starts at 152, entry 1 at 264. Twenty of them
            // end exactly at 2392, where the reputation values begin.
            const size_t at = 152 + i * 112;
            Put<int32_t>(bytes, at, entries[i].slot);
            // The constant bit 8 keeps the word nonzero even with a flag of 0, so the entry counts
            // as used. Item 1001 with flag 1 gives 0x03E90101, item 1101 with flag 0 gives
            // 0x044D0100.
            Put<uint32_t>(bytes, at + 4, uint32_t(entries[i].itemId) << 16 | 1u << 8 | entries[i].flag);
            if (entries[i].flag) Put<int32_t>(bytes, at + 8, entries[i].durability);
        }
        // Eight values from 100 to 800, in the order of the reputation types 111 to 118, so that a
        // value shown in the wrong row is noticed.
        for (int32_t t = 0; t < 8; ++t)
            Put<int32_t>(bytes, 2392 + size_t(t) * 4, (t + 1) * 100);
        Put<int32_t>(bytes, 2472, price);
        return bytes;
    }
    // The live items beyond those before the test: an item whose slot is missing would stay among them.
    int32_t EquipCount() const { return int32_t(ItemManager::Items().size() - m_base); }
    static std::string Text(const char* name) { return ui::FindWindow(name)->getText().c_str(); }

    size_t m_base = 0;
};

TEST_F(Inspect, AnAnswerPlacesTheUsedEntriesInTheirSlotsAndHidingFreesThem) {
    Receive(0x310001, 0,
            Player("Liu", {{0, 1, 1001, 77}, {3, 0, 1101}, {25, 0, 1102}, {-1, 1, 1103}, {5, 0, 1104}}, 0));
    // Nothing called a show method before this: the answer itself opens the panel.
    ASSERT_TRUE(gUIViewPlayer.IsVisible());
    struct Case {
        int32_t slot;
        int32_t itemId;
    };
    // The entry for slot 5 comes after the two with bad slots, so finding it shows that a bad slot
    // skips its own entry and does not end the reading.
    for (const Case& c : {Case{0, 1001}, Case{3, 1101}, Case{5, 1104}}) {
        Item* item = gItemSlotManager.GetItem({UIViewPlayer::kEquipKind, c.slot});
        ASSERT_NE(item, nullptr) << c.slot;
        EXPECT_EQ(item->GetId(), c.itemId) << c.slot;
    }
    EXPECT_EQ(EquipCount(), 3) << "slots 25 and -1 are skipped, nothing is kept without its slot";
    EXPECT_EQ(Text("DLG/VP/SlaveryPrice"), "0");
    EXPECT_EQ(Text("DLG/VP/nickname"), "Liu");

    // An unused entry (zero word at byte 4) with an item in its per-instance data places nothing.
    std::string unused = Player("Liu", {}, 250);
    // Slot 4 is in range, so only the zero word can keep this entry from being placed.
    Put<int32_t>(unused, 152, 4);
    Put<int32_t>(unused, 152 + 8, 1001);
    Receive(0x310001, 0, unused);
    EXPECT_EQ(EquipCount(), 0) << "the second answer replaces the first one's items";
    EXPECT_EQ(Text("DLG/VP/SlaveryPrice"), "250");

    // A name that fills its 17 bytes is read within them.
    Receive(0x310001, 0, Player(std::string(17, 'N') + "TAIL", {{1, 1, 1002}}, 1));
    // The 21 name bytes leave no terminator after the 17th: byte 25 holds the 'T' of the tail,
    // which a read up to the next zero byte would pick up.
    EXPECT_EQ(Text("DLG/VP/nickname"), std::string(17, 'N'));
    EXPECT_EQ(EquipCount(), 1);
    gUIViewPlayer.Hide();
    EXPECT_EQ(EquipCount(), 0);
}

TEST_F(Inspect, RequestsWaitForTheirLockAndTheButtonsTurnAndShowTheReputations) {
    // Each panel is asked twice in a row. The lock is held per message id, so each id lets its
    // first request out, player 41, and drops the one for 42.
    for (auto request : {&UIViewPlayer::RequestView, &UIViewPet::RequestView}) {
        request(41);
        request(42);
    }
    ASSERT_EQ(SentOf(0x310001).size(), 1u);
    EXPECT_EQ(SentOf(0x310001)[0].param, 41);
    ASSERT_EQ(SentOf(0x310002).size(), 1u);

    Receive(0x310001, 0, Player("Liu", {}, 3));
    // Fires the button event straight at the window, so neither the mouse position nor the
    // window's visibility matters.
    auto press = [](const char* name, bool down) {
        CEGUI::Window* button = ui::FindWindow(name);
        CEGUI::MouseEventArgs args(button);
        args.button = CEGUI::LeftButton;
        button->fireEvent(down ? CEGUI::Window::EventMouseButtonDown : CEGUI::Window::EventMouseButtonUp, args,
                          CEGUI::Window::EventNamespace);
    };
    // Both buttons are held at once, since the two directions are kept as separate flags.
    press("VP/Role/left", true);
    press("VP/Role/right", true);
    EXPECT_TRUE(gUIViewPlayer.IsTurningLeft());
    EXPECT_TRUE(gUIViewPlayer.IsTurningRight());
    press("VP/Role/left", false);
    EXPECT_FALSE(gUIViewPlayer.IsTurningLeft());
    press("VP/Role/right", false);
    EXPECT_FALSE(gUIViewPlayer.IsTurningRight());

    uitest::FireEvent(ui::FindWindow("VP/Repute"), CEGUI::PushButton::EventClicked, CEGUI::PushButton::EventNamespace);
    EXPECT_TRUE(gUIRepute.IsVisible());
    for (const UIRepute::Record& record : gUIRepute.GetRecords())
        EXPECT_EQ(record.value, (record.type - 110) * 100) << record.type;
    // Type 112 is the second value of the answer, 200, shown against the maximum of 500 from the
    // sample data.
    EXPECT_EQ(UIRepute::Part(gUIRepute.Row(112), 105)->getText(), "200/500");
}

TEST_F(Inspect, APetShowsItsGrowthStarsBarsSkillsAndClass) {
    // Builds a pet record with fixed values except for the four things the cases vary.
    auto pet = [](int32_t baseId, int32_t growth, int32_t expNeeded, std::initializer_list<int32_t> skills) {
        std::string bytes(UIViewPet::kRecordSize, '\0');
        Put<int32_t>(bytes, 4, baseId);
        Put<int32_t>(bytes, 8, 5);
        Put<int32_t>(bytes, 40, expNeeded);
        Put<int32_t>(bytes, 44, 30);
        Put<int16_t>(bytes, 66, 75);
        Put<int32_t>(bytes, 104, growth);
        Put<int32_t>(bytes, 212, 11);
        Put<int32_t>(bytes, 228, 15);
        Put<int32_t>(bytes, 96, 1200);
        // Skill ids are 20 bytes apart from 112 on, so a sixth would land on the field at 212.
        size_t at = 112;
        for (int32_t skill : skills) {
            Put<int32_t>(bytes, at, skill);
            at += 20;
        }
        return bytes;
    };
    auto starWidths = [] {
        std::vector<float> widths;
        for (int32_t n = 1; n <= 5; ++n) {
            CEGUI::Window* star = ui::FindWindow("ViewPet/PZSX" + CEGUI::PropertyHelper<int>::toString(n));
            widths.push_back(star->isVisible() ? star->getWidth().d_offset : -1.0f);
        }
        return widths;
    };
    struct Case {
        int32_t growth;
        int32_t points;
        std::vector<float> stars; // -1: hidden
    };
    // The rows fit (growth - 800) / 17 rounded down: 1000 gives 200 / 17 = 11. A star stands for
    // 20 points and is 16 wide when full, so 11 points give 11 / 20 * 16 = 8.8. At exactly 20
    // points the first star is full and the second already visible with width 0. The last row
    // follows the one with five full stars, so it also shows that stars are hidden again.
    const Case cases[] = {{800, 0, {0, -1, -1, -1, -1}},
                          {1140, 20, {16, 0, -1, -1, -1}},
                          {2500, 100, {16, 16, 16, 16, 16}},
                          {1000, 11, {8.8f, -1, -1, -1, -1}}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIViewPet::GrowthPoints(c.growth), c.points) << c.growth;
        Receive(0x310002, 0, pet(28107, c.growth, 60, {}));
        EXPECT_EQ(Text("ViewPet/ZTTX1"), std::to_string(c.points)) << c.growth;
        const std::vector<float> widths = starWidths();
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(widths[i], c.stars[i], 0.01f) << c.growth << " star " << i + 1;
    }
    EXPECT_EQ(Text("ViewPet/ZTTX9"), "1000");
    EXPECT_EQ(Text("ViewPet/SXTX1"), "11");
    EXPECT_EQ(Text("ViewPet/SXTX5"), "15");
    EXPECT_EQ(Text("ViewPet/ZZTX2"), "1200");
    EXPECT_EQ(Text("ViewPetEXP/EXPTEXT"), "30/60");
    // 30 of the 60 experience needed fills half of the bar.
    EXPECT_FLOAT_EQ(ui::FindWindow("ViewPetEXP/EXPImg")->getWidth().d_scale, 0.5f);
    EXPECT_EQ(Text("ViewPetHL/HLTEXT"), "75/150");
    EXPECT_EQ(Text("ViewPet/Panel/Text"), GetErrorTextUtf8(3000553)); // class 1 of the base id 28107
    EXPECT_EQ(Text("ViewPet/XDLV/TEXT"), "10");

    // Skills: only ids 70001 to 74999 place an icon; experience needed 0 shows an empty bar; a base id above
    // 28899 and one without a row leave the class text as it was.
    Receive(0x310002, 0, pet(28999, 900, 0, {70000, 70001, 74999, 75000}));
    EXPECT_EQ(gItemSlotManager.GetItem({UIViewPet::kSkillKind, 0}), nullptr);
    // The icon keeps the position its id has in the record: 70001 is second and goes to slot 1,
    // although the first id placed nothing.
    EXPECT_NE(gItemSlotManager.GetItem({UIViewPet::kSkillKind, 1}), nullptr);
    EXPECT_NE(gItemSlotManager.GetItem({UIViewPet::kSkillKind, 2}), nullptr);
    EXPECT_EQ(gItemSlotManager.GetItem({UIViewPet::kSkillKind, 3}), nullptr);
    EXPECT_EQ(Text("ViewPetEXP/EXPTEXT"), "30/0");
    // With 0 experience needed there is nothing to divide by, so the width must be a plain 0.
    EXPECT_FLOAT_EQ(ui::FindWindow("ViewPetEXP/EXPImg")->getWidth().d_scale, 0.0f);
    // This is still the text of the base id 28107 from the answers before, so the check depends on
    // that order.
    EXPECT_EQ(Text("ViewPet/Panel/Text"), GetErrorTextUtf8(3000553));
    EXPECT_EQ(Text("ViewPet/ZTTX5"), "") << "no row: no row texts";
    gUIViewPet.Hide();
    for (int32_t i = 0; i < UIViewPet::kSkillCount; ++i)
        EXPECT_EQ(gItemSlotManager.GetItem({UIViewPet::kSkillKind, i}), nullptr) << i;
    EXPECT_EQ(Text("ViewPetEXP/EXPTEXT"), "");
}

} // namespace
