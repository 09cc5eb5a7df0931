// The level-up tips panel "LevelTip": the tips of every level, the tip of the player's level after a level-up, and
// the blinking main-screen button "SM/LevelTip" while a tip waits to be read.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

class UILevelTip : public UIModule {
public:
    static constexpr int32_t kBlinkPeriod = 5;
    static constexpr int32_t kCounterLimit = 10000;

    UILevelTip() : UIModule("LevelTip") {}

    bool OnCreate() override;
    // The blinking, every frame while a tip waits.
    void Update(float elapsed) override;

    // A new level reached: open the tip at once or let the button blink, as the LevelUpTip setting says.
    void OnLevelUp();
    // Shows the panel with the tip of the player's level; false (and the button blinks on) when that level has none.
    bool OnTipButtonClicked(const CEGUI::EventArgs& args);
    bool OnTitleSelected(const CEGUI::EventArgs& args);
    bool LoadTitles();
    // The tip of that level in "LevelTip/DesPane", one line per "#E" run; false and nothing changed without a row.
    bool ShowTip(int32_t level);

    // The image of the button for the counter's value: LevelUpTip1 on every fifth frame, LevelUpTip2 otherwise.
    static const char* BlinkImage(int32_t counter);

    bool IsTipPending() const { return m_byTipPending != 0; }
    int32_t GetFrameCounter() const { return m_nFrameCounter; }

    // 1: the tip of a new level opens at once; 0: its button blinks until clicked. Written by the LevelUpTip setting.
    static inline uint8_t byShowAtOnce = 1;

private:
    uint8_t m_byTipPending = 0;
    int32_t m_nFrameCounter = 0;
};

extern UILevelTip gUILevelTip;
