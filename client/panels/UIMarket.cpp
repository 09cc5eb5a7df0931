#include "panels/UIMarket.h"

#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"

#include "core/DebugLog.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/Window.h>

#include <string>

UIMarket gUIMarket;
UIMarketConfirm gUIMarketConfirm;
UISingleConfirm gUISingleConfirm;
UIMarketLpb gUIMarketLpb;

namespace {

constexpr uint32_t kOfferRecordRequest = 0x1b000a;
// The mall's slot kinds: the grid, the preview, the ranking, the basket, the single offer.
constexpr int32_t kMarketKinds[] = {25, 26, 27, 28};

} // namespace

void UIMarket::SetCurrency(int32_t which, int32_t amount) {
    m_nCurrency[which ? 1 : 0] = amount;
    if (CEGUI::Window* edit = ui::FindWindow(which ? "Market/yyb_edit" : "Market/jyb_edit"))
        edit->setText(std::to_string(amount));
    DebugPrint("market currency %d: %d\n", which ? 2 : 1, int(amount));
}

void UIMarket::FillRanking(const int32_t* ids, int32_t count) {
    m_vecRanking.assign(ids, ids + (count > 0 ? count : 0));
    DebugPrint("market ranking: %d offers\n", int(m_vecRanking.size()));
}

void UIMarket::ClearItemSlots() {
    for (int32_t kind : kMarketKinds) {
        for (int32_t index = 0; index < ItemSlotManager::KindSize(kind); ++index)
            if (Item* item = gItemSlotManager.GetItem(kind, index)) ItemManager::DestroyItem(item);
    }
}

void UIMarket::OnReset() {
    m_nVersion = 0;
    m_nCurrency = {};
    m_vecRanking.clear();
}

void UISingleConfirm::SetItem(int32_t offerId, int32_t count) {
    m_nOfferId = offerId;
    m_nCount = count < 1 ? 1 : count;
}

void UISingleConfirm::RequestItem() {
    if (pNet) pNet->SendMsg(kOfferRecordRequest, m_nOfferId, nullptr, 0);
}

void UISingleConfirm::OnOfferRecord(const MarketOfferRecord& record) {
    m_record = record;
    DebugPrint("single confirm: offer %d\n", int(record.nId));
    Show();
}

void UISingleConfirm::OnHide() {
    if (Item* item = gItemSlotManager.GetItem(26, 0)) ItemManager::DestroyItem(item);
    // Once: a later purchase from another panel must not redraw this owner.
    if (void (*onClose)() = m_pfnOnClose) {
        m_pfnOnClose = nullptr;
        onClose();
    }
}

void UIMarketLpb::OnMarketData(const char* records, int32_t count) {
    if (!records || count <= 0) {
        m_vecRecords.clear();
        return;
    }
    m_vecRecords.assign(records, records + size_t(count) * kRecordSize);
    DebugPrint("quick-buy bar: %d records\n", int(count));
}

void UIMarketLpb::SetItems(int32_t value) {
    m_nItems = value;
}
