/*
 * Shows a week's activities by weekday and lets the player join one of today's. The descriptive
 * texts are loaded from weblink.dc into records keyed by id, while the schedule table is queried
 * anew each time a day is filled. Server data adds progress and the join flag to the same records,
 * and Rebuild then redraws the day on show. The shown day and the selected id are shared by the
 * click handlers and must be reset together with the list, since a join is sent from them.
 */
#include "panels/UIHuoDong.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "net/DispatchTargets.h"
#include "net/NetMgr.h"
#include "panels/UIExitGame.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <string>

UIHuoDong gUIHuoDong;

namespace {

// Heading texts and widths are paired by index, and AddRow fills the cells in the same order; a
// changed column must be changed in all three places.
constexpr int32_t kColumnTexts[6] = {3001800, 3001801, 3001802, 3001803, 3001804, 3001805};
constexpr float kColumnWidths[6] = {110, 50, 110, 70, 90, 80};
const CEGUI::Colour kGrey(0xFF787878);
// Magenta at 80 %: it stands out from the grey rows on the dark panel.
const CEGUI::Colour kHighlight(1.0f, 0.0f, 1.0f, 0.8f);

CEGUI::Window* Win(const char* name) {
    return ui::FindWindow(name);
}

// The text as a literal part of a strftime format.
std::string Literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        // A doubled percent sign is printed by strftime as a single one, so "5%" goes in as "5%%"
        // and comes out unchanged.
        if (c == '%') out += '%';
    }
    return out;
}

// localtime_r writes into the caller's own structure, so two results can be held side by side, as
// DayActivities does.
std::tm LocalFields(std::time_t when) {
    std::tm fields{};
    localtime_r(&when, &fields);
    return fields;
}

} // namespace

const CEGUI::Colour& ActivityHighlightColour() {
    return kHighlight;
}

// Built on the first call, so it does not depend on the order in which global objects are
// constructed. All callers share this one connection.
CDcDatabase& WeblinkDb() {
    static CDcDatabase database;
    return database;
}

bool OpenWeblinkDb() {
    return OpenGameDb(WeblinkDb(), "weblink.dc");
}

// The server's clock decides which day is today; the machine's clock stands in only while there is
// no game control. Going through uint32_t keeps the time from turning negative.
std::time_t UIHuoDong::Now() {
    return pGameCtrl ? std::time_t(uint32_t(pGameCtrl->GetServerTime())) : std::time(nullptr);
}

int32_t UIHuoDong::Today() {
    return LocalFields(Now()).tm_wday;
}

CEGUI::MultiColumnList* UIHuoDong::List() const {
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(Win("HD/list"));
    if (!list) DebugPrint("warning: the activity calendar has no list \"HD/list\" (pList)\n");
    return list;
}

bool UIHuoDong::OnCreate() {
    if (m_pRoot) m_pRoot->setAlwaysOnTop(true);
    InitList(List());
    // The number at the end of the button's name is its weekday, 0 for Sunday, and OnDayClicked
    // reads it back from there.
    for (int32_t day = 0; day < 7; ++day) {
        const std::string name = "HD/weak/" + std::to_string(day);
        if (CEGUI::Window* button = Win(name.c_str()))
            ui::SubscribeEventIfAbsent(
                button, CEGUI::PushButton::EventClicked,
                CEGUI::Event::Subscriber([this, button](const CEGUI::EventArgs&) { return OnDayClicked(button); }));
    }
    if (CEGUI::Window* refresh = Win("HD/SXBtn"))
        ui::SubscribeEventIfAbsent(
            refresh, CEGUI::PushButton::EventClicked,
            CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnRefreshClicked(); }));
    if (CEGUI::Window* join = Win("HD/JoinBtn"))
        ui::SubscribeEventIfAbsent(
            join, CEGUI::PushButton::EventClicked,
            CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnJoinClicked(); }));
    // A row must be chosen before anything can be joined.
    if (CEGUI::Window* list = Win("HD/list"))
        ui::SubscribeEventIfAbsent(list, CEGUI::Window::EventMouseClick,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs& args) {
                                       const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
                                       return OnListClicked(mouse.button == CEGUI::LeftButton);
                                   }));
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    // The texts must be in the records before a day is filled, or its rows would have empty
    // columns.
    LoadActivities();
    if (auto* text = dynamic_cast<CEGUI::MultiLineEditbox*>(Win("HD/Text"))) text->setReadOnly(true);
    gDispatchTargets.OnHuoDongData = [](const char* data, int32_t length) { gUIHuoDong.OnHuoDongData(data, length); };
    // The exit dialog keeps an activity list of its own, so both are refilled together.
    gDispatchTargets.RebuildActivityLists = [] {
        gUIHuoDong.Rebuild();
        gUIExitGame.RebuildList();
    };
    return true;
}

void UIHuoDong::OnRelease() {
    WeblinkDb().Close();
}

void UIHuoDong::InitList(CEGUI::MultiColumnList* list) {
    if (!list) return;
    list->setUserSortControlEnabled(false);
    // Columns are added only to a list that has none, so a repeated call does not double them.
    if (list->getColumnCount() == 0)
        for (CEGUI::uint i = 0; i < 6; ++i)
            list->addColumn(GetErrorText(kColumnTexts[i]), i, CEGUI::UDim(0, kColumnWidths[i]));
    list->setUserColumnSizingEnabled(false);
    list->setUserColumnDraggingEnabled(false);
}

// Only the progress goes; the texts stay loaded. At the next opening the rows are grey until the
// server has reported again.
void UIHuoDong::OnHide() {
    for (auto& [id, record] : m_records)
        record.progress.clear();
}

void UIHuoDong::RequestData() {
    if (pNet) pNet->SendMsg(kRequestMsg, 0, nullptr, 0);
}

// Each opening starts on today with nothing selected, whatever day was shown before.
void UIHuoDong::OnBeforeShow() {
    if (CEGUI::Window* date = Win("HD/TimeData")) date->setText(ui::Utf8String(FormatNow(Now()).c_str()));
    const int32_t today = Today();
    if (CEGUI::MultiColumnList* list = List()) {
        list->resetList();
        FillDay(list, today);
    }
    SetDayButtons(today);
    m_nShownDay = today;
    m_nSelectedId = -1;
    if (CEGUI::Window* text = Win("HD/Text")) text->setText("");
}

// The text includes the seconds, so it changes about once a second; the comparison keeps the other
// frames from setting it again.
void UIHuoDong::Update(float) {
    if (!IsVisible()) return;
    if (CEGUI::Window* date = Win("HD/TimeData")) {
        const CEGUI::String text = ui::Utf8String(FormatNow(Now()).c_str());
        if (date->getText() != text) date->setText(text);
    }
}

// A hidden calendar needs no refill, because OnBeforeShow fills the list from scratch.
void UIHuoDong::Rebuild() {
    if (!IsVisible()) return;
    // The day shown stays shown: only its rows take the new states.
    if (CEGUI::MultiColumnList* list = List()) {
        list->resetList();
        FillDay(list, m_nShownDay);
    }
    // The reset removed the selected row, so its id must not stay behind for a join.
    m_nSelectedId = -1;
}

// Takes the weekday from the name after the last slash: "HD/weak/3" gives 3, Wednesday. A name
// without such a part or a number outside 0 to 6 changes nothing.
bool UIHuoDong::OnDayClicked(CEGUI::Window* button) {
    const std::string name = button ? button->getName().c_str() : "";
    const size_t at = name.rfind('/');
    if (at == std::string::npos || at + 1 >= name.size()) return true;
    const int32_t day = std::atoi(name.c_str() + at + 1);
    if (day < 0 || day > 6) return true;
    CEGUI::MultiColumnList* list = List();
    if (list) list->resetList();
    SetDayButtons(day);
    if (list) FillDay(list, day);
    m_nShownDay = day;
    m_nSelectedId = -1;
    if (CEGUI::Window* text = Win("HD/Text")) text->setText("");
    return true;
}

bool UIHuoDong::OnListClicked(bool leftButton) {
    CEGUI::MultiColumnList* list = List();
    CEGUI::ListboxItem* selected = list ? list->getFirstSelectedItem() : nullptr;
    if (!leftButton || !selected) return true;
    // AddRow gives every cell of a row the activity's id, so the click works in any column.
    m_nSelectedId = int32_t(selected->getID());
    const auto found = m_records.find(m_nSelectedId);
    if (CEGUI::Window* text = Win("HD/Text"))
        text->setText(found != m_records.end() ? ui::Utf8String(found->second.text.c_str()) : CEGUI::String());
    CEGUI::Window* join = Win("HD/JoinBtn");
    // Joining is open only on today's tab and only if the server allowed it for this activity; the
    // description is shown for any day.
    if (m_nShownDay == Today()) {
        if (join) join->setEnabled(found != m_records.end() && found->second.canJoin);
        return true;
    }
    if (join) join->setEnabled(false);
    return false;
}

bool UIHuoDong::OnJoinClicked() {
    // Checked again at the click, as the day may have changed since the row was chosen: after
    // midnight the shown day is no longer today and nothing is sent.
    if (m_nSelectedId == -1 || m_nShownDay != Today()) return false;
    if (pNet) pNet->SendMsg(kJoinMsg, m_nSelectedId, nullptr, 0);
    return true;
}

bool UIHuoDong::OnRefreshClicked() {
    RequestData();
    return true;
}

// The data is a row of 16-byte entries of four integers: id, done, maximum and join flag. A tail
// shorter than 16 bytes is ignored, so 40 bytes give two entries.
void UIHuoDong::OnHuoDongData(const char* data, int32_t length) {
    if (!data || length < 16) return;
    if (!OpenWeblinkDb()) return;
    for (int32_t at = 0; at + 16 <= length; at += 16) {
        int32_t fields[4];
        std::memcpy(fields, data + at, sizeof fields);
        CDcStatement query;
        // An id that the schedule does not know is skipped before the map is touched, since the
        // index operator below would create a record for it.
        if (!WeblinkDb().Prepare("select NumType from HuoDongControl where ID = ?1", query) ||
            !query.BindInt(1, fields[0]) || !query.Step())
            continue;
        HuoDongRecord& record = m_records[fields[0]];
        record.id = fields[0];
        // The unit from the schedule follows directly: 2 done of 5 gives "2/5" and then the unit's
        // text.
        record.progress = std::to_string(fields[1]) + "/" + std::to_string(fields[2]) + query.GetText();
        record.canJoin = fields[3] != 0;
    }
}

void UIHuoDong::LoadActivities() {
    if (!OpenWeblinkDb()) {
        DebugPrint("warning: weblink.dc cannot be opened: the activity calendar is empty\n");
        return;
    }
    // The values are read one after another without a column index, so the reads must keep the
    // order of the select.
    ReadRows(WeblinkDb(), "select ID, Time, Type, Name, Level, Map, Text from HuoDong", [this](CDcStatement& query) {
        HuoDongRecord record;
        record.id = query.GetInt();
        record.time = query.GetText();
        record.type = query.GetText();
        record.name = query.GetText();
        record.level = query.GetText();
        record.map = query.GetText();
        record.text = query.GetText();
        m_records[record.id] = record;
    });
}

// Finds the date of the weekday within the current week, then picks the schedule entries that
// apply to it. Without the database the result is empty.
std::vector<int32_t> UIHuoDong::DayActivities(std::time_t now, int32_t weekday) {
    std::vector<int32_t> ids;
    if (!OpenWeblinkDb()) return ids;
    const std::tm today = LocalFields(now);
    // Sunday counts as 7 so that it ends the week. On a Wednesday, Sunday is 7 - 3 = 4 days ahead
    // and Monday 1 - 3 = 2 days back.
    const int32_t from = today.tm_wday == 0 ? 7 : today.tm_wday, to = weekday == 0 ? 7 : weekday;
    const std::tm day = LocalFields(now + std::time_t(to - from) * 86400);
    // Dates are compared as plain numbers of the form year, month, day: 5 March 2000 becomes
    // 20000305.
    const int64_t date = int64_t(day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday;
    const char digit = char('0' + weekday);
    ReadRows(WeblinkDb(), "select StartDate,EndDate,WeekNum, ID from HuoDongControl", [&](CDcStatement& query) {
        const int64_t start = query.GetInt64(), end = query.GetInt64();
        const std::string weeks = query.GetText();
        const int32_t id = query.GetInt();
        const bool onDay = weeks.find(digit) != std::string::npos;
        // Within the dates an empty weekday list takes every day, and a filled one only its
        // digits, so "135" takes Wednesday but not Tuesday. Outside them an entry with equal dates
        // is left out, while one with two different dates still counts on its listed weekdays.
        const bool taken = start <= date && date <= end ? weeks.empty() || onDay : start != end && onDay;
        if (taken && ids.size() < kMaxDayRows) ids.push_back(id);
    });
    return ids;
}

void UIHuoDong::FillDay(CEGUI::MultiColumnList* list, int32_t weekday) {
    if (!list) return;
    const bool today = weekday == Today();
    for (int32_t id : DayActivities(Now(), weekday)) {
        // A scheduled id without a loaded description gets an empty record here, so it still has a
        // row; the id is set because the new record holds 0.
        HuoDongRecord& record = m_records[id];
        record.id = id;
        AddRow(list, record, today && !record.progress.empty());
    }
}

void UIHuoDong::AddRow(CEGUI::MultiColumnList* list, const HuoDongRecord& record, bool highlight) {
    // Cells can only be set in existing columns, so a list that has not been through InitList is
    // left alone.
    if (!list || list->getColumnCount() < 6) return;
    const CEGUI::uint row = list->addRow();
    // Real progress appears only in highlighted rows; grey ones, and those whose progress contains
    // "0/0", show dashes.
    const std::string progress =
        highlight && record.progress.find("0/0") == std::string::npos ? record.progress : std::string("--/--");
    const std::string* texts[6] = {&record.time, &record.type, &record.name, &record.level, &record.map, &progress};
    for (CEGUI::uint column = 0; column < 6; ++column) {
        // The list takes over the item and deletes it when it is reset.
        auto* item = new CEGUI::ListboxTextItem(ui::Utf8String(texts[column]->c_str()), CEGUI::uint(record.id));
        item->setTextColours(highlight ? kHighlight : kGrey);
        item->setSelectionBrushImage("GameUI2/InputBack");
        list->setItem(item, column, row);
    }
}

// The shown day's button is disabled, which marks it and stops a second click; the other six are
// enabled. A missing button is logged and the rest are still set.
void UIHuoDong::SetDayButtons(int32_t weekday) {
    for (int32_t day = 0; day < 7; ++day) {
        const std::string name = "HD/weak/" + std::to_string(day);
        CEGUI::Window* button = Win(name.c_str());
        if (!button) {
            DebugPrint("warning: the activity calendar has no day button \"%s\" (pWnd)\n", name.c_str());
            continue;
        }
        button->setEnabled(day != weekday);
    }
}

std::string UIHuoDong::FormatNow(std::time_t now) {
    const int32_t weekday = LocalFields(now).tm_wday;
    // The weekday texts run from Monday to Sunday while tm_wday starts at Sunday: Wednesday, 3,
    // gives 3001702, and Sunday takes the last one, 3001706.
    const int32_t dayText = weekday == 0 ? 3001706 : 3001700 + weekday - 1;
    return FormatDate(now, GetErrorTextUtf8(3001707), GetErrorTextUtf8(3001708), GetErrorTextUtf8(3001709),
                      GetErrorTextUtf8(dayText));
}

std::string UIHuoDong::FormatDate(std::time_t now, const std::string& year, const std::string& month,
                                  const std::string& day, const std::string& weekday) {
    const std::tm fields = LocalFields(now);
    const std::string format =
        "%Y" + Literal(year) + "%m" + Literal(month) + "%d" + Literal(day) + "   %H:%M:%S   " + Literal(weekday);
    char out[256];
    // When the text does not fit, strftime returns 0 and leaves the buffer undefined; building the
    // string by that length then gives an empty one.
    const size_t written = std::strftime(out, sizeof out, format.c_str(), &fields);
    return std::string(out, written);
}
