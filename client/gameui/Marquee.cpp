/*
 * Scrolls one joined text through the strip in two windows that follow each other leftward, so no
 * gap shows between them. AddText fills the queue; Rebuild joins and measures it and lines up the
 * copies. Update moves both each frame until three passes are counted, then WaitAndReload hides
 * the strip, waits and refills the queue from the database. Positions are pixel offsets inside the
 * strip, and both copies share one total width.
 */
#include "gameui/Marquee.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>

Marquee gMarquee;

namespace {

CEGUI::Window* Strip() {
    return ui::FindWindow("Marquee");
}
CEGUI::Window* Text(int which) {
    return ui::FindWindow(which == 0 ? "Marquee/Txt" : "Marquee/Txt2");
}

CDcDatabase& ActivityDatabase() {
    static CDcDatabase database;
    return database;
}

void SetVisible(CEGUI::Window* window, bool visible) {
    if (window && window->isVisible() != visible) window->setVisible(visible);
}

float StripWidth() {
    CEGUI::Window* strip = Strip();
    return strip ? strip->getPixelSize().d_width : 0.0f;
}

// All three numbers must be read, or seconds stays as it was; 19:30:00 gives 19 * 3600 + 30 * 60 =
// 70200.
bool TimeOfDay(const std::string& text, long& seconds) {
    int hours = 0, minutes = 0, secs = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d", &hours, &minutes, &secs) != 3) return false;
    seconds = hours * 3600L + minutes * 60L + secs;
    return true;
}

bool LocalDate(const std::string& text, std::time_t& out) {
    std::tm date{};
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &date.tm_year, &date.tm_mon, &date.tm_mday, &date.tm_hour,
                    &date.tm_min, &date.tm_sec) != 6)
        return false;
    // std::tm counts years from 1900 and months from 0, so month 3 is stored as 2.
    date.tm_year -= 1900;
    date.tm_mon -= 1;
    date.tm_isdst = 0;
    out = std::mktime(&date);
    return out != static_cast<std::time_t>(-1);
}

} // namespace

bool ActivityIsCurrent(bool everyDay, const std::string& start, const std::string& end, std::time_t now) {
    if (everyDay) {
        std::tm local{};
        localtime_r(&now, &local);
        const long day = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
        long from = 0, to = 0;
        if (!TimeOfDay(start, from) || !TimeOfDay(end, to)) return false;
        return from <= day && day <= to;
    }
    std::time_t from = 0, to = 0;
    if (!LocalDate(start, from) || !LocalDate(end, to)) return false;
    return from <= now && now <= to;
}

DWORD Marquee::Tick() const {
    return m_clock.tick ? m_clock.tick() : GetTickCount();
}
std::time_t Marquee::Now() const {
    return m_clock.now ? m_clock.now() : std::time(nullptr);
}

void Marquee::SetDatabasePath(const std::string& path) {
    // An open database would keep serving the old file, since LoadActivityTips opens one only when
    // none is open.
    ActivityDatabase().Close();
    m_strDatabase = path;
}

// Measures with the first window's font, so the second needs the same font to follow without a
// gap; without a window or font the width is 0.
float Marquee::GetTextWidth(const CEGUI::String& text) const {
    CEGUI::Window* window = Text(0);
    const CEGUI::Font* font = window ? window->getFont() : nullptr;
    return font ? font->getTextExtent(text) : 0.0f;
}

void Marquee::AddText(const char* utf8) {
    if (!utf8) return;
    m_bDirty = true;
    if (m_entries.size() >= kMaxTexts) m_entries.pop_front();
    Entry entry;
    // The cast selects the constructor that decodes UTF-8. The two blanks part this text from the
    // next and are measured with it.
    entry.text = CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(utf8)) + "  ";
    entry.width = GetTextWidth(entry.text);
    m_entries.push_back(std::move(entry));
    SetVisible(Strip(), true);
    Rebuild();
}

void Marquee::Rebuild() {
    if (!m_bDirty) return;
    m_bDirty = false;
    m_strJoined.clear();
    m_fTotalWidth = 0.0f;
    for (const Entry& entry : m_entries) {
        m_strJoined += entry.text;
        m_fTotalWidth += entry.width;
    }
    if (Strip()) {
        Show();
        DebugPrint2("%dtotal len is %d\n", static_cast<int>(m_entries.size()), static_cast<int>(m_fTotalWidth));
    }
    // A queue's first text starts at the right edge; later ones join without disturbing the scroll
    // position. The second copy is always placed again because the total width has changed.
    if (m_entries.size() < 2) SetTextPosition(0);
    SetTextPosition(2);
}

void Marquee::Show() {
    SetVisible(Strip(), true);
    for (int which = 0; which < 2; ++which) {
        if (CEGUI::Window* text = Text(which)) {
            text->setWidth(CEGUI::UDim(0, m_fTotalWidth));
            text->setText(m_strJoined);
        }
    }
    SetVisible(Text(0), true);
}

// 0 restarts the first copy at the strip's right edge, 1 puts the first behind the second, 2 the
// second behind the first. A total width of 300 in a strip of 800 starts the copies at 800 and
// 1100.
void Marquee::SetTextPosition(int which) {
    CEGUI::Window* first = Text(0);
    CEGUI::Window* second = Text(1);
    switch (which) {
    case 0:
        if (first) first->setXPosition(CEGUI::UDim(0, static_cast<float>(static_cast<int>(StripWidth()))));
        m_bPassDone[0] = m_bPassDone[1] = false;
        break;
    case 1:
        if (first && second) first->setXPosition(CEGUI::UDim(0, second->getXPosition().d_offset + m_fTotalWidth));
        m_bPassDone[0] = false;
        break;
    case 2:
        if (first && second) second->setXPosition(CEGUI::UDim(0, first->getXPosition().d_offset + m_fTotalWidth));
        m_bPassDone[1] = false;
        break;
    default:
        break;
    }
}

float Marquee::Scroll(int which, float step) {
    CEGUI::Window* text = Text(which);
    // 0 is never below the negative total width, so a missing window counts no pass.
    if (!text) return 0.0f;
    const float x = text->getXPosition().d_offset - step;
    text->setXPosition(CEGUI::UDim(0, x));
    SetVisible(text, !(x >= StripWidth() || x + m_fTotalWidth <= 0.0f));
    return x;
}

void Marquee::Update(float seconds) {
    if (m_entries.empty()) {
        SetVisible(Strip(), false);
        WaitAndReload(kEmptyWaitMs);
        return;
    }
    if (m_nPasses >= kPasses) {
        WaitAndReload(kPauseMs);
        return;
    }
    const float step = seconds * kPixelsPerSecond;
    for (int which = 0; which < 2; ++which) {
        if (m_bPassDone[which]) continue;
        if (Scroll(which, step) < -m_fTotalWidth) {
            m_bPassDone[which] = true;
            ++m_nPasses;
            // After pass 1 the first copy goes behind the second to make pass 3. The second is not
            // placed again after pass 2, or a fourth copy would follow the last into view. With
            // width 300 and strip 800 the passes end after about 27.5, 35 and 42.5 seconds.
            if (m_nPasses != 2) SetTextPosition(which == 0 ? 1 : 2);
        }
    }
    // The strip stands only while a text runs in it: an empty band would hide what lies under it.
    auto running = [](CEGUI::Window* text) { return text && text->isVisible(); };
    // isVisible reads the text's own flag and not the strip's, so a hidden strip comes back when a
    // text enters it.
    SetVisible(Strip(), running(Text(0)) || running(Text(1)));
}

bool Marquee::WaitAndReload(DWORD delayMs) {
    if (m_dwWaitStart == 0) m_dwWaitStart = Tick();
    SetVisible(Strip(), false);
    // The unsigned difference stays right when the tick counter wraps around.
    if (Tick() - m_dwWaitStart <= delayMs) return false;
    Clear();
    LoadActivityTips();
    m_dwWaitStart = 0;
    m_nPasses = 0;
    SetTextPosition(0);
    SetTextPosition(2);
    return true;
}

void Marquee::LoadActivityTips() {
    CDcDatabase& database = ActivityDatabase();
    if (!database.IsOpen() && !database.Open(m_strDatabase.c_str(), DC_OPEN_READONLY, true)) return;
    CDcStatement statement;
    if (!database.Prepare("select content, isEveryDay, start_datetime, end_datetime from activity ", statement)) return;
    const std::time_t now = Now();
    while (statement.Step()) {
        // Each getter takes the next column, so these calls must keep the order of the select.
        const std::string content = statement.GetText();
        const bool everyDay = statement.GetInt() != 0;
        const std::string start = statement.GetText();
        const std::string end = statement.GetText();
        // A row whose times do not parse is skipped.
        if (ActivityIsCurrent(everyDay, start, end, now)) AddText(content.c_str());
    }
}

void Marquee::Clear() {
    m_entries.clear();
    m_strJoined.clear();
    m_fTotalWidth = 0.0f;
    SetVisible(Strip(), false);
}

void Marquee::Close() {
    SetVisible(Strip(), false);
    SetVisible(Text(0), false);
    SetVisible(Text(1), false);
}
