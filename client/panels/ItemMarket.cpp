#include "panels/ItemMarket.h"

#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"

#include "core/DcDatabase.h"
#include "core/UserFolder.h"

#include <string>

ItemMarket* ItemMarket::s_pWaiting = nullptr;

namespace {

struct CatalogueRow {
    std::string name; // GBK
    int32_t phyle = 0;
    int32_t equipPos = 0;
    int32_t meshId = 0;
};

// The catalogue the client rebuilds from the server's lists (the user copy; the shipped one while there is none); an
// offer it does not hold yet has no row.
bool FindCatalogueRow(int32_t offerId, CatalogueRow& row) {
    static CDcDatabase database;
    if (!database.IsOpen()) {
        const std::string copy = MarketDatabasePath();
        if ((copy.empty() || !database.Open(copy.c_str(), DC_OPEN_READONLY, true)) &&
            !database.Open("./media/market.dc", DC_OPEN_READONLY, true))
            return false;
    }
    CDcStatement statement;
    if (!database.Prepare("select item_name, phyle, equip_pos, mesh_id from MarketItem where id = ?1", statement))
        return false;
    statement.BindInt(1, offerId);
    if (!statement.Step()) return false;
    row.name = statement.GetText();
    row.phyle = statement.GetInt();
    row.equipPos = statement.GetInt();
    row.meshId = statement.GetInt();
    return true;
}

} // namespace

void ItemMarket::GetDescription(CEGUI::String& out, ItemSlot*) {
    if (!m_strDescription.empty()) {
        out = m_strDescription;
        return;
    }
    if (!pNet || pNet->IsMsgLocked(MSG_MARKET_ITEM_DESCRIPTION)) return;
    pNet->SendMsg(MSG_MARKET_ITEM_DESCRIPTION, GetId(), nullptr, 0);
    pNet->LockMsg(MSG_MARKET_ITEM_DESCRIPTION, 3, 1);
    s_pWaiting = this;
}

void ItemMarket::GetName(CEGUI::String& out) {
    CatalogueRow row;
    if (FindCatalogueRow(GetId(), row))
        out = ui::CodePageString(row.name.c_str());
    else
        ItemWeapon::GetName(out);
}

void ItemMarket::GetItemImageFileName(std::string& out) {
    CatalogueRow row;
    if (!FindCatalogueRow(GetId(), row)) {
        ItemWeapon::GetItemImageFileName(out);
        return;
    }
    out = "S" + std::to_string(row.phyle) + "_" + std::to_string(row.equipPos) + "_" + std::to_string(row.meshId) +
          ".dds";
}

ItemMarket::~ItemMarket() {
    if (s_pWaiting == this) s_pWaiting = nullptr;
}

void ItemMarket::Release() {
    // The answer must not fill an offer that is gone.
    if (s_pWaiting == this) s_pWaiting = nullptr;
    ItemWeapon::Release();
}
