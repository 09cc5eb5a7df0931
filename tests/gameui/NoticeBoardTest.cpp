// The notice board as the game interface builds it: the fade through its stages and the hide at the end, a second
// notice over the first, long frames, the typing that goes on in the chat edit box, and Escape left to the panels.
#include "GameUiFixture.h"

#include "gameui/UINoticeBoard.h"
#include "panels/UIInputWnd.h"
#include "ui/UIConstants.h"

namespace {

using namespace gameuitest;

class NoticeBoard : public GameUiTest {
protected:
    void TearDown() override {
        // Run out whatever a test left showing.
        for (int i = 0; i < 1000 && gUINoticeBoard.IsVisible(); ++i)
            gUINoticeBoard.Update(0.05f);
        GameUiTest::TearDown();
    }
    static float Alpha() { return Win("NoticeBoard")->getAlpha(); }
    // Steady frames until the board hides itself; the seconds it took.
    static float RunOut(float dt) {
        float seconds = 0.0f;
        while (gUINoticeBoard.IsVisible() && seconds < 20.0f) {
            gUINoticeBoard.Update(dt);
            seconds += dt;
        }
        return seconds;
    }
};

TEST_F(NoticeBoard, ANoticeFadesThroughItsStagesAndHidesAfterAboutFiveSeconds) {
    gUINoticeBoard.ShowNotice("村口有人喊你", ui::kColourRed);
    ASSERT_TRUE(gUINoticeBoard.IsVisible());
    EXPECT_EQ(Utf8(Win("NoticeBoard/Text")->getText()), "村口有人喊你");
    EXPECT_EQ(ui::GetProperty(Win("NoticeBoard/Text"), "TextColours"), ui::kColourRed);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(gUINoticeBoard.GetStage(), 0);
    // Each stage ends about a step early: some 4.7 s in all, and a frame for the hide.
    const float seconds = RunOut(0.01f);
    EXPECT_NEAR(seconds, 4.7f, 0.08f);
    EXPECT_FALSE(Win("NoticeBoard")->isVisible());
    EXPECT_FALSE(gUINoticeBoard.IsVisible());
}

TEST_F(NoticeBoard, ASecondNoticeReplacesTheFirstAndRestartsFromTheAlphaShown) {
    gUINoticeBoard.ShowNotice("第一条", ui::kColourWhite);
    for (int i = 0; i < 100; ++i)
        gUINoticeBoard.Update(0.01f);
    const float before = Alpha();
    EXPECT_GT(before, 0.9f);
    gUINoticeBoard.ShowNotice("第二条", ui::kColourWhite);
    EXPECT_EQ(Utf8(Win("NoticeBoard/Text")->getText()), "第二条");
    EXPECT_EQ(gUINoticeBoard.GetStage(), 0);
    EXPECT_FLOAT_EQ(Alpha(), before) << "no restart from nothing";
    gUINoticeBoard.Update(0.01f);
    EXPECT_LT(Alpha(), before) << "it first drops towards half";
    EXPECT_NEAR(RunOut(0.01f), 4.7f, 0.08f);
}

TEST_F(NoticeBoard, LongFramesEndTheFirstTwoStagesOnTheirFirstFrames) {
    struct Frame {
        int stage;
        float alpha;
    };
    gUINoticeBoard.ShowNotice("慢", ui::kColourWhite);
    const Frame frames[] = {{1, 0.5f}, {2, 0.9f}};
    for (const Frame& f : frames) {
        gUINoticeBoard.Update(0.5f);
        EXPECT_EQ(gUINoticeBoard.GetStage(), f.stage);
        EXPECT_NEAR(Alpha(), f.alpha, 1e-5f);
    }
}

TEST_F(NoticeBoard, TypingInTheChatGoesOnAndMarkupIsShownAsText) {
    CEGUI::Window* edit = Win("CHT/EDT");
    ASSERT_NE(edit, nullptr);
    edit->getParent()->show();
    edit->setText(ui::Utf8String("半句话"));
    edit->activate();
    gbEditBoxFocused = true;
    gUINoticeBoard.ShowNotice("[colour='FFFF0000']红字", ui::kColourWhite);
    EXPECT_TRUE(edit->isActive());
    EXPECT_TRUE(gbEditBoxFocused);
    EXPECT_EQ(Utf8(edit->getText()), "半句话");
    EXPECT_FALSE(Win("NoticeBoard/Text")->isTextParsingEnabled());
    edit->deactivate();
    gbEditBoxFocused = false;
}

TEST_F(NoticeBoard, EscapeClosesThePanelUnderTheNoticeNotTheNotice) {
    UIInputWnd::Open(1, "?", 1);
    gUINoticeBoard.ShowNotice("提示", ui::kColourWhite);
    EXPECT_TRUE(UIModuleManager::OnEscape());
    EXPECT_FALSE(gUIInputWnd.IsVisible());
    EXPECT_TRUE(gUINoticeBoard.IsVisible());
}

} // namespace
