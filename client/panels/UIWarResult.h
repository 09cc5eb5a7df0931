// The battle result window "DLG/WarResult": one row per player of the finished battle. Least form: it keeps the
// rows it was given; the table "WarResult/MutiList" is drawn when the window lands.
#pragma once

#include "panels/LeastPanel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One player's line of a battle result (28 bytes).
struct war_result_t {
    int32_t nUnused;
    char szName[17];    // GBK, need not end inside the field
    uint8_t bySideMark; // bits 0..1 the side, bit 2 the row's result mark
    int8_t cCount5;
    uint8_t byUnused;
    int16_t sCount4;
    uint8_t byUnused2[2];
};
#pragma pack(pop)
static_assert(sizeof(war_result_t) == 28);
static_assert(offsetof(war_result_t, sCount4) == 24);

class UIWarResult : public LeastPanel {
public:
    struct Row {
        bool mark = false;
        int32_t side = 0;
        std::string name; // UTF-8
        int32_t count4 = 0;
        int32_t count5 = 0;
    };

    UIWarResult() : LeastPanel("DLG/WarResult") {}
    // Fills the table with the rows and shows the window.
    void OnPlayerResult(const war_result_t* rows, int32_t count);
    const std::vector<Row>& GetRows() const { return m_vecRows; }

private:
    std::vector<Row> m_vecRows;
};

extern UIWarResult gUIWarResult;
