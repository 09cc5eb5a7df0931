/*
 * Answers the item mall's messages: OnMarketMsg switches on the message id and hands balances,
 * ranking, quick-buy data and single offers to the mall's panels. The handshake compares the
 * server's catalogue version with the remembered one and either opens the panel or asks for the
 * offer list and the ranking. The list then goes through RebuildCatalogue, which refills two
 * database tables, remembers the version after the commit and opens the panel. Because the version
 * is stored last, a failed rebuild is asked for again at the next handshake.
 */
#include "handlers/MsgMarket.h"

#include "gameui/UINoticeBoard.h"
#include "handlers/PayloadCheck.h"
#include "gameui/ServerTip.h"
#include "panels/ItemMarket.h"
#include "panels/UIMarket.h"

#include "ui/UIConstants.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/UserFolder.h"
#include "core/Utility.h"
#include "engine/sound/SoundManager.h"
#include "items/ItemIcon.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/Tooltips.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace MsgMarket {
namespace {

constexpr uint32_t kCurrency = 0x10000f;
constexpr uint32_t kCurrencyChange = 0x110012;
constexpr uint32_t kOfferList = 0x1b0001;
constexpr uint32_t kPurchase = 0x1b0002;
constexpr uint32_t kRanking = 0x1b0004;
constexpr uint32_t kVersion = 0x1b0005;
constexpr uint32_t kPresent = 0x1b0006;
constexpr uint32_t kQuickBuy = 0x1b0007;
constexpr uint32_t kQuickBuyValue = 0x1b0008;
constexpr uint32_t kDescription = 0x1b0009;
constexpr uint32_t kSingleOffer = 0x1b000a;
constexpr int32_t kOfferSize = int32_t(sizeof(MarketOfferRecord));
constexpr int kMaxPackEntries = 5;
const char* const kHandler = "MsgMarket::OnMarketMsg";

// Both statements are prepared once and bound anew for each offer of a list.
struct CatalogueStatements {
    CDcCommand item;
    CDcCommand detail;
};

// With an equal version the stored catalogue is shown at once. Otherwise the panel stays as it is
// here, and RebuildCatalogue shows it when the requested list arrives.
void OnHandshake(int32_t version) {
    if (version == gUIMarket.GetCatalogueVersion()) {
        gUIMarket.Show();
        return;
    }
    if (!pNet) return;
    pNet->SendMsg(kOfferList, 0, nullptr, 0);
    pNet->SendMsg(kRanking, 0, nullptr, 0);
}

// Any result but 0 adds a notice; OnMarketPurchaseReply gets the result in both cases.
void OnPurchase(int32_t result) {
    if (result != 0) gUINoticeBoard.ShowNotice(GetErrorText(3001202), ui::kColourWhite);
    OnMarketPurchaseReply(result);
}

// The reply is applied to the mall entry that GetWaiting returns; when none waits, the text is
// dropped.
void OnDescription(const char* text, int32_t length) {
    ItemMarket* waiting = ItemMarket::GetWaiting();
    if (!waiting || !text || length <= 0) return;
    // The text may fill the payload without a closing zero, so its length is bounded by the
    // payload.
    const std::string bytes(text, strnlen(text, size_t(length)));
    const CEGUI::String description = ui::CodePageString(bytes.c_str());
    waiting->SetDescription(description);
    // The description is already stored at this point; only the tooltip is given up when the text
    // is refused or the entry has no icon.
    if (!SetTooltipText(description) || waiting->GetIconCount() == 0) return;
    CEGUI::Window* window = waiting->GetIcon(0)->GetWindow();
    CEGUI::Window* parent = window ? window->getParent() : nullptr;
    CEGUI::Window* root = ui::FindWindow("Root");
    if (!parent || !root) return;
    const CEGUI::Rectf inner = parent->getInnerRectClipper();
    ShowTooltipAt(root, CEGUI::Vector2f(inner.right(), inner.left()), false);
}

} // namespace

namespace {

// The first insert names no columns, so its twelve values depend on the column order of
// MarketItem. The second names its three.
bool PrepareCatalogue(CDcDatabase& database, CatalogueStatements& statements) {
    return database.Prepare("insert into MarketItem values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                            statements.item) &&
           database.Prepare("insert into MarketItemDetail (item_id, item_num, pack_id) values (?1, ?2, ?3)",
                            statements.detail);
}

// Every value is bound, the name as text: nothing the server sends becomes SQL.
bool InsertOffer(CDcDatabase& database, CatalogueStatements& statements, const MarketOfferRecord& record) {
    const std::string bytes(record.szName, strnlen(record.szName, sizeof record.szName));
    const char* converted = CodePageToUtf8(bytes.c_str(), -1, nullptr);
    const std::string name = converted ? converted : "";
    // The order is that of parameters ?1 to ?11; the name follows as ?12. A value moved here lands
    // in another column.
    const int values[] = {record.nId,        record.cParentType, record.cSubType,  record.sPrice,
                          record.sRealPrice, record.nLimitStart, record.nLimitEnd, record.cMoneyType,
                          record.byPhyle,    record.byEquipPos,  record.nMeshId};
    for (int i = 0; i < 11; ++i)
        statements.item.BindInt(i + 1, values[i]);
    statements.item.BindText(12, name);
    DebugPrint2("market offer %d '%s' type %d/%d price %d/%d\n", int(record.nId), name.c_str(), int(record.cParentType),
                int(record.cSubType), int(record.sPrice), int(record.sRealPrice));
    // An offer the table refuses (an id listed twice) is left out; the rest of the list goes on.
    if (!statements.item.Execute())
        DebugPrint("market offer %d not stored: %s\n", int(record.nId), database.ErrorMessage());
    // The record has room for five pack entries.
    const int entries = std::min<int>(record.cPackNum, kMaxPackEntries);
    // A pack count of 7 writes five rows, and a count of 0 writes none.
    for (int i = 0; i < entries; ++i) {
        statements.detail.BindInt(1, record.wPackItem[i]);
        statements.detail.BindInt(2, record.cPackCount[i]);
        // The offer's own id goes into pack_id, which ties each content row to its offer.
        statements.detail.BindInt(3, record.nId);
        // Unlike a refused offer row, a refused pack row ends the insert, and RebuildCatalogue
        // then commits nothing.
        if (!statements.detail.Execute()) return false;
    }
    return true;
}

} // namespace

// Prepares its own statements for a single offer and opens no transaction; a caller that wants
// several offers written together must open one.
bool InsertMarketItem(CDcDatabase& database, const MarketOfferRecord& record) {
    CatalogueStatements statements;
    return PrepareCatalogue(database, statements) && InsertOffer(database, statements, record);
}

bool RebuildCatalogue(int32_t version, const char* pchData, int32_t ulLen) {
    // An equal version returns before the grid is cleared, and the panel is not opened either.
    if (version == gUIMarket.GetCatalogueVersion()) return true;
    gUIMarket.ClearGrid();
    const std::string path = MarketDatabasePath();
    CDcDatabase database;
    if (path.empty() || !database.Open(path.c_str(), DC_OPEN_READWRITE, true)) {
        DebugPrint("warning: the item-mall catalogue cannot be opened (res == SQLITE_OK), the old one is kept\n");
        gUIMarket.Show();
        return false;
    }
    // Emptied and refilled in one transaction: a list that fails half-way leaves the catalogue as it was.
    bool written = false;
    {
        // The transaction and the statements live in this inner block so that they are gone before
        // database.Close() runs.
        CDcTransaction transaction(database);
        bool ok = transaction.IsOpen() && database.Execute("delete from MarketItem") &&
                  database.Execute("delete from MarketItemDetail");
        // Only whole offers count: 200 bytes hold three offers of 64 bytes, and the last 8 bytes
        // are not read. A null or empty payload counts as 0.
        const int32_t count = pchData && ulLen > 0 ? ulLen / kOfferSize : 0;
        CatalogueStatements statements;
        // Without offers there is nothing to bind, so the statements are left unprepared and only
        // the deletes are committed.
        ok = ok && (count == 0 || PrepareCatalogue(database, statements));
        for (int32_t i = 0; ok && i < count; ++i)
            ok = InsertOffer(database, statements, PayloadRecord<MarketOfferRecord>(pchData + size_t(i) * kOfferSize));
        // Commit is reached only when the deletes and each insert step reported success.
        written = ok && transaction.Commit();
        if (!written)
            DebugPrint("warning: the item-mall catalogue was not rewritten: %s\n", database.ErrorMessage());
        else
            DebugPrint("item-mall catalogue %d: %d offers\n", int(version), int(count));
        // An empty list only empties the tables: its version is not remembered.
        if (written && count > 0) gUIMarket.SetCatalogueVersion(version);
    }
    database.Close();
    gUIMarket.Show();
    return written;
}

// Returns true on each path, also for unknown ids and payloads that fail their check, so the
// result tells the caller nothing about success.
bool OnMarketMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    switch (msgId) {
    case kCurrency:
        if (!CheckPayloadMinimum(kHandler, msgId, pchData, ulLen, 8)) return true;
        // This message carries both balances in fixed order; kCurrencyChange instead sends an
        // index and the value for it.
        gUIMarket.SetCurrency(0, PayloadInt(pchData));
        gUIMarket.SetCurrency(1, PayloadInt(pchData + 4));
        return true;
    case kCurrencyChange:
        if (!CheckPayloadMinimum(kHandler, msgId, pchData, ulLen, 8)) return true;
        gUIMarket.SetCurrency(PayloadInt(pchData), PayloadInt(pchData + 4));
        return true;
    case kOfferList:
        RebuildCatalogue(dwParam, pchData, ulLen);
        return true;
    case kPurchase:
        OnPurchase(dwParam);
        return true;
    case kRanking: {
        // A remainder of fewer than 4 bytes is left out, and no payload gives an empty ranking,
        // which is still passed on.
        const int32_t count = pchData && ulLen > 0 ? ulLen / 4 : 0;
        std::vector<int32_t> ids(static_cast<size_t>(count));
        if (count > 0) std::memcpy(ids.data(), pchData, size_t(count) * 4);
        gUIMarket.FillRanking(ids.data(), count);
        return true;
    }
    case kVersion:
        OnHandshake(dwParam);
        return true;
    case kPresent:
        SDK::ISoundManager::GetInstance()->PlayMusic(".\\media\\sound\\market_present.wav");
        ShowServerTip(3001204, nullptr, 0);
        return true;
    case kQuickBuy:
        gUIMarketLpb.OnMarketData(pchData, pchData && ulLen > 0 ? ulLen / UIMarketLpb::kRecordSize : 0);
        return true;
    case kQuickBuyValue:
        if (dwParam >= 0) gUIMarketLpb.RemoveGift(dwParam);
        return true;
    case kDescription:
        OnDescription(pchData, ulLen);
        return true;
    case kSingleOffer:
        if (!CheckPayloadLength(kHandler, msgId, pchData, ulLen, kOfferSize)) return true;
        gUISingleConfirm.OnOfferRecord(PayloadRecord<MarketOfferRecord>(pchData));
        return true;
    default:
        return true;
    }
}

} // namespace MsgMarket
