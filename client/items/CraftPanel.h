// The small window and dialog helpers the enhancement and transfer panels share.
#pragma once

#include "core/Utility.h"
#include "ui/OgreCegui.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace craftpanel {

inline constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
inline constexpr const char* kRed = "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000";

CEGUI::Window* Win(const char* name);
void SetText(const char* name, const std::string& text);
void SetText(const char* name, const CEGUI::String& text);
inline void SetText(const char* name, const char* text) {
    SetText(name, std::string(text));
}
void SetColour(const char* name, const char* colour);
void SetEnabled(const char* name, bool enabled);
// The number a window's text starts with ("%f"), 0 when it has none.
double ReadNumber(const char* name);
// "%.2f" of a chance in percent, at most 11 characters.
std::string PercentText(double percent);

// The local player's money.
int64_t PlayerMoney();
// A property of an item id's record, -1 when the record or the property is missing.
int32_t ItemPropertyById(int32_t itemId, int32_t property);

// A button of a panel and what pressing it does.
struct PanelButton {
    const char* name;
    void (*press)();
};
// Subscribes the buttons that exist (each press returns handled).
void SubscribeButtons(std::initializer_list<PanelButton> buttons);
// Registers the panel's slots of that kind, index by index, where the windows exist and the slots do not yet.
void RegisterSlots(int32_t kind, std::initializer_list<const char*> windows);

// A text-table text through the checked formatter.
CEGUI::String FormattedText(int32_t textId, std::initializer_list<TextArg> args);
// Text 3001031: the stones missing and the chance.
CEGUI::String MissingStonesText(int32_t missing, double chance);
// The modal common dialog with OK and cancel and the title text 3000001; true when it opened.
bool ShowConfirmDialog(const CEGUI::String& text, DialogCallback callback, int32_t userData);
// A panel slot shows an item-mall offer (a new item when it is empty) with a count on its icon.
void ShowMarketOffer(int32_t kind, int32_t index, int32_t offerId, int32_t count);
// Frees the panel's own item in a slot (the shown protection item, an item-mall offer); a bag item there goes back.
void FreeShownItem(int32_t kind, int32_t index);
// A panel slot gives its item back: the item's bag icon is enabled again and the panel's icon taken out.
void ReturnToBag(int32_t kind, int32_t index);

} // namespace craftpanel
