/*
 * Turns the CEGUI events of item icons and slots into requests. The handlers find the icon or slot
 * in a window's user data, decide by the slot's kind, and then send a message, call a hook of
 * gItemMoveServices or hand the pair of slots to ItemExchange. Nothing here moves an item on its
 * own: a sale, purchase, discard or repair is only asked of the server. A drag shares
 * gbItemDragging between its start, its moves and its end, and a discard parks its item in
 * gDiscarding until the dialog answers.
 */
#include "items/ItemMouse.h"

#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemMoveServices.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "ui/Tooltips.h"
#include "ui/UIModule.h"
#include "ui/UIServices.h"
#include "ui/WidgetFactory.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <map>
#include <string>

bool gbItemDragging = false;

namespace {

// The default sender; without a network object the message is dropped silently.
void SendThroughNet(uint32_t msgId, int32_t param, const void* payload, int32_t length) {
    if (pNet) pNet->SendMsg(msgId, param, payload, length);
}

ClientConfigSender gSender = &SendThroughNet;
KeyStateReader gKeyState = &GetKeyState;

void Tip(int32_t textId) {
    gItemMoveServices.showServerTip(textId);
}

// A request that names a slot carries its global number; a slot without one (bag index 100) is refused.
bool HasNumber(int32_t number, const char* what) {
    // Zero is a usable number here; a negative one is refused with a log line that names the
    // action, so no message goes out with a slot the server cannot place.
    if (number >= 0) return true;
    DebugPrint("warning: %s refused, the slot has no number\n", what);
    return false;
}

// The slot a dropped icon came from: the user data of its drag container's parent (the slot window).
ItemSlot* SourceSlotOfDrop(const CEGUI::EventArgs& args) {
    const auto& drop = static_cast<const CEGUI::DragDropEventArgs&>(args);
    // The parent is asked first because it names the slot window itself. If it carries no user
    // data, the icon's own slot pointer decides, and the result may be null.
    CEGUI::Window* parent = drop.dragDropItem ? drop.dragDropItem->getParent() : nullptr;
    if (parent && parent->getUserData()) return static_cast<ItemSlot*>(parent->getUserData());
    ItemIconBase* icon = drop.dragDropItem ? static_cast<ItemIconBase*>(drop.dragDropItem->getUserData()) : nullptr;
    return icon ? icon->GetSlot() : nullptr;
}

// Bag items waiting for the discard question's answer, by slot number: their icons are enabled again whatever the
// answer and wherever the item is by then.
std::map<int32_t, Item*> gDiscarding;

// Answer 0 confirms the discard. The dialog carries just the slot number, so slot and item are
// looked up again here, because both may have changed while the question was open.
void OnDiscardAnswer(int32_t answer, CEGUI::Window*, void* userData) {
    const auto number = static_cast<int32_t>(reinterpret_cast<intptr_t>(userData));
    const SlotPos pos = SlotNumberToPos(number);
    ItemSlot* slot = gItemSlotManager.GetSlot(pos.kind, pos.index);
    auto waiting = gDiscarding.find(number);
    Item* item = waiting != gDiscarding.end() ? waiting->second : nullptr;
    // The entry goes whatever the answer, so that a later question about the same slot starts
    // afresh.
    if (waiting != gDiscarding.end()) gDiscarding.erase(waiting);
    const auto& items = ItemManager::Items();
    // The item may have been destroyed while the dialog was open. The pointer is compared with the
    // live list before it is followed, and dropped when it is not there.
    if (item && std::find(items.begin(), items.end(), item) == items.end()) item = nullptr;
    // Only the asked item goes: another one that took its slot meanwhile stays.
    if (answer == 0 && slot && item && slot->GetItem() == item && pNet)
        pNet->SendMsg(MSG_C_D_ITEM_DEL, number, nullptr, 0);
    // The drop on the root disabled the icon; it is enabled again after a yes as well, since the
    // server may leave the item where it is.
    if (ItemIconBase* first = item ? item->GetIcon(0) : nullptr) first->SetEnabled(true);
}

// "#EQP<item id>.<own id>.<slot number>.<quality> "
std::string ItemLinkText(Item* item, ItemSlot* slot) {
    // Without a local player the own id in the link is 0, and without item info the quality is 0;
    // the link keeps its four fields either way.
    const int32_t me = pObjectMgr && pObjectMgr->GetMe() ? pObjectMgr->GetMe()->GetID() : 0;
    const ItemInfo* info = item->GetItemInfo();
    return "#EQP" + std::to_string(item->GetId()) + "." + std::to_string(me) + "." +
           std::to_string(ContainerSlotId(slot->GetKindField(), slot->GetIndex())) + "." +
           std::to_string(info ? info->quality : 0) + " ";
}

// The link is registered under the item's name before that name is typed into the chat input, so
// the plain text in the input has a link to stand for. An item without a name makes no link and
// gives false, which the click handler returns as its own result.
bool PutItemLinkIntoChat(Item* item, ItemSlot* slot) {
    CEGUI::String name;
    item->GetName(name);
    if (name.empty()) return false;
    gItemMoveServices.registerChatLink(name, ItemLinkText(item, slot));
    gItemMoveServices.focusChatInput();
    gItemMoveServices.insertChatText(name);
    return true;
}

// Asks the server to repair the item; the caller has checked that the slot holds one. An item
// without variable data, with a maximum durability of -1 or with curWear equal to its maximum just
// gets a tip.
void RepairOne(ItemSlot* slot) {
    Item* item = slot->GetItem();
    const ItemVariable* var = item->GetAddonProperty();
    const ItemInfo* info = item->GetItemInfo();
    if (!var || !info || info->maxDurability == -1 || info->maxDurability == var->curWear) {
        Tip(3000330);
        return;
    }
    // From enhancement level 7 on, a bag item with property 315 is needed: level 6 passes without
    // one, level 7 without one stops at the tip. If the hook is not set the search counts as -1,
    // nothing found.
    const int32_t hammer = gItemMoveServices.findBagSlotWithProperty.CallOr(-1, 315);
    if (var->EnhanceLevel() >= 7 && hammer < 0) {
        Tip(3000337);
        return;
    }
    const int32_t number = ContainerSlotId(slot->GetKindField(), slot->GetIndex());
    if (HasNumber(number, "repair") && pNet) pNet->SendMsg(0x140030, number, nullptr, 0);
}

// The icon is the user data of the window that fired the event; null when the window has none, so
// callers test it.
ItemIconBase* IconOf(const CEGUI::EventArgs& args) {
    CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    return window ? static_cast<ItemIconBase*>(window->getUserData()) : nullptr;
}

// The icon a drop event carries (the dragged drag container's user data).
ItemIconBase* DroppedIcon(const CEGUI::EventArgs& args) {
    const auto& drop = static_cast<const CEGUI::DragDropEventArgs&>(args);
    return drop.dragDropItem ? static_cast<ItemIconBase*>(drop.dragDropItem->getUserData()) : nullptr;
}

// The initialiser runs with the program's static objects and puts both handlers into the interface
// services, so no set-up call is needed.
const bool kInstalled = [] {
    ui::GetServices().dropIconStuckToMouse = &DropIconStuckToMouse;
    ui::GetServices().onItemDroppedOnRoot = &OnItemDroppedOnRoot;
    return true;
}();

} // namespace

// Null brings back the network sender, so gSender can be called without a test.
void SetClientConfigSender(ClientConfigSender sender) {
    gSender = sender ? sender : &SendThroughNet;
}

void SetKeyStateReader(KeyStateReader reader) {
    gKeyState = reader ? reader : &GetKeyState;
}

// The window's user data holds the number itself, not a pointer to it. A shop window that does not
// exist gives 0, which buying and selling treat like an ordinary shop.
int32_t GetNpcShopMode() {
    CEGUI::Window* shop = ui::FindWindow("DEL/WND");
    return shop ? static_cast<int32_t>(reinterpret_cast<intptr_t>(shop->getUserData())) : 0;
}

// Mode -1 does not sell to the player and answers with a tip. Mode -2 sends item id and price, 8
// bytes; other modes send the id alone, 4 bytes. The count travels as the message parameter in
// both cases.
void BuyFromNpcShop(Item* item, int32_t count) {
    if (!item) return;
    const int32_t mode = GetNpcShopMode();
    if (mode == -1) {
        Tip(3000713);
        return;
    }
    if (!pNet) return;
    if (mode == -2) {
        const int32_t price = gItemMoveServices.npcShopGoodsPrice(item->GetId());
        const int32_t payload[2] = {item->GetId(), price};
        pNet->SendMsg(MSG_C_D_NPC_SHOP_BUY, count, payload, sizeof payload);
    } else {
        const int32_t id = item->GetId();
        pNet->SendMsg(MSG_C_D_NPC_SHOP_BUY, count, &id, 4);
    }
}

// The mirror of buying: here mode -2 refuses with a tip and mode -1 sends the price along, while
// other modes send just the slot number. Anything but a filled bag slot is ignored, so callers may
// pass null.
void SellToNpcShop(ItemSlot* slot) {
    if (!slot || slot->GetKind() != FST_BAG || !slot->GetItem()) return;
    const int32_t mode = GetNpcShopMode();
    if (mode == -2) {
        Tip(3000714);
        return;
    }
    const int32_t number = ContainerSlotId(slot->GetKindField(), slot->GetIndex());
    if (!HasNumber(number, "sale") || !pNet) return;
    if (mode == -1) {
        const int32_t id = slot->GetItem()->GetId();
        const int32_t price = gItemMoveServices.npcShopGoodsPrice(id);
        pNet->SendMsg(MSG_C_D_NPC_SHOP_SELL, number, &price, 4);
    } else {
        pNet->SendMsg(MSG_C_D_NPC_SHOP_SELL, number, nullptr, 0);
    }
}

// The panels are tried in the order 19, 20, 33, 36 and the first visible one wins. For 33 and 36
// the item goes to position 0 while that is empty, otherwise to position 1. True means that a
// panel is open; out is null if that position has no slot.
bool FindCraftTargetSlot(ItemSlot*& out) {
    auto visible = [](int32_t kind) { return gItemMoveServices.isCraftPanelVisible(kind); };
    SlotPos pos{};
    if (visible(19)) {
        pos = {19, 0};
    } else if (visible(20)) {
        pos = {20, 0};
    } else if (visible(33) || visible(36)) {
        const int32_t kind = visible(33) ? 33 : 36;
        pos = {kind, gItemSlotManager.GetItem(kind, 0) ? 1 : 0};
    } else {
        return false;
    }
    out = gItemSlotManager.GetSlot(pos.kind, pos.index);
    return true;
}

// The slot is looked up at the answer and SellToNpcShop checks it again, so a slot emptied
// meanwhile sells nothing.
void OnSellConfirmAnswer(int32_t answer, CEGUI::Window*, void* userData) {
    const SlotPos pos = SlotNumberToPos(static_cast<int32_t>(reinterpret_cast<intptr_t>(userData)));
    if (answer == 0) SellToNpcShop(gItemSlotManager.GetSlot(pos.kind, pos.index));
}

// The parameter packs id1 into the top byte and the low 24 bits of id2 below it: id1 3 with id2
// 1000 gives 0x030003E8. The shift is done unsigned because an id1 of 128 or more reaches the sign
// bit.
void PostClientConfig(uint8_t id1, int32_t id2, uint8_t id3) {
    (void)kInstalled;
    if (!pGameCtrl || !pGameCtrl->IsInWorld() || !pGameCtrl->IsRunning()) return;
    if (!pObjectMgr || !pObjectMgr->GetMe()) return;
    const int32_t param =
        static_cast<int32_t>(static_cast<uint32_t>(id1) << 24 | (static_cast<uint32_t>(id2) & 0xFFFFFF));
    // A zero id3 is sent as an empty payload, not as a zero byte.
    if (id3 != 0)
        gSender(MSG_CLIENT_CONFIG, param, &id3, 1);
    else
        gSender(MSG_CLIENT_CONFIG, param, nullptr, 0);
    DebugPrint("PostMsg(MSG_CLIENT_CONFIG id1 %d, id2 %d, id3 %d\n", id1, id2, id3);
}

// Ends the carried state outside the drag's own end event. Clearing the flag here keeps
// OnItemDragEnded from calling StickToMouse(0) a second time.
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
            // Equip slot 20 means that there is no worn piece to compare with. The second tooltip
            // is also left out when the hovered item is the worn one, which would show the same
            // text twice.
            const int32_t equipSlot = GetEquipSlotById(item->GetId());
            Item* worn = equipSlot != 20 ? gItemSlotManager.GetItem(FST_EQUIP, equipSlot) : nullptr;
            if (worn && worn != item) {
                CEGUI::String other;
                worn->GetDescription(other, gItemSlotManager.GetSlot(FST_EQUIP, equipSlot));
                SetTooltipText2(other);
            }
        }
        // The tooltip is placed by the rectangle of the icon's parent, the slot window, or by the
        // icon window itself when it has no parent.
        CEGUI::Window* parent = window->getParent() ? window->getParent() : window;
        const CEGUI::Rectf inner = parent->getInnerRectClipper();
        ShowTooltipAt(GetRootWindow(), CEGUI::Vector2f(inner.left(), inner.top()), item->GetType() == ITEM_PET);
    } catch (const std::exception&) {
        DebugPrint("window name is %s\n", window ? window->getName().c_str() : "");
    }
    return true;
}

// While an icon of the bag grids is carried, the bag tab under the pointer is opened, so that the
// item can be dropped on another pane. Icons of other kinds do not switch tabs.
bool OnCarriedIconMove(const CEGUI::EventArgs& args) {
    if (!gbItemDragging) return true;
    try {
        ItemIconBase* icon = IconOf(args);
        ItemSlot* slot = icon ? icon->GetSlot() : nullptr;
        if (slot && (slot->GetKindField() == FST_BAG || slot->GetKindField() == FST_NONE)) {
            const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
            gItemMoveServices.selectBagTabUnderPoint(mouse.position.d_x, mouse.position.d_y);
        }
    } catch (const std::exception& error) {
        DebugPrint("OnCarriedIconMove: %s\n", error.what());
    }
    return true;
}

// The checks run in a fixed order: the chat link first, then the repair cursor, then the plain
// buttons. The first that applies ends the click, so a Ctrl-click leaves the repair cursor on.
bool OnItemIconClick(const CEGUI::EventArgs& args) {
    ItemIconBase* icon = IconOf(args);
    ItemSlot* slot = icon ? icon->GetSlot() : nullptr;
    if (!slot) return false;
    const int32_t kind = slot->GetKindField();
    Item* item = slot->GetItem();
    const int32_t classKind = slot->GetKind();
    // Only the left Control key makes a link; the right one is left to the key map.
    if ((gKeyState(VK_LCONTROL) & 0x8000) && item &&
        (classKind == FST_BAG || classKind == FST_NONE || classKind == FST_EQUIP || classKind == FST_STOR_))
        return PutItemLinkIntoChat(item, slot);
    if (pGameCtrl && pGameCtrl->IsStickToMouse()) {
        // One click uses up the repair cursor, even on a slot without an item.
        pGameCtrl->SetStickToMouse(false);
        if (item) RepairOne(slot);
        return true;
    }
    const auto& mouse = static_cast<const CEGUI::MouseEventArgs&>(args);
    const bool petRow = kind == FST_PET || kind == FST_MOUNT;
    if (mouse.button == CEGUI::LeftButton) {
        // An equality, not a bit test: Shift with another modifier does not open the split dialog.
        if ((kind == FST_NONE || kind == FST_BAG || kind == FST_SHOP_GOODS) && mouse.sysKeys == CEGUI::Shift) {
            gItemMoveServices.openSplitDialog(icon);
        } else if (petRow) {
            gItemMoveServices.selectPetRow(slot->GetIndex() + 1);
        }
    } else if (mouse.button == CEGUI::RightButton) {
        // A set skill of the pet action pane leaves its position; the mode buttons below index 4 stay.
        if (kind == FST_PET_SKILL_BAR && slot->GetIndex() >= 4) {
            // The index is kept first and the handler returns at once, because the icon is
            // destroyed here and must not reach the Use call below.
            const int32_t index = slot->GetIndex();
            gItemIconFactory.DestroyThroughItem(icon);
            gItemMoveServices.sendPetSkillSet(0, index);
            return true;
        }
        // The row is selected before the use, so the pet panel already shows the pet or mount that
        // was clicked.
        if (petRow) gItemMoveServices.selectPetRow(slot->GetIndex() + 1);
        icon->Use();
    }
    return true;
}

// A drag cancels the repair cursor, as both are things carried by the mouse. An icon without a
// slot still counts as dragged but sticks no slot number to the mouse.
bool OnItemDragStarted(const CEGUI::EventArgs& args) {
    if (pGameCtrl && pGameCtrl->IsStickToMouse()) pGameCtrl->SetStickToMouse(false);
    gbItemDragging = true;
    ItemIconBase* icon = IconOf(args);
    if (ItemSlot* slot = icon ? icon->GetSlot() : nullptr)
        StickToMouse(ContainerSlotId(slot->GetKindField(), slot->GetIndex()));
    return true;
}

bool OnItemDragEnded(const CEGUI::EventArgs& args) {
    // Back to the origin of its parent, or the icon would stay drawn where the drag left it.
    if (CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window)
        window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
    // DropIconStuckToMouse may have ended the carried state already; then there is nothing left to
    // reset.
    if (gbItemDragging) {
        gbItemDragging = false;
        StickToMouse(0);
    }
    return true;
}

// An icon covers its slot window, so a drop on a filled slot arrives here and a drop on an empty
// one at OnItemDroppedOnSlot. Both end in the same move request.
bool OnItemDroppedOnIcon(const CEGUI::EventArgs& args) {
    ItemIconBase* target = IconOf(args);
    if (!target) {
        pErrorReporter->ReportAssert("pItem", __FILE__, __LINE__, true);
        return true;
    }
    ItemExchange::RequestMove(SourceSlotOfDrop(args), target->GetSlot());
    return true;
}

bool OnItemDroppedOnSlot(const CEGUI::EventArgs& args) {
    CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    auto* target = window ? static_cast<ItemSlot*>(window->getUserData()) : nullptr;
    ItemExchange::RequestMove(SourceSlotOfDrop(args), target);
    return true;
}

bool OnItemDroppedOnShopGoods(const CEGUI::EventArgs& args) {
    CEGUI::Window* frame = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    auto* slot = static_cast<ItemSlot*>(GetSlotUserData(frame));
    if (!slot) {
        pErrorReporter->ReportAssert("pSlot", __FILE__, __LINE__, true);
        return true;
    }
    // The frames of the skill list and the pet rows use this handler too; a drop on them stops
    // here without effect.
    if (slot->GetKind() != FST_SHOP_GOODS) return true;
    ItemIconBase* icon = DroppedIcon(args);
    SellToNpcShop(icon ? icon->GetSlot() : nullptr);
    return true;
}

bool OnItemDroppedOnBag(const CEGUI::EventArgs& args) {
    ItemIconBase* icon = DroppedIcon(args);
    ItemSlot* slot = icon ? icon->GetSlot() : nullptr;
    if (!slot) return false;
    // Dropping shop goods on the bag buys one piece; goods of other kinds are accepted without any
    // action.
    if (slot->GetKind() == FST_SHOP_GOODS) BuyFromNpcShop(icon->GetItem(), 1);
    return true;
}

bool OnItemDroppedOnShop(const CEGUI::EventArgs& args) {
    ItemIconBase* icon = DroppedIcon(args);
    ItemSlot* slot = icon ? icon->GetSlot() : nullptr;
    // False leaves the event unhandled for icons from elsewhere. An icon without a slot passes on
    // as null, which SellToNpcShop ignores.
    if (slot && slot->GetKind() != FST_BAG) return false;
    SellToNpcShop(slot);
    return true;
}

// A drop on no other target. Bag items raise the discard question, shortcuts and pet skills are
// removed from their bar at once, and other kinds do nothing.
bool OnItemDroppedOnRoot(const CEGUI::EventArgs& args) {
    const auto& drop = static_cast<const CEGUI::DragDropEventArgs&>(args);
    if (!drop.dragDropItem) return true;
    auto* icon = static_cast<ItemIconBase*>(drop.dragDropItem->getUserData());
    if (!icon) {
        // A drag container without an icon is an ordinary movable window. Its pixel offsets are
        // raised to 0, so -12, 40 becomes 0, 40; the right and bottom sides are not limited.
        CEGUI::UVector2 position = drop.dragDropItem->getPosition();
        if (position.d_x.d_offset < 0) position.d_x.d_offset = 0;
        if (position.d_y.d_offset < 0) position.d_y.d_offset = 0;
        drop.dragDropItem->setPosition(position);
        DebugPrint("dragcontainer change pos is %f,%f\n", position.d_x.d_offset, position.d_y.d_offset);
        return true;
    }
    ItemSlot* slot = icon->GetSlot();
    if (!slot) return true;
    const int32_t index = slot->GetIndex();
    switch (slot->GetKind()) {
    case FST_BAG: {
        const int32_t number = ContainerSlotId(slot->GetKindField(), index);
        if (!HasNumber(number, "discard") || !gpGUI) return true;
        // The icon is disabled until OnDiscardAnswer runs, and the item is remembered under its
        // slot number, which is also the dialog's user data.
        icon->SetEnabled(false);
        gDiscarding[number] = icon->GetItem();
        gpGUI->ShowCommonDialog(GetErrorText(1000103), GetErrorText(3000002), &OnDiscardAnswer, true, true,
                                reinterpret_cast<void*>(static_cast<intptr_t>(number)), false);
        return true;
    }
    case FST_SHORTCUT:
        gItemIconFactory.DestroyThroughItem(icon);
        // The bar position is cleared in the configuration as well: index 5 is sent as id1 6 with
        // a zero id.
        PostClientConfig(static_cast<uint8_t>(index + 1), 0, 0);
        return true;
    case FST_PET_SKILL_BAR:
        gItemIconFactory.DestroyThroughItem(icon);
        gItemMoveServices.sendPetSkillSet(0, index);
        return true;
    default:
        return true;
    }
}

// The tooltip for icons inside frames. The slot comes from the frame's user data, and the text
// appears at the mouse position, without the comparison with worn equipment.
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
