// The chat fade as the game interface builds it: the backdrop follows the mouse in and out, "CHT/HIDE" freezes the
// chat faded out and disabled and thaws it only once that fade has ended.
#include "GameUiFixture.h"

#include "panels/UIChatFade.h"

namespace {

using namespace gameuitest;

class ChatFade : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        Win("CHT/")->show();
        if (gUIChatFade.IsLocked()) gUIChatFade.Unfreeze();
        Frames(10);
    }
    void TearDown() override {
        if (gUIChatFade.IsLocked()) gUIChatFade.Unfreeze();
        GameUiTest::TearDown();
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i)
            gUIChatFade.Update(0.1f);
    }
    static float Alpha() { return Win("CHT/")->getAlpha(); }
    static float Backdrop() { return Win("CHT/LIST/CONTAINER")->getAlpha(); }
    // The mouse over a point of a window (its top left corner plus the offset), as the input injection moves it.
    static void MoveOver(const char* name, float dx, float dy) {
        const CEGUI::Rectf area = Win(name)->getUnclippedOuterRect().get();
        CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(area.left() + dx, area.top() + dy);
    }
    static void MoveToTheGame() { CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(600, 100); }
    static std::string Image(const char* property) { return Utf8(ui::GetProperty(Win("CHT/HIDE"), property)); }
};

TEST_F(ChatFade, TheBackdropFadesInUnderTheMouseAndOutOverTheGame) {
    MoveOver("CHT/LIST/CONTAINER", 2, 72);
    MoveToTheGame();
    Frames(10);
    EXPECT_NEAR(Alpha(), 0.0f, 1e-5f);
    EXPECT_NEAR(Backdrop(), 0.0f, 1e-5f);
    // Between the two lists only the backdrop takes the mouse; the root lets it through.
    MoveOver("CHT/INFO", 20, 72);
    EXPECT_TRUE(gUIChatFade.IsFadingIn());
    gUIChatFade.Update(0.25f);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(Backdrop(), 0.5f);
    gUIChatFade.Update(0.25f);
    EXPECT_FLOAT_EQ(Backdrop(), 1.0f);
    MoveToTheGame();
    EXPECT_FALSE(gUIChatFade.IsFadingIn());
    Frames(5);
    EXPECT_NEAR(Backdrop(), 0.0f, 1e-5f);
    // Over the lists themselves.
    MoveOver("CHT/LIST", 30, 30);
    EXPECT_TRUE(gUIChatFade.IsFadingIn());
}

TEST_F(ChatFade, HideFreezesTheChatAndThawsItOnlyAfterTheFadeOut) {
    MoveOver("CHT/INFO", 20, 72);
    Frames(10);
    ASSERT_FLOAT_EQ(Alpha(), 1.0f);
    Click("CHT/HIDE");
    EXPECT_TRUE(gUIChatFade.IsLocked());
    EXPECT_TRUE(Win("CHT/")->isDisabled());
    EXPECT_EQ(Image("NormalImage"), "GameUI2/ScrollUpPushed");
    EXPECT_EQ(Image("PushedImage"), "GameUI2/ScrollUpNormal");
    // The button stays clickable while everything of the frozen chat is disabled.
    EXPECT_FALSE(Win("CHT/HIDE")->isEffectiveDisabled());
    EXPECT_TRUE(Win("CHT/EDT")->isEffectiveDisabled());

    struct Step {
        const char* what;
        int frames;
        bool click;
        bool locked;
        int32_t mode;
    };
    const Step steps[] = {
        {"half way out, a click changes nothing", 2, true, true, 2},
        {"the mouse over the chat does not bring it back", 0, false, true, 2},
        {"faded out and frozen", 5, false, true, 1},
        {"a click after the fade thaws it", 0, true, false, 2},
    };
    for (const Step& s : steps) {
        if (s.frames == 0 && !s.click) MoveOver("CHT/LIST/CONTAINER", 2, 72);
        Frames(s.frames);
        if (s.click) Click("CHT/HIDE");
        EXPECT_EQ(gUIChatFade.IsLocked(), s.locked) << s.what;
        EXPECT_EQ(gUIChatFade.GetFadeMode(), s.mode) << s.what;
    }
    EXPECT_FALSE(Win("CHT/")->isDisabled());
    EXPECT_EQ(Image("NormalImage"), "GameUI2/ScrollDownNormal");
    EXPECT_EQ(Image("PushedImage"), "GameUI2/ScrollDownPushed");
    Frames(5);
    EXPECT_FLOAT_EQ(Backdrop(), 1.0f) << "thawed, it fades in";
    MoveOver("CHT/LIST/CONTAINER", 2, 72);
    MoveToTheGame();
    Frames(5);
    EXPECT_NEAR(Backdrop(), 0.0f, 1e-5f) << "and follows the mouse again";
}

} // namespace
