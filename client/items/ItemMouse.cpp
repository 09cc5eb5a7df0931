#include "items/ItemMouse.h"

#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "ui/Tooltips.h"
#include "ui/UIModule.h"
#include "ui/UIServices.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>

bool gbItemDragging = false;

namespace {

void SendThroughNet(uint32_t msgId, int32_t param, const void* payload, int32_t length) {
    if (pNet) pNet->SendMsg(msgId, param, payload, length);
}

ClientConfigSender gSender = &SendThroughNet;

ItemIconBase* IconOf(const CEGUI::EventArgs& args) {
    CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    return window ? static_cast<ItemIconBase*>(window->getUserData()) : nullptr;
}

// The icon a drop event carries (the dragged drag container's user data).
ItemIconBase* DroppedIcon(const CEGUI::EventArgs& args) {
    const auto& drop = static_cast<const CEGUI::DragDropEventArgs&>(args);
    return drop.dragDropItem ? static_cast<ItemIconBase*>(drop.dragDropItem->getUserData()) : nullptr;
}

const bool kInstalled = [] {
    ui::GetServices().dropIconStuckToMouse = &DropIconStuckToMouse;
    ui::GetServices().onItemDroppedOnRoot = &OnItemDroppedOnRoot;
    return true;
}();

} // namespace

void SetClientConfigSender(ClientConfigSender sender) {
    gSender = sender ? sender : &SendThroughNet;
}

void PostClientConfig(uint8_t id1, int32_t id2, uint8_t id3) {
    (void)kInstalled;
    if (!pGameCtrl || !pGameCtrl->IsInWorld() || !pGameCtrl->IsRunning()) return;
    if (!pObjectMgr || !pObjectMgr->GetMe()) return;
    const int32_t param =
        static_cast<int32_t>(static_cast<uint32_t>(id1) << 24 | (static_cast<uint32_t>(id2) & 0xFFFFFF));
    if (id3 != 0)
        gSender(MSG_CLIENT_CONFIG, param, &id3, 1);
    else
        gSender(MSG_CLIENT_CONFIG, param, nullptr, 0);
    DebugPrint("PostMsg(MSG_CLIENT_CONFIG id1 %d, id2 %d, id3 %d\n", id1, id2, id3);
}

void DropIconStuckToMouse() {
    if (!gbItemDragging) return;
    gbItemDragging = false;
    StickToMouse(0);
}

bool OnHideTooltips(const CEGUI::EventArgs&) {
    HideTooltips();
    return true;
}

bool OnItemIconHover(const CEGUI::EventArgs& args) {
    CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    try {
        ItemIconBase* icon = IconOf(args);
        Item* item = icon ? icon->GetItem() : nullptr;
        if (!item) return true;
        CEGUI::String text;
        item->GetDescription(text, icon->GetSlot());
        if (SetTooltipText(text)) {
            const int32_t equipSlot = GetEquipSlotById(item->GetId());
            Item* worn = equipSlot != 20 ? gItemSlotManager.GetItem(FST_EQUIP, equipSlot) : nullptr;
            if (worn && worn != item) {
                CEGUI::String other;
                worn->GetDescription(other, gItemSlotManager.GetSlot(FST_EQUIP, equipSlot));
                SetTooltipText2(other);
            }
        }
        CEGUI::Window* parent = window->getParent() ? window->getParent() : window;
        const CEGUI::Rectf inner = parent->getInnerRectClipper();
        ShowTooltipAt(GetRootWindow(), CEGUI::Vector2f(inner.left(), inner.top()), item->GetType() == ITEM_PET);
    } catch (const std::exception&) {
        DebugPrint("window name is %s\n", window ? window->getName().c_str() : "");
    }
    return true;
}

bool OnCarriedIconMove(const CEGUI::EventArgs&) {
    // The bag's tab under a carried icon switches with the bag panel's tabs.
    return true;
}

bool OnItemIconClick(const CEGUI::EventArgs& args) {
    ItemIconBase* icon = IconOf(args);
    if (!icon || !icon->GetSlot()) return false;
    if (pGameCtrl && pGameCtrl->IsStickToMouse()) pGameCtrl->SetStickToMouse(false);
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    // Links, repairs, splitting and the pet rows join with their panels; a right click uses the item.
    if (mouse.button == CEGUI::RightButton) icon->Use();
    return true;
}

bool OnItemDragStarted(const CEGUI::EventArgs& args) {
    if (pGameCtrl && pGameCtrl->IsStickToMouse()) pGameCtrl->SetStickToMouse(false);
    gbItemDragging = true;
    ItemIconBase* icon = IconOf(args);
    if (ItemSlot* slot = icon ? icon->GetSlot() : nullptr)
        StickToMouse(ContainerSlotId(slot->GetKindField(), slot->GetIndex()));
    return true;
}

bool OnItemDragEnded(const CEGUI::EventArgs& args) {
    if (CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window)
        window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
    if (gbItemDragging) {
        gbItemDragging = false;
        StickToMouse(0);
    }
    return true;
}

bool OnItemDroppedOnIcon(const CEGUI::EventArgs& args) {
    ItemIconBase* target = IconOf(args);
    if (!target) pErrorReporter->ReportAssert("pItem", __FILE__, __LINE__, true);
    ItemIconBase* source = DroppedIcon(args);
    // The move between the two slots is the item exchange's: it sends the drag rule's request.
    DebugPrint("drop on icon: kind %d -> kind %d\n",
               source && source->GetSlot() ? source->GetSlot()->GetKindField() : -1,
               target && target->GetSlot() ? target->GetSlot()->GetKindField() : -1);
    return true;
}

bool OnItemDroppedOnSlot(const CEGUI::EventArgs& args) {
    CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    auto* target = window ? static_cast<ItemSlot*>(window->getUserData()) : nullptr;
    ItemIconBase* source = DroppedIcon(args);
    DebugPrint("drop on slot: kind %d -> kind %d\n",
               source && source->GetSlot() ? source->GetSlot()->GetKindField() : -1,
               target ? target->GetKindField() : -1);
    return true;
}

bool OnItemDroppedOnShopGoods(const CEGUI::EventArgs& args) {
    CEGUI::Window* frame = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!GetSlotUserData(frame)) pErrorReporter->ReportAssert("pSlot", __FILE__, __LINE__, true);
    // Selling to the NPC shop joins with the shop.
    return true;
}

bool OnItemDroppedOnBag(const CEGUI::EventArgs& args) {
    ItemIconBase* icon = DroppedIcon(args);
    if (!icon || !icon->GetSlot()) return false;
    // Buying the shop goods dropped here joins with the NPC shop.
    return true;
}

bool OnItemDroppedOnRoot(const CEGUI::EventArgs& args) {
    const auto& drop = static_cast<const CEGUI::DragDropEventArgs&>(args);
    if (!drop.dragDropItem) return true;
    auto* icon = static_cast<ItemIconBase*>(drop.dragDropItem->getUserData());
    if (!icon) {
        CEGUI::UVector2 position = drop.dragDropItem->getPosition();
        if (position.d_x.d_offset < 0) position.d_x.d_offset = 0;
        if (position.d_y.d_offset < 0) position.d_y.d_offset = 0;
        drop.dragDropItem->setPosition(position);
        DebugPrint("dragcontainer change pos is %f,%f\n", position.d_x.d_offset, position.d_y.d_offset);
        return true;
    }
    ItemSlot* slot = icon->GetSlot();
    if (slot && slot->GetKind() == FST_SHORTCUT) {
        const int32_t index = slot->GetIndex();
        gItemIconFactory.DestroyThroughItem(icon);
        PostClientConfig(static_cast<uint8_t>(index + 1), 0, 0);
    }
    // Discarding a bag item and clearing a pet skill position join with the discard dialog and the pet panel.
    return true;
}

bool OnFramedIconHover(const CEGUI::EventArgs& args) {
    CEGUI::Window* frame = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    auto* slot = static_cast<ItemSlot*>(GetSlotUserData(frame));
    if (!slot) {
        pErrorReporter->ReportAssert("pSlot", __FILE__, __LINE__, true);
        return true;
    }
    Item* item = slot->GetItem();
    if (!item) return true;
    CEGUI::String text;
    item->GetDescription(text, slot);
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    if (SetTooltipText(text)) ShowTooltipAt(GetRootWindow(), mouse.position, false);
    return true;
}

// ---- NPC shop purchase and sale

namespace {
int32_t NpcShopMode() {
    CEGUI::Window* shop = ui::FindWindow("DEL/WND");
    return shop ? int32_t(reinterpret_cast<intptr_t>(shop->getUserData())) : 0;
}
} // namespace

void BuyFromNpcShop(Item* item, int32_t count) {
    if (!item || !pNet) return;
    const int32_t mode = NpcShopMode();
    if (mode == -1) {
        slotservices::ShowShopTip(3000713);
        return;
    }
    const int32_t request[2] = {item->GetId(), slotservices::NpcShopGoodsPrice(item->GetId())};
    pNet->SendMsg(MSG_C_D_NPC_SHOP_BUY, count, request, mode == -2 ? 8 : 4);
}

void SellToNpcShop(ItemSlot* slot) {
    if (!slot || slot->GetKind() != FST_BAG || !slot->GetItem() || !pNet) return;
    const int32_t mode = NpcShopMode();
    const int32_t number = ContainerSlotId(slot->GetKindField(), slot->GetIndex());
    if (mode == -2) {
        slotservices::ShowShopTip(3000714);
        return;
    }
    if (mode == -1) {
        const int32_t price = slotservices::NpcShopGoodsPrice(slot->GetItem()->GetId());
        pNet->SendMsg(MSG_C_D_NPC_SHOP_SELL, number, &price, 4);
        return;
    }
    pNet->SendMsg(MSG_C_D_NPC_SHOP_SELL, number, nullptr, 0);
}
