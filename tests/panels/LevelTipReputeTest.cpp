// The level-up tips and the reputation panel over the sample Adventnote.dc: the tip after a level-up (at once or
// by the blinking button), its "#E" lines; the rows, bars, stars and total of the reputations, the chat line of a
// gain, the character window's button filling the panel with the own values.
#include "PanelFixture.h"

#include "panels/UILevelTip.h"
#include "panels/UIQueryChat.h"
#include "panels/UIRepute.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstring>

namespace {

using paneltest::PanelTest;

// Drives the level-up tip and the reputation panel by messages, button events and direct calls,
// and reads the results back from their windows. A level-up message either opens the tip or leaves
// it pending, depending on the static byShowAtOnce; while it is pending, Update alternates the
// button's image until a click finds a tip to show. Reputation values reach the rows through
// SetRepute, through message 0x120025 or from the control's own value array when the character
// window's button is clicked. Bytes packs the message payloads as consecutive 32-bit values. The
// panels are shared between tests, so the fixture hides them and puts the static flag back.
std::string Bytes(std::initializer_list<int32_t> values) {
    std::string bytes;
    for (int32_t v : values)
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    return bytes;
}

class LevelTipRepute : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        m_me = std::make_shared<CPlayer>("Hero", 0);
        m_me->SetLevel(12);
        m_objects->SetMe(m_me);
        ASSERT_TRUE(gUILevelTip.Create());
        ASSERT_TRUE(gUIRepute.Create());
    }
    void TearDown() override {
        gUILevelTip.Hide();
        gUIRepute.Hide();
        // The flag is static and one test sets it to 0; left so, a level-up in a later test would
        // no longer open the tip at once.
        UILevelTip::byShowAtOnce = 1;
        // The object manager lets go of the player before the fixture drops its own reference.
        m_objects->SetMe({});
        m_me.reset();
        PanelTest::TearDown();
    }
    static std::vector<std::string> PaneLines() {
        std::vector<std::string> lines;
        // If the window is not a list box the pointer is null and the loop ends at once, so the
        // caller sees no lines instead of a crash.
        auto* pane = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("LevelTip/DesPane"));
        for (size_t i = 0; pane && i < pane->getItemCount(); ++i)
            lines.push_back(pane->getListboxItemFromIndex(i)->getText().c_str());
        return lines;
    }
    // The property reads back as "MainUI13/LevelUpTip1", not in the "set:... image:..." form that
    // BlinkImage returns, so the two cannot be compared directly.
    static std::string ButtonImage() { return ui::GetProperty(ui::FindWindow("SM/LevelTip"), "NormalImage").c_str(); }
    void LevelUp(int32_t level) { Receive(0x220106, 0, Bytes({level, 5000})); }
    static CEGUI::Window* RowPart(int32_t type, uint32_t id) { return UIRepute::Part(gUIRepute.Row(type), id); }
    // A missing window gives "(none)", which lets a comparison fail with a readable text instead
    // of following a null pointer.
    static std::string Text(const CEGUI::Window* window) { return window ? window->getText().c_str() : "(none)"; }
    static size_t ChatCount() { return gUIQueryChat.Lines(32).size(); }

    std::shared_ptr<CPlayer> m_me;
};

TEST_F(LevelTipRepute, TipsSplitAtTheirMarkersAndLevelsWithoutATipChangeNothing) {
    struct Case {
        int32_t level;
        bool found;
        size_t lines;
    };
    // The order matters: levels 11 and 99 have no tip, and their count of 1 is the single line
    // that level 10 left in the pane.
    const Case cases[] = {{13, true, 3}, {10, true, 1}, {11, false, 1}, {99, false, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(gUILevelTip.ShowTip(c.level), c.found) << c.level;
        EXPECT_EQ(PaneLines().size(), c.lines) << c.level;
    }
    // The table ended with the tip of level 10 in the pane, so level 13 is shown again before its
    // second line is read.
    ASSERT_TRUE(gUILevelTip.ShowTip(13));
    EXPECT_EQ(PaneLines()[1], "按K键打开技能面板。");
    auto* titles = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("LevelTip/TitleList"));
    ASSERT_EQ(titles->getItemCount(), 4u);
    titles->setItemSelectState(size_t(3), true); // level 15
    EXPECT_EQ(PaneLines(), std::vector<std::string>{"和朋友组队打野狼。"});
}

TEST_F(LevelTipRepute, ALevelUpBlinksTheButtonUntilClickedOrOpensTheTipAtOnce) {
    // Multiples of five give the first image, other counters the second.
    for (int32_t counter : {0, 5, 10000})
        EXPECT_STREQ(UILevelTip::BlinkImage(counter), "set:MainUI13 image:LevelUpTip1") << counter;
    for (int32_t counter : {1, 4, 6, 9999})
        EXPECT_STREQ(UILevelTip::BlinkImage(counter), "set:MainUI13 image:LevelUpTip2") << counter;

    UILevelTip::byShowAtOnce = 0;
    LevelUp(13);
    EXPECT_TRUE(gUILevelTip.IsTipPending());
    EXPECT_FALSE(gUILevelTip.IsVisible());
    std::vector<std::string> images;
    // Five updates cover a whole blink cycle, whatever the counter was at the start.
    for (int frame = 0; frame < 5; ++frame) {
        gUILevelTip.Update(0.02f);
        images.push_back(ButtonImage());
    }
    const int32_t last = gUILevelTip.GetFrameCounter();
    // Image i belongs to counter last - 4 + i, so the multiple of five sits at index 4 - last % 5.
    // With last = 7 the counters are 3 to 7 and index 2 is counter 5.
    EXPECT_EQ(images[size_t(4 - last % 5)], "MainUI13/LevelUpTip1") << "the fifth frame is lit";
    EXPECT_EQ(std::count(images.begin(), images.end(), "MainUI13/LevelUpTip2"), 4);

    uitest::FireEvent(ui::FindWindow("SM/LevelTip"), CEGUI::PushButton::EventClicked,
                      CEGUI::PushButton::EventNamespace);
    EXPECT_TRUE(gUILevelTip.IsVisible());
    EXPECT_FALSE(gUILevelTip.IsTipPending());
    EXPECT_EQ(PaneLines().size(), 3u);
    // After the click the button must rest on the first image, not on whichever one the blinking
    // had reached.
    EXPECT_EQ(ButtonImage(), "MainUI13/LevelUpTip1");
    gUILevelTip.Hide();

    // A level without a tip: the panel opens, the button goes on blinking.
    LevelUp(14);
    uitest::FireEvent(ui::FindWindow("SM/LevelTip"), CEGUI::PushButton::EventClicked,
                      CEGUI::PushButton::EventNamespace);
    EXPECT_TRUE(gUILevelTip.IsTipPending());
    gUILevelTip.Hide();

    // The tip of level 14 is still pending here, so the check below also shows that opening at
    // once ends an earlier wait.
    UILevelTip::byShowAtOnce = 1;
    LevelUp(15);
    EXPECT_TRUE(gUILevelTip.IsVisible());
    EXPECT_FALSE(gUILevelTip.IsTipPending());
    EXPECT_EQ(PaneLines(), std::vector<std::string>{"和朋友组队打野狼。"});
}

TEST_F(LevelTipRepute, RowsShowBarsStarsAndTheTotalOfTheCompletedOnes) {
    for (int32_t type = 111; type <= 118; ++type) {
        CEGUI::Window* row = gUIRepute.Row(type);
        ASSERT_NE(row, nullptr) << type;
        // Rows are 35 apart and start at 19: type 113 lies at 2 * 35 + 19 = 89.
        EXPECT_FLOAT_EQ(row->getYPosition().d_offset, float((type - 111) * 35 + 19)) << type;
        EXPECT_NE(Text(RowPart(type, 100)), "") << type;
    }
    EXPECT_EQ(Text(RowPart(113, 100)), "猎户声望");
    EXPECT_EQ(Text(RowPart(117, 103)), "X5");

    struct Case {
        int32_t type, value;
        const char* text;
        float width;
        bool complete;
    };
    const Case cases[] = {
        {111, 1000, "1000/1000", 1.0f, true}, // 1 star
        {112, 250, "250/500", 0.5f, false},
        {113, 2001, "2001/2000", 2001.0f / 2000.0f, false}, // above the maximum: not complete
        {117, 10000, "10000/10000", 1.0f, true},            // 5 stars
        {118, 0, "0/0", 0.0f, false},                       // no maximum: an empty bar, nothing to complete
        {118, 7, "7/0", 0.0f, false},
    };
    for (const Case& c : cases) {
        gUIRepute.SetRepute(c.type, c.value);
        EXPECT_EQ(Text(RowPart(c.type, 105)), c.text) << c.type;
        // The width is value over maximum and is not capped: 250 / 500 is 0.5, while 2001 / 2000
        // goes slightly beyond the full bar.
        EXPECT_FLOAT_EQ(RowPart(c.type, 104)->getWidth().d_scale, c.width) << c.type;
        EXPECT_EQ(ui::GetProperty(RowPart(c.type, 102), "Image"), c.complete ? "MainUI2/X2" : "MainUI2/X1") << c.type;
    }
    // One star from 111 and five from 117; the incomplete rows add nothing.
    EXPECT_EQ(Text(ui::FindWindow("Repute/CurStarNum")), "6");
    // 110 and 119 lie just outside the types 111 to 118 and must leave the total alone.
    gUIRepute.SetRepute(110, 5);
    gUIRepute.SetRepute(119, 5);
    EXPECT_EQ(Text(ui::FindWindow("Repute/CurStarNum")), "6");

    // The character window's button shows the own values.
    m_control->m_nArrMyValues[116] = 800;
    m_control->m_nArrMyValues[111] = 999;
    // The click replaces the values set above: 111 drops from 1000 to 999 and 117 loses its five
    // stars.
    uitest::FireEvent(ui::FindWindow("ReW/Repute"), CEGUI::PushButton::EventClicked, CEGUI::PushButton::EventNamespace);
    EXPECT_TRUE(gUIRepute.IsVisible());
    EXPECT_EQ(Text(RowPart(116, 105)), "800/800");
    EXPECT_EQ(Text(RowPart(111, 105)), "999/1000");
    EXPECT_EQ(Text(ui::FindWindow("Repute/CurStarNum")), "1"); // 116 only: the rest are the own zeros
}

TEST_F(LevelTipRepute, OnlyAGainWritesItsChatLine) {
    // Gives the table a known start of 100, so that its first row is no change.
    gUIRepute.SetRepute(114, 100);
    struct Case {
        int32_t type, value;
        bool line;
    };
    const Case cases[] = {{114, 100, false}, {114, 40, false}, {114, 130, true}, {110, 500, false}, {119, 9, false}};
    for (const Case& c : cases) {
        const size_t before = ChatCount();
        // The type travels as the message parameter and the new value, not the difference, as the
        // payload.
        Receive(0x120025, c.type, Bytes({c.value}));
        EXPECT_EQ(ChatCount(), before + (c.line ? 1 : 0)) << c.type << " " << c.value;
    }
    // The gain is 130 - 40 = 90, not 30: the loss to 40 wrote no line but was stored, and the next
    // gain is measured from it.
    EXPECT_NE(std::string(gUIQueryChat.Lines(32).back().c_str()).find("你的商会声望提高了90点。"), std::string::npos);
    EXPECT_EQ(m_control->m_nArrMyValues[114], 130);
}

} // namespace
