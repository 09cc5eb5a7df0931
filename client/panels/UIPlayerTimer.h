// The timer panel "PlayerTimer": a countdown in large digits with a 3-2-1 picture for its last seconds, the texts of
// the timer kind (table PlayerTimerPanel of weblink.dc), and the melee war's three counters.
#pragma once

#include "ui/UIModule.h"

#include <array>
#include <cstdint>
#include <string>

class UIPlayerTimer : public UIModule {
public:
    UIPlayerTimer() : UIModule("PlayerTimer") {}

    bool OnCreate() override;
    // On maps of type 1 the panel stays open.
    bool CanHide() override;
    void OnShow() override;
    void OnHide() override;
    void OnReset() override { OnHide(); }
    void Update(float elapsed) override;

    // The kinds the panel has texts for: 0 (none), 1 and 2.
    static bool IsValidKind(int32_t kind) { return kind >= 0 && kind <= 2; }
    void SetKind(int32_t kind) { m_nKind = kind; }
    int32_t GetKind() const { return m_nKind; }
    void StartTimer(int32_t seconds);
    // The digits of value (at most 9999) and, for 1 to 3, the count-down picture.
    void DrawCountdown(int32_t value);
    void RefreshMeleeInfo();

    // The "UnifiedAreaRect" of the digit at pixel x (its left edge from the middle).
    static std::string DigitArea(int32_t x);
    uint32_t GetStartTick() const { return m_nStartTick; }
    int32_t GetLimit() const { return m_nLimit; }

    // The melee's counters A, B and C, written by its handlers.
    std::array<int32_t, 3> m_nMelee{};

    // The millisecond clock of the countdown (tests give their own).
    static uint32_t (*s_pfnClock)();

private:
    uint32_t m_nStartTick = 0;
    int32_t m_nLimit = 0;
    int32_t m_nKind = 0;
};

extern UIPlayerTimer gUIPlayerTimer;
