// The workshop menu, the gathering panel and the dialogs that keep the player in the scene, as the toolbar, the
// player data and the scene change use them.
#include "GameUiFixture.h"

#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/Workshop.h"
#include "world/SceneControl.h"
#include "panels/UICollection.h"
#include "panels/UIWorkshopMenu.h"

namespace {

using namespace gameuitest;

class Workshop : public GameUiTest {
protected:
    // The panels the buttons opened may show items of their own (the combining material): none may outlive the test.
    void TearDown() override {
        UIModuleManager::CloseAll();
        ItemManager::Clear();
        GameUiTest::TearDown();
    }
    static CEGUI::Window* MakeRootWindow(const char* name) {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", name);
        gpGUI->GetRootWindow()->addChild(window);
        return window;
    }
};

TEST_F(Workshop, ToolbarOpensTheMenuAndEachButtonClosesIt) {
    ASSERT_NE(Win("DLG/GF"), nullptr);
    Click("TBAR/GF");
    EXPECT_TRUE(gUIWorkshopMenu.IsVisible());
    for (const char* button : {"DLG/GF/zz", "DLG/GF/qh", "DLG/GF/rh", "DLG/GF/hc", "DLG/GF/fj"}) {
        gUIWorkshopMenu.Show();
        EXPECT_NE(UIWorkshopMenu::PanelOfButton(button), nullptr) << button;
        Click(button);
        EXPECT_FALSE(gUIWorkshopMenu.IsVisible()) << button;
    }
    // Closed again, the panels keep no items of their own but the combining material shown in its slot.
    for (const char* button : {"DLG/GF/zz", "DLG/GF/qh", "DLG/GF/rh", "DLG/GF/hc", "DLG/GF/fj"})
        if (UIModule* panel = FindModuleByRoot(UIWorkshopMenu::PanelOfButton(button))) panel->Hide();
    for (Item* item : ItemManager::Items()) EXPECT_EQ(item->GetId(), 40012);
    EXPECT_STREQ(UIWorkshopMenu::PanelOfButton("DLG/GF/qh"), "DLG/EQUIP_QH");
    EXPECT_EQ(UIWorkshopMenu::PanelOfButton("DLG/GF"), nullptr);
}

TEST_F(Workshop, GatheringPanelShowsLevelExperienceAndLimit) {
    gUICollection.SetLevel(2);
    gUICollection.SetExp(120);
    EXPECT_EQ(gUICollection.GetLevelLimit(), 30);
    EXPECT_EQ(gUICollection.GetMaxExp(), 800);
    gUICollection.Show();
    EXPECT_EQ(Utf8(Win("Collection/Txt1")->getText()), "2/5");
    EXPECT_EQ(Utf8(Win("Collection/Txt2")->getText()), "120/800");
    EXPECT_EQ(Utf8(Win("Collection/Txt3")->getText()), "30");
    // A level without a row keeps the limit and the maximum; texts change only on a redraw.
    gUICollection.SetLevel(9);
    EXPECT_EQ(gUICollection.GetLevelLimit(), 30);
    EXPECT_EQ(Utf8(Win("Collection/Txt1")->getText()), "2/5");
    gUICollection.RefreshTexts();
    EXPECT_EQ(Utf8(Win("Collection/Txt1")->getText()), "9/5");
    gUICollection.Hide();
}

TEST_F(Workshop, BlockingDialogsKeepThePlayerInTheScene) {
    EXPECT_TRUE(NoBlockingDialogOpen());
    for (const char* name : {"DLG/EQUIP_QH", "DLG/JoY", "QUEST/DLG"}) {
        CEGUI::Window* made = Win(name) ? nullptr : MakeRootWindow(name);
        CEGUI::Window* dialog = Win(name);
        ASSERT_NE(dialog, nullptr) << name;
        dialog->show();
        EXPECT_FALSE(NoBlockingDialogOpen()) << name;
        dialog->hide();
        EXPECT_TRUE(NoBlockingDialogOpen()) << name;
        if (made) CEGUI::WindowManager::getSingleton().destroyWindow(made);
    }
    // The making, combining and transfer panels do not hold the player.
    for (const char* name : {"EquipMake", "EquipHC", "QHRH"}) {
        CEGUI::Window* made = Win(name) ? nullptr : MakeRootWindow(name);
        Win(name)->show();
        EXPECT_TRUE(NoBlockingDialogOpen()) << name;
        Win(name)->hide();
        if (made) CEGUI::WindowManager::getSingleton().destroyWindow(made);
    }
}

} // namespace
