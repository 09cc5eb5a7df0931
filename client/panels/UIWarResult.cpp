#include "panels/UIWarResult.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"

#include <cstring>

UIWarResult gUIWarResult;

void UIWarResult::OnPlayerResult(const war_result_t* rows, int32_t count) {
    m_vecRows.clear();
    for (int32_t i = 0; rows && i < count; ++i) {
        const war_result_t& record = rows[i];
        Row row;
        row.mark = (record.bySideMark & 4) != 0;
        row.side = record.bySideMark & 3;
        const std::string bytes(record.szName, strnlen(record.szName, sizeof record.szName));
        const char* name = CodePageToUtf8(bytes.c_str(), -1, nullptr);
        row.name = name ? name : "";
        row.count4 = record.sCount4;
        row.count5 = record.cCount5;
        DebugPrint("war result %d: %s side %d%s, %d / %d\n", int(i), row.name.c_str(), int(row.side),
                   row.mark ? " (marked)" : "", int(row.count4), int(row.count5));
        m_vecRows.push_back(row);
    }
    Show();
}
