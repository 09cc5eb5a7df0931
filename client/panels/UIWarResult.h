// The battle result window "DLG/WarResult": one row per player of the finished battle, the winning side in the title
// and a 15-second countdown; "WarResult/Exit" leaves the battlefield.
#pragma once

#include "ui/UIModule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One player's line of a battle result (28 bytes).
struct war_result_t {
    int32_t nUnused;
    char szName[17];    // GBK, need not end inside the field
    uint8_t bySideMark; // bits 0..1 the side, bit 2 set when this player's side won
    int8_t cCount5;
    uint8_t byUnused;
    int16_t sCount4;
    uint8_t byUnused2[2];
};
#pragma pack(pop)
static_assert(sizeof(war_result_t) == 28);
static_assert(offsetof(war_result_t, sCount4) == 24);

class UIWarResult : public UIModule {
public:
    struct Row {
        bool mark = false;
        int32_t side = 0;
        std::string name; // UTF-8
        int32_t count4 = 0;
        int32_t count5 = 0;
    };

    UIWarResult() : UIModule("DLG/WarResult") {}

    bool OnCreate() override;
    void Update(float elapsed) override;
    // Fills "WarResult/MutiList", titles the window with the winner and shows it.
    void OnPlayerResult(const war_result_t* rows, int32_t count);
    // The text id of the winning side's name (3001115 side 1, 3001116 side 2), 0 when no record has the win bit.
    static int32_t WinnerText(const war_result_t* rows, int32_t count);
    const std::vector<Row>& GetRows() const { return m_vecRows; }

    // The millisecond clock of the countdown (tests give their own).
    static uint32_t (*s_pfnClock)();

private:
    std::vector<Row> m_vecRows;
    uint32_t m_nShownAt = 0;
};

extern UIWarResult gUIWarResult;
