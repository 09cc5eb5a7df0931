/*
 * Turns the records of a finished battle into a table, a title and a countdown. OnCreate prepares
 * the columns once; OnPlayerResult clears the table, refills both it and m_vecRows from the
 * records, stamps m_nShownAt and shows the window. Update then derives the remaining time from
 * that stamp on each call while the window is visible. The win bit and side bits of each record
 * drive both the title and the cells.
 */
#include "panels/UIWarResult.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <cstring>

namespace {

constexpr uint32_t MSG_C_D_WAR_EXIT = 0x29000b;
constexpr uint32_t kCountdownMs = 15000;
const char* const kList = "WarResult/MutiList";

struct Column {
    int32_t textId;
    float width;
};
constexpr Column kColumns[] = {{3001108, 50}, {3001109, 50}, {3000804, 100}, {3001110, 60}, {3001111, 50}};

uint32_t TickCount() {
    return GetTickCount();
}

// A battle without any win bit counts as undecided: the title and the first cell of each row then
// show text 3001113.
bool AnyWin(const war_result_t* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].bySideMark & 4) return true;
    return false;
}

} // namespace

UIWarResult gUIWarResult;
uint32_t (*UIWarResult::s_pfnClock)() = &TickCount;

bool UIWarResult::OnCreate() {
    if (CEGUI::Window* exit = ui::FindWindow("WarResult/Exit"))
        ui::SubscribeEventIfAbsent(exit, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) {
                                       if (pNet) pNet->SendMsg(MSG_C_D_WAR_EXIT, 0, nullptr, 0);
                                       return true;
                                   }));
    if (auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow(kList))) {
        // Columns are added only to an empty header, so a second creation does not double them.
        // Their ids run 0 to 4 in table order, and OnPlayerResult addresses its cells by the same
        // numbers.
        if (list->getColumnCount() == 0) {
            CEGUI::uint id = 0;
            for (const Column& column : kColumns)
                list->addColumn(GetErrorText(column.textId), id++, CEGUI::UDim(0, column.width));
        }
        list->setUserColumnSizingEnabled(false);
        list->setUserSortControlEnabled(false);
        list->setUserColumnDraggingEnabled(false);
    }
    return true;
}

// The first record alone decides, since its side and win bit also tell how the other side fared.
// With bySideMark 5 (side 1, won) the result is 3001115; with 1 (side 1, lost) it is 3001116.
int32_t UIWarResult::WinnerText(const war_result_t* rows, int32_t count) {
    if (!rows || count <= 0 || !AnyWin(rows, count)) return 0;
    const int32_t side = rows[0].bySideMark & 3;
    const bool won = (rows[0].bySideMark & 4) != 0;
    return (side == 1 && won) || (side == 2 && !won) ? 3001115 : 3001116;
}

void UIWarResult::OnPlayerResult(const war_result_t* rows, int32_t count) {
    // Null rows become an empty result: the table is cleared and the window still shows, titled
    // with 3001113.
    if (!rows) count = 0;
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow(kList));
    if (list) list->resetList();
    const bool anyWin = AnyWin(rows, count);
    if (m_pRoot) {
        const int32_t winner = WinnerText(rows, count);
        const CEGUI::String title = winner == 0 ? GetErrorText(3001113) : GetErrorText(winner) + GetErrorText(3001112);
        SetTextIfChanged(title, m_pRoot);
    }
    m_vecRows.clear();
    for (int32_t i = 0; i < count; ++i) {
        const war_result_t& record = rows[i];
        Row row;
        row.mark = (record.bySideMark & 4) != 0;
        row.side = record.bySideMark & 3;
        // The name may fill all 17 bytes without a terminator, so it is measured within the field
        // and copied to a terminated string before conversion.
        const std::string bytes(record.szName, strnlen(record.szName, sizeof record.szName));
        const char* name = CodePageToUtf8(bytes.c_str(), -1, nullptr);
        row.name = name ? name : "";
        row.count4 = record.sCount4;
        row.count5 = record.cCount5;
        m_vecRows.push_back(row);
        // The rows are kept even when the list widget is missing; only the cells are skipped.
        if (!list) continue;
        const CEGUI::String cells[5] = {
            GetErrorText(!anyWin    ? 3001113
                         : row.mark ? 3001112
                                    : 3001114),
            GetErrorText(row.side == 1 ? 3001115 : 3001116),
            ui::Utf8String(row.name.c_str()),
            ui::Utf8String(std::to_string(row.count4).c_str()),
            ui::Utf8String(std::to_string(row.count5).c_str()),
        };
        const CEGUI::uint index = list->addRow();
        for (CEGUI::uint column = 0; column < 5; ++column) {
            // The list takes ownership of the item and deletes it on the next resetList.
            list->setItem(new CEGUI::ListboxTextItem(cells[column], column), column, index);
            DebugPrint("Set WarResultPanel %d %d Sucsess\n", int(index), int(column));
        }
    }
    m_nShownAt = s_pfnClock();
    Show();
}

void UIWarResult::Update(float) {
    if (!IsVisible()) return;
    // Shown at 1000 and read at 3500, the clock leaves 12500 ms, written as 0 minutes and 12
    // seconds. Below one full second the text stays as last written.
    const int64_t remaining = int64_t(kCountdownMs) + m_nShownAt - s_pfnClock();
    if (remaining / 1000 < 1) return;
    CEGUI::Window* text = ui::FindWindow("WarResult/RestTime");
    if (!text) return;
    const std::string shown =
        FormatText(GetErrorTextUtf8(3001117), {int(remaining / 60000), int((remaining / 1000) % 60)});
    SetTextIfChanged(ui::Utf8String(shown.c_str()), text);
}
