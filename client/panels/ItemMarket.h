// An item-mall offer as an item (kind 3): the item.dc operations of its offer id, its name and picture from the
// item-mall catalogue, and a description the server sends on request.
#pragma once

#include "items/Item.h"

class ItemMarket : public ItemWeapon {
public:
    explicit ItemMarket(int32_t offerId) : ItemWeapon(offerId) {}
    ~ItemMarket() override;
    int32_t GetType() const override { return ITEM_MARKET; }
    Item* Clone() const override { return new ItemMarket(id); }
    // The cached description; without one, asks the server for it (0x1b0009, locked 3 seconds) and waits.
    void GetDescription(CEGUI::String& out, ItemSlot* slot) override;
    // item_name of the catalogue row; the item.dc name until the catalogue has the offer.
    void GetName(CEGUI::String& out) override;
    // "S" + phyle + "_" + equip_pos + "_" + mesh_id + ".dds" of the catalogue row (the item.dc picture without one).
    void GetItemImageFileName(std::string& out) override;
    void Release() override;

    void SetDescription(const CEGUI::String& text) { m_strDescription = text; }
    // The offer whose description the item-mall panel waits for, or null.
    static ItemMarket* GetWaiting() { return s_pWaiting; }

private:
    CEGUI::String m_strDescription;
    static ItemMarket* s_pWaiting;
};

// The request of an offer's description.
inline constexpr uint32_t MSG_MARKET_ITEM_DESCRIPTION = 0x1b0009;
