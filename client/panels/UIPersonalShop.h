// The private shop panels: the player's own stall (UIPersonalShop, "personal_shop") and the stall another player
// keeps that this player browses (UIPersonalSale, "Personal_sale/WND", its goods in the slots of kind 23 of
// "Personal_sale/LIST": items first, then pets). Least form of the own stall: it keeps its selling state and the
// sales the server reports; the browsing panel keeps its rows and owns the items shown in them.
#pragma once

#include "panels/LeastPanel.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Item;

class UIPersonalShop : public LeastPanel {
public:
    UIPersonalShop() : LeastPanel("personal_shop") {}

    void SetSelling(int32_t selling);
    int32_t GetSelling() const { return m_nSelling; }
    // A sale from the own stall: the stall position of the item (or the pet's id) and the number sold.
    void OnShopData(int32_t positionOrPetId, int32_t sold);
    const std::vector<std::pair<int32_t, int32_t>>& Sales() const { return m_vecSales; }
    void OnReset() override;

private:
    int32_t m_nSelling = 0;
    std::vector<std::pair<int32_t, int32_t>> m_vecSales;
};

class UIPersonalSale : public LeastPanel {
public:
    static constexpr int32_t kRows = 17;

    struct Row {
        Item* item = nullptr;  // owned through ItemManager while the row shows it
        int32_t stallPos = -1; // an item row's stall position
        int32_t petId = 0;     // a pet row's pet id
        int32_t price = 0;
        std::string name; // UTF-8
    };

    UIPersonalSale() : LeastPanel("Personal_sale/WND") {}
    // The goods slots are made when the panel first opens: they hold pooled windows.
    void OnBeforeShow() override;
    // While it shows, the local player is in a private shop.
    void OnShow() override;
    // Closing the panel destroys the goods it showed: nothing else owns them.
    void OnHide() override;
    void OnReset() override;

    // Puts an item or a pet into a row (the fill of a browsed stall).
    void SetRowItem(int32_t row, Item* item, int32_t stallPos, int32_t petId);
    void SetRowPrice(int32_t row, const std::string& name, int32_t price);
    // A sale from the browsed stall: lowers the count of the item at that stall position by the number, or empties
    // the row when the stack (or the pet with that id) is gone.
    void UpdateItem(int32_t positionOrPetId, int32_t sold);
    // Destroys the goods of the rows and empties them.
    void ClearRows();

    const Row& GetRow(int32_t row) const { return m_rows[size_t(row)]; }
    int32_t CountFilledRows() const;

private:
    Row m_rows[kRows];
};

extern UIPersonalShop gUIPersonalShop;
extern UIPersonalSale gUIPersonalSale;
