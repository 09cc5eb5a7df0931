// The activity calendar over the sample weblink.dc: the days of a Monday-to-Sunday week, one-day, weekly and
// every-day rows, the server's states and their "--/--", the highlight of today's rows, the join and its refusals,
// the date text.
#include "../gameui/GameUiFixture.h"

#include "panels/UIHuoDong.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace {

using namespace gameuitest;

// Noon of a local date.
std::time_t Noon(int year, int month, int day) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = 12;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

std::string States(const std::vector<std::vector<int32_t>>& records) {
    std::string bytes;
    for (const auto& record : records)
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size() * 4);
    return bytes;
}

class ActivityCalendar : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        // The server's clock stands on Monday, 28 December 2026.
        SetServerDate(Noon(2026, 12, 28));
        gUIHuoDong.Hide();
    }
    void TearDown() override {
        gUIHuoDong.Hide();
        GameUiTest::TearDown();
    }
    void SetServerDate(std::time_t when) { control.m_nServerTimeDiff = int32_t(when - std::time(nullptr)); }
    void Receive(const std::string& payload) { net.DispatchMsg(0x150023, 0, payload.data(), int32_t(payload.size())); }
    static CEGUI::MultiColumnList* List() { return dynamic_cast<CEGUI::MultiColumnList*>(Win("HD/list")); }
    // The ids of the shown rows, and the progress column of each.
    static std::vector<int32_t> RowIds() {
        std::vector<int32_t> ids;
        for (CEGUI::uint row = 0; row < List()->getRowCount(); ++row)
            ids.push_back(int32_t(List()->getItemAtGridReference(CEGUI::MCLGridRef(row, 0))->getID()));
        return ids;
    }
    static std::string Cell(int32_t id, CEGUI::uint column) {
        for (CEGUI::uint row = 0; row < List()->getRowCount(); ++row) {
            CEGUI::ListboxItem* item = List()->getItemAtGridReference(CEGUI::MCLGridRef(row, column));
            if (int32_t(item->getID()) == id) return Utf8(item->getText());
        }
        return "?";
    }
    static bool Highlighted(int32_t id) {
        for (CEGUI::uint row = 0; row < List()->getRowCount(); ++row) {
            auto* item =
                static_cast<CEGUI::ListboxTextItem*>(List()->getItemAtGridReference(CEGUI::MCLGridRef(row, 0)));
            if (int32_t(item->getID()) == id) return item->getTextColours().d_top_left == ActivityHighlightColour();
        }
        return false;
    }
    void ClickDay(int32_t day) { Click(("HD/weak/" + std::to_string(day)).c_str()); }
    // A left click on the row of that id.
    void ClickRow(int32_t id) {
        for (CEGUI::uint row = 0; row < List()->getRowCount(); ++row)
            if (int32_t(List()->getItemAtGridReference(CEGUI::MCLGridRef(row, 0))->getID()) == id)
                List()->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
        CEGUI::MouseEventArgs args(List());
        args.button = CEGUI::LeftButton;
        List()->fireEvent(CEGUI::Window::EventMouseClick, args, CEGUI::Window::EventNamespace);
    }
};

TEST_F(ActivityCalendar, TheWeekRunsFromMondayToSunday) {
    // 1 every day of its dates, 2 on Mondays, Wednesdays and Fridays after its dates, 3 on 28 December 2026 only,
    // 4 every day of its dates.
    const struct {
        std::time_t now;
        int32_t weekday;
        std::vector<int32_t> ids;
        const char* what;
    } cases[] = {
        {Noon(2026, 12, 28), 1, {1, 2, 3, 4}, "the one-day activity on its Monday"},
        {Noon(2026, 12, 28), 2, {1, 4}, "Tuesday: the weekly one is off"},
        {Noon(2026, 12, 28), 3, {1, 2, 4}, "Wednesday"},
        {Noon(2026, 12, 28), 0, {1, 4}, "on a Monday the Sunday six days later"},
        {Noon(2027, 1, 3), 1, {1, 2, 3, 4}, "on a Sunday the Monday six days earlier"},
        {Noon(2026, 12, 27), 1, {1, 2, 4}, "the Monday of the week before has no one-day activity"},
        {Noon(2026, 12, 29), 1, {1, 2, 3, 4}, "a Tuesday's Monday"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIHuoDong::DayActivities(c.now, c.weekday), c.ids) << c.what;
}

TEST_F(ActivityCalendar, StatesShowOnTodaysRowsOnly) {
    // 2 of 5 done, a 0/0 count, an id without a schedule, and a cut record after them.
    std::string states = States({{1, 2, 5, 1}, {4, 0, 0, 0}, {99, 1, 1, 1}});
    states.append(7, '\0');
    Receive(States({{1, 9, 9, 1}}).substr(0, 15)); // too short: nothing
    ASSERT_TRUE(gUIHuoDong.Show());
    EXPECT_EQ(client.sent.back().id, 0x150023u) << "showing asks for the states";
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Cell(1, 5), "--/--") << "no state yet";
    EXPECT_FALSE(Highlighted(1));
    Receive(states);
    EXPECT_EQ(gUIHuoDong.Records().count(99), 0u) << "an id without a schedule is ignored";
    EXPECT_EQ(gUIHuoDong.Records()[1].progress, "2/5次");
    // The dispatcher refills the day shown.
    EXPECT_EQ(Cell(1, 5), "2/5次");
    EXPECT_TRUE(Highlighted(1));
    EXPECT_EQ(Cell(4, 5), "--/--") << "0/0 reads as no count";
    EXPECT_TRUE(Highlighted(4));
    EXPECT_FALSE(Highlighted(2)) << "no state: grey";

    // Another day's rows are grey and show no count; the refill after new states keeps that day.
    ClickDay(3);
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_FALSE(Highlighted(1));
    EXPECT_EQ(Cell(1, 5), "--/--");
    EXPECT_TRUE(Win("HD/weak/3")->isDisabled()) << "the shown day's tab is off";
    EXPECT_FALSE(Win("HD/weak/1")->isDisabled());
    Receive(states);
    EXPECT_EQ(gUIHuoDong.GetShownDay(), 3);
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{1, 2, 4}));

    // Hiding forgets the states.
    gUIHuoDong.Hide();
    EXPECT_TRUE(gUIHuoDong.Records()[1].progress.empty());
}

TEST_F(ActivityCalendar, OnlyAClickedRowOfTodayIsJoined) {
    Receive(States({{1, 2, 5, 1}, {4, 0, 0, 0}}));
    ASSERT_TRUE(gUIHuoDong.Show());
    client.sent.clear();
    EXPECT_FALSE(gUIHuoDong.OnJoinClicked()) << "no row clicked";
    ClickRow(4);
    EXPECT_TRUE(Win("HD/JoinBtn")->isDisabled()) << "the server says 4 cannot be joined";
    ClickRow(1);
    EXPECT_EQ(gUIHuoDong.GetSelectedId(), 1);
    EXPECT_FALSE(Utf8(Win("HD/Text")->getText()).empty());
    EXPECT_FALSE(Win("HD/JoinBtn")->isDisabled());
    Click("HD/JoinBtn");
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].id, 0x150024u);
    EXPECT_EQ(client.sent[0].param, 1);

    ClickDay(3);
    EXPECT_EQ(gUIHuoDong.GetSelectedId(), -1) << "a tab's fill forgets the row";
    ClickRow(1);
    EXPECT_TRUE(Win("HD/JoinBtn")->isDisabled());
    EXPECT_FALSE(gUIHuoDong.OnJoinClicked()) << "another day's row";
    EXPECT_EQ(client.sent.size(), 1u);
}

TEST_F(ActivityCalendar, TheDateTextTakesItsWordsLiterally) {
    const std::string date = UIHuoDong::FormatNow(Noon(2026, 12, 28));
    EXPECT_EQ(date, "2026年12月28日   12:00:00   星期一");
    EXPECT_EQ(UIHuoDong::FormatNow(Noon(2027, 1, 3)).substr(date.size() - std::strlen("星期一")), "星期日");
    // A '%' in a word is a character of the text, not a conversion.
    EXPECT_EQ(UIHuoDong::FormatDate(Noon(2026, 12, 28), "%Y", "%", "%d%", "100%"), "2026%Y12%28%d%   12:00:00   100%");
    ASSERT_TRUE(gUIHuoDong.Show());
    EXPECT_EQ(Utf8(Win("HD/TimeData")->getText()).substr(0, 4), "2026");
}

} // namespace
