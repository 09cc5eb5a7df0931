/*
 * Carries a dragged item from one slot to another, with RequestMove as the entry point. Shop drags
 * and stack merges are tried first; otherwise a database row for the two slot kinds, narrowed by
 * the target's checks, gives an exchange mode and a request id. A sent request is noted in one
 * shared pending record and, guild storage moves aside, shown at once. The answer then has to
 * reach that same record, to apply the side effects or to swap the icons back. For this reason
 * only one such move may be in flight, and a timed wait guards the record.
 */
#include "items/ItemExchange.h"

#include "items/CraftTables.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemMouse.h"
#include "items/ItemMoveServices.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <cstdint>
#include <cstring>
#include <string>

ItemMoveServices gItemMoveServices;

namespace {

// One record for the whole client. RequestMove fills mode and request, SendMoveRequest fills
// source and target after a successful send, and the answer functions read all four. Overwriting
// it while an answer is due would make that answer act on the wrong slots.
PendingMove gPending;
// When the pending move's request went out; 0 while no answer is awaited.
uint32_t gAwaitSince = 0;
// This flag alone says whether an answer is awaited; the start time is read only while it is set.
bool gAwaiting = false;
constexpr uint32_t kAnswerWaitMs = 3000;

uint32_t TickClock() {
    return GetTickCount();
}
ItemExchange::Clock gClock = &TickClock;
// An empty path means the normal search of OpenDragRuleDb; a set one replaces it entirely.
std::string gDragRulePath;

void Tip(int32_t textId) {
    gItemMoveServices.showServerTip(textId);
}
void Notice(int32_t textId) {
    gItemMoveServices.showNoticeText(textId);
}

// The request ids of the drag rule codes 1..12.
constexpr uint32_t kRequestOfCode[13] = {0,        0x140010, 0x14000e, 0x140011, 0x14000f, 0x130008, 0x140203,
                                         0x160009, 0x160062, 0x140020, 0x230116, 0x230117, 0x23011c};

// These three requests show nothing when sent. RequestMove returns early for them and
// OnUnionItemMove moves the icon when the answer comes.
bool IsUnionRequest(int32_t request) {
    return request == 0x230116 || request == 0x230117 || request == 0x23011c;
}

// A missing slot gives -1, the same sign as a slot without a number, so callers need only one
// check for a negative value before they send.
int32_t SlotNumber(const ItemSlot* slot) {
    return slot ? ContainerSlotId(slot->GetKindField(), slot->GetIndex()) : -1;
}

// Reverse of SlotNumber. Negative numbers and numbers that map to kind 0 give null, so a pending
// record that was never filled (-1, -1) leads to no slot at all.
ItemSlot* SlotOfNumber(int32_t number) {
    if (number < 0) return nullptr;
    const SlotPos pos = SlotNumberToPos(number);
    return pos.kind == 0 ? nullptr : gItemSlotManager.GetSlot(pos.kind, pos.index);
}

void EnableIcon(ItemSlot* slot, bool enabled) {
    if (ItemIconBase* icon = slot ? slot->GetIcon() : nullptr) icon->SetEnabled(enabled);
}

bool IsEquipment(Item* item) {
    const ItemInfo* info = item ? item->GetItemInfo() : nullptr;
    return info && info->itemType == 1;
}

int32_t EnhanceLevelOf(Item* item) {
    const ItemVariable* var = item ? item->GetAddonProperty() : nullptr;
    return var ? var->EnhanceLevel() : 0;
}

// The code shortcut requests carry for an item's kind; fallback for the other kinds.
uint8_t ItemTypeCode(Item* item, uint8_t fallback) {
    if (!item) return fallback;
    // Agrees with the codes AssignShortcut sends by slot kind: 1 for skills, 2 for bag items, 3
    // for pets and 4 for mounts. The two places have to be changed together.
    switch (item->GetType()) {
    case ITEM_SKILL:
        return 1;
    case ITEM_WEAPON_VAR:
        return 2;
    case ITEM_PET:
        return 3;
    case ITEM_MOUNT:
        return 4;
    default:
        return fallback;
    }
}

// A pet is identified by its instance id, everything else by its item id. No item gives 0, which
// is what an emptied shortcut position is reported with.
int32_t ShortcutId(Item* item) {
    if (!item) return 0;
    if (item->GetType() == ITEM_PET) return static_cast<ItemPet*>(item)->GetRecord().instanceId;
    return item->GetId();
}

// False covers both a missing network object and a send that was refused. Callers lock the id,
// fill the pending record and start the wait only after true, so a failed send leaves no wait
// behind.
bool Send(uint32_t id, int32_t param, const void* payload, int32_t length) {
    return pNet && pNet->SendMsg(id, param, payload, length) >= 0;
}

// The 3 is the lock time and belongs with kAnswerWaitMs, so that the lock and the wait for the
// answer run out together. Call it after Send, since a locked id is refused.
void Lock(uint32_t id, bool autoUnlock) {
    if (pNet) pNet->LockMsg(id, 3, autoUnlock ? 1 : 0);
}

// Without a network object nothing counts as locked; the Send that follows fails instead.
bool Locked(uint32_t id) {
    return pNet && pNet->IsMsgLocked(id);
}

void StartAwaiting() {
    gAwaiting = true;
    gAwaitSince = gClock();
}

// The equipment word of a position in the own character's role record.
uint8_t* EquipWordOf(int32_t position) {
    // The offset comes first because not every position has a word in the record: a negative
    // offset gives null. The role index is also checked against the list, so callers only have to
    // test the pointer.
    const int32_t offset = EquipWordOffset(position);
    if (offset < 0 || !pGameCtrl) return nullptr;
    const int32_t index = pGameCtrl->m_nRoleIndex;
    if (index < 0 || index >= static_cast<int32_t>(pGameCtrl->m_vecRoles.size())) return nullptr;
    RoleRecord* role = pGameCtrl->m_vecRoles[index];
    if (!role) return nullptr;
    return reinterpret_cast<uint8_t*>(role) + offset;
}

// Writes the item into the word as id in the low 16 bits and enhance level above them. Item 20001
// (0x4E21) at level 5 becomes 0x00054E21. An item without variable data is written with level 0.
void PutOnEquipWord(int32_t position, Item* item) {
    uint8_t* word = EquipWordOf(position);
    if (!word || !item) return;
    uint32_t value = static_cast<uint32_t>(item->GetId()) & 0xFFFF;
    if (ItemVariable* var = item->GetAddonProperty()) {
        const ItemInfo* info = item->GetItemInfo();
        // An item that binds when equipped is bound from now on.
        if (info && (info->flags & 1) && !var->IsBound()) var->state |= 2;
        value |= static_cast<uint32_t>(var->EnhanceLevel()) << 16;
    }
    // Copied as bytes because the word is addressed by a byte offset into the record, with no
    // promise about its alignment.
    std::memcpy(word, &value, 4);
}

// The local player wears what the own record now says.
void RefreshOwnModel() {
    // The record has to be updated before this runs, since SetAllParts takes the parts from the
    // selected role. The character model is refreshed even when there is no player object in the
    // world.
    if (pObjectMgr && pGameCtrl) {
        auto* me = dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get());
        if (me) me->SetAllParts(pGameCtrl->GetSelectedRole());
    }
    gItemMoveServices.refreshCharacterModel();
}

// Runs after the server has accepted the move and reads what the slots hold at that moment. For a
// move shown at once the icons are already exchanged, so the target slot holds the item that was
// dragged.
void ApplyMoveEffects(ItemSlot* source, ItemSlot* target) {
    if (!source || !target) return;
    if (source->GetKindField() == FST_TRADE_OWN || target->GetKindField() == FST_TRADE_OWN) {
        // A changed offer cancels the confirmations; the offered icon stays where it is.
        if (auto* icon = dynamic_cast<ItemIcon*>(target->GetIcon())) icon->EnableDrag(false);
        gItemMoveServices.unlockTradeConfirms();
        return;
    }
    const bool sourceEquip = source->GetKindField() == FST_EQUIP;
    const bool targetEquip = target->GetKindField() == FST_EQUIP;
    if (sourceEquip && targetEquip) {
        Item* nowTarget = target->GetItem();
        Item* nowSource = source->GetItem();
        // Both words are cleared before either is written. Clearing and writing one item after the
        // other could wipe a word that had just been filled.
        if (nowTarget) ClearEquipWord(nowTarget->GetEquipPos());
        if (nowSource) ClearEquipWord(nowSource->GetEquipPos());
        if (nowTarget) PutOnEquipWord(nowTarget->GetEquipPos(), nowTarget);
        if (nowSource) PutOnEquipWord(nowSource->GetEquipPos(), nowSource);
        RefreshOwnModel();
    } else if (sourceEquip || targetEquip) {
        ItemSlot* equip = sourceEquip ? source : target;
        ItemSlot* other = sourceEquip ? target : source;
        // An item in the other slot after the exchange is the one that was taken off, so its word
        // goes. If another item is now worn, the next line writes the word again; in a plain
        // unequip it stays zero.
        if (other->GetItem()) ClearEquipWord(equip->GetIndex());
        if (Item* worn = equip->GetItem()) PutOnEquipWord(equip->GetIndex(), worn);
        RefreshOwnModel();
    }
}

// Mode 1 had added a copy to the target, so only that copy is removed. Mode 2 had exchanged two
// icons, and exchanging them again restores both sides. Any other mode had shown nothing.
void UndoMove(ItemSlot* source, ItemSlot* target, int32_t mode) {
    if (!source || !target) {
        DebugPrint("warning: the refused move has no slot at %d or %d\n", gPending.source, gPending.target);
        return;
    }
    if (mode == 1) {
        target->ClearIcon();
    } else if (mode == 2) {
        // Works even when the pending pair is stored in reverse drag order, as SendMoveRequest
        // does for items leaving the equipment or the trade offer: an exchange is the same in both
        // directions.
        ChangeItemIcon(source->GetPos(), target->GetPos(), 2);
    }
    if (source->GetKindField() == FST_BAG && target->GetKindField() == FST_TRADE_OWN) Tip(3000334);
}

// The pair of slots of a guild storage answer, from the pending numbers.
bool UnionPair(uint32_t id, ItemSlot*& source, ItemSlot*& target) {
    // Guild storage slots are kept as raw indexes and the others as global numbers, so the request
    // id decides how each side is read. Reading a raw index with SlotOfNumber would find an
    // unrelated slot. Either slot may still come back null on true.
    switch (id) {
    case 0x230116:
        source = SlotOfNumber(gPending.source);
        target = gItemSlotManager.GetSlot(FST_UNI_STOR, gPending.target);
        return true;
    case 0x230117:
        source = gItemSlotManager.GetSlot(FST_UNI_STOR, gPending.source);
        target = SlotOfNumber(gPending.target);
        return true;
    case 0x23011c:
        source = gItemSlotManager.GetSlot(FST_UNI_STOR, gPending.source);
        target = gItemSlotManager.GetSlot(FST_UNI_STOR, gPending.target);
        return true;
    default:
        return false;
    }
}

// The 0x14000e request waiting for the binding question's answer.
struct BindQuestion {
    // Everything the send needs is copied here because the dialog stays open for an unknown time,
    // during which another lookup may overwrite the pending record.
    SlotPos source;
    SlotPos target;
    int32_t param;
    int32_t payload;
    int32_t mode;
    // Used only for comparison with the item now in the source slot, never followed, so it does no
    // harm if the item has been freed meanwhile.
    Item* item;
};
BindQuestion gBindQuestion{};

// Finishes what SendMoveRequest broke off: it sends, locks, fills the pending record and shows the
// move itself, because RequestMove has long returned false. Answer 0 is yes. An id locked since
// then, or another move in flight, drops the request silently.
void OnBindAnswer(int32_t answer, CEGUI::Window*, void*) {
    if (answer != 0) return;
    const BindQuestion question = gBindQuestion;
    if (Locked(0x14000e) || ItemExchange::IsMoveAwaitingAnswer()) return;
    // The asked item must still be where it was asked from.
    ItemSlot* source = gItemSlotManager.GetSlot(question.source);
    if (!source || source->GetItem() != question.item || !gItemSlotManager.GetSlot(question.target)) return;
    if (!Send(0x14000e, question.param, &question.payload, 4)) return;
    Lock(0x14000e, true);
    gPending.source = question.param;
    gPending.target = question.payload;
    // Restored from the question, since RequestMove may have stored the mode of another drag while
    // the dialog was open.
    gPending.mode = question.mode;
    gPending.request = 0x14000e;
    StartAwaiting();
    ChangeItemIcon(question.source, question.target, question.mode);
}

// The stall slot of the open purchase question (its slot kind has no global number).
SlotPos gStallSlot{};

void OnStallAnswer(int32_t answer, CEGUI::Window*, void*) {
    // The lock only kept a second question from opening while this one was asked; the network core refuses to send
    // a locked id, so it goes before the purchase is sent.
    if (pNet) pNet->UnlockMsg(0x140203);
    if (answer != 0) return;
    // The slot is looked up again by position, so a stall whose slot has been emptied during the
    // question leads to no purchase.
    ItemSlot* slot = gItemSlotManager.GetSlot(gStallSlot);
    Item* item = slot ? slot->GetItem() : nullptr;
    if (!item) return;
    if (item->GetType() == ITEM_WEAPON_VAR) {
        // The whole stack is bought: the count goes as payload and the icon's stall number as
        // parameter. A pet goes out under its own request with its instance id and without a lock.
        const int32_t count = item->GetCount();
        // Locked again until the stall answers the purchase.
        if (Send(0x140203, slot->GetIcon() ? slot->GetIcon()->m_nStallNumber : 0, &count, 4)) Lock(0x140203, false);
    } else if (item->GetType() == ITEM_PET) {
        Send(0x140206, static_cast<ItemPet*>(item)->GetRecord().instanceId, nullptr, 0);
    }
}

// Shortcut assignment through the client configuration message.
void AssignShortcut(ItemSlot* source, ItemSlot* target) {
    Item* item = source->GetItem();
    const int32_t kind = source->GetKindField();
    // Positions are sent counted from 1, so the slot with index 0 is position 1.
    const auto position = static_cast<uint8_t>(target->GetIndex() + 1);
    if (kind >= 12 && kind <= 16) {
        PostClientConfig(position, item ? item->GetId() : 0, 1);
    } else if (kind == FST_BAG || kind == FST_NONE) {
        PostClientConfig(position, item ? item->GetId() : 0, 2);
    } else if (kind == FST_PET) {
        PostClientConfig(position, ShortcutId(item), 3);
    } else if (kind == FST_MOUNT) {
        PostClientConfig(position, item ? item->GetId() : 0, 4);
    } else if (kind == FST_SHORTCUT) {
        // An exchange within the bar needs two messages: the source position gets the target's
        // item, then the target position gets the source's. An empty target sends id 0 with code
        // 0, which empties the source position. Both items are read before the icons move, so this
        // must run ahead of ChangeItemIcon.
        Item* replaced = target->GetItem();
        PostClientConfig(static_cast<uint8_t>(source->GetIndex() + 1), ShortcutId(replaced), ItemTypeCode(replaced, 0));
        PostClientConfig(position, ShortcutId(item), ItemTypeCode(item, 255));
    } else {
        PostClientConfig(position, ShortcutId(item), 255);
    }
}

// The target panels' rules for an item of kind 4, 5 or 7; false refuses (the caller then refuses the move).
bool CheckTarget(ItemSlot* source, ItemSlot* target, DragRule& rule) {
    // The item is used without a null test from here on; LookupDragRule calls this only when the
    // source slot holds one.
    Item* item = source->GetItem();
    const int32_t index = target->GetIndex();
    // A refusal works through the rule and not through the returned false: mode 0 makes
    // RequestMove stop. The request is dropped as well where clearRequest is set.
    auto refuse = [&](bool notice, bool clearRequest) {
        rule.mode = 0;
        if (clearRequest) rule.request = -1;
        if (notice) Notice(3000322);
        return false;
    };
    auto targetEmpty = [&] { return target->GetItem() == nullptr; };
    switch (target->GetKindField()) {
    case FST_SHORTCUT:
        return item->CanUse() ? true : refuse(false, true);
    case FST_PET_SKILL_BAR: {
        // The skill bar takes changes only while the pet it shows is the one that is called.
        const int32_t shown = gItemMoveServices.shownPetId();
        return GetItemCounters().calledPetId == shown ? true : refuse(true, true);
    }
    case 17:
        if (item->CanTradeWithPlayer()) return true;
        Tip(1000322);
        return refuse(false, true);
    case 19:
        if (!targetEmpty()) return refuse(true, false);
        // The source icon is disabled for as long as its item lies in this panel. From here on
        // each refusing path has to enable it again, or the item would stay locked in its slot.
        EnableIcon(source, false);
        // The checks below concern index 0 only, the slot for the piece to be dismantled: it must
        // come from the bag, be equipment, and not be enhanced while the protection box is ticked.
        if (index != 0) return true;
        if (source->GetKindField() != FST_BAG) {
            EnableIcon(source, true);
            Tip(3002007);
            return refuse(false, false);
        }
        if (!IsEquipment(item)) {
            EnableIcon(source, true);
            return refuse(true, false);
        }
        if (EnhanceLevelOf(item) > 0 && gItemMoveServices.isProtectEnhancedChecked()) {
            EnableIcon(source, true);
            Tip(3002006);
            return refuse(false, false);
        }
        gItemMoveServices.showDismantleCosts(item);
        return true;
    case 20:
        if (!targetEmpty()) return refuse(true, false);
        EnableIcon(source, false);
        if (index != 0) return true;
        // The panel shows the item's current level as soon as it is accepted at index 0; other
        // indexes take their item without this check.
        if (const ItemInfo* info = item->GetItemInfo(); info && info->enhanceable) {
            gItemMoveServices.setEnhanceLevel(EnhanceLevelOf(item));
            return true;
        }
        EnableIcon(source, true);
        return refuse(true, false);
    case 21: {
        const int32_t id = item->GetId();
        // Indexes 0 and 1 each accept one id range; an item for another index passes unchecked.
        const bool fits = index == 0 ? IsId29001To29999(id) : index == 1 ? IsId16201To16300(id) : true;
        return fits ? true : refuse(true, false);
    }
    case 22:
        return source->GetKindField() == FST_PET ? true : refuse(true, false);
    case 32: {
        const ItemVariable* var = item->GetAddonProperty();
        const ItemInfo* info = item->GetItemInfo();
        // Only index 20 accepts items, and neither a bound item nor one with flag 2 may go in. The
        // flag belongs to the item's kind, the bound state to this one piece.
        if ((var && var->IsBound()) || index != 20 || (info && (info->flags & 2))) return refuse(true, true);
        return true;
    }
    case 33: {
        if (!targetEmpty()) return refuse(true, false);
        EnableIcon(source, false);
        if (index == 2) return true;
        const bool combinable = ItemExchange::IsCombinableEquipment(source);
        const ItemInfo* info = item->GetItemInfo();
        // The number of materials follows from the item's quality and is shown even when the item
        // is then refused; an item without a record counts as quality 0.
        const int32_t count = ItemExchange::GetCombineMaterialCount(info ? info->quality : 0);
        gItemMoveServices.showCombineMaterialCount(count);
        if (combinable) return true;
        EnableIcon(source, true);
        return refuse(true, false);
    }
    case 36:
        // Index 2 never accepts a dragged item. Index 0 takes any equipment, while index 1 asks
        // for enhance level 4 or more: level 3 gets the tip, level 4 passes and its level is
        // shown.
        if (!targetEmpty() || index == 2 || !IsEquipment(item)) return refuse(true, false);
        if (index == 1) {
            if (EnhanceLevelOf(item) < 4) {
                Tip(3001033);
                return refuse(false, false);
            }
            gItemMoveServices.showFusionSourceLevel(EnhanceLevelOf(item));
        }
        EnableIcon(source, false);
        return true;
    default:
        return true;
    }
}

bool OpenDragRuleDb(CDcDatabase& database) {
    // The test path is tried alone. Otherwise the working directory comes before the media folder,
    // and false means that neither could be opened.
    if (!gDragRulePath.empty()) return database.Open(gDragRulePath.c_str(), DC_OPEN_READONLY, true);
    if (database.Open("dragrule.dc", DC_OPEN_READONLY, false)) return true;
    return database.Open("./media/dragrule.dc", DC_OPEN_READONLY, true);
}

} // namespace

// Zeroes all four bytes, id and enhance level together. A position without a word, or a missing
// role, is passed over quietly.
void ClearEquipWord(int32_t position) {
    if (uint8_t* word = EquipWordOf(position)) std::memset(word, 0, 4);
}

namespace ItemExchange {

PendingMove& Pending() {
    return gPending;
}

void SetClockForTest(Clock clock) {
    gClock = clock ? clock : &TickClock;
}

void SetDragRulePathForTest(const char* path) {
    gDragRulePath = path ? path : "";
}

// Source, target and mode are left as they were, and OnUnionItemMove relies on that when it reads
// the mode after this call.
void OnMoveAnswered() {
    gAwaiting = false;
    // An answer is taken once: a second one of the same id finds no move to act on.
    gPending.request = -1;
}

// Ending the wait by time keeps the pending request, so a late answer can still be matched until
// the next move replaces it. The unsigned difference stays right when the tick counter wraps: from
// 0xFFFFFF00 to 0x00000100 is 512 ms.
bool IsMoveAwaitingAnswer() {
    if (!gAwaiting) return false;
    // A lost answer holds the next move back for the request's lock time only.
    if (gClock() - gAwaitSince >= kAnswerWaitMs) gAwaiting = false;
    return gAwaiting;
}

// Both slots must exist. True means only that the drag was a shop drag, whatever becomes of the
// purchase or sale, so that no drag rule is applied to it afterwards.
bool TryShopDrag(ItemSlot* source, ItemSlot* target) {
    const int32_t from = source->GetKindField(), to = target->GetKindField();
    if (from == FST_SHOP_GOODS && to == FST_BAG) {
        BuyFromNpcShop(source->GetItem(), 1);
        return true;
    }
    if (from == FST_BAG && to == FST_SHOP_GOODS) {
        SellToNpcShop(source);
        return true;
    }
    return false;
}

// False lets RequestMove go on to the drag rule, so a full target stack or a different item ends
// in an ordinary exchange. Callers must have ruled out source == target, since a stack would
// otherwise be merged with itself.
bool TryMergeStacks(ItemSlot* source, ItemSlot* target) {
    const int32_t kind = source->GetKindField();
    if (kind != target->GetKindField() || (kind != FST_BAG && kind != FST_STOR_ && kind != FST_UNI_STOR)) return false;
    Item* from = source->GetItem();
    Item* to = target->GetItem();
    if (!from || !to || from->GetId() != to->GetId()) return false;
    const int32_t room = to->GetMaxStack() - to->GetCount();
    if (room <= 0) return false;
    // Moves no more than fits: with a limit of 20, a target of 15 and a source of 8, the room is
    // 5, so 5 are sent and 3 stay behind.
    const int32_t payload[3] = {SlotNumber(source), SlotNumber(target), std::min(from->GetCount(), room)};
    if (payload[0] < 0 || payload[1] < 0) {
        DebugPrint("warning: merge refused, slot (%d, %d) or (%d, %d) has no number\n", kind, source->GetIndex(), kind,
                   target->GetIndex());
        // Counts as handled although nothing was sent; false would turn the merge into an exchange
        // of the two stacks.
        return true;
    }
    // A merge has its own record and leaves the pending move alone. It is stored before the send,
    // so that it is in place when the answer arrives.
    gItemMoveServices.setMergeRequest(payload[0], payload[1], payload[2]);
    Send(0x14000d, 0, payload, sizeof payload);
    return true;
}

DragRule LookupDragRule(ItemSlot* source, ItemSlot* target) {
    DragRule rule;
    if (!source || !target) return rule;
    CDcDatabase database;
    if (!OpenDragRuleDb(database)) return rule;
    CDcStatement statement;
    if (!database.Prepare("select net_msg_id, item_exchange_type from dragrule where from_slot_id=?1 and "
                          "target_slot_id=?2",
                          statement))
        return rule;
    statement.BindInt(1, source->GetKindField());
    statement.BindInt(2, target->GetKindField());
    if (!statement.Step()) return rule;
    // The two reads follow the column order of the select, the request code first and the exchange
    // type second.
    const int32_t code = statement.GetInt();
    const int32_t type = statement.GetInt();
    statement.Reset();
    database.Close();
    // The table holds a small code, not the id itself: code 3 gives 0x140011. Anything outside 1
    // to 12 becomes -1, a move without a request.
    rule.request = code >= 1 && code <= 12 ? static_cast<int32_t>(kRequestOfCode[code]) : -1;
    // The numbering is crossed between the database and the code: type 1 is mode 2, the exchange,
    // and type 2 is mode 1, the copy.
    rule.mode = type == 1 ? 2 : type == 2 ? 1 : 0;
    Item* item = source->GetItem();
    // The checks can only narrow a rule. A pair that the table already refuses, or an empty source
    // slot, skips them and causes no tips or disabled icons.
    if (rule.mode != 0 && item) {
        const int32_t kind = item->GetType();
        if (kind == 4 || kind == 5 || kind == 7) CheckTarget(source, target, rule);
    }
    return rule;
}

// Expects the mode and request of the pending record to be set by RequestMove already. A false
// return does not always mean failure: the binding and purchase questions also return false,
// because their dialogs carry on alone.
bool SendMoveRequest(int32_t request, ItemSlot* source, ItemSlot* target) {
    const auto id = static_cast<uint32_t>(request);
    if (!source || !target) return false;
    const int32_t S = SlotNumber(source), T = SlotNumber(target);
    auto numbered = [&](std::initializer_list<int32_t> numbers) {
        for (int32_t n : numbers)
            if (n < 0) {
                DebugPrint("warning: request 0x%x refused, a slot of (%d, %d) -> (%d, %d) has no number\n", id,
                           source->GetKindField(), source->GetIndex(), target->GetKindField(), target->GetIndex());
                return false;
            }
        return true;
    };
    // Shared ending of the requests that carry one number as parameter and one as payload. The
    // order matters: send, then lock, then record, so a refused send leaves the previous record
    // intact.
    auto sendPair = [&](int32_t param, int32_t payload, bool autoUnlock) {
        if (!Send(id, param, &payload, 4)) return false;
        Lock(id, autoUnlock);
        gPending.source = param;
        gPending.target = payload;
        StartAwaiting();
        return true;
    };
    switch (id) {
    case 0x140010:
    case 0x140011:
    case 0x140020:
        if (Locked(id) || !numbered({S, T})) return false;
        return sendPair(S, T, false);
    case 0x14000e: {
        if (Locked(id) || !numbered({S, T})) return false;
        const bool fromEquip = source->GetKindField() == FST_EQUIP;
        // The message puts the other slot first and the equipment slot second in both directions.
        // Taking a piece off therefore swaps source and target, and the pending record keeps this
        // message order.
        const int32_t param = fromEquip ? T : S, payload = fromEquip ? S : T;
        Item* item = source->GetItem();
        const ItemInfo* info = item ? item->GetItemInfo() : nullptr;
        const ItemVariable* var = item ? item->GetAddonProperty() : nullptr;
        if (info && (info->flags & 1) && !(var && var->IsBound()) && gpGUI) {
            // Equipping binds the item: the player says yes first.
            gBindQuestion = {source->GetPos(), target->GetPos(), param, payload, gPending.mode, item};
            gpGUI->ShowCommonDialog(GetErrorText(3000338), GetErrorText(3000001), &OnBindAnswer, true, true, nullptr,
                                    false);
            // The move is neither sent nor shown yet. RequestMove leaves the source icon alone for
            // this id, and OnBindAnswer does the rest after a yes.
            return false;
        }
        return sendPair(param, payload, true);
    }
    case 0x14000f: {
        if (Locked(id) || !numbered({S, T})) return false;
        // As with equipment, the message has a fixed order: the trade slot is always the payload,
        // also when the item is taken back out of the offer.
        const bool fromTrade = source->GetKindField() == FST_TRADE_OWN;
        return sendPair(fromTrade ? T : S, fromTrade ? S : T, false);
    }
    case 0x130008:
        AssignShortcut(source, target);
        return true;
    case 0x140203:
        if (Locked(id)) return false;
        ConfirmStallPurchase(source);
        // The purchase shows nothing until the stall answers.
        return false;
    case 0x160009: {
        // Only the target needs a number here. The source is named by item or pet id, so it may be
        // -1 in the pending record, and then the answer finds no slot for it.
        if (Locked(id) || !numbered({T})) return false;
        Item* item = source->GetItem();
        if (!item) return false;
        const int32_t payload[2] = {T, ShortcutId(item)};
        if (!Send(id, 0, payload, sizeof payload)) return false;
        Lock(id, false);
        gPending.source = S;
        gPending.target = T;
        StartAwaiting();
        gItemMoveServices.lockOwnConfirm(false);
        return true;
    }
    case 0x160062: {
        if (Locked(id)) return false;
        // The lock follows the requests: a locked id would refuse them.
        if (source->GetKindField() == FST_PET_SKILL_BAR)
            gItemMoveServices.sendPetSkillSet(target->GetItem() ? target->GetItem()->GetId() : 0, source->GetIndex());
        gItemMoveServices.sendPetSkillSet(source->GetItem() ? source->GetItem()->GetId() : 0, target->GetIndex());
        Lock(id, false);
        return true;
    }
    case 0x230116:
    case 0x230117:
    case 0x23011c: {
        if (Locked(id)) return false;
        int32_t param = 0, from = 0, to = 0;
        if (id == 0x230116) {
            if (!numbered({S})) return false;
            // Two slots share one parameter: the global number in the low 16 bits and the guild
            // storage index in the high ones. Number 35 and index 2 give 0x20023. The next request
            // packs its pair the same way, whichever side is the source.
            param = (S & 0xFFFF) | (target->GetIndex() << 16);
            from = S, to = target->GetIndex();
        } else if (id == 0x230117) {
            if (!numbered({T})) return false;
            param = (T & 0xFFFF) | (source->GetIndex() << 16);
            from = source->GetIndex(), to = T;
        } else {
            // Between two guild storage slots the low half is the target index and the high half
            // the source index.
            param = (target->GetIndex() & 0xFFFF) | (source->GetIndex() << 16);
            from = source->GetIndex(), to = target->GetIndex();
        }
        if (!Send(id, param, nullptr, 0)) return false;
        Lock(id, true);
        gPending.source = from;
        gPending.target = to;
        StartAwaiting();
        return true;
    }
    default:
        return false;
    }
}

// The order of the steps carries the rules: shop and merge first since they need no drag rule,
// then the state of the icons, then the lookup. The icon is moved only after the request has gone
// out, so an unsent request needs no undo.
bool RequestMove(ItemSlot* source, ItemSlot* target) {
    if (!source || !target) return false;
    if (source == target) return true;
    if (TryShopDrag(source, target)) return true;
    if (TryMergeStacks(source, target)) return true;
    // Has to come before the lookup, because the target checks may disable the source icon
    // themselves and the move would then refuse itself.
    for (ItemSlot* slot : {source, target})
        if (ItemIconBase* icon = slot->GetIcon(); icon && !icon->IsEnabled()) return false;
    if (source->GetKindField() == FST_BAG && target->GetKindField() == FST_NONE && GetItemCounters().pets == 0) {
        Tip(3000593);
        return false;
    }
    const DragRule rule = LookupDragRule(source, target);
    // While a move waits for its answer the pending record stays that move's: the answer must find it.
    const bool awaiting = IsMoveAwaitingAnswer();
    if (!awaiting) {
        gPending.mode = rule.mode;
        gPending.request = rule.request;
    }
    // An open stall blocks only the moves that need the server; a rule without a request goes on.
    if (rule.request >= 1 && pObjectMgr) {
        auto* me = dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get());
        if (me && me->IsStallSignShown()) return false;
    }
    if (rule.mode == 0) return false;
    // A rule with a mode but no request skips this block and changes icons on the client alone,
    // with no wait and no answer.
    if (rule.request >= 1) {
        // The answer of the pending move would act on a newer one.
        const bool noMoveAnswer = rule.request == 0x130008 || rule.request == 0x160062 || rule.request == 0x140203;
        if (awaiting && !noMoveAnswer) {
            DebugPrint("move refused: the last move request is not answered yet\n");
            EnableIcon(source, true);
            return false;
        }
        if (!SendMoveRequest(rule.request, source, target)) {
            // The lookup may have disabled the icon for a panel that now does not get the item.
            // The two requests with a dialog are left out, as their question is still open.
            if (rule.request != 0x14000e && rule.request != 0x140203) EnableIcon(source, true);
            return false;
        }
    }
    if (IsUnionRequest(rule.request)) return true;
    ChangeItemIcon(source->GetPos(), target->GetPos(), rule.mode);
    return true;
}

// For a refused move. The request id is tested first, so a second refusal cannot swap the icons
// back again.
void SwapPendingSlots() {
    if (gPending.request < 0) return;
    UndoMove(SlotOfNumber(gPending.source), SlotOfNumber(gPending.target), gPending.mode);
    OnMoveAnswered();
}

// Does not end the wait: OnMoveAnswered has to be called as well, and since it keeps the slot
// numbers, either order works.
void ApplyPendingMove() {
    ApplyMoveEffects(SlotOfNumber(gPending.source), SlotOfNumber(gPending.target));
}

void OnUnionItemMove(uint32_t id) {
    ItemSlot *source = nullptr, *target = nullptr;
    // An idle record holds -1, which as unsigned equals none of the guild storage ids, so a stray
    // answer stops here.
    if (static_cast<uint32_t>(gPending.request) != id || !UnionPair(id, source, target)) return;
    OnMoveAnswered();
    if (!source || !target) {
        DebugPrint("warning: guild storage move 0x%x has no slot at %d or %d\n", id, gPending.source, gPending.target);
        return;
    }
    ApplyMoveEffects(source, target);
    ChangeItemIcon(source->GetPos(), target->GetPos(), gPending.mode);
}

void SwapUnionSlots(uint32_t id) {
    ItemSlot *source = nullptr, *target = nullptr;
    if (static_cast<uint32_t>(gPending.request) != id || id == 0x23011c || !UnionPair(id, source, target)) return;
    // A guild storage move is shown only by its answer: a refused one has nothing on screen to undo.
    OnMoveAnswered();
}

void ConfirmStallPurchase(ItemSlot* slot) {
    Item* item = slot ? slot->GetItem() : nullptr;
    if (!item || !gpGUI) return;
    auto* first = dynamic_cast<ItemIcon*>(item->GetIcon(0));
    // The price is a number kept in the picture's user data pointer, so it is cast back through
    // intptr_t. If the first icon is not an ItemIcon, the question shows 0.
    const auto price = static_cast<int64_t>(reinterpret_cast<intptr_t>(first ? first->GetPictureUserData() : nullptr));
    gStallSlot = slot->GetPos();
    const std::string text = FormatText(GetErrorTextUtf8(1000320), {TextArg(price)});
    // The lock is taken only if the dialog really opened, because OnStallAnswer is what releases
    // it.
    if (gpGUI->ShowCommonDialog(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text.c_str())),
                                GetErrorText(3000001), &OnStallAnswer, true, true, nullptr, false))
        Lock(0x140203, false);
}

bool IsCombinableEquipment(ItemSlot* slot) {
    Item* item = slot ? slot->GetItem() : nullptr;
    if (!item) {
        pErrorReporter->ReportAssert("pItem", __FILE__, __LINE__, true);
        return false;
    }
    const int32_t position = item->GetEquipPos();
    // Positions 0 to 7 and 17 to 19 can be combined; 8 to 16 and anything negative cannot.
    return (position >= 0 && position <= 7) || (position >= 17 && position <= 19);
}

int32_t GetCombineMaterialCount(int32_t quality) {
    return EquipHCMaterialCount(quality);
}

} // namespace ItemExchange

bool ChangeItemIcon(const ItemSlotPos& from, const ItemSlotPos& to, int32_t mode) {
    ItemSlot* source = gItemSlotManager.GetSlot(from);
    ItemSlot* target = gItemSlotManager.GetSlot(to);
    if (!source || !target) {
        DebugPrint("ChangeItemIcon: no slot at (%d, %d) or (%d, %d)\n", from.kind, from.index, to.kind, to.index);
        return false;
    }
    // With one slot on both sides, taking its icon twice would find nothing the second time, so
    // this ends early as a success.
    if (source == target) return true;
    if (mode == 2) {
        // Within the shortcut bar the exchange request already told the server both final positions; a detach there
        // would tell it "position empty" afterwards.
        const bool withinBar = source->GetKind() == FST_SHORTCUT && target->GetKind() == FST_SHORTCUT;
        auto take = [withinBar](ItemSlot* slot) {
            if (!withinBar) return slot->DetachIcon();
            ItemIconBase* icon = slot->GetIcon();
            slot->ForgetIcon(icon);
            return icon;
        };
        // Both icons are taken out before either is put in, so neither slot has to hold two at
        // once. An empty side yields null and leaves the opposite slot empty.
        ItemIconBase* moving = take(source);
        ItemIconBase* staying = take(target);
        if (moving) target->SetIcon(moving);
        if (staying) source->SetIcon(staying);
        return true;
    }
    if (mode != 1) return false;
    Item* item = source->GetItem();
    if (!item) return false;
    DebugPrint("before ChangeItemIcon\n");
    auto seat = [&] { gItemMoveServices.placeCraftIcon(item); };
    seat();
    ItemIconStyle plain;
    ItemGroupIconStyle grouped;
    // The target kind chooses the style: a shortcut gets the group style, other kinds the plain
    // one. The new icon belongs to the same item, which then has one icon more.
    ItemIconBase* copy =
        CreateItemIcon(item, to.kind == FST_SHORTCUT ? static_cast<const ItemIconStyle&>(grouped) : plain);
    if (copy) target->SetIcon(copy);
    seat();
    DebugPrint("after ChangeItemIcon\n");
    // Asked last, when the panel's slot already holds the new icon.
    if (to.kind == 33) gItemMoveServices.requestBlendInfo();
    return copy != nullptr;
}
