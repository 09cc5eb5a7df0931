/*
 * Runs the panel that transfers enhancement between two items, a source and a destination, with
 * stones raising the chance. Once both slots are filled, Update asks the server for the fee, and
 * the reply reaches OnStrengthMoveMoney through gDispatchTargets. The count and level windows
 * double as input to the chance formula, so they must be written before ShowChance runs. Transfer
 * opens a dialog, and a confirmed answer sends both bag slots with the stone count and hides the
 * panel.
 */
#include "items/UIEquipQHRH.h"

#include "items/CraftPanel.h"
#include "items/CraftTables.h"
#include "items/EnhanceServices.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "items/UIEquipQH.h"

#include "core/DebugLog.h"
#include "net/DispatchTargets.h"
#include "net/NetMgr.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <string>

UIEquipQHRH gUIEquipQHRH;

namespace {

using namespace craftpanel;

// The fee of the pair shown was asked for; a new pair asks again once the panel was hidden.
bool feeRequested = false;

Item* Destination() {
    return gItemSlotManager.GetItem(UIEquipQHRH::kSlotKind, 0);
}
Item* Source() {
    return gItemSlotManager.GetItem(UIEquipQHRH::kSlotKind, 1);
}

// An empty slot and an item without addon data both give level 0, so callers need no null check.
int32_t LevelOf(Item* item) {
    const ItemVariable* var = item ? item->GetAddonProperty() : nullptr;
    return var ? var->EnhanceLevel() : 0;
}

int32_t BagSlotNumber(Item* item) {
    const ItemSlotPos* bag = item ? item->GetPosInBag() : nullptr;
    return bag ? ContainerSlotId(bag->kind, bag->index) : -1;
}

// atoi turns an empty or non-numeric text into 0, the same result as for a missing window.
int32_t ReadInteger(const char* name) {
    CEGUI::Window* window = Win(name);
    return window ? std::atoi(window->getText().c_str()) : 0;
}

int32_t StonesCarried() {
    return slotservices::CountBagItems(UIEquipQHRH::kStoneItem);
}

// Used after a purchase: OnShow rereads the money and the stones carried, and both have changed by
// then.
void ReshowThisPanel() {
    gUIEquipQHRH.OnShow();
}

void OnBuyStonesAnswer(int32_t answer, CEGUI::Window*, void* userData) {
    if (answer == 0)
        enhanceservices::BuyMarketOffer(UIEquipQHRH::kStoneOffer, int32_t(intptr_t(userData)), &ReshowThisPanel);
}

void OnTransferAnswer(int32_t answer, CEGUI::Window*, void* userData) {
    gUIEquipQHRH.OnTransferConfirmed(answer, int32_t(intptr_t(userData)));
}

} // namespace

bool UIEquipQHRH::IsFeeRequested() const {
    return feeRequested;
}

bool UIEquipQHRH::OnCreate() {
    WndMutexRegistry::RegisterModule(this, kMutexType, m_vecMutexTypes);
    RegisterSlots(kSlotKind, {"QHRH/desitemslot", "QHRH/srcitemslot", "QHRH/balshislot"});
    SubscribeButtons({{"QHRH/btn+", [] { gUIEquipQHRH.MoreStones(); }},
                      {"QHRH/btn-", [] { gUIEquipQHRH.LessStones(); }},
                      {"QHRH/btnMax", [] { gUIEquipQHRH.MaxStones(); }},
                      {"QHRH/btnbuy", [] { gUIEquipQHRH.BuyStones(); }},
                      {"QHRH/BTN", [] { gUIEquipQHRH.Transfer(); }}});
    gDispatchTargets.OnStrengthMoveMoney = [](int32_t fee) { gUIEquipQHRH.OnStrengthMoveMoney(fee); };
    return true;
}

void UIEquipQHRH::OnStrengthMoveMoney(int32_t fee) {
    SetText("QHRH/usemoneyval", std::to_string(fee));
}

void UIEquipQHRH::ShowSourceLevel(Item* item) {
    ShowSourceLevel(LevelOf(item));
}

void UIEquipQHRH::ShowSourceLevel(int32_t level) {
    SetText("QHRH/qhlevel", std::to_string(level));
}

// Works from the texts in the windows, not from the members. A return of 0.0 means that the
// formula does not apply, and ShowChance then displays the base chance.
double UIEquipQHRH::ComputeChance() const {
    const int32_t stones = ReadInteger("QHRH/baoshinum");
    const int32_t level = ReadInteger("QHRH/qhlevel");
    if (stones <= 0 || level < kLowestSourceLevel) return 0.0;
    const int32_t power = ItemPropertyById(kStoneItem, kChanceProperty);
    // The formula divides by ln(power + 1): a stone without a positive power gives only the base chance.
    if (power <= 0) return 0.0;
    return StrengthenLogRatio(stones, power, level);
}

// Returns whether the chance has reached 100%. Without a source it shows 0.00 and leaves the plus
// button as it is.
bool UIEquipQHRH::ShowChance() {
    if (!Source()) {
        SetText("QHRH/percent", "0.00");
        return false;
    }
    double chance = ComputeChance();
    bool full = false;
    if (chance > 0.0) {
        // The formula can exceed 1: 15 stones of power 15 at level 4 give 4 / (16 / 6) + 0.2 =
        // 1.7, shown as 100%. More stones would add nothing, so the plus button is switched off.
        if (chance >= 1.0) {
            chance = 1.0;
            full = true;
        }
        SetText("QHRH/percent", PercentText(chance * 100.0));
    } else {
        // Matches the constant 0.2 that StrengthenLogRatio adds, so the display goes on smoothly
        // from no stones to the first one.
        SetText("QHRH/percent", "20.00");
    }
    SetEnabled("QHRH/btn+", !full);
    return full;
}

void UIEquipQHRH::ShowStoneTexts() {
    const int32_t carried = StonesCarried();
    SetText("QHRH/baoshinum", std::to_string(m_nStoneCount));
    SetText("QHRH/baoshinum/total", std::to_string(carried) + "/" + std::to_string(m_nStoneCount));
    if (CEGUI::Window* tip = Win("QHRH/baoshinumtip")) {
        if (carried < m_nStoneCount) {
            tip->setText(MissingStonesText(m_nStoneCount - carried, ReadNumber("QHRH/percent")));
            tip->show();
        } else {
            tip->hide();
        }
    }
}

// The stone texts, the chance of the new count, and the hint again with that chance.
void UIEquipQHRH::RedrawStones() {
    // The first pass writes the stone count that ComputeChance reads; without it the chance would
    // belong to the previous count.
    ShowStoneTexts();
    ShowChance();
    ShowStoneTexts();
}

void UIEquipQHRH::MoreStones() {
    ++m_nStoneCount;
    RedrawStones();
}

void UIEquipQHRH::LessStones() {
    if (m_nStoneCount > 0) --m_nStoneCount;
    RedrawStones();
}

void UIEquipQHRH::MaxStones() {
    const int32_t level = LevelOf(Source());
    ShowSourceLevel(level);
    // An empty source slot or an item at level 0 leaves the chosen count unchanged.
    if (level == 0) return;
    m_nStoneCount = EquipQHRHStones(level);
    RedrawStones();
}

void UIEquipQHRH::BuyStones() {
    enhanceservices::BuyMarketOffer(kStoneOffer, m_nStoneCount - StonesCarried(), &ReshowThisPanel);
}

// With too few stones the dialog offers the purchase instead, and the transfer must be started
// again afterwards. Otherwise the count goes along as user data, so the answer sends the number
// the player was shown.
bool UIEquipQHRH::Transfer() {
    if (!Destination() || !Source()) return false;
    const double chance = ReadNumber("QHRH/percent");
    const int32_t carried = StonesCarried();
    if (carried < m_nStoneCount) {
        const int32_t missing = m_nStoneCount - carried;
        return ShowConfirmDialog(MissingStonesText(missing, chance), &OnBuyStonesAnswer, missing);
    }
    return ShowConfirmDialog(FormattedText(3001032, {chance, m_nStoneCount}), &OnTransferAnswer, m_nStoneCount);
}

void UIEquipQHRH::OnTransferConfirmed(int32_t answer, int32_t stones) {
    // Either item may have left its slot while the dialog was open, so both are checked again.
    if (answer != 0 || !Destination() || !Source()) return;
    const int32_t payload[3] = {BagSlotNumber(Destination()), BagSlotNumber(Source()), stones};
    if (pNet) pNet->SendMsg(kTransferMsg, 0, payload, sizeof payload);
    // Hiding comes last because OnHide returns both items to the bag and empties the slots that
    // the payload is built from.
    Hide();
}

void UIEquipQHRH::Update(float) {
    // Once the fee has been asked for, this returns at once on later frames, so the query is sent
    // once and not on every frame until the panel is hidden.
    if (!IsVisible() || feeRequested) return;
    const bool both = Destination() && Source();
    if (both) {
        const int32_t payload[2] = {BagSlotNumber(Destination()), BagSlotNumber(Source())};
        if (pNet) pNet->SendMsg(kFeeMsg, 0, payload, sizeof payload);
        feeRequested = true;
        ShowChance();
    }
    // Until both items are in place, the count buttons are kept disabled on each visible frame.
    for (const char* name : {"QHRH/btn+", "QHRH/btn-", "QHRH/btnMax"})
        SetEnabled(name, both);
}

// The source level is written before the stones are redrawn, since the chance is computed from
// that text.
void UIEquipQHRH::OnShow() {
    SetText("QHRH/mymoneyval", std::to_string(PlayerMoney()));
    ShowSourceLevel(Source());
    RedrawStones();
    ShowMarketOffer(kSlotKind, 2, kStoneOffer, StonesCarried());
}

// Both equipment pieces are the player's and go back to the bag; the stone offer in slot 2 is the
// panel's own and is freed. Clearing feeRequested lets the next pair ask for its fee.
void UIEquipQHRH::OnHide() {
    ReturnToBag(kSlotKind, 0);
    ReturnToBag(kSlotKind, 1);
    FreeShownItem(kSlotKind, 2);
    m_nStoneCount = 0;
    feeRequested = false;
    SetText("QHRH/usemoneyval", "0");
}
