// The timer panel: a countdown of one of the server's timer kinds.
#pragma once

#include <cstdint>

class UIPlayerTimer {
public:
    // The kinds the panel has a caption for.
    static bool IsValidKind(int32_t kind) { return kind >= 1 && kind <= 4; }
    void SetKind(int32_t kind) { m_nKind = kind; }
    int32_t GetKind() const { return m_nKind; }
    void StartTimer(int32_t seconds) {
        m_nSecondsLeft = seconds;
        m_bRunning = seconds > 0;
    }
    int32_t GetSecondsLeft() const { return m_nSecondsLeft; }
    bool IsRunning() const { return m_bRunning; }

private:
    int32_t m_nKind = 0;
    int32_t m_nSecondsLeft = 0;
    bool m_bRunning = false;
};

extern UIPlayerTimer gUIPlayerTimer;
