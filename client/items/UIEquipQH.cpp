/*
 * Runs the panel that raises one item's enhancement level with stones and a protection item.
 * Refresh works out the fee, chance, stone limit and stock for the next level and writes them into
 * the windows; Submit and Update read the chance and the fee back from those texts, so they depend
 * on an earlier Refresh. Submit opens a dialog whose answer leads through OnConfirmed, and in some
 * cases a second dialog and OnBindConfirmed, to Send. Slot 0 holds the player's item, while slots
 * 1 and 2 hold display items that the panel frees itself.
 */
#include "items/UIEquipQH.h"

#include "items/CraftPanel.h"
#include "items/CraftTables.h"
#include "items/EnhanceServices.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

UIEquipQH gUIEquipQH;

// With a stones towards level b this is the share they add: 3 stones towards level 4 give log4(4)
// / 4 = 0.25, which Refresh turns into 25 percentage points. b must not be 0; Refresh passes the
// result of NextLevel, at least 1 for levels from 0 up.
double StrengthenLog4(int32_t a, int32_t b) {
    return std::log(double(a) + 1.0) / std::log(4.0) / double(b);
}

// The 0.2 is what remains when a is 0. For a = 3, b = 15, c = 4 the logarithms divide to 0.5, so
// the result is 4 * 0.5 / (16 / 6) + 0.2 = 0.95. Neither b nor c may be 0, since both end up in a
// divisor, and the result is not capped here.
double StrengthenLogRatio(int32_t a, int32_t b, int32_t c) {
    return 4.0 * std::log(double(a) + 1.0) / std::log(double(b) + 1.0) / (double(c * c) * (1.0 / 6.0)) + 0.2;
}

namespace {

using namespace craftpanel;

// Level 9 gives 10 and level 10 stays at 10, so an item at the top level is queried for kMaxLevel
// again.
int32_t NextLevel(int32_t level) {
    return std::min(level + 1, UIEquipQH::kMaxLevel);
}

Item* Target() {
    return gItemSlotManager.GetItem(UIEquipQH::kSlotKind, 0);
}

// The group of protection items that count as the one of this level.
int32_t ProtectionGroupOf(int32_t level) {
    return ItemPropertyById(UIEquipQH::ProtectionItemOf(level), UIEquipQH::kGroupProperty);
}

void RefreshThisPanel() {
    gUIEquipQH.Refresh();
}

// userData carries the number of missing stones itself, not a pointer to it.
void OnBuyStonesAnswer(int32_t answer, CEGUI::Window*, void* userData) {
    if (answer == 0)
        enhanceservices::BuyMarketOffer(UIEquipQH::kStoneOffer, int32_t(intptr_t(userData)), &RefreshThisPanel);
}

void OnConfirmAnswer(int32_t answer, CEGUI::Window*, void* userData) {
    gUIEquipQH.OnConfirmed(answer, int32_t(intptr_t(userData)));
}

void OnBindAnswer(int32_t answer, CEGUI::Window*, void*) {
    gUIEquipQH.OnBindConfirmed(answer);
}

} // namespace

// Levels 0 to 2, 3 to 5 and 6 upwards each have their own item; level 3 gives 42629, whose offer
// is 190004.
int32_t UIEquipQH::ProtectionItemOf(int32_t level) {
    if (level < 0) return 0;
    if (level <= 2) return 42548;
    if (level <= 5) return 42629;
    return 42630;
}

int32_t UIEquipQH::ProtectionOfferOf(int32_t protectionItem) {
    switch (protectionItem) {
    case 42548:
        return 190003;
    case 42629:
        return 190004;
    case 42630:
        return 190005;
    default:
        return 0;
    }
}

bool UIEquipQH::OnCreate() {
    WndMutexRegistry::RegisterModule(this, kMutexType, m_vecMutexTypes);
    RegisterSlots(kSlotKind, {"SLT/EQH/1", "SLT/EQH/2", "SLT/EQH/3"});
    SubscribeButtons({{"DLG/EQUIP_QH/51", [] { gUIEquipQH.LessStones(); }},
                      {"DLG/EQUIP_QH/511", [] { gUIEquipQH.MoreStones(); }},
                      {"DLG/EQUIP_QH/5111", [] { gUIEquipQH.MaxStones(); }},
                      {"DLG/EQUIP_QH/5112", [] { gUIEquipQH.BuyStones(); }},
                      {"DLG/EQUIP_QH/buyqhstone", [] { gUIEquipQH.BuyProtection(); }},
                      {"DLG/EQUIP_QH/Quit", [] { gUIEquipQH.Hide(); }},
                      {"DLG/EQUIP_QH/SUBMIT", [] { gUIEquipQH.Submit(); }}});
    return true;
}

// Only marks the redraw. Update carries it out on a visible frame and then clears the mark.
void UIEquipQH::SetTargetLevel(int32_t level) {
    m_nTargetLevel = level;
    m_bRefreshPending = true;
}

// Unlike SetTargetLevel this does not ask for a redraw, so the windows keep the old level until
// Refresh runs.
void UIEquipQH::ReadTargetEnhanceLevel() {
    const ItemVariable* var = Target() ? Target()->GetAddonProperty() : nullptr;
    m_nTargetLevel = var ? var->EnhanceLevel() : 0;
}

// Returns how many bag items would serve as protection. Any item of the same kGroupProperty value
// counts, not just the id shown in the slot.
int32_t UIEquipQH::ShowProtection() {
    const int32_t protection = ProtectionItemOf(m_nTargetLevel);
    Item* shown = gItemSlotManager.GetItem(kSlotKind, 1);
    // The display item is rebuilt only when its id changes, so going from level 1 to 2 keeps it
    // and going from 2 to 3 replaces it.
    if (!shown || shown->GetId() != protection) {
        FreeShownItem(kSlotKind, 1);
        shown = nullptr;
        if (protection > 0) {
            ItemIconStyle style;
            style.draggable = false;
            shown = new ItemWeapon(protection);
            // An item the manager did not accept has no slot to free it later, so it is destroyed
            // here and the slot stays empty.
            if (!ItemManager::AddItem(shown, style, ItemSlotPos{kSlotKind, 1})) {
                ItemManager::DestroyItem(shown);
                shown = nullptr;
            }
        }
    }
    const int32_t have =
        protection > 0
            ? enhanceservices::CountBagItemsWithPropertyValue(kGroupProperty, ProtectionGroupOf(m_nTargetLevel))
            : 0;
    if (ItemSlot* slot = gItemSlotManager.GetSlot(kSlotKind, 1))
        if (auto* icon = dynamic_cast<ItemIcon*>(slot->GetIcon())) icon->SetCountText(have);
    return have;
}

void UIEquipQH::Refresh() {
    if (!IsVisible()) return;
    SetText("DLG/EQUIP_QH/71", std::to_string(PlayerMoney()));
    const int32_t have = ShowProtection();
    SetText("DLG/EQUIP_QH/4", std::to_string(have) + "/1");
    SetText("DLG/EQUIP_QH//", std::to_string(m_nTargetLevel));
    const int32_t next = NextLevel(m_nTargetLevel);
    SetText("DLG/EQUIP_QH/2/", std::to_string(next));

    int32_t fee = 0;
    float chance = 0.0f;
    OpenEquipMakeInfo();
    // The limit comes from this query, so the stone count can be clamped only after it. The chance
    // it gives is the one without stones.
    EquipQHQuery(next, fee, chance, m_nStoneLimit);
    SetText("DLG/EQUIP_QH/7", std::to_string(fee));
    m_nStoneCount = std::min(m_nStoneCount, m_nStoneLimit);
    if (m_nStoneCount > 0) chance += float(StrengthenLog4(m_nStoneCount, next) * 100.0);
    SetText("DLG/EQUIP_QH/5/", PercentText(chance) + "%");
    if (Item* target = Target()) {
        // An addon value of 5 shows as 5 * 0.02 * 100 = 10%. Without a target the text is left as
        // it was.
        const float bonus = float(target->GetAddonValue(kBonusAddon)) * 0.02f * 100.0f;
        SetText("DLG/EQUIP_QH/5/1", PercentText(bonus) + "%");
    }

    const int32_t stones = slotservices::CountBagItems(kStoneItem);
    SetText("DLG/EQUIP_QH/42", std::to_string(stones) + "/" + std::to_string(m_nStoneCount));
    SetText("DLG/EQUIP_QH/41", std::to_string(m_nStoneCount));
    if (CEGUI::Window* tip = Win("DLG/EQUIP_QH/tip")) {
        if (stones < m_nStoneCount) {
            // The chance is read back from the window, which is why its text has to be set before
            // the hint is built.
            tip->setText(MissingStonesText(m_nStoneCount - stones, ReadNumber("DLG/EQUIP_QH/5/")));
            tip->show();
        } else {
            tip->hide();
        }
    }
    ShowMarketOffer(kSlotKind, 2, kStoneOffer, stones);
}

void UIEquipQH::LessStones() {
    m_nStoneCount = std::max(m_nStoneCount - 1, 0);
    Refresh();
}

// Sets no upper bound itself; Refresh cuts the count back to the limit while the panel is visible.
void UIEquipQH::MoreStones() {
    ++m_nStoneCount;
    Refresh();
}

// Refresh follows so that the new count passes through the clamp and the chance, stock and hint
// match it.
void UIEquipQH::MaxStones() {
    OpenEquipMakeInfo();
    EquipQHMaxStones(NextLevel(m_nTargetLevel), m_nStoneCount);
    Refresh();
}

// Orders just the shortfall: with 12 stones chosen and 5 in the bag it asks for 7.
void UIEquipQH::BuyStones() {
    enhanceservices::BuyMarketOffer(kStoneOffer, m_nStoneCount - slotservices::CountBagItems(kStoneItem),
                                    &RefreshThisPanel);
}

void UIEquipQH::BuyProtection() {
    enhanceservices::BuyMarketOffer(ProtectionOfferOf(ProtectionItemOf(m_nTargetLevel)), 1, &RefreshThisPanel);
}

// A false return means that no dialog was opened by this call: there is no target, or no
// protection item, which also shows a tip.
bool UIEquipQH::Submit() {
    if (!Target()) return false;
    if (enhanceservices::FindBagSlotWithPropertyValue(kGroupProperty, ProtectionGroupOf(m_nTargetLevel)) == 0) {
        slotservices::ShowTip(3001037);
        return false;
    }
    const int32_t stones = slotservices::CountBagItems(kStoneItem);
    const double chance = ReadNumber("DLG/EQUIP_QH/5/");
    // A shortage leads to the purchase dialog only. Buying does not start the enhancement, so the
    // player has to submit again afterwards.
    if (stones < m_nStoneCount) {
        const int32_t missing = m_nStoneCount - stones;
        return ShowConfirmDialog(MissingStonesText(missing, chance), &OnBuyStonesAnswer, missing);
    }
    const CEGUI::String text =
        m_nStoneCount > 0 ? FormattedText(3001032, {chance, m_nStoneCount}) : FormattedText(3001036, {chance});
    return ShowConfirmDialog(text, &OnConfirmAnswer, m_nStoneCount);
}

// The bag and the slot may have changed while the dialog was open, so the target, its level and
// the protection item are all looked up again.
void UIEquipQH::OnConfirmed(int32_t answer, int32_t stones) {
    if (answer != 0) return;
    Item* target = Target();
    if (!target) return;
    const ItemVariable* var = target->GetAddonProperty();
    const int32_t level = var ? var->EnhanceLevel() : 0;
    const int32_t number = enhanceservices::FindBagSlotWithPropertyValue(kGroupProperty, ProtectionGroupOf(level));
    Item* protection = number > 0 ? gItemSlotManager.GetItem(SlotNumberToPos(number)) : nullptr;
    const ItemInfo* info = protection ? protection->GetItemInfo() : nullptr;
    if (!info) {
        // The bag changed since the dialog opened: nothing to guard the item with.
        DebugPrint2("enhance: no protection item in the bag (pQHStoneItem, level %d)\n", int(level));
        return;
    }
    // A protection item with flags 2 used on an unbound target needs a second confirmation. A
    // target without addon data counts as unbound.
    if (info->flags == 2 && !(var && var->IsBound())) {
        ShowConfirmDialog(GetErrorText(3001038), &OnBindAnswer, stones);
        return;
    }
    Send();
}

void UIEquipQH::OnBindConfirmed(int32_t answer) {
    if (answer == 0) Send();
}

// Last step of both dialog paths. It searches for the protection item once more, because the bind
// dialog may have left time for the bag to change.
void UIEquipQH::Send() {
    Item* target = Target();
    if (!target) return;
    const int32_t protection =
        enhanceservices::FindBagSlotWithPropertyValue(kGroupProperty, ProtectionGroupOf(m_nTargetLevel));
    if (protection == 0) {
        DebugPrint2("enhance: no protection item to send (nIdx)\n");
        return;
    }
    // While an earlier request still holds the lock the new one is dropped, so repeated
    // confirmations do not send the message twice.
    if (!pNet || pNet->IsMsgLocked(kStrengthenMsg)) return;
    const ItemSlotPos* bag = target->GetPosInBag();
    // The payload order is the target's bag slot, the protection item's bag slot and the stone
    // count. The target is named by its place in the bag, not by its panel slot; -1 stands for no
    // bag position.
    const int32_t payload[3] = {bag ? ContainerSlotId(bag->kind, bag->index) : -1, protection, m_nStoneCount};
    pNet->SendMsg(kStrengthenMsg, 0, payload, sizeof payload);
    pNet->LockMsg(kStrengthenMsg, 3, 1);
}

void UIEquipQH::Update(float) {
    if (!IsVisible()) return;
    const bool enabled = Target() != nullptr;
    SetEnabled("DLG/EQUIP_QH/51", enabled);
    SetEnabled("DLG/EQUIP_QH/511", enabled && m_nStoneCount < m_nStoneLimit);
    SetEnabled("DLG/EQUIP_QH/5111", enabled);
    // The fee is taken from the text that Refresh wrote, while the money is read anew each frame,
    // so the colour and the submit button follow a change of money without a redraw.
    const int64_t fee = int64_t(ReadNumber("DLG/EQUIP_QH/7"));
    const bool affordable = PlayerMoney() >= fee;
    SetColour("DLG/EQUIP_QH/7", affordable ? kWhite : kRed);
    SetEnabled("DLG/EQUIP_QH/SUBMIT", enabled && affordable);
    if (m_bRefreshPending) {
        Refresh();
        m_bRefreshPending = false;
    }
}

void UIEquipQH::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecMutexTypes);
    Refresh();
}

void UIEquipQH::OnHide() {
    // The target belongs to the player and goes back to the bag, unlike the two display items,
    // which are freed.
    ReturnToBag(kSlotKind, 0);
    // The shown protection item and the stone offer are the panel's own: a closed panel keeps no items.
    FreeShownItem(kSlotKind, 1);
    FreeShownItem(kSlotKind, 2);
    for (const char* name :
         {"DLG/EQUIP_QH/7", "DLG/EQUIP_QH/5/", "DLG/EQUIP_QH/5/1", "DLG/EQUIP_QH//", "DLG/EQUIP_QH/2/"})
        SetText(name, "");
    SetText("DLG/EQUIP_QH/41", "0");
    // With the count and limit at 0, the next opening starts without stones until Refresh has
    // queried a new limit.
    m_nTargetLevel = m_nStoneCount = m_nStoneLimit = 0;
}
