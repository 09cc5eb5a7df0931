// The timer panel "PlayerTimer": a countdown of one of the server's timer kinds, and the melee's three counters.
// Least form: it keeps the values; the countdown and counter texts are drawn when the panel lands.
#pragma once

#include "panels/LeastPanel.h"

#include <array>
#include <cstdint>

class UIPlayerTimer : public LeastPanel {
public:
    UIPlayerTimer() : LeastPanel("PlayerTimer") {}

    // The kinds the panel has a caption for.
    static bool IsValidKind(int32_t kind) { return kind >= 1 && kind <= 4; }
    void SetKind(int32_t kind) { m_nKind = kind; }
    int32_t GetKind() const { return m_nKind; }
    void StartTimer(int32_t seconds);
    int32_t GetSecondsLeft() const { return m_nSecondsLeft; }
    bool IsRunning() const { return m_bRunning; }
    // Draws the countdown as the seconds given (0: the count is over).
    void DrawCountdown(int32_t seconds);
    // Redraws the three melee counters.
    void RefreshMeleeInfo();
    int32_t GetRefreshCount() const { return m_nRefreshes; }
    void OnReset() override;

    // The melee's counters, written by its handlers.
    std::array<int32_t, 3> m_nMelee{};

private:
    int32_t m_nKind = 0;
    int32_t m_nSecondsLeft = 0;
    int32_t m_nRefreshes = 0;
    bool m_bRunning = false;
};

extern UIPlayerTimer gUIPlayerTimer;
