/*
 * Counts down whole seconds on screen and shows texts and a picture that belong to the timer's
 * kind. StartTimer shows the panel and notes a start tick; Update works out the seconds left from
 * that tick and hands them to DrawCountdown, which lays them out in digit windows. OnShow looks
 * the texts up by kind, so the kind has to be set before the panel is shown. A start tick of 0
 * means that no countdown runs, and OnHide clears it along with the kind and the melee counters.
 */
#include "panels/UIPlayerTimer.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kDigits = 4;
constexpr int32_t kDigitWidth = 14;
constexpr int32_t kLargest = 9999;

uint32_t TickCount() {
    return GetTickCount();
}

// The panel's own holder of weblink.dc and its kept query.
CDcDatabase& WeblinkDb() {
    static CDcDatabase database;
    return database;
}
CDcStatement& TextStatement() {
    // OnShow calls WeblinkDb first, so this statement is constructed after its database and
    // destroyed before it.
    static CDcStatement statement;
    return statement;
}

void SetWindowText(const char* name, const std::string& text) {
    if (CEGUI::Window* window = ui::FindWindow(name)) SetTextIfChanged(ui::Utf8String(text.c_str()), window);
}

CEGUI::Window* DigitWindow(int32_t place) {
    return ui::FindWindow("PlayerTimer/timer/timer" + std::to_string(place));
}

} // namespace

uint32_t (*UIPlayerTimer::s_pfnClock)() = &TickCount;

bool UIPlayerTimer::OnCreate() {
    m_bEscClose = false;
    return true;
}

bool UIPlayerTimer::CanHide() {
    return !(pUtl && pUtl->IsCurrentMapType(1));
}

void UIPlayerTimer::OnShow() {
    if (m_nKind == 0 && CanHide()) {
        Hide();
        return;
    }
    CDcDatabase& database = WeblinkDb();
    if (!database.IsOpen() && !database.Open("./media/weblink.dc", DC_OPEN_READONLY, true)) return;
    CDcStatement& statement = TextStatement();
    if (!statement.IsPrepared() &&
        !database.Prepare("select bonus_txt,bonus_pic,info_1_txt,info_2_txt from PlayerTimerPanel where timer_type=?1",
                          statement))
        return;
    statement.Reset();
    statement.BindInt(1, m_nKind);
    std::string texts[4];
    // The columns are read in the order of the select. With several rows the last one wins; with
    // none the four texts stay empty and blank the windows.
    while (statement.Step())
        for (std::string& text : texts)
            text = statement.GetText();
    SetWindowText("PlayerTimer/BonusTxt", texts[0]);
    if (CEGUI::Window* picture = ui::FindWindow("PlayerTimer/BonusPic"))
        if (ui::GetProperty(picture, "Image") != ui::Utf8String(texts[1].c_str()))
            ui::SetProperty(picture, "Image", ui::Utf8String(texts[1].c_str()));
    SetWindowText("PlayerTimer/info1Txt", texts[2]);
    SetWindowText("PlayerTimer/info2Txt", texts[3]);
}

void UIPlayerTimer::OnHide() {
    SetWindowText("PlayerTimer/Bonus", "");
    SetWindowText("PlayerTimer/info2", "");
    SetWindowText("PlayerTimer/info1", "");
    if (CEGUI::Window* picture = ui::FindWindow("PlayerTimer/CountDown")) picture->hide();
    DrawCountdown(0);
    m_nKind = 0;
    m_nStartTick = 0;
    m_nMelee = {};
}

void UIPlayerTimer::StartTimer(int32_t seconds) {
    Show();
    m_nLimit = seconds;
    // 0 means no countdown: a start at tick 0 is moved to 1.
    m_nStartTick = std::max<uint32_t>(1, s_pfnClock());
}

void UIPlayerTimer::Update(float) {
    if (m_nStartTick == 0) return;
    // The unsigned subtraction stays right when the 32-bit clock wraps. With a limit of 10 and
    // 3500 ms gone, 3 whole seconds have passed and 7 is drawn.
    const int64_t remaining = int64_t(m_nLimit) - int64_t(uint32_t(s_pfnClock() - m_nStartTick) / 1000);
    // Zero is still drawn for a second: a limit of 10 ends once 11 seconds have passed. Clearing
    // the tick here ends the countdown whether or not Hide closes the panel.
    if (remaining < 0) {
        m_nStartTick = 0;
        Hide();
        return;
    }
    DrawCountdown(int32_t(std::min<int64_t>(remaining, INT32_MAX)));
}

std::string UIPlayerTimer::DigitArea(int32_t x) {
    char text[64];
    std::snprintf(text, sizeof text, "{{0.5,%d},{0,0},{0.5,%d},{0,18}}", int(x), int(x + kDigitWidth));
    return text;
}

void UIPlayerTimer::DrawCountdown(int32_t value) {
    // Four digit windows: a larger count shows its largest four-digit value.
    int32_t a = std::clamp(value, 0, kLargest);
    // A shorter number uses fewer windows, so without this the step from 10 to 9 would leave the
    // tens digit standing.
    for (int32_t place = 0; place < kDigits; ++place)
        if (CEGUI::Window* digit = DigitWindow(place)) digit->hide();
    if (CEGUI::Window* picture = ui::FindWindow("PlayerTimer/CountDown")) {
        if (a >= 1 && a <= 3) {
            ui::SetProperty(picture, "Image", ui::Utf8String(("set:BaoJiLianJi image:" + std::to_string(a)).c_str()));
            picture->show();
        } else {
            picture->hide();
        }
    }
    int32_t places = 1;
    for (int32_t rest = a; rest >= 10; rest /= 10)
        ++places;
    // Half a digit's width per place centres the number. For 125 the digits 1, 2 and 5 start at
    // -21, -7 and 7, in windows timer2, timer1 and timer0.
    int32_t x = -7 * places;
    int32_t power = 1;
    for (int32_t p = 1; p < places; ++p)
        power *= 10;
    for (int32_t p = places - 1; p >= 0; --p, power /= 10) {
        const int32_t d = a / power;
        a %= power;
        if (CEGUI::Window* digit = DigitWindow(p)) {
            ui::SetProperty(digit, "Image", ui::Utf8String(("set:BLOODNUMBER image:" + std::to_string(d)).c_str()));
            digit->show();
            ui::SetProperty(digit, "UnifiedAreaRect", ui::Utf8String(DigitArea(x).c_str()));
        }
        x += kDigitWidth;
    }
}

void UIPlayerTimer::RefreshMeleeInfo() {
    SetWindowText("PlayerTimer/Bonus", std::to_string(m_nMelee[0]));
    SetWindowText("PlayerTimer/info2", std::to_string(m_nMelee[1]));
    SetWindowText("PlayerTimer/info1", std::to_string(m_nMelee[2]));
}
