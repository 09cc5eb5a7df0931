// The system menu as the game builds it: the game's interface files over CEGUI's null renderer, the menu's layout
// among them. Escape goes through the key map: the open-window stack closes its top window first; with nothing to
// close, the system menu toggles.
#include "gameui/GameUIWnd.h"
#include "panels/UIConfig.h"
#include "panels/UIExitGame.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "shell/KeyMap.h"
#include "shell/SystemMenu.h"
#include "shell/TickHost.h"
#include "shell/states/GameStates.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"

#include "../../NullInterface.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One flag answers all three connection queries, so a test switches the whole network on or off
// through m_bExists. SendMsg keeps the message ids in order and ignores its second argument.
class RecordingNet : public ControlNet {
public:
    bool Exists() override { return m_bExists; }
    bool HasClient() override { return m_bExists; }
    bool IsOpen() override { return m_bExists; }
    int Init() override { return 0; }
    void Release() override {}
    int Connect(uint32_t, int, uint32_t) override { return 0; }
    int Poll() override { return 0; }
    int SendMsg(uint32_t id, uint32_t) override {
        m_sent.push_back(id);
        return 0;
    }
    void Destroy() override {}

    bool m_bExists = true;
    std::vector<uint32_t> m_sent;
};

// The interface and its windows are built once and shared by the tests of the suite, so each test
// has to find the menu closed. TearDown takes care of that, and ToggleSystemMenu depends on it: on
// an open menu it would close instead of open.
class SystemMenu : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(BootNullInterface(SH_MEDIA_ROOT));
        // The result is not stored here: the tests reach the object, and TearDownTestSuite deletes
        // it, through gpGameUIWnd.
        new CGameUIWnd();
        InitGameUI();
    }
    static void TearDownTestSuite() {
        // The reverse of the set-up order: the window object goes while the interface still
        // exists.
        delete gpGameUIWnd;
        ShutNullInterface();
    }
    void SetUp() override {
        pErrorReporter->ResetForTest();
        SetControlNet(&m_net);
        ASSERT_NE(Menu(), nullptr) << "SYSTEM/TOP is missing from the interface files";
    }
    void TearDown() override {
        CloseAllGameUI();
        // m_net dies with the fixture object of this test, so the global pointer to it must be
        // cleared first.
        SetControlNet(nullptr);
        gUIExitGame.Hide();
        // The exit dialog is a global. A mode left from one test would let the next one's GetMode
        // check pass without its click doing anything.
        gUIExitGame.SetMode(UIExitGame::MODE_NONE);
    }

    static CEGUI::Window* Menu() { return ui::FindWindow("SYSTEM/TOP"); }
    // A press and release of Escape as the window procedure hands them to the key map.
    // The system menu is the world's: the player stands in it.
    static void PressEscape() {
        struct InTheWorld : KeyMapPlayer {
            bool Exists() override { return true; }
            bool IsDead() override { return false; }
        } player;
        // Made only when no game control exists; the next line already needs pGameCtrl set.
        // Otherwise control stays null and the delete at the end does nothing.
        CGameControl* control = pGameCtrl ? nullptr : new CGameControl();
        const bool wasInWorld = pGameCtrl->IsInWorld();
        pGameCtrl->SetInWorld(true);
        SetKeyMapPlayer(&player);
        KeyMapDispatch(VK_ESCAPE, 0);
        KeyMapDispatch(VK_ESCAPE, 1);
        // player lives on this stack frame, so the key map must let go of it before the return.
        SetKeyMapPlayer(nullptr);
        pGameCtrl->SetInWorld(wasInWorld);
        delete control;
    }
    // Fires the click event straight at the button, without a mouse position, so it also works
    // while the menu is hidden. A missing button ends only this helper, not the calling test.
    static void Click(const char* name) {
        CEGUI::Window* button = ui::FindWindow(name);
        ASSERT_NE(button, nullptr) << name;
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    }
    static bool Stacked() {
        for (const UIStackEntry& entry : UIModuleManager::Stack())
            if (entry.window == Menu()) return true;
        return false;
    }

    RecordingNet m_net;
};

TEST_F(SystemMenu, StartsHiddenWithItsSelectedButton) {
    EXPECT_FALSE(Menu()->isVisible());
    EXPECT_EQ(Menu()->getUserString("cur_select_btn"), "BTN/SYSTEM/XX");
    for (const char* name : {"BTN/SYS/XT", "BTN/SYS/HC", "BTN/SYSTEM/XX", "BTN/SYSTEM/KJJ", "BTN/SYSTEM/FHYX",
                             "BTN/SYSTEM/FHDL", "BTN/SYSTEM/ZXXZ", "BTN/SYSTEM/LKYX"})
        EXPECT_NE(ui::FindWindow(name), nullptr) << name;
}

TEST_F(SystemMenu, EscapeOpensCentredAndClosesThroughTheStack) {
    // The second round shows that closing leaves nothing behind that stops the menu from opening
    // again.
    for (int round = 0; round < 2; ++round) {
        PressEscape();
        ASSERT_TRUE(Menu()->isVisible()) << round;
        EXPECT_TRUE(Menu()->isAlwaysOnTop());
        EXPECT_TRUE(Stacked());
        // Set by hand so that the check after the second Escape proves that closing clears it.
        gpGameUIWnd->m_bMenuOpen = true;
        const CEGUI::Rectf area = Menu()->getUnclippedOuterRect().get();
        // The middle of a 1024 by 768 screen, within one pixel: a menu 200 wide would have its
        // left edge at 412, and 412 + 100 = 512.
        EXPECT_NEAR(area.left() + area.getWidth() / 2, 512, 1);
        EXPECT_NEAR(area.top() + area.getHeight() / 2, 384, 1);

        PressEscape();
        EXPECT_FALSE(Menu()->isVisible()) << round;
        EXPECT_FALSE(Menu()->isAlwaysOnTop());
        EXPECT_FALSE(Stacked());
        EXPECT_FALSE(gpGameUIWnd->m_bMenuOpen);
    }
    EXPECT_FALSE(pErrorReporter->IsShowing());
}

TEST_F(SystemMenu, ButtonsThatCloseIt) {
    for (const char* name : {"BTN/SYS/XT", "BTN/SYSTEM/FHYX"}) {
        ASSERT_TRUE(gpGameUIWnd->ToggleSystemMenu(false));
        ASSERT_TRUE(Menu()->isVisible());
        Click(name);
        EXPECT_FALSE(Menu()->isVisible()) << name;
        EXPECT_FALSE(Stacked()) << name;
    }
    ASSERT_TRUE(gpGameUIWnd->ToggleSystemMenu(false));
    CEGUI::WindowEventArgs args(Menu());
    // The frame's own close event, sent with the menu itself as its window, must close it just as
    // the buttons do.
    Menu()->fireEvent(CEGUI::FrameWindow::EventCloseClicked, args, CEGUI::FrameWindow::EventNamespace);
    EXPECT_FALSE(Menu()->isVisible());

    // The line button has no action yet and leaves it open; the settings button opens the settings panel in its place.
    ASSERT_TRUE(gpGameUIWnd->ToggleSystemMenu(false));
    Click("BTN/SYSTEM/ZXXZ");
    EXPECT_TRUE(Menu()->isVisible());
    Click("BTN/SYSTEM/XX");
    EXPECT_FALSE(Menu()->isVisible());
    EXPECT_TRUE(gUIConfig.IsVisible());
}

TEST_F(SystemMenu, LeaveGameNeedsTheNetworkManager) {
    m_net.m_bExists = false;
    Click("BTN/SYSTEM/LKYX");
    EXPECT_TRUE(m_net.m_sent.empty());
    EXPECT_FALSE(gUIExitGame.IsVisible());
    // The mode is set even though nothing was sent and no dialog shows, so it does not depend on
    // the network.
    EXPECT_EQ(gUIExitGame.GetMode(), UIExitGame::MODE_QUIT);

    m_net.m_bExists = true;
    Click("BTN/SYSTEM/LKYX");
    // The braces make a list of one id, so a second message would fail the comparison too.
    EXPECT_EQ(m_net.m_sent, std::vector<uint32_t>{0x11000F});
    EXPECT_EQ(gUIExitGame.GetMode(), UIExitGame::MODE_QUIT);
}

TEST_F(SystemMenu, BackToLoginEntersTheReLoginState) {
    Click("BTN/SYSTEM/FHDL");
    EXPECT_EQ(GameStateMachine::Instance().CurrentState(), &gStateReLogin);
    // The same message as for leaving the game; the dialog's mode is what tells the two apart.
    EXPECT_EQ(m_net.m_sent, std::vector<uint32_t>{0x11000F});
    EXPECT_EQ(gUIExitGame.GetMode(), UIExitGame::MODE_LOGIN);
    // The count starts when the server's answer shows the dialog, not before.
    EXPECT_EQ(gUIExitGame.GetStartTick(), 0u);
}

TEST_F(SystemMenu, CloseAllGameUIHidesIt) {
    ASSERT_TRUE(gpGameUIWnd->ToggleSystemMenu(false));
    CloseAllGameUI();
    EXPECT_FALSE(Menu()->isVisible());
    // The whole stack must be empty, not just free of the menu.
    EXPECT_TRUE(UIModuleManager::Stack().empty());
}

} // namespace
