/*
 * Tests three module base classes, for tabbed panels, lists with a popup and fading panels,
 * through small subclasses that record the callbacks they get. A test builds the windows first and
 * then creates the module of the same name, because creation looks its windows up by name. After
 * that it drives the module through its own methods or through events fired at the windows, and
 * reads the outcome from window state and the recorded calls.
 */
#include "GuiTest.h"

#include "ui/ModuleBases.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>

using namespace uitest;

namespace {

class ModuleBasesTest : public GuiTest {
protected:
    // The name has to be the one the module under test is given. The area is fixed, from 100 to
    // 500 across and 100 to 400 down, so tests can pick points inside or outside it.
    CEGUI::Window* Panel(const char* name) {
        CEGUI::Window* window = MakeWindow("GameUI2/FrameWindow", name);
        window->setArea(
            CEGUI::URect(CEGUI::UDim(0, 100), CEGUI::UDim(0, 100), CEGUI::UDim(0, 500), CEGUI::UDim(0, 400)));
        return window;
    }
};

// ---- tabs

class TabPanel : public UITabMod {
public:
    using UITabMod::UITabMod;
    // Stores the tab's value, not its page, so the tests use values that differ from the page
    // numbers.
    void OnTabSelected(const TabRecord& tab) override { selected.push_back(tab.value); }
    void OnTabRemoved(const TabRecord& tab) override { removed.push_back(tab.value); }
    std::vector<int32_t> selected, removed;
};

class TabTest : public ModuleBasesTest {
protected:
    // The pages must exist before a test calls Create, which collects them.
    void SetUp() override {
        ModuleBasesTest::SetUp();
        CEGUI::Window* root = Panel("BaG/Tabs");
        MakeWindow("DefaultWindow", "BaG/Tabs/Tab0", root);
        MakeWindow("DefaultWindow", "BaG/Tabs/Tab1", root);
        // No "/Tab2": the pages end at the first gap.
        MakeWindow("DefaultWindow", "BaG/Tabs/Tab3", root);
    }
};

TEST_F(TabTest, PagesAreCollectedUpToTheFirstGap) {
    TabPanel panel("BaG/Tabs");
    ASSERT_TRUE(panel.Create());
    ASSERT_EQ(panel.GetPages().size(), 2u);
    EXPECT_FALSE(panel.GetPages()[0]->isVisible());
    EXPECT_FALSE(panel.GetPages()[1]->isVisible());
    // A page index without a page falls back to page 0.
    EXPECT_EQ(panel.GetPage(7), panel.GetPages()[0]);
    // Only negative indexes are changed here. An index past the last page, such as 4 with two
    // pages, stays as it is, and GetPage does the falling back.
    EXPECT_EQ(panel.NormalizeTabIndex(-1), 0);
    EXPECT_EQ(panel.NormalizeTabIndex(4), 4);
}

TEST_F(TabTest, TabRowAppearsFromTheSecondTab) {
    TabPanel panel("BaG/Tabs");
    panel.Create();
    EXPECT_FALSE(panel.Show()) << "no tab, not shown";
    EXPECT_FALSE(panel.IsVisible());

    // The arguments are the caption, the value passed to the callbacks, and the index of the page
    // to show.
    panel.AddTabPage("Bag one", 10, 0);
    ASSERT_EQ(panel.GetTabs().size(), 1u);
    CEGUI::Window* first = panel.GetTabs()[0].button;
    EXPECT_EQ(first->getParent(), panel.GetRoot());
    EXPECT_EQ(first->getType(), CEGUI::String("GameUI2/CheckboxBtn"));
    EXPECT_FALSE(first->isVisible()) << "a single tab shows no tab row";
    // The first tab becomes the current one as it is added, before any Show or click.
    EXPECT_EQ(panel.GetCurrentTab().button, first);

    panel.AddTabPage("Bag two", 20, 1);
    CEGUI::Window* second = panel.GetTabs()[1].button;
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(first->getPosition(), CEGUI::UVector2(CEGUI::UDim(0, 100), CEGUI::UDim(0, 7)));
    // Each button starts 63 further right than the last: 100 plus the width of 58 plus a gap of 5
    // gives 163.
    EXPECT_EQ(second->getPosition(), CEGUI::UVector2(CEGUI::UDim(0, 163), CEGUI::UDim(0, 7)));
    EXPECT_EQ(second->getSize(), CEGUI::USize(CEGUI::UDim(0, 58), CEGUI::UDim(0, 26)));
    EXPECT_TRUE(second->isAlwaysOnTop());
    // Being unclipped, a button is still drawn where the row runs past the edge of the panel.
    EXPECT_FALSE(second->isClippedByParent());

    // The user string names the module by handle, not by address.
    char expected[32];
    // The string holds the handle, a blank and a number, which is 1 for this tab. GetTabOfButton
    // uses it to get from a button back to its record.
    snprintf(expected, sizeof expected, "%d 1", panel.GetHandle());
    EXPECT_EQ(second->getUserString(strBTNMod), CEGUI::String(expected));
    EXPECT_EQ(UITabMod::GetTabOfButton(second), &panel.GetTabs()[1]);

    // A caption the panel has a tab of, or a negative page, adds nothing; another panel's tab of the same caption is
    // its own.
    panel.AddTabPage("Bag two", 30, 0);
    panel.AddTabPage("Bag three", 30, -1);
    EXPECT_EQ(panel.GetTabs().size(), 2u);
    Panel("BaG/Other");
    TabPanel other("BaG/Other");
    ASSERT_TRUE(other.Create());
    other.AddTabPage("Bag two", 20, 0);
    ASSERT_EQ(other.GetTabs().size(), 1u);
    EXPECT_NE(other.GetTabs()[0].button, second);
}

TEST_F(TabTest, SelectingShowsOnePageAtATime) {
    TabPanel panel("BaG/Tabs");
    panel.Create();
    panel.AddTabPage("Page A", 1, 0);
    panel.AddTabPage("Page B", 2, 1);
    panel.AddTabPage("Page Far", 5, 5);
    EXPECT_TRUE(panel.Show());
    EXPECT_TRUE(panel.IsVisible());
    CEGUI::Window* page0 = panel.GetPages()[0];
    CEGUI::Window* page1 = panel.GetPages()[1];
    EXPECT_TRUE(page0->isVisible());
    auto* buttonA = static_cast<CEGUI::ToggleButton*>(panel.GetTabs()[0].button);
    auto* buttonB = static_cast<CEGUI::ToggleButton*>(panel.GetTabs()[1].button);
    EXPECT_TRUE(buttonA->isSelected());

    // A click on the second button selects it through its handler.
    buttonB->setSelected(true);
    EXPECT_TRUE(page1->isVisible());
    EXPECT_FALSE(page0->isVisible());
    // The buttons are separate toggles, so the panel itself has to clear the old one when another
    // is selected.
    EXPECT_FALSE(buttonA->isSelected());
    EXPECT_EQ(panel.GetCurrentTab().button, buttonB);
    EXPECT_EQ(panel.selected.back(), 2);

    // A page index beyond the pages shows page 0.
    const TabRecord far = panel.GetTabs()[2];
    // This tab asks for page 5 while only pages 0 and 1 were collected, so the fallback of GetPage
    // applies.
    EXPECT_TRUE(panel.SelectTab(far));
    EXPECT_TRUE(page0->isVisible());
    EXPECT_FALSE(page1->isVisible());
}

TEST_F(TabTest, ResetRemovesEveryTabAndHides) {
    TabPanel panel("BaG/Tabs");
    panel.Create();
    panel.AddTabPage("Reset A", 1, 0);
    panel.AddTabPage("Reset B", 2, 1);
    panel.Show();
    // The call names no panel; the manager reaches each registered module itself.
    UIModuleManager::Reset();
    EXPECT_TRUE(panel.GetTabs().empty());
    // The removals are reported in the order the tabs were added.
    EXPECT_EQ(panel.removed, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(ui::IsWindowPresent("Reset A"));
    EXPECT_FALSE(panel.IsVisible());
    // Page -1 together with a null button stands for "no current tab".
    EXPECT_EQ(panel.GetCurrentTab().page, -1);
    EXPECT_EQ(panel.GetCurrentTab().button, nullptr);

    // The row starts again at x 100.
    panel.AddTabPage("Again", 1, 0);
    EXPECT_EQ(panel.GetTabs()[0].button->getXPosition(), CEGUI::UDim(0, 100));
}

// Three cases are told apart: a button with no such string at all is fatal, while an empty string
// or a handle no module has just gives null.
TEST_F(TabTest, ButtonWithoutItsUserStringIsFatal) {
    CEGUI::Window* stray = MakeWindow("GameUI2/CheckboxBtn", "BaG/Stray");
    EXPECT_THROW(UITabMod::GetTabOfButton(stray), FatalReport);
    stray->setUserString(strBTNMod, "");
    // The fatal report above stays recorded in the shared reporter, so it is cleared before the
    // cases that must not be fatal.
    pErrorReporter->ResetForTest();
    EXPECT_EQ(UITabMod::GetTabOfButton(stray), nullptr);
    stray->setUserString(strBTNMod, "99999 0");
    EXPECT_EQ(UITabMod::GetTabOfButton(stray), nullptr) << "an unknown module";
}

// ---- lists

class ListPanel : public UIListModule {
public:
    using UIListModule::UIListModule;
    bool OnCreate() override { return SetupList(); }
    CEGUI::MultiColumnList* GetList() override {
        // The list is looked up by name on each call, so its window must exist before Create runs
        // SetupList.
        return static_cast<CEGUI::MultiColumnList*>(ui::FindWindow(GetName() + "/List"));
    }
    void FillColumns() override {
        GetList()->addColumn("Name", 0, CEGUI::UDim(0.5f, 0));
        GetList()->addColumn("Level", 1, CEGUI::UDim(0.5f, 0));
    }
    // Only counts the call, so the test needs no real popup window.
    void HidePopup() override { ++popupHidden; }
    void ShowPopup(const CEGUI::UVector2& position) override {
        ++popupShown;
        popupAt = position;
    }
    int popupHidden = 0, popupShown = 0;
    CEGUI::UVector2 popupAt;
};

TEST_F(ModuleBasesTest, ListPopupFollowsTheSelectedRow) {
    CEGUI::Window* root = Panel("SLT/Search");
    auto* list = static_cast<CEGUI::MultiColumnList*>(MakeWindow("GameUI2/MultiColumnList", "SLT/Search/List", root));
    ListPanel panel("SLT/Search");
    ASSERT_TRUE(panel.Create());
    // Creation takes sizing, sorting and moving of the columns away from the user.
    EXPECT_FALSE(list->isUserColumnSizingEnabled());
    EXPECT_FALSE(list->isUserSortControlEnabled());
    EXPECT_EQ(list->getColumnCount(), 2u);
    EXPECT_FALSE(list->getHeaderSegmentForColumn(1).isDragMovingEnabled());

    int data = 5;
    // The item carries &data as its user data, which GetSelectedData returns further down.
    auto* item = new ui::HookedListItem("row", 0, &data);
    list->addRow(item, 0);

    // The arguments are built by hand, so button and position are known without moving the real
    // cursor.
    CEGUI::MouseEventArgs click(list);
    click.button = CEGUI::RightButton;
    click.position = CEGUI::Vector2f(150, 160);
    list->fireEvent(CEGUI::Window::EventMouseClick, click, CEGUI::Window::EventNamespace);
    EXPECT_EQ(panel.popupHidden, 1);
    EXPECT_EQ(panel.popupShown, 0) << "no selected row: only the popup goes";

    list->setItemSelectState(item, true);
    list->fireEvent(CEGUI::Window::EventMouseClick, click, CEGUI::Window::EventNamespace);
    EXPECT_EQ(panel.popupShown, 1);
    EXPECT_EQ(panel.popupAt, CEGUI::UVector2(CEGUI::UDim(0, 150), CEGUI::UDim(0, 160)));
    // The click position is also stored in the selected item.
    EXPECT_EQ(item->m_nClickX, 150);
    EXPECT_EQ(item->m_nClickY, 160);

    click.button = CEGUI::LeftButton;
    list->fireEvent(CEGUI::Window::EventMouseClick, click, CEGUI::Window::EventNamespace);
    EXPECT_EQ(panel.popupShown, 1) << "left clicks only hide it";
    // All three clicks hid the popup: the right click without a row, the right click with one, and
    // the left click.
    EXPECT_EQ(panel.popupHidden, 3);

    // The row is still selected, so it is the missing mouse-enter event that makes the result
    // null.
    EXPECT_EQ(panel.GetSelectedData(), nullptr) << "the mouse is not in the list";
    FireEvent(list, CEGUI::Window::EventMouseEntersSurface, CEGUI::Window::EventNamespace);
    EXPECT_EQ(panel.GetSelectedData(), &data);
    CEGUI::MouseEventArgs leave(list);
    // The point lies outside the panel's area, so the mouse has really left.
    leave.position = CEGUI::Vector2f(900, 700);
    list->fireEvent(CEGUI::Window::EventMouseLeavesSurface, leave, CEGUI::Window::EventNamespace);
    EXPECT_FALSE(panel.IsMouseInList());

    // Sets the flag again, so that the check after Hide shows Hide clearing it.
    FireEvent(list, CEGUI::Window::EventMouseEntersSurface, CEGUI::Window::EventNamespace);
    panel.Show();
    EXPECT_TRUE(panel.GetRoot()->isAlwaysOnTop());
    panel.Hide();
    EXPECT_FALSE(panel.IsMouseInList());
}

// ---- fading

class FadePanel : public UIFadeModule {
public:
    using UIFadeModule::UIFadeModule;
    void OnFadedIn() override { ++fadedIn; }
    void OnFadedOut() override { ++fadedOut; }
    int fadedIn = 0, fadedOut = 0;
};

TEST_F(ModuleBasesTest, FadeSteps) {
    Panel("TEX/Fade");
    FadePanel panel("TEX/Fade");
    panel.Create();
    CEGUI::Window* root = panel.GetRoot();
    EXPECT_FALSE(panel.Show()) << "never on the stack";
    EXPECT_TRUE(UIModuleManager::Stack().empty());

    root->setAlpha(0.5f);
    panel.Update(0.1f);
    EXPECT_FLOAT_EQ(root->getAlpha(), 0.5f) << "fading runs only in mode 2";
    panel.StepFade(true, 0.1f);
    // Alpha changes by 2 per second: 0.1 s adds 0.2 to 0.5.
    EXPECT_FLOAT_EQ(root->getAlpha(), 0.7f);
    panel.StepFade(false, 0.1f);
    EXPECT_FLOAT_EQ(root->getAlpha(), 0.5f);
    // 0.3 s would take off 0.6 and give -0.1; alpha stops at 0, and reaching it triggers
    // OnFadedOut.
    panel.StepFade(false, 0.3f);
    EXPECT_FLOAT_EQ(root->getAlpha(), 0.0f);
    EXPECT_EQ(panel.fadedOut, 1);
    panel.StepFade(false, 0.3f);
    EXPECT_EQ(panel.fadedOut, 1) << "already out";

    // Unlocked, the direction follows the mouse.
    panel.Unfreeze();
    EXPECT_EQ(panel.GetFadeMode(), 2);
    panel.OnRootMouseLeaves(CEGUI::WindowEventArgs(root));
    EXPECT_FALSE(panel.IsFadingIn());
    panel.OnRootMouseEnters(CEGUI::WindowEventArgs(root));
    EXPECT_TRUE(panel.IsFadingIn());

    // Locked, one fade runs to its end and then stops until Unfreeze.
    panel.HoldVisible();
    panel.OnRootMouseLeaves(CEGUI::WindowEventArgs(root));
    EXPECT_TRUE(panel.IsFadingIn()) << "locked: the mouse does not turn it";
    // Alpha starts at 0 and gains 0.2 per update, so the fade ends by the fifth. The remaining
    // updates must neither call OnFadedIn again nor restart the fade.
    for (int i = 0; i < 10; ++i)
        panel.Update(0.1f);
    EXPECT_FLOAT_EQ(root->getAlpha(), 1.0f);
    EXPECT_EQ(panel.fadedIn, 1);
    EXPECT_EQ(panel.GetFadeMode(), 0);
    // Moves alpha off its end value, so that an update which still faded would show.
    root->setAlpha(0.4f);
    panel.Update(0.1f);
    EXPECT_FLOAT_EQ(root->getAlpha(), 0.4f);
    panel.Unfreeze();
    panel.Update(0.1f);
    // Unfreeze brings back mode 2 with the direction still set to in: 0.4 plus 0.2 gives 0.6.
    EXPECT_FLOAT_EQ(root->getAlpha(), 0.6f);

    // Freeze does three things at once: it disables the root, turns the direction to out and locks
    // it against the mouse.
    panel.Freeze();
    EXPECT_TRUE(root->isDisabled());
    EXPECT_FALSE(panel.IsFadingIn());
    EXPECT_TRUE(panel.IsLocked());
}

} // namespace
