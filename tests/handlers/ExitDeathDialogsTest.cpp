// The exit and death dialogs over a real scene and a clock the test moves: the exit count by mode, its cancel and
// the server's hide that calls the leave off, today's activities in it; the death count, the revive and the closing
// once the player lives, and no death dialog while a war or a dungeon takes the death.
#include "../gameui/SceneUiFixture.h"
#include "TestClock.h"

#include "handlers/MsgLogin.h"
#include "panels/UICopyResult.h"
#include "panels/UIExitGame.h"
#include "panels/UIWar.h"
#include "shell/GameControlServices.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

namespace {

using namespace gameuitest;

class ExitDeathDialogs : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        SetTickHost(&clock);
        CreateWorldServices(); // as the controller's start makes them
        player = dynamic_cast<CPlayer*>(me.get());
        ASSERT_NE(player, nullptr);
        control.SetPendingAction(PENDING_NONE);
    }
    void TearDown() override {
        if (IsSkipped()) return SceneUiTest::TearDown();
        gUIExitGame.Hide();
        gUIDie.Hide();
        gUIWar.SetActive(false);
        gUICopyResult.OnCopyEnd();
        SetTickHost(nullptr);
        SceneUiTest::TearDown();
    }
    // One frame, after the clock moved on by that many milliseconds.
    void After(DWORD milliseconds) {
        clock.now += milliseconds;
        gUIExitGame.Update(0.0f);
        gUIDie.Update(0.0f);
    }
    void Die() {
        me->SetHP(0);
        player->SetState(16);
        player->CheckDead();
    }
    static std::string Text(const char* name) { return Utf8(Win(name)->getText()); }

    TestClock clock;
    CPlayer* player = nullptr;
};

TEST_F(ExitDeathDialogs, TheExitCountEndsInTheModesAction) {
    const struct {
        int32_t mode, action;
    } cases[] = {{UIExitGame::MODE_NONE, PENDING_NONE},
                 {UIExitGame::MODE_LOGIN, PENDING_LEAVE_TO_LOGIN},
                 {UIExitGame::MODE_QUIT, PENDING_CLOSE_WINDOW}};
    for (const auto& c : cases) {
        control.SetPendingAction(PENDING_NONE);
        Win("ExitGame/Txt")->setText("");
        gUIExitGame.SetMode(c.mode);
        client.sent.clear();
        ASSERT_FALSE(gUIExitGame.Show()) << "not on the window stack";
        ASSERT_TRUE(gUIExitGame.IsVisible());
        EXPECT_TRUE(gUIExitGame.GetRoot()->getModalState());
        EXPECT_EQ(CountSent(0x150023), 1u) << "the activities' states are asked for";
        After(1);
        EXPECT_EQ(Text("ExitGame/Txt"), c.mode ? "9 秒后离开游戏" : "") << c.mode;
        After(8998);
        EXPECT_EQ(Text("ExitGame/Txt"), c.mode ? "1 秒后离开游戏" : "") << c.mode;
        EXPECT_EQ(control.GetPendingAction(), PENDING_NONE) << c.mode;
        // Less than a whole second left: the count has run out.
        After(2);
        EXPECT_EQ(control.GetPendingAction(), c.action) << c.mode;
        EXPECT_EQ(gUIExitGame.GetMode(), UIExitGame::MODE_NONE) << c.mode;
        gUIExitGame.Hide();
        EXPECT_FALSE(gUIExitGame.GetRoot()->getModalState());
    }
}

TEST_F(ExitDeathDialogs, ACancelledExitLeavesThePlayerInTheWorld) {
    CGameControl::SetGameState(GameStateId::ReLogin);
    gUIExitGame.SetMode(UIExitGame::MODE_LOGIN);
    net.DispatchMsg(0x11000f, 1, nullptr, 0);
    ASSERT_TRUE(gUIExitGame.IsVisible());
    After(4000);
    client.sent.clear();
    Click("ExitGame/QXBtn");
    EXPECT_EQ(CountSent(0x11000e), 1u);
    EXPECT_TRUE(gUIExitGame.IsVisible()) << "the server hides it";
    net.DispatchMsg(0x11000f, 0, nullptr, 0);
    EXPECT_FALSE(gUIExitGame.IsVisible());
    EXPECT_EQ(gUIExitGame.GetMode(), UIExitGame::MODE_NONE) << "the hide calls the leave off";
    EXPECT_EQ(gUIExitGame.GetStartTick(), 0u);
    After(20000);
    EXPECT_EQ(control.GetPendingAction(), PENDING_NONE);
    EXPECT_TRUE(CGameControl::IsGameState(GameStateId::EnterScene));

    // The next exit counts ten fresh seconds.
    gUIExitGame.SetMode(UIExitGame::MODE_QUIT);
    gUIExitGame.Show();
    After(9000);
    EXPECT_EQ(control.GetPendingAction(), PENDING_NONE);
    After(1);
    EXPECT_EQ(control.GetPendingAction(), PENDING_CLOSE_WINDOW);
}

TEST_F(ExitDeathDialogs, TheExitDialogListsTodaysActivities) {
    gUIExitGame.SetMode(UIExitGame::MODE_QUIT);
    gUIExitGame.Show();
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(Win("ExitGame/List"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getColumnCount(), 6u);
    EXPECT_GE(list->getRowCount(), 2u) << "the every-day activities at least";
}

TEST_F(ExitDeathDialogs, TheDeathDialogCountsAndClosesOnceThePlayerLives) {
    Die();
    ASSERT_TRUE(gUIDie.IsVisible());
    EXPECT_TRUE(gUIDie.GetRoot()->getModalState());
    After(1);
    EXPECT_EQ(Text("Die/Txt"), "你已死亡，0 分 9 秒后可回城复活");
    After(8500);
    EXPECT_EQ(Text("Die/Txt"), "你已死亡，0 分 1 秒后可回城复活");
    After(3000);
    EXPECT_EQ(Text("Die/Txt"), "你已死亡，0 分 1 秒后可回城复活") << "the text stays after the count";
    EXPECT_TRUE(gUIDie.IsVisible()) << "it waits for the revive";
    me->SetHP(40);
    After(10);
    EXPECT_FALSE(gUIDie.IsVisible());
    EXPECT_FALSE(gUIDie.GetRoot()->getModalState());
    EXPECT_EQ(player->GetState(), 1);

    // The revive button asks the server and closes the dialog.
    Die();
    ASSERT_TRUE(gUIDie.IsVisible());
    client.sent.clear();
    Click("Die/AutBtn");
    EXPECT_EQ(CountSent(0x120013), 1u);
    EXPECT_FALSE(gUIDie.IsVisible());
}

TEST_F(ExitDeathDialogs, AWarOrADungeonTakesTheDeath) {
    gUIWar.SetActive(true);
    Die();
    EXPECT_FALSE(gUIDie.IsVisible()) << "a war";
    gUIWar.SetActive(false);
    gUICopyResult.OnCopyStart(1);
    Die();
    EXPECT_FALSE(gUIDie.IsVisible()) << "a dungeon";
    gUICopyResult.OnCopyEnd();
    Die();
    EXPECT_TRUE(gUIDie.IsVisible());
}

} // namespace
