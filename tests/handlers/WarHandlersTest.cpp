// Bosses, dungeons, battlefields and the melee as the dispatcher delivers them: speeches with and without their
// rows, boss states and forced moves (over a real scene), dungeon prizes and timers, queues, kills, participants,
// results, the melee's counters and tips, and the winners' announcement in the chat.
#include "../gameui/SceneUiFixture.h"
#include "PayloadBuilder.h"

#include "gameui/UINoticeBoard.h"
#include "handlers/MsgBossAI.h"
#include "handlers/MsgCopy.h"
#include "handlers/MsgWar.h"
#include "panels/UICopyResult.h"
#include "panels/UICopyTimer.h"
#include "panels/UIPlayerTimer.h"
#include "panels/UIWar.h"
#include "panels/UIWarResult.h"
#include "panels/UIWarStat.h"
#include "core/GameDefs.h"
#include "quests/QuestBook.h"

#include <ctime>

namespace {

using namespace gameuitest;
using handlertest::Payload;

// Returns the newest row of a chat list as UTF-8, so it can be compared directly with the literals
// here. A window that is no list box, or a list with no rows, gives an empty string, and the
// comparison then fails instead of crashing. The rows must be rich text items, because the cast to
// that type is not checked.
std::string LastLine(const char* listName) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win(listName));
    if (!list || list->getItemCount() == 0) return "";
    auto* item = static_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(list->getItemCount() - 1));
    return Utf8(item->GetRichText());
}

// Runs the handlers against the real panel objects. These are globals, so SetUp resets the three
// that gather state over several messages; otherwise a queue or timer left by an earlier test in
// the same process would still be there.
class WarHandlers : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        gUIWar.Reset();
        gUIPlayerTimer.Reset();
        gUICopyTimer.Reset();
    }
    // Goes through the dispatcher, so a test also covers which handler an id is registered to. The
    // default payload is empty, for messages that carry only their parameter.
    void Send(uint32_t id, int32_t param, const Payload& payload = Payload()) {
        net.DispatchMsg(id, param, payload.Data(), payload.Length());
    }
    // A battlefield can be named by its row id or its group id, and the first match wins. The -1
    // for no match keeps a missing row apart from mode 0, which a row has after leaving the queue.
    static int32_t QueueMode(int32_t id) {
        for (const UIWar::WarRow& row : gUIWar.GetRows())
            if (row.id == id || row.groupId == id) return row.queueMode;
        return -1;
    }
};

TEST_F(WarHandlers, DungeonPrizesStarsAndTimers) {
    struct Case {
        int32_t score, stars;
    };
    // The scores sit on both sides of the limits: 39 still gives one star and 40 gives two, 79
    // gives three and 80 four, 99 four and 100 five.
    for (const Case& c : {Case{0, 1}, Case{39, 1}, Case{40, 2}, Case{79, 3}, Case{80, 4}, Case{99, 4}, Case{100, 5}}) {
        // The score is the fourth integer and the count the second. The 16-bit values after them
        // are read one by one, so 1102, the third of them, is found at wItems[2] below.
        Send(0x290101, 0, Payload().I32(0).I32(12).I32(0).I32(c.score).U16(2001).U16(0).U16(1102).U16(0));
        EXPECT_EQ(gUICopyResult.GetStars(), c.stars) << c.score;
    }
    EXPECT_EQ(gUICopyResult.GetPrize().nCount, 12);
    EXPECT_EQ(gUICopyResult.GetPrize().wItems[2], 1102);
    EXPECT_TRUE(gUICopyResult.IsVisible());
    // The start is the game clock's seconds as a float.
    const float start = 5000.5f;
    Send(0x290105, 0, Payload().Raw(&start, 4));
    EXPECT_TRUE(gUICopyResult.IsRunning());
    // An exact comparison works because 5000.5 has an exact float representation.
    EXPECT_EQ(gUICopyResult.GetStartTime(), 5000.5f);
    EXPECT_TRUE(gUICopyTimer.IsVisible());
    Send(0x290106, 0, Payload().I32(30));
    Send(0x290107, 0, Payload().I32(0));
    EXPECT_EQ(Utf8(Win("CopyTimer/Txt2")->getText()), "30");
    EXPECT_EQ(Utf8(Win("CopyTimer/Txt1")->getText()), "0");
    // Tier indexes from 0; one outside the five tiers is dropped.
    struct Tier {
        int32_t index, shown;
    };
    // The shown tier is the index plus one. The two bad indexes must come after index 4: they are
    // expected to leave its 5 standing, which shows that they were dropped.
    for (const Tier& t : {Tier{0, 1}, Tier{4, 5}, Tier{5, 5}, Tier{-1, 5}}) {
        Send(0x290108, 0, Payload().I32(t.index).I32(60));
        EXPECT_EQ(gUICopyTimer.GetTier(), t.shown) << t.index;
    }
    // Called directly because Send does not hand back the handler's result. The first call has no
    // payload; the second has four bytes where an index and a time need eight.
    EXPECT_FALSE(MsgCopy::OnWarCopyMonsterNum(0x290106, 0, nullptr, 0));
    EXPECT_FALSE(MsgCopy::OnWarCopyStarTime(0x290108, 0, "abcd", 4));
    Send(0x290102, 0);
    EXPECT_FALSE(gUICopyResult.IsRunning());
    EXPECT_FALSE(gUICopyTimer.IsVisible());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(WarHandlers, QueuesNameOnlyTheBattlefieldsTheListKnows) {
    // Notices are counted because comparing texts would not reveal a repeated notice.
    const int shown = gUINoticeBoard.ShownCount();
    // Unknown and single-player ids: state 1 and no notice.
    Send(0x290002, 55);
    Send(0x290002, 1);
    EXPECT_EQ(QueueMode(1), 1);
    EXPECT_EQ(gUINoticeBoard.ShownCount(), shown);
    Send(0x290002, 0);
    Send(0x290002, 101);
    EXPECT_EQ(QueueMode(101), 2);
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), "你已加入石谷争夺战的排队。");
    Send(0x290003, 101);
    EXPECT_EQ(QueueMode(101), 0);
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), "你已离开石谷争夺战的排队。");
    // The offered list: entries within the payload, and the lock of the dialogue request goes either way.
    net.LockMsg(0x150002, 3, 1);
    // The parameter says 3 but the payload holds only two values. The loop below checks both
    // directions: group 102 is enabled and every other row is disabled.
    Send(0x290001, 3, Payload().I32(102).I32(0));
    EXPECT_FALSE(net.IsMsgLocked(0x150002));
    for (const UIWar::WarRow& row : gUIWar.GetRows())
        EXPECT_EQ(row.IsEnabled(), row.groupId == 102) << row.name;
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(WarHandlers, ParticipantsKillsStatisticsAndResults) {
    // Queued first, so that the mode of 0 checked below proves that the participants' message
    // ended the queueing.
    Send(0x290002, 101);
    // Four integers make two entries of two, although the parameter announces five.
    Send(0x290009, 5, Payload().I32(1).I32(1).I32(5001).I32(2));
    ASSERT_EQ(gUIWar.GetWarPlayers().size(), 2u) << "only the entries that arrived";
    EXPECT_TRUE(gUIWar.IsActive());
    EXPECT_EQ(QueueMode(101), 0);
    Send(0x29000a, 0, Payload().I32(3).I32(0).I32(4).I32(5).I32(6).I32(7).Zeros(16));
    // The record is not kept in payload order: the third value sent, 4, is found at index 8.
    EXPECT_EQ(gUIWarStat.GetRecord()[8], 4);
    const float start = 30.0f;
    Send(0x29000d, 0, Payload().Raw(&start, 4));
    // Seconds arrive as a float and are kept as whole milliseconds, so 30.0 becomes 30000.
    EXPECT_EQ(gUIWar.GetStartTime(), 30000);
    // The result: the rows the payload holds, whatever the count says; the battle's participants go.
    Payload rows;
    // A row takes 28 bytes: 4, a 17-byte name, three single bytes, a 16-bit count and 2 more. The
    // byte after the name packs several facts: 1 | 4 reads back as side 1 with the mark set. The
    // 250 would not fit a signed byte.
    rows.I32(0).Fixed(17, CodePage("罗文")).U8(1 | 4).I8(3).U8(0).I16(250).Zeros(2);
    // This name fills its field and leaves no room for a terminating zero, so the reader must stop
    // at 17 bytes by itself. The -1 checks that the small count is read as signed.
    rows.I32(0).Fixed(17, std::string(17, 'm')).U8(2).I8(-1).U8(0).I16(90).Zeros(2);
    Send(0x290008, 5, rows);
    ASSERT_EQ(gUIWarResult.GetRows().size(), 2u);
    EXPECT_EQ(gUIWarResult.GetRows()[0].name, "罗文");
    EXPECT_TRUE(gUIWarResult.GetRows()[0].mark);
    EXPECT_EQ(gUIWarResult.GetRows()[0].side, 1);
    EXPECT_EQ(gUIWarResult.GetRows()[0].count4, 250);
    EXPECT_EQ(gUIWarResult.GetRows()[1].name, std::string(17, 'm'));
    EXPECT_EQ(gUIWarResult.GetRows()[1].count5, -1);
    EXPECT_TRUE(gUIWarResult.IsVisible());
    EXPECT_FALSE(gUIWar.IsActive());
    EXPECT_TRUE(gUIWar.GetWarPlayers().empty());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(WarHandlers, TheMeleesCountersTimerAndTips) {
    // Type 4 only stores and redraws the first counter.
    Send(0x29010a, 4, Payload().I32(3).I32(90));
    EXPECT_EQ(gUIPlayerTimer.m_nMelee[0], 3);
    EXPECT_EQ(Utf8(Win("PlayerTimer/Bonus")->getText()), "3");
    // A start tick of 0 means that no timer is running.
    EXPECT_EQ(gUIPlayerTimer.GetStartTick(), 0u);
    // Type 3 does more than type 4: the second value becomes the time limit and the round is
    // announced in the chat.
    Send(0x29010a, 3, Payload().I32(2).I32(90));
    EXPECT_NE(gUIPlayerTimer.GetStartTick(), 0u);
    EXPECT_EQ(gUIPlayerTimer.GetLimit(), 90);
    EXPECT_EQ(LastLine("CHT/LIST"), GetErrorTextUtf8(3000102) + "乱斗第2轮开始了！");
    // Entering: timers of 0 start none; the alternative timer when the first is 0; a refused entry changes nothing.
    struct Case {
        int32_t result, first, alternative;
        bool running;
        int32_t seconds;
    };
    for (const Case& c :
         {Case{0, 0, 0, false, 0}, Case{0, 0, 45, true, 45}, Case{1, 70, 0, true, 45}, Case{0, 60, 45, true, 60}}) {
        gUIPlayerTimer.Reset();
        // The refused entry needs a timer that already runs. Its limit of 45 must survive, while
        // taking over the message's 70 would show up as a changed limit.
        if (c.running && c.result != 0) gUIPlayerTimer.StartTimer(45);
        Send(0x29010c, c.result, Payload().I32(8).I32(c.first).I32(c.alternative));
        EXPECT_EQ(gUIPlayerTimer.GetStartTick() != 0, c.running) << c.first << " " << c.alternative;
        if (c.running) {
            EXPECT_EQ(gUIPlayerTimer.GetLimit(), c.seconds) << c.first << " " << c.alternative;
        }
    }
    // The second and third counters arrive as the parameter, the first in the payload, which gives
    // 6, 11 and 4 below.
    Send(0x29010b, 11);
    Send(0x29010e, 4);
    Send(0x290110, 0, Payload().I32(6));
    EXPECT_EQ(gUIPlayerTimer.m_nMelee, (std::array<int32_t, 3>{6, 11, 4}));
    EXPECT_EQ(LastLine("CHT/LIST"), GetErrorTextUtf8(3000102) + "乱斗第6轮即将开放报名。");
    // The winner: a report only, the name read within the payload.
    Send(0x290109, 1, Payload().I32(0).I32(9).I32(0).Text("x"));
    // Remembered after the message with parameter 1, so the next check can only pass if the
    // message with parameter 0 adds a line of its own.
    const std::string before = LastLine("CHT/LIST");
    Send(0x290109, 0, Payload().I32(0).I32(9).I32(0).Fixed(6, CodePage("米拉")).Fixed(2, "zz"));
    EXPECT_NE(LastLine("CHT/LIST"), before);
    EXPECT_EQ(LastLine("CHT/LIST"), GetErrorTextUtf8(3000102) + "本场乱斗结束。");
    EXPECT_FALSE(MsgWar::OnWarMeleeWin(0x290109, 0, nullptr, 0));
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(WarHandlers, TheWinnersAnnouncementGoesToTheChat) {
    const time_t when = 1700000000;
    struct tm local {};
    // The expected clock is built with the machine's own time zone, so the test holds anywhere.
    // Only the minutes are padded: day 14 at five past nine reads 14日9:05.
    localtime_r(&when, &local);
    char clock[32];
    std::snprintf(clock, sizeof clock, "（%d日%d:%02d）", local.tm_mday, local.tm_hour, local.tm_min);
    const std::string system = GetErrorTextUtf8(3000102);
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int32_t count;
        std::string shown;
    };
    const Case cases[] = {
        {"no names", {}, 0, ""},
        {"two names", {"罗文", "米拉"}, 2, "罗文,米拉"},
        {"a count beyond the names", {"罗文"}, 40, "罗文"},
        {"a name filling its field", {std::string(17, 'k')}, 1, std::string(17, 'k')},
    };
    for (const Case& c : cases) {
        Payload p;
        // The round counts from 0 in the message and from 1 in the text, so 2 is announced as 第3届.
        // The fixed part before the names is 104 bytes long.
        p.I32(2).I32(16).Zeros(88).I32(int32_t(when)).I32(c.count);
        // Each name takes 20 bytes, 17 for the text and 3 of filler. The filler is not zero, so
        // reading past a full name would show as abc in the chat.
        for (const std::string& name : c.names)
            p.Fixed(17, CodePage(name.c_str())).Fixed(3, "abc");
        Send(0x29010f, 0, p);
        EXPECT_EQ(LastLine("CHT/LIST"), system + "第3届乱斗（16人参加）的胜者：" + c.shown + clock) << c.what;
    }
    EXPECT_FALSE(MsgWar::OnWarMeleeWinnerAnnouncement(0x29010f, 0, "short", 5));
    // The accepted quest is filed.
    InitIdRanges(); // as the controller's start makes them: 14001 is a quest id
    Send(0x15000b, 0, Payload().I32(14001));
    EXPECT_NE(FindQuest(14001), nullptr);
    // The quest book outlives the test, so the filed quest is taken out again.
    Quset::ClearQuestBook();
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

// Boss states and forced moves act on objects in a scene, which this fixture's base provides
// together with the player and the grid.
class BossHandlers : public SceneUiTest {
protected:
    void Send(uint32_t id, int32_t param, const Payload& payload = Payload()) {
        net.DispatchMsg(id, param, payload.Data(), payload.Length());
    }
};

TEST_F(BossHandlers, SpeechesStatesAndForcedMoves) {
    // A speech with a row shows it; one without a row shows nothing (its voice plays either way).
    Send(0x2001b, 0, Payload().I32(2));
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), "守谷石像苏醒了！");
    const int shown = gUINoticeBoard.ShownCount();
    Send(0x2001b, 0, Payload().I32(404));
    EXPECT_EQ(gUINoticeBoard.ShownCount(), shown);
    EXPECT_FALSE(MsgBossAI::OnBossTalk(nullptr, 0));
    // States 1..3 play their motions; state 4 changes nothing.
    std::weak_ptr<CBaseObject> out;
    objects->AddObject("npc.46004", scene->CreateEntity("npc.46004"), true, 3, out, false);
    std::shared_ptr<CBaseObject> boss = out.lock();
    ASSERT_TRUE(boss);
    // A motion key is the object's type times 100000 plus the motion's number: a type of 7 in
    // state 2 would give 710021. The type is read from the object so the cases don't depend on its
    // value.
    const int64_t type = boss->GetObjectType();
    struct Case {
        int32_t state;
        int64_t key;
    };
    // State 4 comes straight after state 1 and expects the same key, which shows that it left the
    // motion alone.
    for (const Case& c : {Case{1, type * 100000 + 10011}, Case{4, type * 100000 + 10011},
                          Case{2, type * 100000 + 10021}, Case{3, type * 100000 + 10961}}) {
        Send(0x2001c, 46004, Payload().I32(c.state));
        EXPECT_EQ(boss->GetMotionKey(), c.key) << c.state;
    }
    // A forced move: exactly two cell values; the player stands at the cell at height 0.
    me->SetPosition(3, 4, 5);
    // Three values, one value and none are all refused, so the player is still at x 3 afterwards.
    Send(0x12001b, 1, Payload().I32(40).I32(30).I32(0));
    Send(0x12001b, 1, Payload().I32(40));
    Send(0x12001b, 1);
    float x, y, z;
    me->GetPosition(&x, &y, &z);
    EXPECT_EQ(x, 3.0f);
    Send(0x12001b, 1, Payload().I32(40).I32(30));
    float cellX = 0, cellY = 0;
    // The expected place comes from the scene's own conversion, so the test does not depend on
    // where the grid starts or how large a cell is.
    sceneControl->GridToWorld(40, 30, cellX, cellY);
    me->GetPosition(&x, &y, &z);
    EXPECT_EQ(x, cellX);
    EXPECT_EQ(y, cellY);
    EXPECT_EQ(z, 0.0f);
    // No object with id 999 was added here; the move must pass without a fatal error.
    Send(0x12001b, 999, Payload().I32(1).I32(1));
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

} // namespace
