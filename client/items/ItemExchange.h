// Every move of an item from one slot to another: the drag rules of dragrule.dc, the target panels' checks, the
// request that tells the server, the move shown at once and undone when the server refuses it; shop drags, stack
// merges, the stall purchase and the guild storage moves.
#pragma once

#include "items/Item.h"

#include <cstdint>

class ItemSlot;

// The last move request (or lookup): global slot numbers (raw guild storage indexes for the guild moves), the
// exchange mode (1 copy, 2 swap, 0 refused) and the request id (-1 none).
struct PendingMove {
    int32_t source = -1;
    int32_t target = -1;
    int32_t mode = 0;
    int32_t request = -1;
};

struct DragRule {
    int32_t mode = 0;
    int32_t request = -1;
};

// Drops the worn-equipment word of an equipment position from the own character's record.
void ClearEquipWord(int32_t position);

namespace ItemExchange {

// True when the move was taken care of (even when nothing changed).
bool RequestMove(ItemSlot* source, ItemSlot* target);
// The rule of the two slots' kinds with the target checks; (0, -1) without a row or a database.
DragRule LookupDragRule(ItemSlot* source, ItemSlot* target);
// Builds and sends the request; false when it is locked, carries no slot number or is not sent now.
bool SendMoveRequest(int32_t request, ItemSlot* source, ItemSlot* target);
// Undoes the pending move (mode 1: the copy leaves the target; mode 2: the icons swap back).
void SwapPendingSlots();
// The success effects of the pending move: the trade offer's confirmations, the equipment words.
void ApplyPendingMove();
// The guild storage answers of that id: show the pending move with its effects, or undo it.
void OnUnionItemMove(uint32_t id);
void SwapUnionSlots(uint32_t id);
bool TryShopDrag(ItemSlot* source, ItemSlot* target);
bool TryMergeStacks(ItemSlot* source, ItemSlot* target);
void ConfirmStallPurchase(ItemSlot* slot);
bool IsCombinableEquipment(ItemSlot* slot);
int32_t GetCombineMaterialCount(int32_t quality);

// The guild handlers' answers to a pending guild storage move of that request id: a confirmed move is shown now
// (these moves show only on their answer), a refused one just ends the wait; an answer to another request is ignored.
void OnUnionItemMove(uint32_t id);
void SwapUnionSlots(uint32_t id);

PendingMove& Pending();
// The server answered the pending move: a new move may be requested.
void OnMoveAnswered();
// True while a move request waits for its answer (at most 3 seconds).
bool IsMoveAwaitingAnswer();

// Tests: the millisecond clock of the answer wait, and the drag rule database file.
using Clock = uint32_t (*)();
void SetClockForTest(Clock clock);
void SetDragRulePathForTest(const char* path);

} // namespace ItemExchange

// Shows a move of the icon in from to to. Mode 2 exchanges the two slots' icons (an empty slot stays empty on the
// other side); mode 1 puts a new icon of the source item into the target (the source keeps its own). False when
// either slot does not exist or the mode is another, and then nothing moves.
bool ChangeItemIcon(const ItemSlotPos& from, const ItemSlotPos& to, int32_t mode);
