// The widget factory and the window pool: automatic names, remaining times, the copies of a window tree, the icon
// frame's caller text, and a pool that runs dry or is handed windows it does not own.
#include "GuiTest.h"

#include "ui/CeguiLayer.h"
#include "ui/UIServices.h"
#include "ui/WidgetFactory.h"

#include "core/DebugLog.h"

#include "platform/win32/Windows.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class WidgetFactoryTest : public uitest::GuiTest {
protected:
    void SetUp() override {
        // The pool's windows live for the whole run, as in the client: made before the fixture notes what exists.
        GetWndPool();
        GuiTest::SetUp();
    }
};

unsigned long long SuffixValue(const CEGUI::String& name, size_t prefixLength) {
    const std::string suffix = name.c_str() + prefixLength;
    EXPECT_EQ(suffix.find_first_not_of("0123456789abcdef"), std::string::npos) << suffix;
    return std::strtoull(suffix.c_str(), nullptr, 16);
}

} // namespace

TEST_F(WidgetFactoryTest, AutomaticNamesShareOneCounterWhateverTheirPrefix) {
    const CEGUI::String first = MakeAutoName("PicAuto/");
    const CEGUI::String second = MakeAutoName("SltAuto/");
    const CEGUI::String third = MakeAutoName("IcoFrmX/");
    EXPECT_EQ(first.substr(0, 8), "PicAuto/");
    EXPECT_EQ(SuffixValue(second, 8), SuffixValue(first, 8) + 1);
    EXPECT_EQ(SuffixValue(third, 8), SuffixValue(first, 8) + 2);
}

TEST_F(WidgetFactoryTest, RemainingTimeInWholeMinutesAndSeconds) {
    struct Case {
        int64_t remaining;
        bool shown;
        int32_t minutes, seconds;
    };
    // Half a second of slack: the clock moves between the start and the reading.
    const Case cases[] = {{125000 + 500, true, 2, 5}, {999, false, 0, 0}, {3725000 + 500, true, 62, 5}};
    for (const Case& c : cases) {
        int32_t minutes = -1, seconds = -1;
        const int64_t start = int64_t(GetTickCount());
        EXPECT_EQ(FormatRemainingTime(minutes, seconds, start, c.remaining, false), c.shown) << c.remaining;
        if (!c.shown) continue;
        EXPECT_EQ(minutes, c.minutes) << c.remaining;
        EXPECT_EQ(seconds, c.seconds) << c.remaining;
    }
    // On the game clock (seconds, as the controller keeps it).
    auto saved = ui::GetServices().gameTime;
    ui::GetServices().gameTime = [] { return 100.0f; };
    int32_t minutes = 0, seconds = 0;
    EXPECT_TRUE(FormatRemainingTime(minutes, seconds, 0, 100000 + 125000, true));
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(seconds, 5);
    EXPECT_FALSE(FormatRemainingTime(minutes, seconds, 0, 100999, true));
    ui::GetServices().gameTime = saved;
}

TEST_F(WidgetFactoryTest, AnEmptyPoolLogsAndGivesNothingWithoutEndingTheClient) {
    WndPool& pool = GetWndPool();
    ASSERT_EQ(pool.Count(1), 100);
    std::vector<UIWnd_t*> taken;
    while (UIWnd_t* record = pool.GetWndFromPool(1))
        taken.push_back(record);
    EXPECT_EQ(taken.size(), 100u) << "the pool does not grow";
    EXPECT_EQ(pool.GetWndFromPool(1), nullptr);
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "a dry pool is no fatal report";
    EXPECT_EQ(pool.GetWndFromPool(2), nullptr) << "no such pool type";
    for (UIWnd_t* record : taken)
        pool.PutBackWndToPool(record);
    EXPECT_EQ(pool.CountInUse(1), 0);

    // A window given back twice is only emptied and hidden again.
    UIWnd_t* record = pool.GetWndFromPool(0);
    ASSERT_NE(record, nullptr);
    record->window->setText("x");
    record->window->show();
    pool.PutBackWndToPool(record);
    record->window->setText("left over");
    pool.PutBackWndToPool(record);
    EXPECT_FALSE(record->inUse);
    EXPECT_TRUE(record->window->getText().empty());
    EXPECT_FALSE(record->window->isVisible());
}

TEST_F(WidgetFactoryTest, ChildrenGoBackThroughThePoolNotThroughTheirUserString) {
    WndPool& pool = GetWndPool();
    const int32_t before = pool.CountInUse(0);
    CEGUI::Window* line = GetPooledImageWindow();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(pool.CountInUse(0), before + 1);
    EXPECT_EQ(ui::GetProperty(line, "HorzFormatting"), "LeftAligned");

    // Another window carrying a pool marker of its own is nothing of the pool's.
    CEGUI::Window* stranger = uitest::MakeWindow("GameUI2/StaticText", "WidgetTest/Stranger", Root());
    stranger->setUserString("PoolWndtPoint", "140737488355328");
    stranger->setText("mine");
    PutBackChildrenToPool(stranger);
    EXPECT_EQ(stranger->getText(), "mine");
    EXPECT_EQ(pool.CountInUse(0), before + 1);

    PutBackChildrenToPool(line);
    EXPECT_EQ(pool.CountInUse(0), before);
}

TEST_F(WidgetFactoryTest, IconFrameKeepsTheCallerTextAndGivesItsLinesBack) {
    WndPool& pool = GetWndPool();
    const int32_t before = pool.CountInUse(0);
    SlotWindowDesc desc;
    desc.kind = 5;
    desc.parent = Root();
    desc.upperText = "Sword";
    desc.callerText = "140737488355328"; // digits that look like an address are still only a text
    CEGUI::Window* frame = CreateIconFrame(desc);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getSize().d_width.d_offset, 145);
    ASSERT_TRUE(frame->isChild(932464u));
    EXPECT_EQ(frame->getChild(932464u)->getUserString("UsrDat"), "140737488355328");
    EXPECT_EQ(frame->getChild(932463u)->getText(), "Sword");
    EXPECT_EQ(pool.CountInUse(0), before + 2);
    DestroyIconFrame(frame);
    EXPECT_EQ(pool.CountInUse(0), before);
}

TEST_F(WidgetFactoryTest, AFrameMadeWhileThePoolRanDryIsDestroyedWithTheLinesItHas) {
    WndPool& pool = GetWndPool();
    const int32_t before = pool.CountInUse(0);
    std::vector<UIWnd_t*> taken;
    while (pool.CountInUse(0) < pool.Count(0) - 1)
        taken.push_back(pool.GetWndFromPool(0));
    // One text window left: the upper line takes it, the lower one is missing.
    SlotWindowDesc desc;
    desc.parent = Root();
    CEGUI::Window* frame = CreateIconFrame(desc);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(FindChildById(frame, ui::kIdFrameUpper), nullptr);
    EXPECT_EQ(FindChildById(frame, ui::kIdFrameLower), nullptr);
    const CEGUI::String name = frame->getName();
    EXPECT_NO_THROW(DestroyIconFrame(frame));
    EXPECT_EQ(ui::FindWindow(name.c_str()), nullptr) << "the frame is gone, not leaked";
    for (UIWnd_t* record : taken)
        pool.PutBackWndToPool(record);
    EXPECT_EQ(pool.CountInUse(0), before) << "its one line is back too";
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(WidgetFactoryTest, CloneWindowTreeCopiesNamesChildrenAndProperties) {
    CEGUI::Window* source = uitest::MakeWindow("GameUI2/StaticText", "CloneSrc", Root());
    source->setText("top");
    source->setAlpha(0.5f);
    CEGUI::Window* a = uitest::MakeWindow("GameUI2/StaticText", "CloneSrc/A", source);
    a->setText("first");
    uitest::MakeWindow("GameUI2/StaticImage", "CloneSrc/B", source);
    CEGUI::Window* copy = CloneWindow(source);
    ASSERT_NE(copy, nullptr);
    const std::string name = copy->getName().c_str();
    ASSERT_EQ(name.size(), std::string("CloneSrc/abcd").size());
    EXPECT_EQ(name.rfind("CloneSrc/", 0), 0u);
    EXPECT_EQ(name.substr(9).find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    EXPECT_EQ(copy->getParent(), Root());
    EXPECT_EQ(copy->getText(), "top");
    EXPECT_FLOAT_EQ(copy->getAlpha(), 0.5f);
    std::vector<CEGUI::Window*> children;
    for (size_t i = 0; i < copy->getChildCount(); ++i)
        if (!copy->getChildAtIdx(i)->isAutoWindow()) children.push_back(copy->getChildAtIdx(i));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->getText(), "first");
    EXPECT_EQ(std::string(children[0]->getName().c_str()).rfind("CloneSrc/A/", 0), 0u);
    EXPECT_EQ(children[1]->getType(), "GameUI2/StaticImage");
    EXPECT_EQ(CloneWindowTree(nullptr, gRandomChildNamer, nullptr), nullptr);
}

TEST_F(WidgetFactoryTest, AlphaAndPopupSteps) {
    CEGUI::Window* window = uitest::MakeWindow("DefaultWindow", "WidgetTest/Fade", Root());
    // The step is taken first; a new alpha within one step of the target snaps to it.
    struct Step {
        float alpha, rate, dt, target, after;
        bool done;
    };
    const Step steps[] = {
        {0.0f, 2.0f, 0.25f, 1.0f, 1.0f, true},  // 0.5 lies one step short: done a step early
        {0.0f, 2.0f, 0.1f, 1.0f, 0.2f, false},  // far from the target
        {0.7f, 2.0f, 0.1f, 1.0f, 1.0f, true},   // 0.9 is within the step of 0.2
        {0.0f, 5.0f, 0.5f, 0.5f, 0.5f, true},   // a long frame ends the first notice stage at once
        {0.5f, 0.5f, 0.5f, 0.9f, 0.9f, true},   // 0.75 within 0.25 of 0.9: the second stage on its first frame
        {0.95f, 5.0f, 0.1f, 0.5f, 0.5f, true},  // above the target the alpha falls
        {1.0f, 0.1f, 0.1f, 0.9f, 0.99f, false}, // falling slowly
    };
    for (const Step& s : steps) {
        window->setAlpha(s.alpha);
        EXPECT_EQ(StepWindowAlpha(s.rate, s.dt, s.target, "WidgetTest/Fade"), s.done) << s.alpha << " -> " << s.target;
        EXPECT_NEAR(window->getAlpha(), s.after, 1e-5f) << s.alpha << " -> " << s.target;
    }

    window->setSize(CEGUI::USize(CEGUI::UDim(0, 10), CEGUI::UDim(0, 10)));
    const CEGUI::UVector2 target(CEGUI::UDim(0, 100), CEGUI::UDim(0, 50));
    EXPECT_FALSE(LayoutComboPopup(1.0f, 0.5f, target, 1.0f, "WidgetTest/Fade"));
    EXPECT_FLOAT_EQ(window->getSize().d_width.d_offset, 60);
    EXPECT_FLOAT_EQ(window->getSize().d_height.d_offset, 35);
    EXPECT_FLOAT_EQ(window->getXPosition().d_scale, 0.5f);
    EXPECT_FLOAT_EQ(window->getXPosition().d_offset, -30);
    EXPECT_TRUE(LayoutComboPopup(1.0f, 0.5f, target, 1.0f, "WidgetTest/Fade"));
    EXPECT_FLOAT_EQ(window->getSize().d_width.d_offset, 100);

    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 100), CEGUI::UDim(0, 0)));
    const CEGUI::UVector2 left(CEGUI::UDim(0, 80), CEGUI::UDim(0, 0));
    EXPECT_FALSE(LayoutComboPopup2(1.0f, 15.0f, left, "WidgetTest/Fade", -1));
    EXPECT_FLOAT_EQ(window->getXPosition().d_offset, 85);
    EXPECT_TRUE(LayoutComboPopup2(1.0f, 15.0f, left, "WidgetTest/Fade", -1));
    EXPECT_FLOAT_EQ(window->getXPosition().d_offset, 80);
    EXPECT_FALSE(LayoutComboPopup2(1.0f, 15.0f, left, "WidgetTest/Fade", 0)) << "no such direction";
}
