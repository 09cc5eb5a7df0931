// The item-mall panels: the mall itself (UIMarket, "Market") with its catalogue version and the two currency
// counters, the purchase confirmation (UIMarketConfirm, "Market/confirm"), the count-and-confirm dialog for one
// offer (UISingleConfirm, "SingleConfirm") and the quick-buy bar of waiting gifts (UIMarketLpb, "Market/lpb").
// Least form: each keeps what the server gives it and whether it is shown; the grids, previews and lists are drawn
// by the mall panels when they land. The catalogue itself is market.dc in the user folder (MarketDatabasePath).
#pragma once

#include "panels/LeastPanel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One offer of the mall as the server lists it (64 bytes).
struct MarketOfferRecord {
    int32_t nId;
    int8_t cMoneyType;
    int8_t cParentType;
    int8_t cSubType;
    int8_t cPackNum; // entries of the pack, 0..5
    int8_t cPackCount[5];
    uint8_t byUnused;
    uint16_t wPackItem[5];
    int16_t sPrice;
    int16_t sRealPrice;
    int32_t nMeshId;
    char szName[22]; // GBK, need not end inside the field
    uint8_t byPhyle;
    uint8_t byEquipPos;
    int32_t nLimitStart;
    int32_t nLimitEnd;
};
#pragma pack(pop)
static_assert(sizeof(MarketOfferRecord) == 64);
static_assert(offsetof(MarketOfferRecord, wPackItem) == 14);
static_assert(offsetof(MarketOfferRecord, szName) == 32);
static_assert(offsetof(MarketOfferRecord, nLimitStart) == 56);

class UIMarket : public LeastPanel {
public:
    UIMarket() : LeastPanel("Market") {}

    int32_t GetCatalogueVersion() const { return m_nVersion; }
    void SetCatalogueVersion(int32_t version) { m_nVersion = version; }
    // The two premium currencies, shown in "Market/jyb_edit" and "Market/yyb_edit".
    void SetCurrency(int32_t which, int32_t amount);
    int32_t GetCurrency(int32_t which) const { return m_nCurrency[which ? 1 : 0]; }
    void FillRanking(const int32_t* ids, int32_t count);
    const std::vector<int32_t>& GetRanking() const { return m_vecRanking; }
    void ClearGrid() { ++m_nGridClears; }
    void ClearTryOn() { ++m_nTryOnClears; }
    void ClearItemSlots();
    int32_t GetGridClears() const { return m_nGridClears; }
    int32_t GetTryOnClears() const { return m_nTryOnClears; }
    // The return to the login screen: the next handshake rebuilds the catalogue.
    void OnReset() override;

private:
    int32_t m_nVersion = 0;
    std::array<int32_t, 2> m_nCurrency{};
    std::vector<int32_t> m_vecRanking;
    int32_t m_nGridClears = 0;
    int32_t m_nTryOnClears = 0;
};

class UIMarketConfirm : public LeastPanel {
public:
    UIMarketConfirm() : LeastPanel("Market/confirm") {}
    int32_t m_nPending = 0;
};

class UISingleConfirm : public LeastPanel {
public:
    UISingleConfirm() : LeastPanel("SingleConfirm") {}
    // Remembers the offer and the count (below 1 becomes 1).
    void SetItem(int32_t offerId, int32_t count);
    // Asks the server for the offer's record (0x1b000a); the answer opens the dialog.
    void RequestItem();
    // The owner panel's redraw, run once when the dialog next closes (null: none).
    void SetCloseCallback(void (*callback)()) { m_pfnOnClose = callback; }
    // The server's record of the offer: copied into the dialog, which is then shown.
    void OnOfferRecord(const MarketOfferRecord& record);
    // Hiding the dialog destroys the item its slot (kind 26, index 0) shows and runs the owner's callback.
    void OnHide() override;
    int32_t GetOfferId() const { return m_nOfferId; }
    int32_t GetCount() const { return m_nCount; }
    const MarketOfferRecord& GetRecord() const { return m_record; }

private:
    int32_t m_nOfferId = 0;
    int32_t m_nCount = 1;
    MarketOfferRecord m_record{};
    void (*m_pfnOnClose)() = nullptr;
};

class UIMarketLpb : public LeastPanel {
public:
    static constexpr int32_t kRecordSize = 52;
    UIMarketLpb() : LeastPanel("Market/lpb") {}
    void OnMarketData(const char* records, int32_t count);
    void SetItems(int32_t value);
    int32_t GetRecordCount() const { return int32_t(m_vecRecords.size() / kRecordSize); }
    int32_t GetItemsValue() const { return m_nItems; }

private:
    std::vector<char> m_vecRecords;
    int32_t m_nItems = 0;
};

extern UIMarket gUIMarket;
extern UIMarketConfirm gUIMarketConfirm;
extern UISingleConfirm gUISingleConfirm;
extern UIMarketLpb gUIMarketLpb;
