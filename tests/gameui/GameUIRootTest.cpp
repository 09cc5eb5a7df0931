// The interface object and the subscribe-once rule the screens rely on: a screen shown twice binds its buttons once,
// and a screen whose hide removed its bindings binds them again when shown.
#include "GameUiFixture.h"

#include "gameui/LoginScreens.h"
#include "gameui/MainUI.h"

namespace {

using namespace gameuitest;

using GameUiRoot = GameUiTest;

TEST_F(GameUiRoot, TheObjectStartsArmedWithoutATarget) {
    ASSERT_NE(gpGameUIWnd, nullptr);
    EXPECT_EQ(gpGameUIWnd->m_bDeselectArmed, 1);
    EXPECT_EQ(gpGameUIWnd->m_nSelectedId, 0);
    EXPECT_TRUE(gpGameUIWnd->m_strSelectedName.empty());
    // The build hid the screens of the login road; the chat box comes with the world.
    for (const char* screen : {"Login", "ST", "SR", "CR", "CHT/"})
        EXPECT_FALSE(Win(screen)->isVisible()) << screen;
    gpGameUIWnd->ShowMainHud();
    EXPECT_TRUE(Win("CHT/")->isVisible());
    CloseAllGameUI();
    EXPECT_FALSE(Win("CHT/")->isVisible());
}

TEST_F(GameUiRoot, ShowingTwiceBindsOnceAndHidingUnbinds) {
    const auto faceChoice = [] { return CreateRoleChoice(kFacePicker); };
    ShowCreateRoleScreen();
    ShowCreateRoleScreen();
    const int before = faceChoice();
    Click("CR/XY/BQ");
    EXPECT_EQ(faceChoice(), before % 10 + 1) << "one step per click";
    HideRoleCreateScreen();
    Click("CR/XY/BQ");
    EXPECT_EQ(faceChoice(), before % 10 + 1) << "the hide removed the binding";
    ShowCreateRoleScreen();
    Click("CR/XY/BQ");
    EXPECT_EQ(faceChoice(), 2) << "bound again by the next show, which starts the choice from the first value";
    HideRoleCreateScreen();

    // The line list's own handler is bound once too.
    ShowServerLines();
    ShowServerLines();
    Click("ST/FHSC");
    EXPECT_EQ(CountSent(0x110008), 1u);
}

} // namespace
