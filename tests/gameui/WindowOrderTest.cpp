// Which window stands over which: texts over scene objects behind every interface window whenever they are made, the
// HUD behind the open panels however it is raised, a panel opened beside the open ones instead of over them, the
// marquee clear of the head frame and the minimap, and the play screen's buttons only on the play screen.
#include "GameUiFixture.h"

#include "gameui/GameUIWnd.h"
#include "gameui/Marquee.h"

#include "panels/UIViewPlayer.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"
#include "ui/WidgetFactory.h"
#include "world/Player.h"

#include <functional>

namespace {

using namespace gameuitest;

class WindowOrder : public GameUiTest {
protected:
    void TearDown() override {
        UIModuleManager::CloseAll();
        GameUiTest::TearDown();
    }
    static CEGUI::Rectf Area(const char* name) { return Win(name)->getUnclippedOuterRect().get(); }
    static bool Overlap(const CEGUI::Rectf& a, const CEGUI::Rectf& b) {
        return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
    }
};

TEST_F(WindowOrder, SceneTextsStandBehindTheHudAndThePanelsWhenMadeAfterThem) {
    gUIViewPlayer.Show();
    ASSERT_TRUE(gUIViewPlayer.IsVisible());
    // Made after the panel opened: a name tag and a stall's sign over a player's head.
    CPlayer player("role.77");
    player.ResetNameTag("灵芝", "", true);
    player.SetPartWindow("小店", 1, false);
    CEGUI::Window* tag = player.GetHeadWindows().headWindow->window;
    CEGUI::Window* sign = player.GetPartWindowHandle(1);
    ASSERT_TRUE(tag && sign);
    for (CEGUI::Window* scene : {tag, sign}) {
        EXPECT_TRUE(scene->isBehind(*gUIViewPlayer.GetRoot())) << scene->getName();
        EXPECT_TRUE(scene->isBehind(*Win("SM/TITLE"))) << scene->getName();
        // Bringing the text forward, as a click on it would, keeps it in its layer.
        scene->moveToFront();
        EXPECT_TRUE(scene->isBehind(*gUIViewPlayer.GetRoot())) << scene->getName();
    }
    player.RemovePartWindow(1);
    player.RemoveHeadWindow();
}

TEST_F(WindowOrder, TheHudStaysBehindAnOpenPanelWhenClickedOrActivated) {
    gpGameUIWnd->ShowMainHud();
    gUIViewPlayer.Show();
    CEGUI::Window* panel = gUIViewPlayer.GetRoot();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // A left click on the own head frame, as the mouse gives it, then the frame's end; and the chat's edit box
    // activated by code, as Enter does.
    auto clickHeadFrame = [&context] {
        const CEGUI::Rectf head = Win("ICON")->getUnclippedOuterRect().get();
        context.injectMousePosition(head.left() + 4, head.top() + 4);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    };
    auto activateChat = [] { Win("CHT/EDT")->activate(); };
    const struct {
        const char* what;
        const char* raised;
        std::function<void()> raise;
    } cases[] = {{"click", "HUD/", clickHeadFrame}, {"activation", "CHT/", activateChat}};
    for (const auto& c : cases) {
        c.raise();
        ASSERT_TRUE(Win(c.raised)->isInFront(*panel)) << c.what << ": CEGUI raised the HUD";
        UIModuleManager::Update(0);
        EXPECT_TRUE(panel->isInFront(*Win(c.raised))) << c.what;
        EXPECT_TRUE(Win(c.raised)->isInFront(*GetSceneLayer())) << c.what;
    }
    gpGameUIWnd->HideMainHud();
}

TEST_F(WindowOrder, ThePlayScreensButtonsAndNoticesShowOnlyWithTheHud) {
    const char* const buttons[] = {"SM/RobotAssistant", "SM/pvpBtn"};
    gpGameUIWnd->ShowMainHud();
    for (const char* name : buttons)
        EXPECT_TRUE(Win(name)->isEffectiveVisible()) << name;
    gMarquee.AddText("每日集市");
    gMarquee.Rebuild();
    ASSERT_TRUE(Win("Marquee")->isEffectiveVisible());
    // Leaving the world (the login screens) takes them down with the HUD.
    CloseAllGameUI();
    for (const char* name : {"SM/RobotAssistant", "SM/pvpBtn", "Marquee"})
        EXPECT_FALSE(Win(name)->isEffectiveVisible()) << name;
}

TEST_F(WindowOrder, APanelOpensBesideTheOpenOnesWhereThereIsRoom) {
    UIModule* repute = nullptr;
    for (UIModule* module : UIModuleManager::Modules())
        if (module->GetName() == "Repute") repute = module;
    ASSERT_TRUE(repute && repute->GetRoot());
    // Two panels laid out on one place: the second moves beside the first, on the screen and covering nothing.
    repute->GetRoot()->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 300), CEGUI::UDim(0, 150)));
    gUIViewPlayer.GetRoot()->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 320), CEGUI::UDim(0, 170)));
    repute->Show();
    gUIViewPlayer.Show();
    const CEGUI::Rectf first = repute->GetRoot()->getUnclippedOuterRect().get();
    const CEGUI::Rectf second = gUIViewPlayer.GetRoot()->getUnclippedOuterRect().get();
    EXPECT_FALSE(Overlap(first, second));
    EXPECT_GE(second.left(), 0.0f);
    EXPECT_LE(second.right(), 1024.0f);
    EXPECT_GE(second.top(), 0.0f);
    EXPECT_LE(second.bottom(), 768.0f);
    EXPECT_TRUE(gUIViewPlayer.GetRoot()->isInFront(*repute->GetRoot())) << "the newest stands on top";
    // Alone it opens where it was put.
    UIModuleManager::CloseAll();
    gUIViewPlayer.GetRoot()->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 320), CEGUI::UDim(0, 170)));
    gUIViewPlayer.Show();
    EXPECT_FLOAT_EQ(gUIViewPlayer.GetRoot()->getUnclippedOuterRect().get().left(), 320.0f);
}

TEST_F(WindowOrder, TheTopRowCoversNeitherTheHeadFrameNorTheMinimapsTitle) {
    for (const char* name : {"SM/TITLE", "ICON"})
        EXPECT_FALSE(Overlap(Area("Marquee"), Area(name))) << name;
    // The minimap's first row: its fold button and its name.
    CEGUI::Rectf title = Area("SM/TITLE");
    title.bottom(title.top() + 44);
    EXPECT_FALSE(Overlap(Area("SM/RobotAssistant"), title));
}

} // namespace
