/*
 * Asks the player for a count and uses it in one of two ways: on the item of a remembered slot, to
 * split a bag stack or buy shop goods, or by handing it to a registered callback. A split is sent
 * to the server first, and the local items change only when the reply arrives. For that, the split
 * and merge requests are kept in the global dialog object, where the static reply handlers pick
 * them up and clear them. Slots travel as single numbers and are turned back into kind and index
 * on the reply.
 */
#include "panels/UISplite.h"

#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"

#include "core/DebugLog.h"
#include "net/DispatchTargets.h"
#include "net/NetMgr.h"
#include "panels/UIBag.h"
#include "ui/CeguiLayer.h"
#include "ui/RegexValidator.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <string>

UISplite gUISplite;

namespace {

constexpr uint32_t kSplitMsg = 0x140003;

Item* ItemAt(int32_t slotNumber) {
    const SlotPos pos = SlotNumberToPos(slotNumber);
    return gItemSlotManager.GetItem(pos.kind, pos.index);
}

} // namespace

bool UISplite::OnCreate() {
    if (CEGUI::Window* ok = ui::FindWindow("QUA/OK"))
        ui::SubscribeEventIfAbsent(ok, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnOkClicked(); }));
    SetValidation(0);
    gDispatchTargets.OnItemSplit = &UISplite::OnItemSplit;
    gDispatchTargets.OnItemMerge = &UISplite::OnItemMerge;
    return true;
}

void UISplite::OnHide() {
    if (m_pRoot) m_pRoot->setModalState(false);
    // Back to the two-digit limit, so a wider one set for one use does not carry over to the next.
    SetValidation(0);
    // Forgetting the source here lets a later opening without a slot take the callback path
    // instead of acting on an old slot.
    m_bHasSource = false;
}

bool UISplite::ShowWithOne() {
    if (CEGUI::Window* number = ui::FindWindow("QUA/NUM")) number->setText("1");
    if (m_pRoot) m_pRoot->setModalState(true);
    DebugPrint2("count dialog opened\n");
    return Show();
}

void UISplite::OpenForSlot(ItemIconBase* icon) {
    // The slot, not the icon: the icon may be gone by the time OK is clicked.
    ItemSlot* slot = icon ? icon->GetSlot() : nullptr;
    // The flag decides, not the position: with a null or unplaced icon the old position stays in
    // place but is not used, and the dialog still opens and reports to the callback.
    m_bHasSource = slot != nullptr;
    if (slot) m_SourcePos = {slot->GetKindField(), slot->GetIndex()};
    ShowWithOne();
}

// Mode 0 admits up to two digits, at most 99, and mode 1 up to seven, at most 9999999. Both admit
// an empty field. Other modes leave the current pattern as it is.
void UISplite::SetValidation(int32_t mode) {
    CEGUI::Window* number = ui::FindWindow("QUA/NUM");
    if (mode == 0) ui::SetValidationString(number, "[0-9]{0,2}");
    if (mode == 1) ui::SetValidationString(number, "[0-9]{0,7}");
}

// Kept until the merge reply arrives. A second call before that replaces the first request.
void UISplite::SetMergeRequest(int32_t source, int32_t target, int32_t count) {
    m_MergeRequest = {source, target, count};
}

bool UISplite::OnOkClicked() {
    // Copied before hiding, because OnHide clears the source flag.
    const bool hasSource = m_bHasSource;
    const SlotPos source = m_SourcePos;
    Hide();
    CEGUI::Window* number = ui::FindWindow("QUA/NUM");
    // An empty field reads as 0.
    const int32_t n = number ? std::atoi(number->getText().c_str()) : 0;
    if (!hasSource) {
        if (m_pfnCountCallback) m_pfnCountCallback(n, m_nCallbackContext);
        return true;
    }
    Item* item = gItemSlotManager.GetItem(source.kind, source.index);
    if (!item) {
        DebugPrint("warning: split: slot (%d, %d) holds no item any more (pItem)\n", int(source.kind),
                   int(source.index));
        return true;
    }
    if (source.kind == FST_SHOP_GOODS) {
        BuyFromNpcShop(item, n);
        return true;
    }
    // Besides shop goods, only bag items go further; for other containers the dialog just closes.
    if (source.kind != FST_BAG) return true;
    ItemSlot* free = gItemSlotManager.FindFreeSlot(FST_BAG);
    // The split-off part needs a bag slot of its own, so with a full bag nothing is sent.
    if (!free) return true;
    if (!pNet) return true;
    // One split at a time: a second one before the reply would go to the same free slot, and the reply completes
    // only the request kept here.
    if (pNet->IsMsgLocked(kSplitMsg)) {
        DebugPrint("split: the last split is not answered yet\n");
        return true;
    }
    const Request request = {ContainerSlotId(source.kind, source.index), ContainerSlotId(FST_BAG, free->GetIndex()), n};
    // A negative number marks a position that cannot be expressed as a slot number, and such a
    // request is dropped before it is stored.
    if (request.target < 0 || request.source < 0) return true;
    m_SplitRequest = request;
    const int32_t payload[3] = {request.source, request.target, request.count};
    pNet->SendMsg(kSplitMsg, 0, payload, sizeof payload);
    pNet->LockMsg(kSplitMsg, 3, 1);
    return true;
}

void UISplite::OnItemSplit(bool success) {
    // A reply answers the one request outstanding; a later stray reply finds none.
    const Request request = gUISplite.m_SplitRequest;
    gUISplite.m_SplitRequest = Request();
    if (!success || request.source < 0) return;
    Item* item = ItemAt(request.source);
    if (!item) {
        DebugPrint("warning: split reply: slot %d holds no item (pItem); nothing changes\n", int(request.source));
        return;
    }
    const SlotPos target = SlotNumberToPos(request.target);
    // The target was free when the request went out, but the bag may have changed before the
    // reply, so it is checked again.
    if (gItemSlotManager.GetItem(target.kind, target.index)) {
        DebugPrint("warning: split reply: slot %d is taken; nothing changes\n", int(request.target));
        return;
    }
    // The copy first: a source that reaches 0 is destroyed by its new count.
    Item* copy = item->Clone();
    // Splitting 3 off a stack of 10 leaves 7 here, and the copy gets 3 once it has been placed.
    item->SetCount(item->GetCount() - request.count);
    if (!copy) return;
    ItemIconStyle style;
    if (ItemManager::AddItem(copy, style, {target.kind, target.index})) copy->SetCount(request.count);
    DebugPrint2("split %d of slot %d into slot %d\n", int(request.count), int(request.source), int(request.target));
}

void UISplite::OnItemMerge(bool success) {
    const Request request = gUISplite.m_MergeRequest;
    gUISplite.m_MergeRequest = Request();
    if (!success || request.source < 0) return;
    Item* source = ItemAt(request.source);
    Item* target = ItemAt(request.target);
    if (!source || !target) return;
    // The target grows before the source shrinks. Merging all 5 of one stack into 10 gives 15 and
    // takes the source to 0, which destroys it, so the source must not be used after the next
    // line.
    target->SetCount(target->GetCount() + request.count);
    source->SetCount(source->GetCount() - request.count);
}
