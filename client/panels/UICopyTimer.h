// The dungeon timer "CopyTimer": the monster and kill counts and the star tier the remaining time still earns.
// Least form: it keeps the values it is given and works out the tier of a re-entry.
#pragma once

#include "panels/LeastPanel.h"

#include <array>
#include <cstdint>

class UICopyTimer : public LeastPanel {
public:
    static constexpr int32_t kTiers = 5;

    UICopyTimer() : LeastPanel("CopyTimer") {}

    // monsters true: the monster count; false: the kill count.
    void SetNumber(int32_t number, bool monsters);
    // Tier 1..5 and the time it still has.
    void SetStarTime(int32_t tier, int32_t remaining);
    // A re-entry: the run started at start (game seconds) with the five limits in ascending order.
    void SetStarTimes(int32_t start, const int32_t limits[kTiers]);
    // The tier at a game time: 5 before the first limit, 1 before the last, 0 when all have passed.
    int32_t TierAt(int32_t now) const;

    int32_t GetMonsters() const { return m_nMonsters; }
    int32_t GetKills() const { return m_nKills; }
    int32_t GetTier() const { return m_nTier; }
    int32_t GetRemaining() const { return m_nRemaining; }
    int32_t GetStart() const { return m_nStart; }
    const std::array<int32_t, kTiers>& GetLimits() const { return m_limits; }
    void OnReset() override;

private:
    int32_t m_nMonsters = 0;
    int32_t m_nKills = 0;
    int32_t m_nTier = 0;
    int32_t m_nRemaining = 0;
    int32_t m_nStart = 0;
    std::array<int32_t, kTiers> m_limits{};
};

extern UICopyTimer gUICopyTimer;
