// The chat history panel as the chat feeds it: the per-channel cap, the time stamp of system lines, the channel
// buttons, lines for a hidden panel or another channel, and the reset.
#include "GameUiFixture.h"

#include "gameui/SystemChat.h"
#include "panels/UIQueryChat.h"

#include <CEGUI/widgets/Listbox.h>

#include <string>

namespace {

using namespace gameuitest;

// Drives the global gUIQueryChat panel through AddLine, Show, Hide, Redraw, Reset and button
// clicks, and compares the two places a line can reach: the history, read with Lines(bit), and the
// list's rows, read with Row and RowColour. Each channel is named by one bit. The list stays empty
// until a button click picks a channel, so tests that expect rows show the panel and click first.
// The panel outlives a test, so it is hidden and reset both before and after each one.
class QueryChat : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        gUIQueryChat.Hide();
        gUIQueryChat.Reset();
    }
    void TearDown() override {
        gUIQueryChat.Hide();
        gUIQueryChat.Reset();
        GameUiTest::TearDown();
    }
    static CEGUI::Listbox* List() { return dynamic_cast<CEGUI::Listbox*>(Win("QueryChat/List")); }
    // The cast is unchecked, so it holds only while the panel fills its list with rich text items.
    // The index must be below the item count, which callers assert first.
    static std::string Row(size_t index) {
        return Utf8(static_cast<CEGUIListboxRichTextItem*>(List()->getListboxItemFromIndex(index))->GetRichText());
    }
    // Reads one corner of the colour rectangle, which is enough for a row in a single colour. The
    // value is ARGB, so an opaque colour starts with 0xFF.
    static uint32_t RowColour(size_t index) {
        return static_cast<CEGUI::ListboxTextItem*>(List()->getListboxItemFromIndex(index))
            ->getTextColours()
            .d_top_left.getARGB();
    }
};

TEST_F(QueryChat, TimeStampHasNoLeadingZeros) {
    const struct {
        int h, m, s;
        const char* text;
    } cases[] = {{9, 5, 3, "[9:5:3]"}, {0, 0, 0, "[0:0:0]"}, {23, 59, 59, "[23:59:59]"}, {10, 0, 7, "[10:0:7]"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(UIQueryChat::TimeStamp(c.h, c.m, c.s)), c.text);
    // System lines carry it directly in front of their text.
    gUIQueryChat.AddLine(32, "note");
    const std::string stored = Utf8(gUIQueryChat.Lines(32).back());
    ASSERT_EQ(stored.front(), '[');
    // The test cannot know the time in the stamp, so it cuts after the first ']' and compares the
    // rest.
    EXPECT_EQ(stored.substr(stored.find(']') + 1), "note");
    EXPECT_EQ(stored.find("[0"), std::string::npos) << stored;
    gUIQueryChat.AddLine(16, "team");
    EXPECT_EQ(Utf8(gUIQueryChat.Lines(16).back()), "team") << "other channels are not stamped";
}

TEST_F(QueryChat, TheHundredAndSecondLineDropsTheFirstInHistoryAndList) {
    gUIQueryChat.Show();
    Click("QueryChat/SquadBtn");
    for (int i = 1; i <= 102; ++i)
        gUIQueryChat.AddLine(16, ("line " + std::to_string(i)).c_str());
    ASSERT_EQ(gUIQueryChat.Lines(16).size(), 101u);
    EXPECT_EQ(Utf8(gUIQueryChat.Lines(16).front()), "line 2");
    ASSERT_EQ(List()->getItemCount(), 101u);
    EXPECT_EQ(Row(0), "line 2");
    EXPECT_EQ(Row(100), "line 102");
    // Redrawn, the rows are the same lines, each with the id of its place.
    gUIQueryChat.Redraw();
    ASSERT_EQ(List()->getItemCount(), 101u);
    EXPECT_EQ(Row(0), "line 2");
    EXPECT_EQ(List()->getListboxItemFromIndex(7)->getID(), 7u);
}

TEST_F(QueryChat, EachButtonShowsItsChannelInItsColour) {
    const struct {
        const char* button;
        int32_t bit;
        uint32_t colour;
    } cases[] = {
        {"QueryChat/CurentBtn", 1, 0xFFFFFFFF}, {"QueryChat/WorldBtn", 2, 0xFFFFF7C9},
        {"QueryChat/PersonBtn", 4, 0xFFFF69FF}, {"QueryChat/UnionBtn", 8, 0xFF37FA3E},
        {"QueryChat/SquadBtn", 16, 0xFF00DEFF}, {"QueryChat/SystemBtn", 32, 0xFFFF9018},
        {"QueryChat/LabaBtn", 256, 0xFFFFEA00}, {"QueryChat/InfoBtn", 512, 0xFFFFFFFF},
    };
    // Added while the panel is hidden with no channel chosen, so every row seen below is drawn
    // from the history.
    for (const auto& c : cases)
        gUIQueryChat.AddLine(c.bit, ("on " + std::to_string(c.bit)).c_str());
    gUIQueryChat.Show();
    EXPECT_EQ(List()->getItemCount(), 0u) << "no channel is shown before a button is pressed";
    for (const auto& c : cases) {
        Click(c.button);
        EXPECT_EQ(gUIQueryChat.CurrentChannel(), c.bit);
        ASSERT_EQ(List()->getItemCount(), 1u) << c.button;
        // A substring search, because the system row has its time stamp before "on 32".
        EXPECT_NE(Row(0).find("on " + std::to_string(c.bit)), std::string::npos) << c.button;
        EXPECT_EQ(RowColour(0), c.colour) << c.button;
        // Only the shown channel's button is disabled: after the click for bit 2, the button of
        // bit 1 must be enabled again.
        for (const auto& other : cases)
            EXPECT_EQ(!gUIQueryChat.GetChannelButton(other.bit)->isDisabled(), other.bit != c.bit) << c.button;
    }
}

TEST_F(QueryChat, LinesForAHiddenPanelOrAnotherChannelOnlyReachTheHistory) {
    gUIQueryChat.Show();
    Click("QueryChat/WorldBtn");
    gUIQueryChat.Hide();
    gUIQueryChat.AddLine(2, "while hidden");
    // No second click is needed, as the chosen channel survives hiding.
    gUIQueryChat.Show();
    EXPECT_EQ(List()->getItemCount(), 1u) << "showing redraws from the history";
    gUIQueryChat.AddLine(8, "guild line");
    EXPECT_EQ(List()->getItemCount(), 1u);
    EXPECT_EQ(gUIQueryChat.Lines(8).size(), 1u);
    gUIQueryChat.AddLine(2, "world line");
    EXPECT_EQ(List()->getItemCount(), 2u);
}

TEST_F(QueryChat, TheChatBoxButtonTogglesThePanelAndTheResetEnablesEveryButton) {
    Click("CHT/See");
    EXPECT_TRUE(gUIQueryChat.IsVisible());
    Click("QueryChat/UnionBtn");
    EXPECT_TRUE(gUIQueryChat.GetChannelButton(8)->isDisabled());
    gUIQueryChat.AddLine(8, "kept");
    Click("CHT/See");
    EXPECT_FALSE(gUIQueryChat.IsVisible());
    // Channel 8 is still chosen, its button disabled and its history filled, so the reset has all
    // three to undo.
    gUIQueryChat.Reset();
    EXPECT_EQ(gUIQueryChat.CurrentChannel(), 0);
    for (int32_t bit : {1, 2, 4, 8, 16, 32, 256, 512}) {
        ASSERT_NE(gUIQueryChat.GetChannelButton(bit), nullptr) << bit;
        EXPECT_FALSE(gUIQueryChat.GetChannelButton(bit)->isDisabled()) << bit;
    }
    // Walks every power of two up to 512, including 64 and 128, which the button list above leaves
    // out.
    for (int32_t bit = 1; bit <= 512; bit <<= 1)
        EXPECT_TRUE(gUIQueryChat.Lines(bit).empty()) << bit;
}

} // namespace
