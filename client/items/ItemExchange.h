// Moves of item icons between slots as the server confirms or orders them.
#pragma once

#include "items/Item.h"

#include <cstdint>

// Shows a move of the icon in from to to. Mode 2 exchanges the two slots' icons (an empty slot stays empty on the
// other side); false when either slot does not exist, and then nothing moves.
bool ChangeItemIcon(const ItemSlotPos& from, const ItemSlotPos& to, int32_t mode);

// Guild storage moves that the guild handlers confirm (OnUnionItemMove) or undo (SwapUnionSlots) for the answer id.
// Least form until the exchange keeps its pending move: both log the answer.
namespace ItemExchange {
void OnUnionItemMove(uint32_t id);
void SwapUnionSlots(uint32_t id);
} // namespace ItemExchange
