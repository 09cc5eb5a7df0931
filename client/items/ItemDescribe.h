// Item tooltips: the rich text shown over an item.dc item (name, binding, requirements, properties, addons,
// durability, description, price) and over a pet, built from the item's record, its instance record and the local
// player's state.
#pragma once

#include "core/Hook.h"

#include "items/Item.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <string>

class ItemSlot;

// The tooltip of an item.dc item over the slot under the pointer (may be null); var is the instance record or null.
// Without a local player or a record out stays as it was.
void ItemDescribe(Item* item, CEGUI::String& out, ItemSlot* slot, const ItemVariable* var);

// One property or addon line, left out when the type is not shown, has no name, or its value is 0 or below.
void AppendPropertyLine(const char* colour, int32_t type, int32_t value, std::string& stream);
// The lines of every pair whose type and value are both non-zero, in order.
void AppendPropertyLines(const char* colour, const int32_t types[20], const int32_t values[20], std::string& stream);
// Keeps the description colour across its line ends: a line end before a colour of its own closes the colour first,
// any other line end closes it and opens the description colour again.
std::string RewriteDescriptionLines(const std::string& text);

// The property types listed in item.dc's ItemDescript (read once when first asked while empty).
bool IsShownEffectType(int32_t type);
// Forgets the list, so the next question reads it again (a test's own item.dc).
void ResetShownEffectTypes();

// The called-out pet (the local player's follow pet, by the pet list entry of the shown pet id).
bool IsCalledPetLevelAtLeast(int32_t level);
bool CalledPetKindMatches(const std::string& name);
// The class text of a 348-byte pet record, by its base id.
CEGUI::String GetPetClassText(const PetRecord& record);
// The pet tooltip over its 348-byte record.
void DescribePet(const PetRecord& record, CEGUI::String& out);

// What the tooltips ask of the panels above the items (the pet data and the character window's rate rule); the
// owners install them at start, an empty entry gives an empty text or zero rates.
struct ItemDescribeServices {
    // The carry level text of a pet base id.
    Hook<std::string(int32_t baseId)> petCarryLevel{"ItemDescribeServices.petCarryLevel"};
    // The hit, critical and dodge rates in percent of a level and raw values.
    Hook<void(int32_t level, int32_t hit, int32_t critical, int32_t dodge, float& hitRate, float& critRate,
              float& dodgeRate)>
        statRates{"ItemDescribeServices.statRates"};
};
ItemDescribeServices& GetItemDescribeServices();
