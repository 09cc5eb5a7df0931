// The item-mall catalogue as the panels read it (market.dc in the user folder, rebuilt by the market handlers), and
// an offer of the mall as an item (kind 3): its name and picture from the catalogue, a description the server sends
// on request, and its use in the mall's grid and the gifts bar.
#pragma once

#include "items/Item.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CDcDatabase;

#pragma pack(push, 1)
// One offer of the mall (64 bytes): as the server lists it, and as the catalogue readers fill it (they leave the
// server's own fields at 28..55 zero).
struct MarketOfferRecord {
    int32_t nId;
    uint8_t cMoneyType; // 0 and non-zero choose the two price labels; only non-zero offers can be given
    uint8_t cParentType;
    uint8_t cSubType;
    int8_t cPackNum; // entries of the pack, 0..5
    int8_t cPackCount[5];
    uint8_t byUnused;
    uint16_t wPackItem[5];
    uint16_t sPrice;     // list price
    uint16_t sRealPrice; // selling price
    int32_t nMeshId;
    char szName[22]; // game code page, need not end inside the field
    uint8_t byPhyle;
    uint8_t byEquipPos;
    int32_t nLimitStart;
    int32_t nLimitEnd;
};
#pragma pack(pop)
static_assert(sizeof(MarketOfferRecord) == 64);
static_assert(offsetof(MarketOfferRecord, wPackItem) == 14);
static_assert(offsetof(MarketOfferRecord, sPrice) == 24);
static_assert(offsetof(MarketOfferRecord, szName) == 32);
static_assert(offsetof(MarketOfferRecord, nLimitStart) == 56);

// One row of typeclass: a top category has parent 0.
struct MarketCategory {
    int32_t parentId = 0;
    std::string name; // UTF-8
};
using MarketCategoryMap = std::map<int32_t, MarketCategory>;

inline constexpr int32_t kMarketPageSize = 12;

// The read-only connection every catalogue reader shares: the user copy (MarketDatabasePath) opened on first use.
// Null when there is no user copy; the shipped file is never opened, since the rebuild writes only the copy.
CDcDatabase* OpenMarketCatalogue();
// The open connection or null, without opening it.
CDcDatabase* MarketCatalogue();
// Closes the connection; the next reader opens the copy again (a new user folder, the tests).
void CloseMarketCatalogue();

// The offer's row and its pack (at most five entries; a longer pack keeps its first five). A zero record without the
// row or while the catalogue is closed; false then.
bool ReadMarketItem(int32_t offerId, MarketOfferRecord& out);
// Every typeclass row by id; false (the map empty) when the catalogue cannot be read.
bool LoadMarketCategories(MarketCategoryMap& out);
// The offers of a sub category on a page of twelve: fill(record, position 1..12) per row; the number of rows.
int32_t ReadMarketPage(int32_t subType, int32_t page,
                       const std::function<void(const MarketOfferRecord&, int32_t)>& fill);

// real_price / price x 10 truncated (100/85 gives 8); -1 when the price is 0, which has no discount.
int32_t MarketDiscount(const MarketOfferRecord& record);
// The discount figure and its word ("8" + text 3001201); empty without a discount.
std::string MarketDiscountText(const MarketOfferRecord& record);
// The price label of a grid cell: text 3000014 (money type non-zero) or 3000015, ":", the selling price.
std::string MarketPriceLabel(const MarketOfferRecord& record);

class ItemMarket : public ItemWeapon {
public:
    explicit ItemMarket(int32_t offerId) : ItemWeapon(offerId) {}
    ~ItemMarket() override;
    int32_t GetType() const override { return ITEM_MARKET; }
    Item* Clone() const override { return new ItemMarket(id); }
    // The cached description; without one, asks the server for it (0x1b0009, locked 3 seconds) and waits.
    void GetDescription(CEGUI::String& out, ItemSlot* slot) override;
    // item_name of the catalogue row (UTF-8); empty without one.
    void GetName(CEGUI::String& out) override;
    std::string GetItemName();
    // "S" + phyle + "_" + equip_pos + "_" + mesh_id + ".dds" of the catalogue row; empty without one.
    void GetItemImageFileName(std::string& out) override;
    // In a grid cell (kind 26, 1..12) the try-on, in a gifts cell (kind 29) the claim; nowhere else anything: the
    // offer id is no item.dc id.
    bool Use(ItemIconBase* icon) override;
    void Release() override;

    void SetDescription(const CEGUI::String& text) { m_strDescription = text; }
    void SetRecord(const MarketOfferRecord& record) { m_record = record; }
    const MarketOfferRecord& GetRecord() const { return m_record; }
    // The offer whose description the item-mall panel waits for, or null.
    static ItemMarket* GetWaiting() { return s_pWaiting; }

private:
    MarketOfferRecord m_record{};
    CEGUI::String m_strDescription;
    static ItemMarket* s_pWaiting;
};

// The request of an offer's description.
inline constexpr uint32_t MSG_MARKET_ITEM_DESCRIPTION = 0x1b0009;
