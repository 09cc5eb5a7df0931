/*
 * Reads item-mall offers from a SQLite catalogue and lets an offer behave as an item. All queries
 * share one connection: OpenMarketCatalogue opens it on demand, while ReadMarketItem and
 * ReadMarketPage use it only if it is already open. Names and image names are queried on each
 * call. Descriptions come from the server instead: GetDescription sends a request and records the
 * asking item in s_pWaiting, which must be cleared before that item goes away.
 */
#include "panels/ItemMarket.h"

#include "panels/UIMarket.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/UserFolder.h"
#include "core/Utility.h"
#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"

#include <algorithm>
#include <cstring>
#include <string>

// Not owned. There is one pointer for all offers, so a newer request replaces the item that waited
// before.
ItemMarket* ItemMarket::s_pWaiting = nullptr;

namespace {

constexpr int kMaxPackEntries = 5;
// ReadOfferColumns takes the values in exactly this order, so a column added or moved here must be
// matched there.
const char* const kOfferColumns =
    "select id, parent_type, sub_type, price, real_price, limit_start_time, limit_end_time, money_type from MarketItem";

CDcDatabase gCatalogue;

// Closed at exit so that the connection ends before SQLite's own clean-up.
struct CatalogueCloser {
    // gCatalogue is declared earlier and so destroyed later, which means it still exists when this
    // runs.
    ~CatalogueCloser() { gCatalogue.Close(); }
} gCatalogueCloser;

bool PrepareOrLog(CDcDatabase& database, const char* sql, CDcStatement& statement) {
    if (database.Prepare(sql, statement)) return true;
    DebugPrint("warning: market.dc: bVal (%s): %s\n", sql, database.ErrorMessage());
    return false;
}

// The columns of kOfferColumns at the cursor.
void ReadOfferColumns(CDcStatement& row, MarketOfferRecord& out) {
    out.nId = row.GetInt();
    out.cParentType = uint8_t(row.GetInt());
    out.cSubType = uint8_t(row.GetInt());
    // Both prices keep 16 bits, so the catalogue's values must not exceed 65535.
    out.sPrice = uint16_t(row.GetInt());
    out.sRealPrice = uint16_t(row.GetInt());
    out.nLimitStart = row.GetInt();
    out.nLimitEnd = row.GetInt();
    out.cMoneyType = uint8_t(row.GetInt());
}

// Needs nId already filled and cPackNum at 0, so it runs after ReadOfferColumns on a fresh record.
void ReadPack(CDcStatement& detail, MarketOfferRecord& out) {
    detail.BindInt(1, out.nId);
    int extra = 0;
    while (detail.Step()) {
        const int item = detail.GetInt();
        const int count = detail.GetInt();
        // Goes on stepping past the limit just to count: seven rows leave five entries and a
        // warning about two.
        if (out.cPackNum >= kMaxPackEntries) {
            ++extra;
            continue;
        }
        out.wPackItem[out.cPackNum] = uint16_t(item);
        out.cPackCount[out.cPackNum] = int8_t(count);
        ++out.cPackNum;
    }
    if (extra > 0) DebugPrint("warning: market offer %d lists %d pack items beyond five\n", int(out.nId), extra);
    // Makes the statement ready for the next offer; ReadMarketPage runs the same one for every
    // row.
    detail.Reset();
}

const char* const kDetailSql = "select item_id, item_num, pack_id from MarketItemDetail where pack_id=?1";

} // namespace

// A failure is not remembered, so the next call tries to open the file again.
CDcDatabase* OpenMarketCatalogue() {
    if (gCatalogue.IsOpen()) return &gCatalogue;
    const std::string copy = MarketDatabasePath();
    if (copy.empty() || !gCatalogue.Open(copy.c_str(), DC_OPEN_READONLY, true)) {
        DebugPrint("warning: the item-mall catalogue cannot be opened (%s)\n", copy.c_str());
        return nullptr;
    }
    return &gCatalogue;
}

CDcDatabase* MarketCatalogue() {
    return gCatalogue.IsOpen() ? &gCatalogue : nullptr;
}

void CloseMarketCatalogue() {
    gCatalogue.Close();
}

// On failure the record is left at its defaults, not with values from an earlier offer.
bool ReadMarketItem(int32_t offerId, MarketOfferRecord& out) {
    out = MarketOfferRecord{};
    CDcDatabase* database = MarketCatalogue();
    if (!database) return false;
    CDcStatement row;
    const std::string sql = std::string(kOfferColumns) + " where id=?1";
    if (!PrepareOrLog(*database, sql.c_str(), row)) return false;
    row.BindInt(1, offerId);
    if (!row.Step()) return false;
    ReadOfferColumns(row, out);
    CDcStatement detail;
    // The offer itself was read, so a failed pack query still counts as success and leaves the
    // pack empty.
    if (!PrepareOrLog(*database, kDetailSql, detail)) return true;
    ReadPack(detail, out);
    return true;
}

// The map is cleared first, so after a failure it is empty. A repeated id overwrites the earlier
// category.
bool LoadMarketCategories(MarketCategoryMap& out) {
    out.clear();
    CDcDatabase* database = OpenMarketCatalogue();
    if (!database) return false;
    CDcStatement row;
    if (!PrepareOrLog(*database, "select id, parent_id, type_name from typeclass", row)) return false;
    while (row.Step()) {
        const int32_t id = row.GetInt();
        MarketCategory& category = out[id];
        category.parentId = row.GetInt();
        bool isNull = false;
        category.name = row.GetText(isNull);
        if (isNull) category.name.clear();
    }
    return true;
}

// Pages count from 0, as the offset is page * kMarketPageSize, but fill gets positions from 1. The
// result is the number of rows delivered; 0 can mean an empty page, a closed catalogue or a failed
// query.
int32_t ReadMarketPage(int32_t subType, int32_t page,
                       const std::function<void(const MarketOfferRecord&, int32_t)>& fill) {
    CDcDatabase* database = MarketCatalogue();
    if (!database) return 0;
    const std::string sql =
        std::string(kOfferColumns) + " where sub_type=?1 limit " + std::to_string(kMarketPageSize) + " Offset ?2";
    CDcStatement row;
    // Prepared once outside the loop and bound again for each offer.
    CDcStatement detail;
    if (!PrepareOrLog(*database, sql.c_str(), row) || !PrepareOrLog(*database, kDetailSql, detail)) return 0;
    row.BindInt(1, subType);
    row.BindInt(2, page * kMarketPageSize);
    int32_t position = 0;
    while (row.Step()) {
        MarketOfferRecord record{};
        ReadOfferColumns(row, record);
        ReadPack(detail, record);
        fill(record, ++position);
    }
    return position;
}

// Tenths of the list price, rounded down: 75 instead of 100 gives 7, and 10 means no reduction. A
// list price of 0 would divide by zero, so it answers -1, which MarketDiscountText turns into an
// empty text.
int32_t MarketDiscount(const MarketOfferRecord& record) {
    if (record.sPrice == 0) return -1;
    return int32_t(double(record.sRealPrice) / double(record.sPrice) * 10.0);
}

std::string MarketDiscountText(const MarketOfferRecord& record) {
    const int32_t discount = MarketDiscount(record);
    if (discount < 0) return {};
    return std::to_string(discount) + GetErrorTextUtf8(3001201);
}

std::string MarketPriceLabel(const MarketOfferRecord& record) {
    return GetErrorTextUtf8(record.cMoneyType ? 3000014 : 3000015) + ":" + std::to_string(unsigned(record.sRealPrice));
}

// Returns the stored text if there is one. Otherwise it asks the server and leaves out unchanged,
// so the text can only appear on a later call.
void ItemMarket::GetDescription(CEGUI::String& out, ItemSlot*) {
    if (!m_strDescription.empty()) {
        out = m_strDescription;
        return;
    }
    // The lock is shared by all offers: while one request is pending, another offer sends nothing
    // and has to ask again later.
    if (!pNet || pNet->IsMsgLocked(MSG_MARKET_ITEM_DESCRIPTION)) return;
    pNet->SendMsg(MSG_MARKET_ITEM_DESCRIPTION, GetId(), nullptr, 0);
    // Must follow SendMsg, which refuses a locked id. The lock expires by itself after 3 seconds,
    // so a lost answer does not block descriptions for good.
    pNet->LockMsg(MSG_MARKET_ITEM_DESCRIPTION, 3, 1);
    s_pWaiting = this;
}

std::string ItemMarket::GetItemName() {
    CDcDatabase* database = OpenMarketCatalogue();
    if (!database) return {};
    CDcStatement row;
    if (!PrepareOrLog(*database, "select item_name from MarketItem where id=?1", row)) return {};
    row.BindInt(1, GetId());
    if (!row.Step()) return {};
    bool isNull = false;
    std::string name = row.GetText(isNull);
    return isNull ? std::string() : name;
}

void ItemMarket::GetName(CEGUI::String& out) {
    out = ui::Utf8String(GetItemName().c_str());
}

// Phyle 1, position 2 and mesh 30 give "S1_2_30.dds". Every failure ends at the log line with out
// empty.
void ItemMarket::GetItemImageFileName(std::string& out) {
    out.clear();
    CDcDatabase* database = OpenMarketCatalogue();
    CDcStatement row;
    if (database && PrepareOrLog(*database, "select phyle, equip_pos, mesh_id from MarketItem where id=?1", row)) {
        row.BindInt(1, GetId());
        if (row.Step()) {
            const int phyle = row.GetInt();
            const int pos = row.GetInt();
            const int mesh = row.GetInt();
            out = "S" + std::to_string(phyle) + "_" + std::to_string(pos) + "_" + std::to_string(mesh) + ".dds";
            return;
        }
    }
    DebugPrint("error : ItemMarket::GetItemImageFileName %d\n", int(GetId()));
}

// The slot's kind decides the action: kind 26 tries the item on, for cells 1 to kMarketPageSize
// only, and kind 29 claims the cell. False means that nothing was done.
bool ItemMarket::Use(ItemIconBase* icon) {
    ItemSlot* slot = icon ? icon->GetSlot() : nullptr;
    if (!slot) return false;
    const int32_t kind = slot->GetKindField();
    const int32_t index = slot->GetIndex();
    if (kind == 26 && index >= 1 && index <= kMarketPageSize) {
        gUIMarket.TryOnItem(this);
        return true;
    }
    if (kind == 29) {
        gUIMarketLpb.ClaimCell(index, false);
        return true;
    }
    return false;
}

// Repeats the check in Release, which covers an offer destroyed without that call.
ItemMarket::~ItemMarket() {
    if (s_pWaiting == this) s_pWaiting = nullptr;
}

void ItemMarket::Release() {
    // The answer must not fill an offer that is gone.
    if (s_pWaiting == this) s_pWaiting = nullptr;
    // Comes last, so nothing here touches the item after the base class has released it.
    ItemWeapon::Release();
}
