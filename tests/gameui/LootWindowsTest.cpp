// The loot windows as the game interface builds them: their names and places, a roll answered or left to its
// minute, assignment questions beyond the eight windows, and Escape after an answer.
#include "GameUiFixture.h"

#include "panels/UIInputWnd.h"
#include "panels/UIPickItem.h"

namespace {

using namespace gameuitest;

class LootWindows : public GameUiTest {
protected:
    // The loot windows hang on a global object, so an open one would reach into the next test.
    // HideAll closes them without sending an answer.
    void TearDown() override {
        gUIPickItem.HideAll();
        GameUiTest::TearDown();
    }
    // Returns just the pixel offsets and leaves out the part relative to the parent's size, since
    // the expected places are given in pixels.
    static CEGUI::Vector2f Place(const CEGUI::String& name) {
        const CEGUI::UVector2 position = Win(name.c_str())->getPosition();
        return {position.d_x.d_offset, position.d_y.d_offset};
    }
    // Packs the values as consecutive 4-byte integers in the machine's own byte order, the form in
    // which the tests send and expect payloads.
    static std::string Ints(std::initializer_list<int32_t> values) {
        std::string bytes;
        for (int32_t v : values)
            bytes.append(reinterpret_cast<const char*>(&v), 4);
        return bytes;
    }
    // Follows a fixed order: take a free window, show it, then fill it with the item and the loot
    // id. Returns null when no window is free.
    UIPickItem1* ShowRoll(int32_t itemId, int32_t lootId) {
        UIPickItem1* window = gUIPickItem.GetFreeSingleWindow();
        if (!window) return nullptr;
        window->Show();
        gUIPickItem.ShowSingle(window, itemId, lootId);
        return window;
    }
};

TEST_F(LootWindows, SixteenWindowsStandInTheirColumns) {
    ASSERT_EQ(gUIPickItem.RollWindows().size(), 8u);
    ASSERT_EQ(gUIPickItem.AssignWindows().size(), 8u);
    struct Case {
        const char* root;
        float x, y;
    };
    // Roll windows stand in two columns of four, each 66 pixels above the one before: 442 - 3 * 66
    // = 244. Assignment windows stand in pairs, with columns 153 pixels apart: number 15 is the
    // eighth, so it is the upper one of the fourth column, at 147 + 3 * 153 = 606.
    const Case cases[] = {{"pickitem1_0", 312, 442},  {"pickitem1_3", 312, 244}, {"pickitem1_4", 511, 442},
                          {"pickitem1_7", 511, 244},  {"pickitem2_8", 147, 278}, {"pickitem2_9", 147, 154},
                          {"pickitem2_10", 300, 278}, {"pickitem2_15", 606, 154}};
    for (const Case& c : cases) {
        ASSERT_NE(Win(c.root), nullptr) << c.root;
        EXPECT_EQ(Place(c.root), CEGUI::Vector2f(c.x, c.y)) << c.root;
        EXPECT_FALSE(Win(c.root)->isVisible()) << c.root;
    }
    // The number in the name runs on across both groups, so the first assignment window ends in 8
    // although its index is 0.
    EXPECT_EQ(gUIPickItem.RollWindows()[0]->GetName(), "pickitem1_0");
    EXPECT_EQ(gUIPickItem.AssignWindows()[0]->GetName(), "pickitem2_8");
    EXPECT_EQ(Utf8(Win("pickitem1/OK_0")->getText()), GetErrorTextUtf8(1000506));
    EXPECT_EQ(Utf8(Win("pickitem1/NO_5")->getText()), GetErrorTextUtf8(1000507));
}

TEST_F(LootWindows, ARollIsTakenOrLeftAndTheWindowGoesWithItsStackEntry) {
    struct Case {
        const char* button;
        int32_t answer;
    };
    const Case cases[] = {{"pickitem1/OK_0", 1}, {"pickitem1/NO_0", 0}};
    // Both rounds expect the first roll window, so the second one also shows that an answered
    // window is free again.
    for (const Case& c : cases) {
        client.sent.clear();
        // The next panel, under the loot window on the open-window stack.
        UIInputWnd::Open(1, "?", 1);
        UIPickItem1* window = ShowRoll(1001, 70);
        ASSERT_EQ(window, gUIPickItem.RollWindows()[0]);
        EXPECT_EQ(Utf8(Win("pickitem1/Name_0")->getText()), "青铜剑");
        EXPECT_FALSE(ui::GetProperty(Win("pickitem1/pic_0"), "Image").empty());
        Click(c.button);
        EXPECT_FALSE(window->IsVisible()) << c.button;
        ASSERT_EQ(client.sent.size(), 1u) << c.button;
        EXPECT_EQ(client.sent[0].id, 0x2001eu);
        // The loot id travels in the parameter and the choice in the payload, 1 for taking and 0
        // for leaving.
        EXPECT_EQ(client.sent[0].param, 70);
        EXPECT_EQ(client.sent[0].payload, Ints({c.answer}));
        EXPECT_TRUE(UIModuleManager::OnEscape());
        EXPECT_FALSE(gUIInputWnd.IsVisible()) << "Escape closes the panel, not a loot window gone already";
    }
}

TEST_F(LootWindows, ALeftRollDeclinesAfterAMinuteWithItsBarFilling) {
    UIPickItem1* window = ShowRoll(2001, 71);
    ASSERT_NE(window, nullptr);
    const float edge = Win("pickitem1/SlideEdge_0")->getPixelSize().d_width;
    // The full bar is 8 pixels narrower than its edge, so the widths expected below make sense
    // only for a wider edge.
    ASSERT_GT(edge, 8.0f);
    EXPECT_FLOAT_EQ(Win("pickitem1/Slide_0")->getPixelSize().d_width, 0.0f);
    struct Step {
        float seconds;
        float bar;
        bool visible;
    };
    // The seconds add up over the steps: 30 gives half the bar, 59.5 gives 59.5 / 60 of it, and 60
    // closes the window. The -1 is a filler, as a hidden window's bar is not compared.
    const Step steps[] = {{30.0f, (edge - 8) / 2, true}, {29.5f, (edge - 8) * 59.5f / 60, true}, {0.5f, -1, false}};
    for (const Step& s : steps) {
        window->Update(s.seconds);
        EXPECT_EQ(window->IsVisible(), s.visible) << s.seconds;
        // Pixel sizes are whole pixels.
        if (s.visible) {
            EXPECT_NEAR(Win("pickitem1/Slide_0")->getPixelSize().d_width, s.bar, 1.0f) << s.seconds;
        }
    }
    // Running out of time sends what the refusing button sends, a 0 for this loot id, and sends it
    // once.
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].param, 71);
    EXPECT_EQ(client.sent[0].payload, Ints({0}));
    window->Update(61.0f);
    EXPECT_EQ(client.sent.size(), 1u) << "a hidden window has no time limit";
}

TEST_F(LootWindows, TheNinthAssignmentQuestionIsDroppedWhileEightAreOpen) {
    // Six integers make the 24 bytes. The item and the number of entries stay the same, and the
    // loot id tells the nine questions apart. The temporary string lives until the dispatch has
    // returned, so its data stays valid for the handler.
    for (int32_t loot = 1; loot <= 9; ++loot)
        net.DispatchMsg(0x2001d, 0, Ints({1001, loot, 3, 7, 8, 9}).data(), 24);
    for (int32_t k = 0; k < 8; ++k) {
        EXPECT_TRUE(gUIPickItem.AssignWindows()[size_t(k)]->IsVisible()) << k;
        // Window k holds loot id k + 1, so the questions filled the windows in order and the ninth
        // took the place of none.
        EXPECT_EQ(gUIPickItem.AssignWindows()[size_t(k)]->m_nLootId, k + 1);
    }
    EXPECT_EQ(gUIPickItem.GetFreeListWindow(), nullptr);
    // Hidden by other means (the team changed), a window sends nothing and is free again.
    gUIPickItem.HideAll();
    // Once all are hidden the search starts again at the first window.
    EXPECT_EQ(gUIPickItem.GetFreeListWindow(), gUIPickItem.AssignWindows()[0]);
    EXPECT_TRUE(client.sent.empty());
}

} // namespace
