// The bottom bar as the keys and the player data drive it: pages and the slot a key uses, the extra row's fold, the
// experience percentage and numbers, and the shortcut slots it registers.
#include "GameUiFixture.h"

#include "gameui/ShortcutBar.h"
#include "items/ItemSlotManager.h"
#include "shell/SystemMenu.h"

namespace {

using namespace gameuitest;

// Drives the bottom bar through button clicks, injected mouse events and direct calls, then reads
// the outcome back from window texts, visibility and geometry. The page and the experience values
// carry over from one call to the next, so the order of steps within a test matters.
class ShortcutBar : public GameUiTest {
protected:
    static void Hover(const char* name, bool enter) {
        CEGUI::MouseEventArgs args(Win(name));
        // Fires the event straight at the window, so the hover handlers run without a real cursor
        // position.
        Win(name)->fireEvent(enter ? CEGUI::Window::EventMouseEntersArea : CEGUI::Window::EventMouseLeavesArea, args);
    }
    static std::string Text(const char* name) { return Utf8(Win(name)->getText()); }
};

TEST_F(ShortcutBar, PagesWrapAndChooseTheSlotOfAKey) {
    SetShortcutBarPage(1);
    Click("SLOTS/PD");
    EXPECT_EQ(GetShortcutBarPage(), 2);
    EXPECT_TRUE(Win("TBAR/SLOTS/2")->isVisible());
    EXPECT_FALSE(Win("TBAR/SLOTS/1")->isVisible());
    EXPECT_EQ(Text("TBAR/PAGE"), "2");
    // Each page adds 8 to the key's slot: key 3 on page 2 gives 3 + 8 = 11, and on page 1 it stays
    // 3.
    EXPECT_EQ(GetShortcutSlotIndex(3), 11);
    EXPECT_EQ(HotkeySlotIndex(3, GetShortcutBarPage()), 11) << "the hot keys use the page shown";
    Click("SLOTS/PU");
    EXPECT_EQ(GetShortcutBarPage(), 1);
    EXPECT_EQ(GetShortcutSlotIndex(3), 3);
    // Out-of-range pages wrap: 7 lands on page 1, and 0 on page 2.
    SetShortcutBarPage(7);
    EXPECT_EQ(GetShortcutBarPage(), 1);
    SetShortcutBarPage(0);
    EXPECT_EQ(GetShortcutBarPage(), 2);
    SetShortcutBarPage(1);
    // The bar's slots are the item slots the shortcut keys look up.
    ItemSlot* slot = gItemSlotManager.GetSlot(FST_SHORTCUT, 11);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetWindow(), Win("SKL/BAR/11"));
    EXPECT_NE(gItemSlotManager.GetSlot(FST_SHORTCUT, 24), nullptr);
    EXPECT_TRUE(Win("TBAR/SLOTS/K3")->isMousePassThroughEnabled());
}

TEST_F(ShortcutBar, ExperienceShowsItsShareAndItsNumbersWhileHovered) {
    const struct {
        int32_t current, maximum;
        const char* text;
        float share;
    } cases[] = {{1234, 5000, "24.68%", 0.2468f}, {5000, 5000, "100.00%", 1.0f}, {7, 0, "0.00%", 0.0f}};
    // 1234 of 5000 is a share of 0.2468, shown as 24.68%. A maximum of 0 must give 0.00% instead
    // of dividing by zero.
    for (const auto& c : cases) {
        UpdateExpBar(c.current, c.maximum);
        EXPECT_EQ(Text("EXP/TEXT"), c.text);
        EXPECT_EQ(Text("EXP/BOUND"), c.text);
        EXPECT_NEAR(Win("EXP")->getWidth().d_scale, c.share, 1e-5f);
    }
    // The loop ended on 7 of 0, so real values are set again before hovering.
    UpdateExpBar(1234, 5000);
    Hover("EXP/TEXT", true);
    EXPECT_EQ(Text("EXP/TEXT"), "1234/5000");
    Hover("EXP/TEXT", false);
    EXPECT_EQ(Text("EXP/BOUND"), "24.68%");
    // An unchanged percentage leaves the texts alone.
    Win("EXP/BOUND")->setText("kept");
    // Same values as before the hover: had the texts been rewritten, "kept" would be lost.
    UpdateExpBar(1234, 5000);
    EXPECT_EQ(Text("EXP/BOUND"), "kept");
}

TEST_F(ShortcutBar, TheExtraRowFoldsAndThePetPaneFollows) {
    // The pane must exist before the click, because folding moves it.
    CEGUI::Window* pane = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "PSK/PANE");
    gpGUI->GetRootWindow()->addChild(pane);
    Click("CHT/HIDE1");
    EXPECT_FALSE(Win("TBAR/SLOTS/3")->isVisible());
    // Folding lowers the pane by 38 pixels, from -75 to -37.
    EXPECT_FLOAT_EQ(pane->getYPosition().d_offset, -37.0f);
    EXPECT_EQ(Utf8(ui::GetProperty(Win("CHT/HIDE1"), "NormalImage")), "GameUI2/ScrollDownNormal");
    Click("CHT/HIDE1");
    EXPECT_TRUE(Win("TBAR/SLOTS/3")->isVisible());
    EXPECT_FLOAT_EQ(pane->getYPosition().d_offset, -75.0f);
    EXPECT_EQ(Utf8(ui::GetProperty(Win("CHT/HIDE1"), "PushedImage")), "GameUI2/ScrollUpNormal");
    CEGUI::WindowManager::getSingleton().destroyWindow(pane);
}

TEST_F(ShortcutBar, TheItemMallButtonAsksTheServer) {
    Click("TBAR/RIGHT/market");
    // Asserting first guarantees that back() has a frame to read.
    ASSERT_EQ(CountSent(0x1B0005), 1u);
    EXPECT_EQ(client.sent.back().param, 0);
}

} // namespace
