#include "panels/UIBag.h"

#include "items/Item.h"
#include "items/ItemInfo.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <iterator>
#include <string>

int32_t UIBag::s_nShownPane = -1;
bool UIBag::s_bSorting = false;

int32_t ContainerSlotId(int32_t kind, int32_t index) {
    if (index < 0) return -1;
    if (kind == 3 && index < 10) return index;
    if (kind == 1 && index < 20) return 10 + index;
    if (kind == 2 && index < 100) return 30 + index;
    if (kind == 4 && index < 100) return 130 + index;
    return -1;
}

CEGUI::Window* UIBag::GetPaneWindow(int32_t n) {
    CEGUI::Window* pane = ui::FindWindow(("BaG/Pane" + std::to_string(n)).c_str());
    // A drop on the pane between the slots is the bag's (shop goods are bought there).
    if (pane)
        ui::SubscribeEventIfAbsent(pane, CEGUI::Window::EventDragDropItemDropped,
                                   CEGUI::Event::Subscriber(&OnItemDroppedOnBag));
    return pane;
}

void UIBag::ShowPane(int32_t n) {
    // The tab pages of the bag come with the bag panel; the first pane shows the bag grid meanwhile.
    s_nShownPane = n;
}

int32_t UIBag::FindSlotOfItemWithProperty(int32_t property) {
    for (int32_t index = 0; index < gItemSlotManager.GetBagCapacity(); ++index) {
        Item* item = gItemSlotManager.GetItem(FST_BAG, index);
        const ItemInfo* info = item ? item->GetItemInfo() : nullptr;
        if (info && std::find(std::begin(info->propIds), std::end(info->propIds), property) != std::end(info->propIds))
            return ContainerSlotId(FST_BAG, index);
    }
    return -1;
}

CEGUI::Window* slotservices::BagPaneWindow(int32_t n) {
    return UIBag::GetPaneWindow(n);
}

void slotservices::ShowBagPane(int32_t n) {
    UIBag::ShowPane(n);
}
