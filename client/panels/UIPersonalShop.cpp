#include "panels/UIPersonalShop.h"

#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"

#include "core/DebugLog.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <algorithm>
#include <memory>

UIPersonalShop gUIPersonalShop;
UIPersonalSale gUIPersonalSale;

void UIPersonalShop::SetSelling(int32_t selling) {
    m_nSelling = selling;
    DebugPrint("own stall %s\n", selling ? "selling" : "closed");
}

void UIPersonalShop::OnShopData(int32_t positionOrPetId, int32_t sold) {
    m_vecSales.emplace_back(positionOrPetId, sold);
    DebugPrint("own stall sold %d of %d\n", int(sold), int(positionOrPetId));
}

void UIPersonalShop::OnReset() {
    m_nSelling = 0;
    m_vecSales.clear();
}

void UIPersonalSale::OnBeforeShow() {
    gItemSlotManager.RegisterPersonalSaleSlots();
}

namespace {
void SetLocalPlayerBrowsing(bool browsing) {
    if (auto me = std::dynamic_pointer_cast<CPlayer>(pObjectMgr ? pObjectMgr->GetMe() : nullptr))
        me->SetBrowsingStall(browsing);
}
} // namespace

void UIPersonalSale::OnShow() {
    SetLocalPlayerBrowsing(true);
}

void UIPersonalSale::OnHide() {
    SetLocalPlayerBrowsing(false);
    ClearRows();
}

void UIPersonalSale::OnReset() {
    // The item list is emptied on the return to the login screen: only the rows are forgotten here.
    for (Row& row : m_rows)
        row = Row();
}

void UIPersonalSale::SetRowItem(int32_t row, Item* item, int32_t stallPos, int32_t petId) {
    if (row < 0 || row >= kRows) return;
    m_rows[row].item = item;
    m_rows[row].stallPos = stallPos;
    m_rows[row].petId = petId;
}

void UIPersonalSale::SetRowPrice(int32_t row, const std::string& name, int32_t price) {
    if (row < 0 || row >= kRows) return;
    m_rows[row].name = name;
    m_rows[row].price = price;
    DebugPrint("stall row %d: %s for %d\n", int(row), name.c_str(), int(price));
}

void UIPersonalSale::UpdateItem(int32_t positionOrPetId, int32_t sold) {
    for (int32_t index = 0; index < kRows; ++index) {
        Row& row = m_rows[index];
        if (!row.item) continue;
        const bool pet = row.petId != 0;
        if (pet ? row.petId != positionOrPetId : row.stallPos != positionOrPetId) continue;
        const int32_t left = pet ? 0 : row.item->GetCount() - sold;
        DebugPrint("stall row %d: %d sold, %d left\n", int(index), int(sold), int(std::max(left, 0)));
        if (left > 0) {
            row.item->SetCount(left);
        } else {
            ItemManager::DestroyItem(row.item);
            row = Row();
        }
        return;
    }
}

void UIPersonalSale::ClearRows() {
    for (Row& row : m_rows) {
        if (row.item) ItemManager::DestroyItem(row.item);
        row = Row();
    }
}

int32_t UIPersonalSale::CountFilledRows() const {
    return int32_t(std::count_if(std::begin(m_rows), std::end(m_rows), [](const Row& row) { return row.item; }));
}
