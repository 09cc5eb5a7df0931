/*
 * Gives the craft panels null-tolerant access to windows by name, and moves items in and out of
 * their slots. The text, colour and button helpers go through Win and do nothing when the window
 * is missing. The slot helpers keep two kinds of item apart: a bag item loses just its panel icon,
 * while an item made for the panel is destroyed.
 */
#include "items/CraftPanel.h"

#include "items/EnhanceServices.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"

#include "shell/GameControl.h"

#include "core/DebugLog.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstdlib>

namespace craftpanel {

CEGUI::Window* Win(const char* name) {
    return gpGUI ? gpGUI->GetWindow(name) : nullptr;
}

void SetText(const char* name, const std::string& text) {
    // The conversion to CEGUI::String selects the other overload. Passing the std::string on would
    // call this function again.
    SetText(name, ui::Utf8String(text.c_str()));
}

void SetText(const char* name, const CEGUI::String& text) {
    if (CEGUI::Window* window = Win(name)) window->setText(text);
}

void SetColour(const char* name, const char* colour) {
    if (CEGUI::Window* window = Win(name)) window->setProperty("TextColours", colour);
}

void SetEnabled(const char* name, bool enabled) {
    if (CEGUI::Window* window = Win(name)) window->setEnabled(enabled);
}

double ReadNumber(const char* name) {
    CEGUI::Window* window = Win(name);
    if (!window) return 0.0;
    const std::string text(window->getText().c_str());
    // Parsing stops at the first character that is no part of a number, so "12.50%" gives 12.5.
    return std::strtod(text.c_str(), nullptr);
}

std::string PercentText(double percent) {
    // snprintf cuts the text to this buffer, so a very large value loses its last digits instead
    // of overrunning it.
    char text[12];
    std::snprintf(text, sizeof text, "%.2f", percent);
    return text;
}

int64_t PlayerMoney() {
    return pGameCtrl && pGameCtrl->m_stMyCharInfo ? pGameCtrl->m_stMyCharInfo->llMoney : 0;
}

int32_t ItemPropertyById(int32_t itemId, int32_t property) {
    if (itemId <= 0) return -1;
    // The item is a temporary used to reach the record, whatever kind of item the id names, and is
    // gone on return.
    ItemWeapon item(itemId);
    // A missing record is a data fault the panel survives: asking the item for a property would end the client.
    if (!item.GetItemInfo()) {
        DebugPrint2("no item record %d for property %d\n", int(itemId), int(property));
        return -1;
    }
    return item.GetPropertyValue(property);
}

void SubscribeButtons(std::initializer_list<PanelButton> buttons) {
    for (const PanelButton& button : buttons) {
        CEGUI::Window* window = Win(button.name);
        if (!window) continue;
        // The pointer is copied because the handler outlives the initializer list. Capturing
        // button by reference would leave it dangling at the first click.
        void (*press)() = button.press;
        window->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber([press](const CEGUI::EventArgs&) {
                                   press();
                                   return true;
                               }));
    }
}

void RegisterSlots(int32_t kind, std::initializer_list<const char*> windows) {
    int32_t index = 0;
    for (const char* name : windows) {
        // The slot test makes repeated calls harmless: a registered slot is not registered again.
        if (!gItemSlotManager.GetSlot(kind, index) && Win(name))
            gItemSlotManager.RegisterNamedSlot(name, kind, index, true);
        // The index also advances past a missing window, so it stays the position in the list:
        // with the second of three missing, slots 0 and 2 are registered.
        ++index;
    }
}

CEGUI::String FormattedText(int32_t textId, std::initializer_list<TextArg> args) {
    return ui::Utf8String(FormatText(GetErrorTextUtf8(textId), args).c_str());
}

CEGUI::String MissingStonesText(int32_t missing, double chance) {
    return FormattedText(3001031, {missing, chance});
}

bool ShowConfirmDialog(const CEGUI::String& text, DialogCallback callback, int32_t userData) {
    if (!gpGUI) return false;
    // The number travels in the pointer value itself, with nothing allocated. The callback gets it
    // back by casting through intptr_t and must not dereference it.
    return gpGUI->ShowCommonDialog(text, GetErrorText(3000001), callback, true, true,
                                   reinterpret_cast<void*>(intptr_t(userData)), false) != nullptr;
}

void ShowMarketOffer(int32_t kind, int32_t index, int32_t offerId, int32_t count) {
    ItemSlot* slot = gItemSlotManager.GetSlot(kind, index);
    if (!slot) return;
    // An item already in the slot stays, and offerId is then ignored; just the count changes.
    if (!slot->GetItem()) {
        ItemIconStyle style;
        style.draggable = false;
        Item* offer = enhanceservices::NewMarketItem(offerId);
        // An offer that AddItem refuses is in no slot, so it is destroyed here or it would leak.
        if (!ItemManager::AddItem(offer, style, ItemSlotPos{kind, index})) ItemManager::DestroyItem(offer);
    }
    // The count text belongs to ItemIcon, so a slot without an icon, or with another icon type, is
    // left alone.
    if (auto* icon = dynamic_cast<ItemIcon*>(slot->GetIcon())) icon->SetCountText(count);
}

void FreeShownItem(int32_t kind, int32_t index) {
    Item* item = gItemSlotManager.GetItem(kind, index);
    // A bag item dropped into the slot while it was empty is the player's: only its icon leaves.
    if (item && item->GetPosInBag())
        ReturnToBag(kind, index);
    else
        ItemManager::DestroyItem(item);
}

void ReturnToBag(int32_t kind, int32_t index) {
    ItemSlot* slot = gItemSlotManager.GetSlot(kind, index);
    if (!slot) {
        DebugPrint2("craft panel: no slot (%d, %d) (pSlot)\n", int(kind), int(index));
        return;
    }
    Item* item = slot->GetItem();
    if (!item) return;
    // An item without a bag position, or whose bag slot has no icon, skips the enabling but still
    // leaves the panel slot.
    if (const ItemSlotPos* bag = item->GetPosInBag())
        if (ItemSlot* bagSlot = gItemSlotManager.GetSlot(*bag); bagSlot && bagSlot->GetIcon())
            bagSlot->GetIcon()->SetEnabled(true);
    slot->ClearIcon();
}

} // namespace craftpanel
