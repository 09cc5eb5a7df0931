/*
 * Turns the stored offline time into a list of mall offers and passes the chosen one to the count
 * dialog. SetOfflineTime keeps the seconds and redraws only an open panel; OnShow draws the rest.
 * FillList joins the offers with their prices from the market catalogue and writes each into
 * m_vecRows and the list widget. OnBuyClicked uses the widget's row number as an index into
 * m_vecRows, so both must keep the same order.
 */
#include "panels/UIUnline.h"

#include "panels/ItemMarket.h"
#include "panels/UIMarket.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdlib>
#include <string>

UIUnline gUIUnline;

namespace {

constexpr const char* kListName = "unline/list";
constexpr int32_t kColumns = 5;
constexpr int32_t kHeaderTexts[kColumns] = {3003002, 3003003, 3003004, 3003005, 3003006};

CEGUI::MultiColumnList* List() {
    return dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow(kListName));
}

// Gives 0 when there is no local player; FillList then computes with a factor of 1.
int32_t LocalLevel() {
    if (!pObjectMgr) return 0;
    std::shared_ptr<CPlayer> me = std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMeRecord());
    return me ? me->GetLevel() : 0;
}

} // namespace

// Divides the time by the offer's hours and drops the fraction: 9000 s are 2.5 hours, which cover
// an offer of 2 hours once (1.25).
int32_t OfflineUsableCount(int32_t offlineSeconds, const std::string& consumeHour) {
    char* end = nullptr;
    const double hours = std::strtod(consumeHour.c_str(), &end);
    // No parsed digits, zero, a negative number, infinity and NaN all end here; the negated
    // comparison is what catches NaN.
    if (end == consumeHour.c_str() || !(hours > 0.0) || !std::isfinite(hours)) return 0;
    const double count = double(offlineSeconds) / 3600.0 / hours;
    if (count <= 0.0) return 0;
    // Clamped first, since converting a double beyond the int32 range is undefined; a tiny hour
    // count could get there.
    return count >= 2147483647.0 ? 2147483647 : int32_t(count);
}

bool UIUnline::OnCreate() {
    if (CEGUI::Window* buy = ui::FindWindow("unline/buybtn"))
        ui::SubscribeEventIfAbsent(
            buy, CEGUI::PushButton::EventClicked,
            CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnBuyClicked(); }));
    if (CEGUI::MultiColumnList* list = List()) {
        // Sorting by the user would separate the widget's row numbers from m_vecRows, on which
        // OnBuyClicked relies.
        list->setUserSortControlEnabled(false);
        // Columns are added only to a list without any, so a second creation does not double them.
        if (list->getColumnCount() == 0)
            for (int32_t c = 0; c < kColumns; ++c)
                list->addColumn(GetErrorText(kHeaderTexts[c]), CEGUI::uint(c), CEGUI::UDim(0.0f, 100.0f));
        list->setUserColumnSizingEnabled(false);
        list->setUserColumnDraggingEnabled(false);
        list->setSelectionMode(CEGUI::MultiColumnList::RowSingle);
    } else {
        DebugPrint("warning: offline experience: %s missing (pWnd)\n", kListName);
    }
    return true;
}

void UIUnline::SetOfflineTime(int32_t seconds) {
    m_nOfflineTime = seconds;
    DebugPrint("offline time: %d s\n", int(seconds));
    if (!IsVisible()) return;
    UpdateTip();
    FillList();
}

void UIUnline::OnShow() {
    CenterWindow(m_pRoot);
    UpdateTip();
    FillList();
}

void UIUnline::UpdateTip() {
    std::string tip = FormatText(GetErrorTextUtf8(3003001), {double(m_nOfflineTime) / 3600.0});
    if (tip.size() > 255) tip.resize(255);
    if (CEGUI::Window* window = ui::FindWindow("unline/tip")) window->setText(ui::Utf8String(tip.c_str()));
}

void UIUnline::FillList() {
    // Rows and widget are emptied before the catalogue is opened, so a failure leaves an empty
    // list and no outdated offers.
    m_vecRows.clear();
    CEGUI::MultiColumnList* list = List();
    if (list) list->resetList();
    CDcDatabase* database = OpenMarketCatalogue();
    if (!database) return;
    CDcStatement row;
    if (!database->Prepare("SELECT a.market_item_id,a.consume_hour,a.get_exp, b.real_price,b.item_name from "
                           "unlinetimechangetoexp as a, marketitem as b where a.market_item_id=b.id",
                           row)) {
        DebugPrint("warning: offline experience: bVal: %s\n", database->ErrorMessage());
        return;
    }
    const int32_t level = LocalLevel();
    while (row.Step()) {
        Row entry;
        entry.offerId = row.GetInt();
        entry.hours = row.GetText();
        const int64_t exp = row.GetInt64();
        entry.price = row.GetText();
        entry.name = row.GetText();
        // Computed in 64 bits: level 9 with get_exp 1000 gives 10 * 1000 = 10000.
        entry.experience = (int64_t(level) + 1) * exp;
        entry.usable = OfflineUsableCount(m_nOfflineTime, entry.hours);
        m_vecRows.push_back(entry);
        // The rows are collected even without the widget, so GetRows still has them.
        if (!list) continue;
        const CEGUI::uint at = list->addRow();
        const std::string cells[kColumns] = {entry.name, entry.price, entry.hours, std::to_string(entry.experience),
                                             std::to_string(entry.usable)};
        for (int32_t c = 0; c < kColumns; ++c) {
            // Each cell carries the offer id, so the purchase finds it whichever cell of the row
            // counts as selected.
            auto* item = new CEGUI::ListboxTextItem(ui::Utf8String(cells[c].c_str()), CEGUI::uint(entry.offerId));
            item->setSelectionBrushImage("GameUI2/InputBack");
            list->setItem(item, CEGUI::uint(c), at);
        }
    }
}

bool UIUnline::OnBuyClicked() {
    CEGUI::MultiColumnList* list = List();
    CEGUI::ListboxItem* chosen = list ? list->getFirstSelectedItem() : nullptr;
    if (!chosen) return true;
    const int32_t offer = int32_t(chosen->getID());
    const CEGUI::uint at = list->getItemRowIndex(chosen);
    // A row number outside m_vecRows gives a maximum of 0.
    const int32_t usable = at < m_vecRows.size() ? m_vecRows[at].usable : 0;
    gUISingleConfirm.SetItem(offer, 1);
    gUISingleConfirm.SetMaximum(usable);
    // Closing the dialog redraws the tip and the offers from the offline time known by then.
    gUISingleConfirm.SetCloseCallback([] {
        gUIUnline.UpdateTip();
        gUIUnline.FillList();
    });
    gUISingleConfirm.RequestItem();
    return true;
}
