// The dungeon result panel "CopyResult": the prize, the score and its stars when a dungeon ends, the start and the
// end of a run; and its service to the item slots (the reward slot windows under "CopyResult/Gain"). Least form: it
// keeps what the server gives it.
#pragma once

#include "panels/LeastPanel.h"

#include <array>
#include <cstdint>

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

class UICopyResult : public LeastPanel {
public:
    UICopyResult() : LeastPanel("CopyResult") {}

    // Adds a reward slot window under "CopyResult/Gain" at x = 75 + 76 x index, y = 12.
    static void AddGainIcon(CEGUI::Window* window, int32_t index);
    // Stars of a score: below 40 one, below 60 two, below 80 three, below 100 four, else five.
    static int32_t StarsOf(int32_t score);

    void ShowPrize(const CopyPrizeRecord& record);
    void OnCopyStart(int32_t value);
    void OnCopyEnd();

    const CopyPrizeRecord& GetPrize() const { return m_prize; }
    int32_t GetStars() const { return m_nStars; }
    int32_t GetStartValue() const { return m_nStart; }
    bool IsRunning() const { return m_bRunning; }

private:
    CopyPrizeRecord m_prize{};
    int32_t m_nStars = 0;
    int32_t m_nStart = 0;
    bool m_bRunning = false;
};

extern UICopyResult gUICopyResult;
