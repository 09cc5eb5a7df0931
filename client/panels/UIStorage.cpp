/*
 * Runs the storage window. Showing it hides the panels that conflict with it, opens the bag and
 * draws the used-slot count, which Update then redraws at an interval while the window is visible.
 * Sorting is left to ContainerSort, which gets the storage's capacity and works on m_bSorting, the
 * state the passes share.
 */
#include "panels/UIStorage.h"

#include "panels/PanelServices.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "items/ItemSlotManager.h"
#include "panels/UIBag.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

UIStorage gUIStorage;

namespace {

constexpr int32_t kWindowType = 20;

} // namespace

bool UIStorage::OnCreate() {
    if (CEGUI::Window* button = ui::FindWindow("BaGStorage/WND/refresh"))
        ui::SubscribeEventIfAbsent(button, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) {
                                       SendSort();
                                       return true;
                                   }));
    // The list passed here is the one OnShow gives to HideConflicting, so registration comes
    // before the first show.
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    return true;
}

void UIStorage::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    // The bag opens beside the storage.
    gUIBag.Show();
    // Starts the interval at the count drawn next, so Update does not repeat it at once.
    m_dwLastCountRefresh = CGameControl::TickNow();
    gItemSlotManager.ShowContainerCounts(FST_STOR_);
    DebugPrint2("storage opened beside the bag\n");
}

void UIStorage::Update(float) {
    if (!IsVisible()) return;
    const uint32_t now = CGameControl::TickNow();
    // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 it is
    // 32.
    if (uint32_t(now - m_dwLastCountRefresh) > UIBag::kCountRefreshMs) {
        gItemSlotManager.ShowContainerCounts(FST_STOR_);
        m_dwLastCountRefresh = now;
    }
}

void UIStorage::OnHide() {
    // The storage belongs to the NPC talk that opened it.
    gPanelServices.CloseNpcTalk(0);
}

void UIStorage::OnReset() {
    ContainerSort::EndPass(m_bSorting);
}

void UIStorage::SendSort() {
    ContainerSort::SendPass(FST_STOR_, gItemSlotManager.GetStorageCapacity(), m_bSorting, "UIStorage");
}

bool UIStorage::BuildSortMoves(uint8_t* buffer, int32_t& length) {
    return ContainerSort::BuildMoves(FST_STOR_, gItemSlotManager.GetStorageCapacity(), buffer, length, "UIStorage");
}
