/*
 * Lets the player combine two bag pieces with a material, leaving the combining itself to the
 * server. Slots 0 and 1 hold the pieces and slot 2 a mere picture of the material.
 * RequestBlendInfo asks for the fee and the effect, and ShowFee and ShowProps write such values
 * into the windows. The make button opens a confirmation whose answer leads to SendBlend, which
 * reads the slots afresh.
 */
#include "items/UIEquipHC.h"

#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "items/UICompose.h"

#include "shell/GameControl.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

#include <string>

UIEquipHC gUIEquipHC;

namespace {

constexpr uint32_t kBlendMsg = 0x14002d;
constexpr uint32_t kBlendMoneyMsg = 0x140032;
constexpr uint32_t kBlendEffectMsg = 0x140039;
constexpr const char* kSlotWindows[] = {"EquipHC/SLT/1", "EquipHC/SLT/2", "EquipHC/SLT/3"};

CEGUI::Window* Win(const char* name) {
    return gpGUI ? gpGUI->GetWindow(name) : nullptr;
}

void SetText(const char* name, const CEGUI::String& text) {
    if (CEGUI::Window* window = Win(name)) window->setText(text);
}

// The text is compared first, so an unchanged value does not trigger a window update.
void SetTextIfDiffers(const char* name, const CEGUI::String& text) {
    CEGUI::Window* window = Win(name);
    if (window && window->getText() != text) window->setText(text);
}

ItemSlot* PieceSlot(int32_t index) {
    ItemSlot* slot = gItemSlotManager.GetSlot(UIEquipHC::kKind, index);
    if (!slot) DebugPrint2("pSlot%d: the combining panel has no slot %d\n", int(index + 1), int(index));
    return slot;
}

} // namespace

bool UIEquipHC::OnCreate() {
    // A slot that already exists is skipped, so creating the panel again does not register it
    // twice.
    for (int32_t index = 0; index < 3; ++index)
        if (!gItemSlotManager.GetSlot(kKind, index) && Win(kSlotWindows[index]))
            gItemSlotManager.RegisterNamedSlot(kSlotWindows[index], kKind, index, true);
    if (CEGUI::Window* make = Win("EquipHC/MakeBtn"))
        make->subscribeEvent(CEGUI::PushButton::EventClicked,
                             CEGUI::Event::Subscriber(&UIEquipHC::OnMakeClicked, this));
    WndMutexRegistry::RegisterModule(this, kMutexType, m_vecMutexTypes);
    return true;
}

void UIEquipHC::EnablePieceBagIcons() {
    // Slot 2 is left out because its item is created by this panel and does not come from the bag.
    for (int32_t index = 0; index < 2; ++index)
        if (ItemSlot* slot = PieceSlot(index)) EnableBagIconOf(slot->GetItem());
}

void UIEquipHC::OnHide() {
    EnablePieceBagIcons();
}

void UIEquipHC::OnShow() {
    // This must come before the slots are cleared, because the bag icons are found through the
    // items still in them.
    EnablePieceBagIcons();
    for (int32_t index = 0; index < 2; ++index)
        if (ItemSlot* slot = PieceSlot(index)) slot->ClearIcon();
    SetText("EquipHC/fee", "");
    const int64_t money = pGameCtrl && pGameCtrl->m_stMyCharInfo ? pGameCtrl->m_stMyCharInfo->llMoney : 0;
    SetText("EquipHC/myMoney", std::to_string(money));
    if (pGameCtrl)
        SetText("EquipHC/HLZ",
                std::to_string(pGameCtrl->m_nVitality) + "/" + std::to_string(pGameCtrl->m_nVitalityLimit));
    ShowMaterialCount(0);
    ShowProps("", "");
    WndMutexRegistry::HideConflicting(m_vecMutexTypes);
}

void UIEquipHC::Update(float) {
    if (!IsVisible()) return;
    // A piece used up or moved out of the bag leaves the panel.
    for (int32_t index = 0; index < 2; ++index) {
        // The slot is fetched directly, not through PieceSlot, which would write a log line on
        // each frame while a slot is missing.
        ItemSlot* slot = gItemSlotManager.GetSlot(kKind, index);
        Item* item = slot ? slot->GetItem() : nullptr;
        if (item && !item->GetPosInBag()) slot->ClearIcon();
    }
}

void UIEquipHC::ShowFee(int32_t fee) {
    // A fee of 0 is still shown as "0"; only a negative one leaves the text empty.
    SetText("EquipHC/fee", fee < 0 ? std::string() : std::to_string(fee));
}

void UIEquipHC::ShowProps(const CEGUI::String& property, const CEGUI::String& range) {
    SetTextIfDiffers("EquipHC/Prop", property);
    SetTextIfDiffers("EquipHC/PropRange", range);
}

void UIEquipHC::ShowMaterialCount(int32_t needed) {
    if (ItemSlot* slot = gItemSlotManager.GetSlot(kKind, 2); slot && !slot->GetItem()) {
        // A picture of the material only: the player cannot take it out.
        ItemIconStyle style;
        style.draggable = false;
        // The picture is created only while the slot is empty, so repeated calls do not pile up
        // items. If it cannot be added, it has to be destroyed here, or it would leak.
        Item* material = new ItemWeapon(kMaterialId);
        if (!ItemManager::AddItem(material, style, ItemSlotPos{kKind, 2})) ItemManager::DestroyItem(material);
    }
    SetText("EquipHC/1/num", std::to_string(slotservices::CountBagItems(kMaterialId)) + "/" + std::to_string(needed));
}

void UIEquipHC::RequestBlendInfo() {
    Item* first = gItemSlotManager.GetItem(kKind, 0);
    Item* second = gItemSlotManager.GetItem(kKind, 1);
    if (!first || !second) return;
    const int32_t payload[2] = {BagSlotNumberOf(first), BagSlotNumberOf(second)};
    // Slot number 0 means that the piece has no place in the bag, so the server could not identify
    // it.
    if (payload[0] == 0 || payload[1] == 0) {
        DebugPrint2("combining: a piece is not in the bag (slots %d, %d); no fee asked\n", int(payload[0]),
                    int(payload[1]));
        return;
    }
    if (!pNet) return;
    // Both questions carry the same two slot numbers, first piece first.
    pNet->SendMsg(kBlendMoneyMsg, 0, payload, sizeof payload);
    pNet->SendMsg(kBlendEffectMsg, 0, payload, sizeof payload);
}

bool UIEquipHC::SendBlend() {
    ItemSlot* firstSlot = PieceSlot(0);
    ItemSlot* secondSlot = PieceSlot(1);
    Item* first = firstSlot ? firstSlot->GetItem() : nullptr;
    Item* second = secondSlot ? secondSlot->GetItem() : nullptr;
    // The material comes from the bag itself, since the picture in slot 2 has no bag position to
    // send.
    Item* material = slotservices::FindLastBagItem(kMaterialId);
    if (!first || !second || !material) {
        slotservices::ShowTip(2080007);
        return false;
    }
    const int32_t payload[3] = {BagSlotNumberOf(first), BagSlotNumberOf(second), BagSlotNumberOf(material)};
    const char* missing[] = {"pItem1->GetPosInBag()", "pItem2->GetPosInBag()", "pItem3->GetPosInBag()"};
    // One missing slot number is enough to drop the whole request; the log names the item
    // concerned.
    for (int32_t i = 0; i < 3; ++i)
        if (payload[i] == 0) {
            DebugPrint2("%s: the combining item is not in the bag; nothing sent\n", missing[i]);
            return false;
        }
    DebugPrint2("*******************MSG_C_D_ITEM_BLEND item slot: %d, %d, %d\n", int(payload[0]), int(payload[1]),
                int(payload[2]));
    if (pNet) pNet->SendMsg(kBlendMsg, 0, payload, sizeof payload);
    return true;
}

bool UIEquipHC::OnMakeClicked(const CEGUI::EventArgs&) {
    if (gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(3000347), GetErrorText(3000001), &UIEquipHC::OnConfirmAnswer, true, true,
                                this, false);
    return true;
}

void UIEquipHC::OnConfirmAnswer(int32_t result, CEGUI::Window*, void* userData) {
    auto* panel = static_cast<UIEquipHC*>(userData);
    if (!panel) return;
    // Answer 0 sends the request and leaves the panel open, 1 closes it, and other values do
    // nothing.
    if (result == 0)
        panel->SendBlend();
    else if (result == 1)
        panel->Hide();
}
