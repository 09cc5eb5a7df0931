#include "panels/UICopyTimer.h"

#include "core/DebugLog.h"

UICopyTimer gUICopyTimer;

void UICopyTimer::SetNumber(int32_t number, bool monsters) {
    (monsters ? m_nMonsters : m_nKills) = number;
    DebugPrint("dungeon %s: %d\n", monsters ? "monsters" : "kills", int(number));
    Show();
}

void UICopyTimer::SetStarTime(int32_t tier, int32_t remaining) {
    m_nTier = tier;
    m_nRemaining = remaining;
    DebugPrint("dungeon star tier %d, %d left\n", int(tier), int(remaining));
    Show();
}

void UICopyTimer::SetStarTimes(int32_t start, const int32_t limits[kTiers]) {
    m_nStart = start;
    for (int32_t i = 0; i < kTiers; ++i)
        m_limits[size_t(i)] = limits[i];
    DebugPrint("dungeon re-entered: started at %d, limits %d %d %d %d %d\n", int(start), int(limits[0]), int(limits[1]),
               int(limits[2]), int(limits[3]), int(limits[4]));
    Show();
}

int32_t UICopyTimer::TierAt(int32_t now) const {
    const int64_t elapsed = int64_t(now) - m_nStart;
    for (int32_t i = 0; i < kTiers; ++i)
        if (elapsed < m_limits[size_t(i)]) return kTiers - i;
    return 0;
}

void UICopyTimer::OnReset() {
    m_nMonsters = m_nKills = m_nTier = m_nRemaining = m_nStart = 0;
    m_limits = {};
}
