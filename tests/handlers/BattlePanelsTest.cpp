// The battlefield panels as the war messages and the player's clicks drive them over a real scene: the list and its
// packed cell ids, the queue buttons and marks, the participants' side markers and fight targets, kills, the time
// left, the statistics and the result table with its winner and countdown.
#include "PanelClockFixture.h"

#include "panels/UIWar.h"
#include "panels/UIWarResult.h"
#include "panels/UIWarStat.h"
#include "shell/GameControlServices.h"
#include "ui/UIServices.h"
#include "world/HeadWindows.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <limits>

namespace {

using namespace gameuitest;
using handlertest::Payload;

class BattlePanels : public PanelClockTest {
protected:
    void SetUp() override {
        PanelClockTest::SetUp();
        if (IsSkipped()) return;
        UIWarResult::s_pfnClock = [] { return gTick; };
        gUIWar.Reset();
        gUIWar.Hide();
        gUIWarResult.Hide();
        gUIWar.Show();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            gUIWar.Reset();
            gUIWar.Hide();
            gUIWarResult.Hide();
            UIWarResult::s_pfnClock = [] { return uint32_t(GetTickCount()); };
        }
        PanelClockTest::TearDown();
    }
    static CEGUI::MultiColumnList* List() { return dynamic_cast<CEGUI::MultiColumnList*>(Win("WAR/List")); }
    // Selects the name cell of the list row of that battlefield.
    static void Select(int32_t id) {
        CEGUI::MultiColumnList* list = List();
        list->clearAllSelections();
        for (const UIWar::WarRow& row : gUIWar.GetRows())
            if (row.id == id) list->setItemSelectState(row.cells[0], true);
    }
    std::vector<int32_t> SentParams(uint32_t id) const {
        std::vector<int32_t> params;
        for (const SentFrame& frame : client.sent)
            if (frame.id == id) params.push_back(frame.param);
        return params;
    }
    std::shared_ptr<CBaseObject> AddPlayer(int32_t id) {
        const std::string key = "role." + std::to_string(id);
        std::weak_ptr<CBaseObject> out;
        objects->AddObject(key.c_str(), scene->CreateEntity(key.c_str()), true, 5, out, false);
        std::shared_ptr<CBaseObject> player = out.lock();
        if (player) player->SetID(id);
        return player;
    }
    CPlayer* Me() const { return dynamic_cast<CPlayer*>(me.get()); }
    static std::string Text(const char* name) { return Utf8(Win(name)->getText()); }
};

TEST_F(BattlePanels, TheListPacksBothIdsAndSkipsRowsBeyondSixteenBits) {
    ASSERT_EQ(gUIWar.GetRows().size(), 2u) << "the row of id 70000 is skipped";
    EXPECT_EQ(List()->getRowCount(), 2u);
    EXPECT_EQ(List()->getColumnCount(), 3u);
    struct Case {
        size_t row;
        uintptr_t data;
    };
    for (const Case& c : {Case{0, 1u << 16 | 101u}, Case{1, 2u << 16 | 102u}})
        for (const CEGUI::ListboxTextItem* cell : gUIWar.GetRows()[c.row].cells)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(cell->getUserData()), c.data) << c.row;
    // Only team queues are known by HasWar and GetWarName; the duration takes the queue's own time.
    struct Id {
        int32_t id;
        bool hasWar;
        int32_t duration;
    };
    for (const Id& c :
         {Id{1, false, 900}, Id{101, true, 1200}, Id{2, false, 600}, Id{102, true, 900}, Id{7, false, 0}}) {
        EXPECT_EQ(gUIWar.HasWar(c.id), c.hasWar) << c.id;
        EXPECT_EQ(gUIWar.GetWarDuration(c.id), c.duration) << c.id;
    }
    std::string name = "unchanged";
    gUIWar.GetWarName(1, name);
    EXPECT_EQ(name, "unchanged");
    gUIWar.GetWarName(101, name);
    EXPECT_EQ(name, "石谷争夺战");
    EXPECT_TRUE(CountSent(0x290004) >= 1) << "opening the panel asks for the offered list";
}

TEST_F(BattlePanels, OnlyOfferedRowsJoinAndOnlyQueuedRowsLeave) {
    // Nothing is offered yet: the grey rows' buttons send nothing.
    Select(1);
    Click("WAR/SinglePDBtn");
    Click("WAR/GroupPDBtn");
    EXPECT_TRUE(SentParams(0x290002).empty());
    // One offered entry enables exactly the rows of its id or group id.
    Send(0x290001, 1, Payload().I32(101).I32(0));
    EXPECT_TRUE(gUIWar.GetRows()[0].IsEnabled());
    EXPECT_FALSE(gUIWar.GetRows()[1].IsEnabled());
    Select(1);
    Click("WAR/SinglePDBtn");
    Click("WAR/GroupPDBtn");
    EXPECT_EQ(SentParams(0x290002), (std::vector<int32_t>{1, 101}));
    // Leaving without a queue sends nothing; queued alone, the single id leaves.
    Click("WAR/CancelPDBtn");
    EXPECT_TRUE(SentParams(0x290003).empty());
    Send(0x290002, 1);
    EXPECT_EQ(gUIWar.GetRows()[0].queueMode, 1);
    EXPECT_EQ(Utf8(gUIWar.GetRows()[0].cells[2]->getText()), "√");
    EXPECT_EQ(gUIWar.GetDuration(), 900);
    Click("WAR/CancelPDBtn");
    EXPECT_EQ(SentParams(0x290003), (std::vector<int32_t>{1}));
    // The description of the selected battlefield.
    gUIWar.OnWarSelected();
    EXPECT_EQ(Text("DLG/WAR/"), "两方在石谷中争夺三座石塔。");
    // The participant list takes the marks away.
    Send(0x290002, 101);
    Send(0x290009, 1, Payload().I32(1).I32(1));
    EXPECT_EQ(gUIWar.GetRows()[0].queueMode, 0);
    EXPECT_EQ(Utf8(gUIWar.GetRows()[0].cells[2]->getText()), "");
}

TEST_F(BattlePanels, ParticipantsAreMarkedAndOpponentsBecomeTargets) {
    std::shared_ptr<CBaseObject> enemy = AddPlayer(5001), friendly = AddPlayer(5002);
    ASSERT_TRUE(enemy && friendly);
    const uint32_t first = UIWar::NextMarkerNumber();
    Send(0x290009, 4, Payload().I32(1).I32(1).I32(5001).I32(2).I32(5002).I32(1).I32(6000).I32(2));
    ASSERT_EQ(gUIWar.GetWarPlayers().size(), 4u);
    EXPECT_TRUE(Win("DLG/WarInfo")->isVisible());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(gUIWar.GetWarPlayers()[i].marker->GetWindowName(), "Sel/Indicator" + std::to_string(first + i));
    EXPECT_EQ(gUIWar.FindWarPlayer(1)->marker->GetOwner(), me) << "the local player is marked at once";
    // Players entering the scene: opponents become fight targets, the missing one gets no marker and no report.
    for (int32_t id : {5001, 5002, 6000})
        gUIWar.MarkWarPlayer(id);
    EXPECT_EQ(gUIWar.FindWarPlayer(5001)->marker->GetOwner(), enemy);
    EXPECT_EQ(gUIWar.FindWarPlayer(5002)->marker->GetOwner(), friendly);
    EXPECT_EQ(gUIWar.FindWarPlayer(6000)->marker->GetOwner(), nullptr);
    EXPECT_TRUE(Me()->IsFightTarget(enemy));
    EXPECT_FALSE(Me()->IsFightTarget(friendly));
    EXPECT_FALSE(pErrorReporter->IsFatal());
    // A repeated list updates its participants: no second marker, the new side.
    Send(0x290009, 1, Payload().I32(5002).I32(2));
    EXPECT_EQ(gUIWar.GetWarPlayers().size(), 4u);
    EXPECT_EQ(gUIWar.FindWarPlayer(5002)->side, 2);
    EXPECT_EQ(UIWar::NextMarkerNumber(), first + 4);
    // An opponent turning invisible loses marker and target through the world's hook.
    enemy->SetVisible(true);
    enemy->SetVisible(false);
    EXPECT_EQ(gUIWar.FindWarPlayer(5001)->marker->GetOwner(), nullptr);
    EXPECT_FALSE(Me()->IsFightTarget(enemy));
    // The next battle's markers continue the count.
    Send(0x290008, 0);
    EXPECT_FALSE(gUIWar.IsActive());
    EXPECT_FALSE(Win("DLG/WarInfo")->isVisible());
    Send(0x290009, 1, Payload().I32(1).I32(2));
    EXPECT_EQ(gUIWar.GetWarPlayers()[0].marker->GetWindowName(), "Sel/Indicator" + std::to_string(first + 4));
}

TEST_F(BattlePanels, KillsAndTheTimeLeft) {
    Send(0x290002, 101);
    Send(0x290009, 2, Payload().I32(1).I32(1).I32(5001).I32(2));
    // A self-kill counts as a kill and a death.
    struct Kill {
        int32_t killer, victim;
        const char* kills;
        const char* deaths;
    };
    for (const Kill& k :
         {Kill{1, 5001, "1", "0"}, Kill{5001, 1, "1", "1"}, Kill{1, 1, "2", "2"}, Kill{7, 8, "2", "2"}}) {
        Send(0x290007, k.victim, Payload().I32(k.killer));
        EXPECT_EQ(Text("WarInfo/Text1"), k.kills) << k.killer << " " << k.victim;
        EXPECT_EQ(Text("WarInfo/Text2"), k.deaths) << k.killer << " " << k.victim;
    }
    // Two start messages turn the 1200 s into milliseconds once; a start that is no number changes nothing.
    float start = 100.0f;
    Send(0x29000d, 0, Payload().Raw(&start, 4));
    Send(0x29000d, 0, Payload().Raw(&start, 4));
    EXPECT_EQ(gUIWar.GetDuration(), 1200000);
    EXPECT_EQ(gUIWar.GetStartTime(), 100000);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Send(0x29000d, 0, Payload().Raw(&bad, 4));
        EXPECT_EQ(gUIWar.GetStartTime(), 100000);
    }
    gUIWar.SetStartTime(3.0e9f);
    EXPECT_EQ(gUIWar.GetStartTime(), std::numeric_limits<int32_t>::max()) << "held at the bound";
    gUIWar.SetStartTime(100.0f);
    // The time left follows the game clock: 65 s is "1:5"; below a second the text stays.
    struct At {
        float clock;
        const char* shown;
    };
    for (const At& a :
         {At{100.0f, "20:0"}, At{1235.0f, "1:5"}, At{1299.1f, "1:5"}, At{1290.5f, "0:9"}, At{1299.5f, "0:9"}}) {
        gClock = a.clock;
        gUIWar.Update(0.016f);
        EXPECT_EQ(Text("WarInfo/TimeText"), a.shown) << a.clock;
    }
    struct Remaining {
        int64_t ms;
        const char* text;
    };
    for (const Remaining& r :
         {Remaining{65000, "1:5"}, Remaining{900, ""}, Remaining{1000, "0:1"}, Remaining{3600000, "60:0"}})
        EXPECT_EQ(UIWar::FormatRemaining(r.ms), r.text) << r.ms;
}

TEST_F(BattlePanels, ClearingWithoutParticipantsLeavesTheInfoAsItIs) {
    Win("DLG/WarInfo")->show();
    Win("WarInfo/Text1")->setText("3");
    gUIWar.ClearWarPlayers();
    EXPECT_TRUE(Win("DLG/WarInfo")->isVisible());
    EXPECT_EQ(Text("WarInfo/Text1"), "3");
    Win("DLG/WarInfo")->hide();
}

TEST_F(BattlePanels, StatisticsShowTheirSixFigures) {
    Send(0x29000a, 0, Payload().I32(7).I32(0).I32(3).I32(2).I32(8).I32(5).Zeros(12));
    const char* expected[6] = {"3", "7", "8", "5", "2", "62.50%"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Text(("WARSTAT/TXT" + std::to_string(i + 1)).c_str()), expected[i]) << i;
    Send(0x29000a, 0, Payload().Zeros(36));
    EXPECT_EQ(Text("WARSTAT/TXT6"), "0%");
    // The character window's button toggles the panel by its root.
    EXPECT_FALSE(gUIWarStat.IsVisible());
    Click("ReW/WarStat");
    EXPECT_TRUE(gUIWarStat.IsVisible());
    gUIWarStat.Hide();
}

TEST_F(BattlePanels, TheResultNamesTheWinnerAndCountsDown) {
    auto Record = [](const char* name, uint8_t flags, int8_t column4, int16_t column3) {
        return Payload().I32(0).Fixed(17, CodePage(name)).U8(flags).I8(column4).U8(0).I16(column3).Zeros(2);
    };
    const std::string win = GetErrorTextUtf8(3001112), draw = GetErrorTextUtf8(3001113),
                      loss = GetErrorTextUtf8(3001114), blue = GetErrorTextUtf8(3001115),
                      red = GetErrorTextUtf8(3001116);
    struct Case {
        const char* what;
        uint8_t first, second;
        std::string title, column0First, column0Second;
    };
    const Case cases[] = {
        {"side 1 won", 1 | 4, 2, blue + win, win, loss},
        {"side 2 first without the win bit", 2, 1 | 4, blue + win, loss, win},
        {"side 2 won", 2 | 4, 1, red + win, win, loss},
        {"no win bit", 1, 2, draw, draw, draw},
    };
    for (const Case& c : cases) {
        Payload rows = Record("罗文", c.first, 3, 250);
        rows.Append(Record("米拉", c.second, -1, 90));
        gTick = 5000;
        Send(0x290008, 2, rows);
        ASSERT_TRUE(gUIWarResult.IsVisible()) << c.what;
        EXPECT_EQ(Text("DLG/WarResult"), c.title) << c.what;
        auto* list = dynamic_cast<CEGUI::MultiColumnList*>(Win("WarResult/MutiList"));
        ASSERT_EQ(list->getRowCount(), 2u) << c.what;
        EXPECT_EQ(Utf8(list->getItemAtGridReference(CEGUI::MCLGridRef(0, 0))->getText()), c.column0First) << c.what;
        EXPECT_EQ(Utf8(list->getItemAtGridReference(CEGUI::MCLGridRef(1, 0))->getText()), c.column0Second) << c.what;
        EXPECT_EQ(Utf8(list->getItemAtGridReference(CEGUI::MCLGridRef(0, 2))->getText()), "罗文");
        EXPECT_EQ(Utf8(list->getItemAtGridReference(CEGUI::MCLGridRef(0, 3))->getText()), "250");
        EXPECT_EQ(Utf8(list->getItemAtGridReference(CEGUI::MCLGridRef(1, 4))->getText()), "-1");
    }
    // 15 s from the show: the text follows until its last second and then keeps its value.
    struct At {
        uint32_t tick;
        std::string shown;
    };
    for (const At& a : {At{5000, FormatText(GetErrorTextUtf8(3001117), {0, 15})},
                        At{11000, FormatText(GetErrorTextUtf8(3001117), {0, 9})},
                        At{18500, FormatText(GetErrorTextUtf8(3001117), {0, 1})},
                        At{19600, FormatText(GetErrorTextUtf8(3001117), {0, 1})}}) {
        gTick = a.tick;
        gUIWarResult.Update(0.016f);
        EXPECT_EQ(Text("WarResult/RestTime"), a.shown) << a.tick;
    }
    Click("WarResult/Exit");
    EXPECT_EQ(CountSent(0x29000b), 1u);
}

} // namespace
