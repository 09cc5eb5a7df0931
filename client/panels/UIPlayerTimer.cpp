#include "panels/UIPlayerTimer.h"

#include "core/DebugLog.h"

void UIPlayerTimer::StartTimer(int32_t seconds) {
    m_nSecondsLeft = seconds;
    m_bRunning = seconds > 0;
    DebugPrint("player timer: %d seconds\n", int(seconds));
    if (m_bRunning) Show();
}

void UIPlayerTimer::DrawCountdown(int32_t seconds) {
    m_nSecondsLeft = seconds;
    if (seconds <= 0) m_bRunning = false;
}

void UIPlayerTimer::RefreshMeleeInfo() {
    ++m_nRefreshes;
    DebugPrint("melee counters %d %d %d\n", int(m_nMelee[0]), int(m_nMelee[1]), int(m_nMelee[2]));
}

void UIPlayerTimer::OnReset() {
    m_nMelee = {};
    m_nKind = m_nSecondsLeft = 0;
    m_bRunning = false;
}
