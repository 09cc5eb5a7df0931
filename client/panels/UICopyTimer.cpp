/*
 * Counts down the time left at the current star rating and shows it as a bar and a number.
 * SetStarTimes and SetStarTime place the rating's base, length and remaining time, and Update
 * takes the frame time off the remainder while UICopyResult reports a running dungeon. The run's
 * elapsed time is not stored: it is base + length - remaining, so these three fields must be
 * changed together.
 */
#include "panels/UICopyTimer.h"

#include "panels/UICopyResult.h"

#include "core/Arith.h"

#include "ui/CeguiLayer.h"
#include "ui/UIServices.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

void SetWindowText(const char* name, const std::string& text) {
    if (CEGUI::Window* window = ui::FindWindow(name)) SetTextIfChanged(ui::Utf8String(text.c_str()), window);
}

} // namespace

UICopyTimer gUICopyTimer;

bool UICopyTimer::OnCreate() {
    if (CEGUI::Window* button = ui::FindWindow("CopyTimer/Btn"))
        ui::SubscribeEventIfAbsent(
            button, CEGUI::PushButton::EventClicked,
            CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return gUICopyResult.OnCloseClicked(); }));
    return true;
}

void UICopyTimer::OnReset() {
    m_fRemaining = 0.0f;
    m_nTier = m_nTierLength = m_nTierBase = 0;
    SetWindowText("CopyTimer/Txt1", "");
    SetWindowText("CopyTimer/Txt2", "");
    // Hides the window directly, because OnHide calls this method and a call of Hide here could
    // lead back into it.
    if (m_pRoot && m_pRoot->isVisible()) m_pRoot->hide();
}

void UICopyTimer::OnShow() {
    SetTitlebarHeight(m_pRoot, 20);
}

void UICopyTimer::SetNumber(int32_t number, bool monsters) {
    SetWindowText(monsters ? "CopyTimer/Txt2" : "CopyTimer/Txt1", std::to_string(number));
}

void UICopyTimer::SetStarTimes(int32_t start, const int32_t ends[kTiers]) {
    gUICopyResult.OnCopyStart(float(start));
    const double elapsedTime = std::floor(double(ui::GetServices().gameTime()) - double(start));
    // Clamped while still a double, since casting one outside the integer's range is undefined.
    const int64_t elapsed = std::isfinite(elapsedTime) ? int64_t(std::clamp(elapsedTime, -2.0e9, 2.0e9)) : 0;
    int32_t i = 0;
    // Finds the first end not yet reached. With ends 100, 200, 300, 400, 500 and 250 seconds
    // elapsed, i is 2: rating 3, length 100, base 200, remaining 50.
    while (i < kTiers && elapsed >= ends[i])
        ++i;
    if (i == kTiers) return;
    m_nTier = kTiers - i;
    // The tier ends come from the server: differences saturate instead of overflowing.
    m_nTierLength = i == 0 ? ends[0] : SaturatingSub(ends[i], ends[i - 1]);
    m_nTierBase = i == 0 ? 0 : ends[i - 1];
    m_fRemaining = float(ends[i] - elapsed);
    UICopyResult::ShowStars("CopyTimer/Star%d", m_nTier);
}

void UICopyTimer::SetStarTime(int32_t tier, int32_t end) {
    // Recovers the elapsed seconds from the three fields; the 0.5 is for rounding. Base 200,
    // length 100 and 50 remaining mean 250 seconds have passed.
    const int32_t elapsed = ClampToInt32(double(m_nTierBase) + m_nTierLength - m_fRemaining + 0.5);
    if (tier == m_nTier) {
        // A moved end for the current rating restarts the bar at full, since length and remainder
        // become equal: end 400 at 250 seconds gives 150 for both.
        m_nTierLength = SaturatingSub(end, elapsed);
        m_nTierBase = elapsed;
        m_fRemaining = float(int64_t(end) - elapsed);
        return;
    }
    // The top rating runs from second 0, so its end is its length and its remaining time at once.
    if (tier == kTiers) {
        m_nTierLength = end;
        m_fRemaining = float(end);
    } else {
        m_nTierBase = elapsed;
        m_nTierLength = SaturatingSub(end, elapsed);
        m_fRemaining = float(int64_t(end) - elapsed);
    }
    m_nTier = tier;
    UICopyResult::ShowStars("CopyTimer/Star%d", tier);
}

float UICopyTimer::BarFraction() const {
    // A rating without length shows an empty bar instead of dividing by it.
    if (m_nTierLength <= 0) return 0.0f;
    return std::clamp(m_fRemaining / float(m_nTierLength), 0.0f, 1.0f);
}

void UICopyTimer::Update(float elapsed) {
    if (!gUICopyResult.IsRunning()) return;
    // Stops at zero without lowering the rating; the next one comes through SetStarTime.
    m_fRemaining = std::max(0.0f, m_fRemaining - elapsed);
    if (CEGUI::Window* bar = ui::FindWindow("TimerBar/Image")) {
        const CEGUI::UDim width(BarFraction(), 0);
        if (bar->getWidth() != width) bar->setWidth(width);
    }
    SetWindowText("TimerBar/Txt", std::to_string(int(m_fRemaining)));
}
