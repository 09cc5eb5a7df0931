// The dungeon's panels as its messages drive them over a real scene: the timer's ratings, re-entries and bar, the
// result's stars, time and reward icons (and their end at the next start), the team's damage bars of the targeted
// monster, the critical and combo popups, and the player timer's digits, texts and closing rules.
#include "PanelClockFixture.h"

#include "core/GameDefs.h"
#include "core/Utility.h"
#include "gameui/Squad.h"
#include "gameui/UIFightInfo.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UIAttackBaoji.h"
#include "panels/UIAttackLianji.h"
#include "panels/UICopyResult.h"
#include "panels/UICopyTimer.h"
#include "panels/UIPlayerTimer.h"
#include "shell/GameControlServices.h"
#include "ui/CeguiLayer.h"
#include "ui/UIServices.h"
#include "world/Npc.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

namespace {

using namespace gameuitest;
using handlertest::Payload;

class DungeonPanels : public PanelClockTest {
protected:
    void SetUp() override {
        PanelClockTest::SetUp();
        if (IsSkipped()) return;
        InitIdRanges(); // as the controller's start does: rewards are checked against the item ids
        UICopyResult::s_pfnClock = [] { return gTick; };
        UIPlayerTimer::s_pfnClock = [] { return gTick; };
        gClock = 1000.0f;
        gTick = 1000;
        gUICopyResult.Reset();
        gUICopyResult.Hide();
        gUICopyTimer.Reset();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            gUICopyResult.Reset();
            gUICopyResult.Hide();
            gUIPlayerTimer.Reset();
            gUIPlayerTimer.Hide();
            UICopyResult::s_pfnClock = [] { return uint32_t(GetTickCount()); };
            UIPlayerTimer::s_pfnClock = [] { return uint32_t(GetTickCount()); };
            // The reward items go while the interface is up: at exit their pictures would be released after the
            // text converters are gone.
            ItemManager::Clear();
        }
        PanelClockTest::TearDown();
    }
    void Start(float at) { Send(0x290105, 0, Payload().Raw(&at, 4)); }
    static std::string Text(const char* name) { return Utf8(Win(name)->getText()); }
    static int Stars(const char* pattern) {
        int shown = 0;
        for (int i = 1; i <= 5; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, pattern, i);
            shown += Win(name)->isVisible();
        }
        return shown;
    }
    static float BarWidth() { return Win("TimerBar/Image")->getWidth().d_scale; }
};

TEST_F(DungeonPanels, ReentryRatingsAndTheirServerUpdates) {
    // Ratings end at 60 to 300 s after the start at 1000.
    const Payload ends = Payload().I32(60).I32(120).I32(180).I32(240).I32(300);
    struct Case {
        float clock;
        int32_t tier, length, base;
        float remaining;
    };
    for (const Case& c : {Case{1000.0f, 5, 60, 0, 60.0f}, Case{1130.0f, 3, 60, 120, 50.0f},
                          Case{1299.5f, 1, 60, 240, 1.0f}, Case{1300.0f, 0, 0, 0, 0.0f}}) {
        gUICopyTimer.Reset();
        gClock = c.clock;
        Send(0x290111, 0, Payload().I32(1000).Append(ends));
        EXPECT_TRUE(gUICopyResult.IsRunning()) << c.clock;
        EXPECT_EQ(gUICopyTimer.GetTier(), c.tier) << c.clock;
        EXPECT_EQ(gUICopyTimer.GetTierLength(), c.length) << c.clock;
        EXPECT_EQ(gUICopyTimer.GetTierBase(), c.base) << c.clock;
        EXPECT_FLOAT_EQ(gUICopyTimer.GetRemaining(), c.remaining) << c.clock;
        if (c.tier > 0) EXPECT_EQ(Stars("CopyTimer/Star%d"), c.tier) << c.clock;
    }
    // From rating 3 at 130 s (50 left): the same rating moves its end, rating 5 starts over, another rating starts
    // at the elapsed time.
    struct Update {
        int32_t index, end;
        int32_t tier, length, base;
        float remaining;
    };
    for (const Update& u :
         {Update{2, 200, 3, 70, 130, 70.0f}, Update{4, 90, 5, 90, 120, 90.0f}, Update{1, 250, 2, 120, 130, 120.0f}}) {
        gUICopyTimer.Reset();
        gClock = 1130.0f;
        Send(0x290111, 0, Payload().I32(1000).Append(ends));
        Send(0x290108, 0, Payload().I32(u.index).I32(u.end));
        EXPECT_EQ(gUICopyTimer.GetTier(), u.tier) << u.index;
        EXPECT_EQ(gUICopyTimer.GetTierLength(), u.length) << u.index;
        EXPECT_EQ(gUICopyTimer.GetTierBase(), u.base) << u.index;
        EXPECT_FLOAT_EQ(gUICopyTimer.GetRemaining(), u.remaining) << u.index;
    }
}

TEST_F(DungeonPanels, TheBarRunsDownToNothingAndAnEmptyRatingShowsNoBar) {
    Start(1000.0f);
    Send(0x290108, 0, Payload().I32(4).I32(10));
    EXPECT_TRUE(gUICopyTimer.IsVisible());
    EXPECT_TRUE(Win("FightInfo")->isVisible()) << "the damage meter shows with the timer";
    struct Step {
        float elapsed, width;
        const char* text;
    };
    for (const Step& s : {Step{2.5f, 0.75f, "7"}, Step{7.5f, 0.0f, "0"}, Step{3.0f, 0.0f, "0"}}) {
        gUICopyTimer.Update(s.elapsed);
        EXPECT_FLOAT_EQ(BarWidth(), s.width) << s.elapsed;
        EXPECT_EQ(Text("TimerBar/Txt"), s.text) << s.elapsed;
    }
    // A rating of no length: an empty bar, not a division by it.
    // (10 s have passed: a rating ending at 10 s has no time.)
    Send(0x290108, 0, Payload().I32(2).I32(10));
    EXPECT_EQ(gUICopyTimer.GetTierLength(), 0);
    gUICopyTimer.Update(0.1f);
    EXPECT_FLOAT_EQ(BarWidth(), 0.0f);
    // The end hides both and the timer forgets its rating.
    Send(0x290102, 0);
    EXPECT_FALSE(gUICopyTimer.IsVisible());
    EXPECT_FALSE(Win("FightInfo")->isVisible());
    EXPECT_EQ(gUICopyTimer.GetTier(), 0);
}

TEST_F(DungeonPanels, ThePrizeShowsStarsTimeAndRewardsUntilTheNextStart) {
    struct Time {
        int32_t seconds;
        const char* text;
    };
    for (const Time& t : {Time{125, "2:05"}, Time{130, "2:10"}, Time{0, "0:00"}, Time{59, "0:59"}, Time{600, "10:00"}})
        EXPECT_EQ(UICopyResult::FormatMinSec(t.seconds), t.text) << t.seconds;
    // The sword is live in the equipment; the role holds no potion, so its reward slot stays empty.
    Send(0x140004, 0,
         Payload()
             .I32(30)
             .I32(0)
             .I32(1)
             .U8(6)
             .I32(1001 * 65536 + 256 + 1)
             .I32(8)
             .I32(80)
             .Zeros(96)
             .I32(0)
             .I32(20)
             .I32(0));
    Item* sword = ItemManager::FindItem(1001, 4);
    ASSERT_NE(sword, nullptr);
    const int32_t swordIcons = sword->GetIconCount();
    Start(1000.0f);
    gClock = 1125.4f;
    Send(0x290101, 0, Payload().I32(0).I32(20).I32(0).I32(85).U16(1001).U16(2001).U16(0).U16(0));
    EXPECT_TRUE(gUICopyResult.IsVisible());
    EXPECT_FALSE(gUICopyResult.IsRunning());
    EXPECT_FALSE(gUICopyTimer.IsVisible());
    EXPECT_EQ(Stars("CopyResult/Star%d"), 4);
    EXPECT_EQ(Text("CopyResult/Txt3"), "2:05");
    EXPECT_EQ(Text("CopyResult/Txt4"), "20");
    EXPECT_EQ(Text("CopyResult/Txt5"), "85");
    ASSERT_NE(gItemSlotManager.GetSlot(FST_COPY_GAIN, 0)->GetIcon(), nullptr);
    EXPECT_EQ(gItemSlotManager.GetSlot(FST_COPY_GAIN, 1)->GetIcon(), nullptr);
    EXPECT_TRUE(gItemSlotManager.GetSlot(FST_COPY_GAIN, 0)->GetWindow()->isVisible());
    EXPECT_EQ(sword->GetIconCount(), swordIcons + 1);
    // The 30 s countdown: it follows to its last second and then keeps its text.
    const std::string format = GetErrorTextUtf8(3001117);
    struct At {
        uint32_t tick;
        std::string shown;
    };
    for (const At& a : {At{1000, FormatText(format, {0, 30})}, At{20500, FormatText(format, {0, 10})},
                        At{30000, FormatText(format, {0, 1})}, At{30600, FormatText(format, {0, 1})}}) {
        gTick = a.tick;
        gUICopyResult.Update(0.016f);
        EXPECT_EQ(Text("CopyResult/Timetxt"), a.shown) << a.tick;
    }
    // The next start takes the rewards out, and the sword keeps no icon of them.
    for (int run = 0; run < 2; ++run) {
        Start(2000.0f);
        EXPECT_EQ(gItemSlotManager.GetSlot(FST_COPY_GAIN, 0)->GetIcon(), nullptr);
        EXPECT_EQ(sword->GetIconCount(), swordIcons);
    }
    // Leaving by the timer's button asks the server and hides both.
    Click("CopyTimer/Btn");
    EXPECT_EQ(CountSent(0x290104), 1u);
    EXPECT_FALSE(gUICopyResult.IsRunning());
    EXPECT_FALSE(gUICopyTimer.IsVisible());
}

TEST_F(DungeonPanels, TheTeamsDamageBarsFollowTheTargetedMonster) {
    AddRole(1, "Demo");
    control.m_nRoleIndex = 0;
    MsgSquad::InitSquadUI();
    std::weak_ptr<CBaseObject> out;
    objects->AddObject("enemy.8101", scene->CreateEntity("enemy.8101"), true, 2, out, false);
    std::shared_ptr<CBaseObject> boar = out.lock();
    ASSERT_TRUE(boar);
    auto* npc = dynamic_cast<CNpc*>(boar.get());
    ASSERT_NE(npc, nullptr);
    objects->AddObject("role.2001", scene->CreateEntity("role.2001"), true, 5, out, false);
    std::shared_ptr<CBaseObject> ann = out.lock();
    ann->SetID(2001);
    auto Hit = [&](const std::shared_ptr<CBaseObject>& attacker, int32_t damage) {
        std::weak_ptr<CBaseObject> ref;
        objects->GetObjectPtr(attacker.get(), ref);
        npc->AddFightCount(FightCountInfo{ref, 2, damage});
    };
    auto Bars = [] {
        std::vector<std::string> bars;
        for (int n = 1; n <= 4; ++n) {
            char width[16];
            std::snprintf(width, sizeof width, "%.2f",
                          double(Win(("ScoBarImage" + std::to_string(n)).c_str())->getWidth().d_scale));
            bars.push_back(Text(("ScoBarText" + std::to_string(n)).c_str()) + " " + width);
        }
        return bars;
    };
    Start(1000.0f);
    // Alone: no bars.
    me->SetAttackObject(out = boar);
    Hit(me, 40);
    EXPECT_EQ(Bars(), (std::vector<std::string>{" 0.00", " 0.00", " 0.00", " 0.00"}));
    // In a team of two with Ann: the shares of the boar's whole damage.
    Send(0x20000c, 0,
         Payload()
             .I32(7)
             .I32(2)
             .I32(1)
             .I16(0)
             .I16(0)
             .Fixed(17, "Demo")
             .U8(1)
             .Zeros(2)
             .I32(1)
             .Zeros(48)
             .Fixed(17, "Ann")
             .U8(0)
             .Zeros(2)
             .I32(2001)
             .I32(2001)
             .I32(150)
             .I32(90)
             .I32(120)
             .I32(60)
             .I32(9)
             .I32(2)
             .Zeros(4)
             .I32(2001)
             .I32(101)
             .I16(44)
             .Zeros(2)
             .I16(30)
             .Zeros(2));
    Hit(ann, 60);
    EXPECT_EQ(Bars(), (std::vector<std::string>{"Demo 0.40", "Ann 0.60", " 0.00", " 0.00"}));
    // Another target: the bars stay as they are; hiding empties them.
    me->SetAttackObject(std::weak_ptr<CBaseObject>());
    Hit(ann, 100);
    EXPECT_EQ(Bars(), (std::vector<std::string>{"Demo 0.40", "Ann 0.60", " 0.00", " 0.00"}));
    Send(0x290102, 0);
    EXPECT_EQ(Bars(), (std::vector<std::string>{" 0.00", " 0.00", " 0.00", " 0.00"}));
    MsgSquad::RefreshSquadUI();
}

TEST_F(DungeonPanels, TheCombosSlideAndFade) {
    gUIAttackLianji.Show();
    ASSERT_TRUE(gUIAttackLianji.IsVisible());
    for (int frame = 0; frame < 60 && gUIAttackLianji.GetStep() == UIAttackLianji::STEP_SLIDE; ++frame)
        gUIAttackLianji.Update(0.05f);
    EXPECT_EQ(gUIAttackLianji.GetStep(), UIAttackLianji::STEP_FADE);
    EXPECT_FLOAT_EQ(gUIAttackLianji.GetRoot()->getPosition().d_x.d_offset, 150.0f);
    EXPECT_FLOAT_EQ(gUIAttackLianji.GetRoot()->getPosition().d_y.d_offset, 200.0f);
    for (int frame = 0; frame < 10 && gUIAttackLianji.IsVisible(); ++frame)
        gUIAttackLianji.Update(0.05f);
    EXPECT_FALSE(gUIAttackLianji.IsVisible()) << "faded at 5 a second within half a second";
}

TEST_F(DungeonPanels, ThePlayerTimerDrawsItsDigitsAndCloses) {
    struct Draw {
        int32_t value;
        std::vector<std::string> areas; // timer0 (units) first; empty for a hidden digit
        const char* picture;            // the 3-2-1 picture, or null when hidden
    };
    const Draw draws[] = {
        {125,
         {"{{0.5,7},{0,0},{0.5,21},{0,18}}", "{{0.5,-7},{0,0},{0.5,7},{0,18}}", "{{0.5,-21},{0,0},{0.5,-7},{0,18}}",
          ""},
         nullptr},
        {3, {"{{0.5,-7},{0,0},{0.5,7},{0,18}}", "", "", ""}, "BaoJiLianJi/3"},
        {0, {"{{0.5,-7},{0,0},{0.5,7},{0,18}}", "", "", ""}, nullptr},
        {12345,
         {"{{0.5,14},{0,0},{0.5,28},{0,18}}", "{{0.5,0},{0,0},{0.5,14},{0,18}}", "{{0.5,-14},{0,0},{0.5,0},{0,18}}",
          "{{0.5,-28},{0,0},{0.5,-14},{0,18}}"},
         nullptr},
    };
    for (const Draw& d : draws) {
        gUIPlayerTimer.DrawCountdown(d.value);
        for (int p = 0; p < 4; ++p) {
            CEGUI::Window* digit = Win(("PlayerTimer/timer/timer" + std::to_string(p)).c_str());
            EXPECT_EQ(digit->isVisible(), !d.areas[size_t(p)].empty()) << d.value << " digit " << p;
            if (!digit->isVisible()) continue;
            EXPECT_EQ(Utf8(ui::GetProperty(digit, "UnifiedAreaRect")), d.areas[size_t(p)]) << d.value << " " << p;
        }
        CEGUI::Window* picture = Win("PlayerTimer/CountDown");
        EXPECT_EQ(picture->isVisible(), d.picture != nullptr) << d.value;
        if (d.picture) EXPECT_EQ(Utf8(ui::GetProperty(picture, "Image")), d.picture) << d.value;
    }
    // 12,345 is drawn as 9999 (four digit windows).
    gUIPlayerTimer.DrawCountdown(12345);
    EXPECT_EQ(Utf8(ui::GetProperty(Win("PlayerTimer/timer/timer3"), "Image")), "BLOODNUMBER/9");
    // The kinds the limit message accepts, and the texts of each.
    struct Kind {
        int32_t kind;
        bool valid;
    };
    for (const Kind& k : {Kind{-1, false}, Kind{0, true}, Kind{1, true}, Kind{2, true}, Kind{3, false}})
        EXPECT_EQ(UIPlayerTimer::IsValidKind(k.kind), k.valid) << k.kind;
    const int32_t kind = 1;
    net.DispatchMsg(0x12002a, control.GetServerTime() + 5, reinterpret_cast<const char*>(&kind), 4);
    ASSERT_TRUE(gUIPlayerTimer.IsVisible());
    EXPECT_EQ(Text("PlayerTimer/BonusTxt"), "限时任务");
    EXPECT_EQ(Text("PlayerTimer/info1Txt"), "剩余目标");
    // Counted down by the tick: 5 s of it, then closed.
    struct Tick {
        uint32_t tick;
        bool shown;
        const char* units;
    };
    const uint32_t start = gUIPlayerTimer.GetStartTick();
    const int32_t limit = gUIPlayerTimer.GetLimit();
    for (const Tick& t : {Tick{0, true, "BLOODNUMBER/"}, Tick{uint32_t(limit) * 1000 - 500, true, "BLOODNUMBER/1"},
                          Tick{uint32_t(limit) * 1000 + 999, true, "BLOODNUMBER/0"},
                          Tick{uint32_t(limit) * 1000 + 1000, false, nullptr}}) {
        gTick = start + t.tick;
        gUIPlayerTimer.Update(0.016f);
        EXPECT_EQ(gUIPlayerTimer.IsVisible(), t.shown) << t.tick;
        if (t.units)
            EXPECT_EQ(Utf8(ui::GetProperty(Win("PlayerTimer/timer/timer0"), "Image")).rfind(t.units, 0), 0u) << t.tick;
    }
    // Kind 0 closes at once off a type-1 map (the counters go with it); on the village, a map of type 1, it stays and
    // its run-out countdown keeps its last digit.
    gUIPlayerTimer.m_nMelee = {3, 2, 1};
    gUIPlayerTimer.SetKind(0);
    gUIPlayerTimer.StartTimer(30);
    EXPECT_FALSE(gUIPlayerTimer.IsVisible());
    EXPECT_EQ(gUIPlayerTimer.m_nMelee, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_FALSE(gUIPlayerTimer.IsEscapeClosable());
    ASSERT_TRUE(pUtl && pUtl->LoadMapTypes());
    CUtility::SetCurrentMapSource([] { return int32_t(101); });
    gUIPlayerTimer.SetKind(0);
    gUIPlayerTimer.StartTimer(1);
    EXPECT_TRUE(gUIPlayerTimer.IsVisible());
    gTick = gUIPlayerTimer.GetStartTick() + 2000;
    gUIPlayerTimer.Update(0.016f);
    EXPECT_TRUE(gUIPlayerTimer.IsVisible());
    EXPECT_EQ(gUIPlayerTimer.GetStartTick(), 0u);
    EXPECT_EQ(Utf8(ui::GetProperty(Win("PlayerTimer/timer/timer0"), "Image")), "BLOODNUMBER/0");
    CUtility::SetCurrentMapSource(nullptr);
    gUIPlayerTimer.Hide();
    EXPECT_FALSE(gUIPlayerTimer.IsVisible());
}

} // namespace
