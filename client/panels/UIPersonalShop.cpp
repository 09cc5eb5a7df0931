/*
 * Two panels for trading between players: the first builds and runs the player's own stall, the
 * second shows a stall being browsed. An offered bag item or pet becomes an entry of the goods
 * list, and StartSale packs the whole list into one message; adding or taking down goods during a
 * sale sends an end and then the full list again. Goods are remembered by key and looked up when
 * needed, so a moved item is noticed. The selling state changes through SetSelling, not in the
 * buttons that send the requests. The browsing panel destroys the items of its rows when it
 * closes.
 */
#include "panels/UIPersonalShop.h"

#include "panels/UIPet2.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/ItemUse.h"
#include "items/SlotServices.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/RegexValidator.h"
#include "ui/RichTextItem.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

UIPersonalShop gUIPersonalShop;
UIPersonalSale gUIPersonalSale;

CEGUI::Window* GetWindowByName(const char* name) {
    return name ? ui::FindWindow(name) : nullptr;
}

namespace {

// The two types register the panels with WndMutexRegistry, while the kinds address slots of
// gItemSlotManager. The 17 of kSaleType and the 17 of kSaleSlotKind belong to these separate
// number ranges and may change independently.
constexpr int32_t kShopType = 18;
constexpr int32_t kSaleType = 17;
constexpr int32_t kSaleSlotKind = 17;
constexpr int32_t kBrowseKind = 23;
constexpr int32_t kMinLevel = 10;
// Counted in code page bytes, not characters: seven two-byte characters take 14 and fit, eight
// take 16 and are refused.
constexpr size_t kMaxNameBytes = 15;

constexpr int32_t kTipName = 1000317;
constexpr int32_t kTipPrice = 1000318;
constexpr int32_t kTipLadder = 1000319;
constexpr int32_t kTipLevel = 1000321;
constexpr int32_t kTipGoodsMoved = 1000323;

// A goods list entry: it owns its good, which is freed with it.
class GoodsListItem : public AdventListItem {
public:
    // The item id doubles as the id of the list entry. The good itself is copied in, so the entry
    // does not depend on the caller's Goods.
    GoodsListItem(const CEGUI::String& text, const UIPersonalShop::Goods& goods)
        : AdventListItem(text, CEGUI::uint(goods.itemId)), m_goods(goods) {}
    const UIPersonalShop::Goods& GetGoods() const { return m_goods; }

private:
    UIPersonalShop::Goods m_goods;
};

std::shared_ptr<CPlayer> LocalPlayer() {
    // Null without an object manager or when the object is not a CPlayer, so callers test the
    // result.
    return std::dynamic_pointer_cast<CPlayer>(pObjectMgr ? pObjectMgr->GetMe() : nullptr);
}

std::string ItemNameUtf8(Item* item) {
    CEGUI::String name;
    item->GetName(name);
    // The text is copied out, because the buffer behind c_str goes away with the local string.
    return name.c_str();
}

CEGUI::String GoodsText(const std::string& name, int32_t price) {
    return ui::Utf8String((name + " (" + std::to_string(price) + ")").c_str());
}

void SendPayload(uint32_t id, const void* data, int32_t length) {
    // Without a connection the message is dropped and the caller carries on as if it had been
    // sent.
    if (pNet) pNet->SendMsg(id, 0, data, length);
}

} // namespace

bool UIPersonalShop::Goods::IsPet() const {
    return kind == ITEM_PET;
}

// ---- The own stall

bool UIPersonalShop::OnCreate() {
    m_nSelling = 0;
    using Handler = bool (UIPersonalShop::*)();
    const std::pair<const char*, Handler> buttons[] = {
        {"personal_shop/name_submit", &UIPersonalShop::OnNameSubmitClicked},
        {"personal_shop/item_submit", &UIPersonalShop::OnItemSubmitClicked},
        {"personal_shop/OnetakeDownBtn", &UIPersonalShop::OnTakeDownOneClicked},
        {"personal_shop/AlltakeDownBtn", &UIPersonalShop::OnTakeDownAllClicked},
        {"personal_shop/left/StartSaleBtn", &UIPersonalShop::BtnSaleStartClicked},
        {"personal_shop/left/EndSaleBtn", &UIPersonalShop::OnEndSaleClicked},
    };
    // Windows missing from the layout are skipped. The handler is captured with an initializer
    // because a C++17 lambda cannot capture a structured binding by name.
    for (const auto& [name, handler] : buttons)
        if (CEGUI::Window* button = ui::FindWindow(name))
            ui::SubscribeEventIfAbsent(button, CEGUI::PushButton::EventClicked,
                                       CEGUI::Event::Subscriber([this, handler = handler](const CEGUI::EventArgs&) {
                                           return (this->*handler)();
                                       }));
    if (CEGUI::Window* price = ui::FindWindow("personal_shop/item_input")) {
        // Digits only and at most nine of them: the largest price, 999999999, still fits int32_t,
        // so the atoi in OnItemSubmitClicked cannot overflow.
        ui::SetValidationString(price, "[0-9]*");
        if (auto* box = dynamic_cast<CEGUI::Editbox*>(price)) box->setMaxTextLength(9);
    }
    ResetPanel();
    WndMutexRegistry::RegisterModule(this, kShopType, m_vecExclusions);
    return true;
}

void UIPersonalShop::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
}

void UIPersonalShop::OnHide() {
    ItemSlot* slot = gItemSlotManager.GetSlot(kSaleSlotKind, 0);
    if (!slot) {
        pErrorReporter->ReportAssert("pSlot", __FILE__, __LINE__, false);
        return;
    }
    // The sale slot shows a copy of a bag icon: the copy goes, the item stays where it is.
    slot->ClearIcon();
}

void UIPersonalShop::OnReset() {
    ResetPanel();
}

CEGUI::Listbox* UIPersonalShop::GetList() const {
    return dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("personal_shop/right"));
}

void UIPersonalShop::ResetPanel() {
    // Works on this panel alone; nothing is sent to the server about a stall that may be open.
    if (CEGUI::Listbox* list = GetList())
        list->resetList();
    else
        pErrorReporter->ReportAssert("pWnd", __FILE__, __LINE__, false);
    for (const char* name : {"personal_shop/item_input", "personal_shop/name_input"})
        if (CEGUI::Window* box = ui::FindWindow(name)) box->setText("");
    m_nSelling = 0;
    SetSaleButtons();
}

void UIPersonalShop::SetSaleButtons() {
    // Both tests read m_nSelling, so one button shows while the other hides. A change of
    // m_nSelling needs this call after it, or the buttons show the old state.
    if (CEGUI::Window* end = ui::FindWindow("personal_shop/left/EndSaleBtn")) end->setVisible(m_nSelling != 0);
    if (CEGUI::Window* start = ui::FindWindow("personal_shop/left/StartSaleBtn")) start->setVisible(m_nSelling == 0);
}

void UIPersonalShop::SetSelling(int32_t selling) {
    m_nSelling = selling;
    SetSaleButtons();
    DebugPrint("own stall %s\n", selling ? "selling" : "closed");
}

std::vector<UIPersonalShop::Goods> UIPersonalShop::GetGoods() const {
    // The goods are copied, so the result stays valid when the list changes afterwards.
    std::vector<Goods> goods;
    if (CEGUI::Listbox* list = GetList())
        for (size_t i = 0; i < list->getItemCount(); ++i)
            if (auto* entry = dynamic_cast<GoodsListItem*>(list->getListboxItemFromIndex(i)))
                goods.push_back(entry->GetGoods());
    return goods;
}

Item* UIPersonalShop::FindGoodsItem(const Goods& goods) {
    // A pet is found by its id wherever it stands. An item must still be at its bag place with the
    // same id: if item 500 was offered there and item 600 lies there now, the result is null.
    if (goods.IsPet()) return UIPet2::FindPetById(goods.key);
    const SlotPos pos = SlotNumberToPos(goods.key);
    if (pos.kind != FST_BAG) return nullptr;
    Item* item = gItemSlotManager.GetItem(pos.kind, pos.index);
    return item && item->GetId() == goods.itemId ? item : nullptr;
}

bool UIPersonalShop::TypedStallName(std::string& gbk) {
    CEGUI::Window* box = ui::FindWindow("personal_shop/name_input");
    int length = 0;
    const char* converted = Utf8ToCodePage(box ? box->getText().c_str() : "", -1, &length);
    // The length is clamped at zero before the cast, since a negative one would become a huge
    // size_t, and strnlen stops earlier at a terminator. A failed conversion leaves an empty name,
    // which the next test refuses.
    gbk.assign(converted ? converted : "", converted ? strnlen(converted, size_t(std::max(length, 0))) : 0);
    if (gbk.empty() || gbk.size() > kMaxNameBytes) {
        slotservices::ShowTip(kTipName);
        return false;
    }
    return true;
}

// Turns the item in the sale slot and the typed price into a list entry. The checks that can
// refuse come before the list, the icons and the price box are touched, so a refused offer stays
// in the slot for another try.
bool UIPersonalShop::OnItemSubmitClicked() {
    ItemSlot* slot = gItemSlotManager.GetSlot(kSaleSlotKind, 0);
    Item* item = slot ? slot->GetItem() : nullptr;
    if (!item || !slot->GetIcon()) return false;
    CEGUI::Window* priceBox = ui::FindWindow("personal_shop/item_input");
    // An empty or missing box reads as 0 and gets the price tip like a typed 0.
    const int32_t price = priceBox ? std::atoi(priceBox->getText().c_str()) : 0;
    if (price < 1) {
        slotservices::ShowTip(kTipPrice);
        return false;
    }
    Goods goods;
    goods.price = price;
    goods.kind = item->GetType();
    goods.itemId = item->GetId();
    if (goods.IsPet()) {
        // The cast relies on the kind tested by IsPet just above.
        goods.key = static_cast<ItemPet*>(item)->GetRecord().instanceId;
        // A pet that is out cannot be sold while it follows the player.
        if (goods.key == gShownPetId) GetItemUseServices().sendPetTakeBack();
    } else {
        const ItemSlotPos* bag = item->GetPosInBag();
        // The bag place becomes one global slot number, which FindGoodsItem later splits again
        // with SlotNumberToPos. A negative key means no place and ends the offer.
        goods.key = bag ? ContainerSlotId(bag->kind, bag->index) : -1;
        if (goods.key < 0) {
            DebugPrint("warning: the offered item %d has no bag place; not listed\n", int(goods.itemId));
            return false;
        }
    }
    const std::string name = ItemNameUtf8(item);
    if (CEGUI::Listbox* list = GetList()) list->addItem(new GoodsListItem(GoodsText(name, price), goods));
    // The disabled icon marks the item as offered until TakeDown enables it.
    // UIPet2::IsShownPetUsable reads the same state, so a pet on the list can be neither renamed
    // nor released.
    item->SetIconsEnabled(false);
    slot->ClearIcon();
    if (priceBox) priceBox->setText("");
    // The set message carries the whole stall, so a running sale is ended and sent again with the
    // new good in it.
    if (m_nSelling) {
        SendPayload(kEndMsg, nullptr, 0);
        StartSale();
    }
    return true;
}

void UIPersonalShop::TakeDown(bool all) {
    CEGUI::Listbox* list = GetList();
    if (!list) return;
    // Entries are collected before the first removal, because removing while walking by index
    // would shift the later ones and skip some.
    std::vector<CEGUI::ListboxItem*> removed;
    if (all) {
        for (size_t i = 0; i < list->getItemCount(); ++i)
            removed.push_back(list->getListboxItemFromIndex(i));
    } else if (CEGUI::ListboxItem* selected = list->getFirstSelectedItem()) {
        removed.push_back(selected);
    }
    if (removed.empty()) return;
    for (CEGUI::ListboxItem* entry : removed) {
        // The good has to be read before removeItem, which may free the entry. An item no longer
        // at its place is not found, and its icons are left alone.
        if (auto* goods = dynamic_cast<GoodsListItem*>(entry))
            if (Item* item = FindGoodsItem(goods->GetGoods())) item->SetIconsEnabled(true);
        list->removeItem(entry);
    }
    // After the last good is gone StartSale finds nothing to sell and returns false, so just the
    // end message goes out and the stall stays closed.
    if (m_nSelling) {
        SendPayload(kEndMsg, nullptr, 0);
        StartSale();
    }
}

bool UIPersonalShop::OnTakeDownOneClicked() {
    TakeDown(false);
    return true;
}

bool UIPersonalShop::OnTakeDownAllClicked() {
    TakeDown(true);
    return true;
}

bool UIPersonalShop::BtnSaleStartClicked() {
    const std::shared_ptr<CPlayer> me = LocalPlayer();
    if (!me) return false;
    if (me->GetIsAtLadder()) {
        DebugPrint("BtnSaleStartClicked gpMe->GetIsAtLadder() is true, so you do not sale item\n");
        slotservices::ShowTip(kTipLadder);
        return false;
    }
    if (me->GetState() != CPlayer::STAND) {
        DebugPrint("BtnSaleStartClicked gpMe->GetState() != CPlayer::STAND, so you do not sale item\n");
        return false;
    }
    if (me->GetLevel() < kMinLevel) {
        slotservices::ShowTip(kTipLevel);
        DebugPrint("BtnSaleStartClicked gpMe->GetSqlLoadCharList_t()->level < 10, so you do not sale item\n");
        return false;
    }
    // Whichever pet is out is called back before the stall opens, not just one that is on the
    // list.
    if (gShownPetId != 0) GetItemUseServices().sendPetTakeBack();
    return StartSale();
}

bool UIPersonalShop::StartSale() {
    // The lock is set after a successful send below, so a second click cannot send the stall again
    // while it holds.
    if (!pNet || pNet->IsMsgLocked(kSetMsg)) return false;
    std::string name;
    if (!TypedStallName(name)) return false;
    std::vector<int32_t> petIds, petPrices, slots, prices;
    for (const Goods& goods : GetGoods()) {
        if (goods.IsPet()) {
            petIds.push_back(goods.key);
            petPrices.push_back(goods.price);
            continue;
        }
        // One moved item stops the whole sale before anything is sent. Pets are not looked up
        // here, as their key is an id and not a place.
        if (!FindGoodsItem(goods)) {
            slotservices::ShowTip(kTipGoodsMoved);
            return false;
        }
        slots.push_back(goods.key);
        prices.push_back(goods.price);
    }
    if (petIds.empty() && slots.empty()) return false;
    std::string payload;
    // The message is two count bytes, the four int32_t arrays and the name. One pet and two items
    // give 2 + 4 + 4 + 8 + 8 + 17 = 43 bytes; an empty array adds nothing.
    payload.push_back(char(petIds.size()));
    payload.push_back(char(slots.size()));
    for (const std::vector<int32_t>* values : {&petIds, &petPrices, &slots, &prices})
        payload.append(reinterpret_cast<const char*>(values->data()), values->size() * sizeof(int32_t));
    // The name has at most 15 bytes here, so padding to 17 leaves at least two zero bytes at its
    // end.
    name.resize(kNameBytes, '\0');
    payload += name;
    SendPayload(kSetMsg, payload.data(), int32_t(payload.size()));
    pNet->LockMsg(kSetMsg, 3, 1);
    // The player's own label takes the box text as typed, not the converted and padded name.
    // m_nSelling stays as it is until SetSelling is called.
    if (const std::shared_ptr<CPlayer> me = LocalPlayer())
        if (CEGUI::Window* box = ui::FindWindow("personal_shop/name_input")) me->SetPartWindow(box->getText(), 1, true);
    return true;
}

bool UIPersonalShop::OnEndSaleClicked() {
    SendPayload(kEndMsg, nullptr, 0);
    return true;
}

bool UIPersonalShop::OnNameSubmitClicked() {
    // Without a running sale there is nothing to rename: the typed name goes out with the next
    // StartSale.
    if (!m_nSelling) return false;
    std::string name;
    if (!TypedStallName(name)) return false;
    // Unlike in StartSale the name is not padded: "Shop" goes out as 5 bytes, terminator included.
    SendPayload(kRenameMsg, name.c_str(), int32_t(name.size() + 1));
    if (const std::shared_ptr<CPlayer> me = LocalPlayer()) {
        me->RemovePartWindow(1);
        if (CEGUI::Window* box = ui::FindWindow("personal_shop/name_input")) me->SetPartWindow(box->getText(), 1, true);
    }
    return true;
}

void UIPersonalShop::OnShopData(int32_t key, int32_t count) {
    CEGUI::Listbox* list = GetList();
    if (!list) return;
    for (size_t i = 0; i < list->getItemCount(); ++i) {
        auto* entry = dynamic_cast<GoodsListItem*>(list->getListboxItemFromIndex(i));
        if (!entry || entry->GetGoods().key != key) continue;
        // A copy, because the replacement entry is built from it while the old entry is on its way
        // out.
        Goods goods = entry->GetGoods();
        DebugPrint("own stall sold %d of %d\n", int(count), int(key));
        Item* item = goods.IsPet() ? nullptr : FindGoodsItem(goods);
        // Compared with the stack the bag holds at this moment: 3 sold of 10 keeps the good
        // listed, 10 of 10 drops it. A pet, or an item no longer found, drops its entry.
        if (item && count < item->GetCount()) {
            const std::string text = "#ITMpic" + std::to_string(goods.itemId) + " " + ItemNameUtf8(item) + " (" +
                                     std::to_string(goods.price) + ")";
            auto* replacement = new GoodsListItem(ui::Utf8String(text.c_str()), goods);
            // Inserted next to the old entry before that one is removed, so the good keeps its
            // place in the list.
            list->insertItem(replacement, entry);
        }
        list->removeItem(entry);
        return;
    }
}

// ---- The browsed stall

bool UIPersonalSale::OnCreate() {
    WndMutexRegistry::RegisterModule(this, kSaleType, m_vecExclusions);
    return true;
}

void UIPersonalSale::OnBeforeShow() {
    gItemSlotManager.RegisterPersonalSaleSlots();
}

namespace {
void SetLocalPlayerBrowsing(bool browsing) {
    if (const std::shared_ptr<CPlayer> me = LocalPlayer()) me->SetBrowsingStall(browsing);
}
} // namespace

void UIPersonalSale::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    SetLocalPlayerBrowsing(true);
}

void UIPersonalSale::OnHide() {
    SetLocalPlayerBrowsing(false);
    ClearRows();
    SendPayload(kCloseMsg, nullptr, 0);
}

void UIPersonalSale::OnReset() {
    // The item list is emptied on the return to the login screen: only the rows are forgotten here.
    for (int32_t row = 0; row < kRows; ++row) {
        // EmptyRow would be wrong here: it would destroy items that are already gone with the item
        // list.
        m_rows[row] = Row();
        SetRowPrice(row, "", 0);
    }
}

CEGUI::Window* UIPersonalSale::RowChild(int32_t row, int32_t id) {
    ItemSlot* slot = gItemSlotManager.GetSlot(kBrowseKind, row);
    // The parent counts as the row only when it carries the frame id; otherwise a search could
    // pick texts from some other window.
    CEGUI::Window* frame = slot && slot->GetWindow() ? slot->GetWindow()->getParent() : nullptr;
    return frame && frame->getID() == ui::kIdFrame ? FindChildById(frame, uint32_t(id)) : nullptr;
}

void UIPersonalSale::SetRowItem(int32_t row, Item* item, int32_t stallPos, int32_t petId) {
    if (row < 0 || row >= kRows) return;
    // The previous pointer is overwritten without destroying its item, so a filled row has to be
    // emptied first.
    m_rows[row].item = item;
    m_rows[row].stallPos = stallPos;
    m_rows[row].petId = petId;
}

void UIPersonalSale::SetRowPrice(int32_t row, const std::string& name, int32_t price) {
    if (row < 0 || row >= kRows) return;
    m_rows[row].name = name;
    m_rows[row].price = price;
    if (!name.empty()) DebugPrint("stall row %d: %s for %d\n", int(row), name.c_str(), int(price));
    const std::string priceText = price <= 0 ? std::string() : GetErrorTextUtf8(3000311) + std::to_string(price);
    if (CEGUI::Window* text = RowChild(row, 932464)) text->setText(ui::Utf8String(priceText.c_str()));
    if (CEGUI::Window* text = RowChild(row, 932463)) text->setText(ui::Utf8String(name.c_str()));
}

void UIPersonalSale::EmptyRow(int32_t row) {
    // The item is destroyed while the row still holds its pointer; resetting the row first would
    // lose it. The row number is not checked, so callers keep it within 0 to kRows - 1.
    if (m_rows[row].item) ItemManager::DestroyItem(m_rows[row].item);
    m_rows[row] = Row();
    SetRowPrice(row, "", 0);
}

void UIPersonalSale::UpdateItem(int32_t positionOrPetId, int32_t sold) {
    for (int32_t index = 0; index < kRows; ++index) {
        if (!gItemSlotManager.GetSlot(kBrowseKind, index)) {
            pErrorReporter->ReportAssert("pSlot", __FILE__, __LINE__, false);
            return;
        }
        Row& row = m_rows[index];
        // Empty rows are passed over, so their default position of -1 is never compared.
        if (!row.item) continue;
        const bool pet = row.petId != 0;
        // The number means a pet id for a pet row and a stall position for an item row, so each
        // row is compared with its own field.
        if (pet ? row.petId != positionOrPetId : row.stallPos != positionOrPetId) continue;
        // A stack of 10 with 4 sold keeps 6; with 10 sold nothing is left and the row empties. A
        // pet is a single good and leaves at once.
        const int32_t left = pet ? 0 : row.item->GetCount() - sold;
        DebugPrint("stall row %d: %d sold, %d left\n", int(index), int(sold), int(std::max(left, 0)));
        if (left > 0)
            row.item->SetCount(left);
        else
            EmptyRow(index);
        return;
    }
}

void UIPersonalSale::ClearRows() {
    for (int32_t row = 0; row < kRows; ++row)
        EmptyRow(row);
}

int32_t UIPersonalSale::CountFilledRows() const {
    return int32_t(std::count_if(std::begin(m_rows), std::end(m_rows), [](const Row& row) { return row.item; }));
}
