// The private shop panels: the player's own stall (UIPersonalShop, "personal_shop": the goods and their prices, the
// stall name, the start and end of the sale) and the stall another player keeps that this player browses
// (UIPersonalSale, "Personal_sale/WND", its goods in the slots of kind 23 of "Personal_sale/LIST": items first,
// then pets, each row's name and price beside its slot).
#pragma once

#include "panels/LeastPanel.h"
#include "ui/UIModule.h"

#include <cstdint>
#include <string>
#include <vector>

class Item;
namespace CEGUI {
class Listbox;
class Window;
} // namespace CEGUI

class UIPersonalShop : public UIModule {
public:
    static constexpr uint32_t kSetMsg = 0x140201;
    static constexpr uint32_t kEndMsg = 0x140202;
    static constexpr uint32_t kRenameMsg = 0x140209;
    // The stall name's room on the wire: 15 GBK bytes and the terminator, zero-filled to 17.
    static constexpr size_t kNameBytes = 17;

    // One good of the list. The item is looked up by its key and id when needed: a sale or a move frees the item
    // the list saw.
    struct Goods {
        int32_t key = 0; // a pet's id, else the global slot number of the item's bag place
        int32_t price = 0;
        int32_t kind = 0; // Item::GetType; 9 is a pet
        int32_t itemId = 0;
        bool IsPet() const;
    };

    UIPersonalShop() : UIModule("personal_shop") {}

    bool OnCreate() override;
    void OnShow() override;
    // The icon shown in the sale slot goes (the item stays in the bag).
    void OnHide() override;
    void OnReset() override;

    // Empties the goods list and the two edit boxes; the stall counts as closed.
    void ResetPanel();
    // From the stall answers: the sale buttons follow.
    void SetSelling(int32_t selling);
    int32_t GetSelling() const { return m_nSelling; }

    bool OnItemSubmitClicked();
    bool OnTakeDownOneClicked();
    bool OnTakeDownAllClicked();
    bool BtnSaleStartClicked();
    bool OnEndSaleClicked();
    bool OnNameSubmitClicked();
    // Sends the stall of the goods list under the typed name; false when nothing was sent.
    bool StartSale();
    // A sale from the own stall: the good of that key (pet id or slot number) lost count items.
    void OnShopData(int32_t key, int32_t count);

    // The goods in list order (tests and the scenarios' checks read them).
    std::vector<Goods> GetGoods() const;
    CEGUI::Listbox* GetList() const;

private:
    void SetSaleButtons();
    // Removes the entries for which the predicate holds, enabling their items' icons again; restarts a running sale.
    void TakeDown(bool all);
    // The item a good names when the bag (or the pet list) still holds it there.
    static Item* FindGoodsItem(const Goods& goods);
    // The typed stall name in GBK when it is 1 to 15 bytes, else the tip and false.
    static bool TypedStallName(std::string& gbk);

    int32_t m_nSelling = 0;
    std::vector<int32_t> m_vecExclusions;
};

// Shown and hidden with or without its root window: the stall state of the local player follows it either way.
class UIPersonalSale : public LeastPanel {
public:
    static constexpr int32_t kRows = 17;
    static constexpr uint32_t kCloseMsg = 0x140205;

    struct Row {
        Item* item = nullptr;  // owned through ItemManager while the row shows it
        int32_t stallPos = -1; // an item row's stall position
        int32_t petId = 0;     // a pet row's pet id
        int32_t price = 0;
        std::string name; // UTF-8
    };

    UIPersonalSale() : LeastPanel("Personal_sale/WND") {}
    bool OnCreate() override;
    // The goods slots are made when the panel first opens: they hold pooled windows.
    void OnBeforeShow() override;
    // While it shows, the local player is in a private shop.
    void OnShow() override;
    // Closing the panel destroys the goods it showed (nothing else owns them) and tells the stall's keeper.
    void OnHide() override;
    void OnReset() override;

    // Puts an item or a pet into a row (the fill of a browsed stall).
    void SetRowItem(int32_t row, Item* item, int32_t stallPos, int32_t petId);
    // The row's name and its price text (text 3000311 and the price; empty for a price of 0 or less).
    void SetRowPrice(int32_t row, const std::string& name, int32_t price);
    // A sale from the browsed stall: lowers the count of the item at that stall position by the number, or empties
    // the row when the stack (or the pet with that id) is gone.
    void UpdateItem(int32_t positionOrPetId, int32_t sold);
    // Destroys the goods of the rows and empties them.
    void ClearRows();

    const Row& GetRow(int32_t row) const { return m_rows[size_t(row)]; }
    int32_t CountFilledRows() const;
    // The row's child window of that id (932463 name, 932464 price): the row is the frame of goods slot (23, row),
    // whose lines beside the icon are the only texts of a row. Null before the slots are made.
    static CEGUI::Window* RowChild(int32_t row, int32_t id);

private:
    void EmptyRow(int32_t row);

    Row m_rows[kRows];
    std::vector<int32_t> m_vecExclusions;
};

// The CEGUI window of that name, or null when none exists.
CEGUI::Window* GetWindowByName(const char* name);

extern UIPersonalShop gUIPersonalShop;
extern UIPersonalSale gUIPersonalSale;
