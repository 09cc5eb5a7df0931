// The dungeon result panel "CopyResult": the time taken, two figures, the stars of the score and up to four reward
// icons, with a 30-second countdown; it also keeps whether a dungeon runs, which the dungeon timer and the damage
// meter follow.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <string>

namespace CEGUI {
class Window;
}

#pragma pack(push, 1)
// The prize of a finished dungeon (24 bytes).
struct CopyPrizeRecord {
    int32_t nUnused0;
    int32_t nCount;
    int32_t nUnused8;
    int32_t nScore;
    uint16_t wItems[4];
};
#pragma pack(pop)
static_assert(sizeof(CopyPrizeRecord) == 24);

class UICopyResult : public UIModule {
public:
    UICopyResult() : UIModule("CopyResult") {}

    bool OnCreate() override;
    void OnReset() override { OnCopyEnd(); }
    void Update(float elapsed) override;

    // Adds a reward slot window under "CopyResult/Gain" at x = 75 + 76 x index, y = 12, and shows it.
    static void AddGainIcon(CEGUI::Window* window, int32_t index);
    // Stars of a score: below 40 one, below 60 two, below 80 three, below 100 four, else five.
    static int32_t StarsOf(int32_t score);
    // "m:ss" of whole seconds.
    static std::string FormatMinSec(int32_t seconds);
    // Shows pattern%1 .. pattern%count and hides the rest of the five.
    static void ShowStars(const char* pattern, int32_t count);

    void ShowPrize(const CopyPrizeRecord& record);
    // A dungeon starts at that game-clock second: the timer and the damage meter show, the reward slots empty.
    void OnCopyStart(float startTime);
    void OnCopyEnd();
    bool OnCloseClicked();

    const CopyPrizeRecord& GetPrize() const { return m_prize; }
    int32_t GetStars() const { return m_nStars; }
    float GetStartTime() const { return m_fStartTime; }
    bool IsRunning() const { return m_bRunning; }

    // The millisecond clock of the countdown (tests give their own).
    static uint32_t (*s_pfnClock)();

private:
    void HideRunPanels();

    CopyPrizeRecord m_prize{};
    int32_t m_nStars = 0;
    uint32_t m_nPrizeTick = 0;
    bool m_bRunning = false;
    float m_fStartTime = 0.0f;
};

extern UICopyResult gUICopyResult;
