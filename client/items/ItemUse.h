// Using an item (a right click on its icon, a shortcut key): equipment is put on or taken off, a consumable is used by
// a request, a skill starts the automatic attack, a pet is called out or taken back, a mount is ridden or left, shop
// goods are bought, bag items sold or stored. The uses themselves are the Use operations of the item classes.
#pragma once

#include "core/Hook.h"

#include "items/Item.h"

#include <cstdint>
#include <string>

class ItemSlot;
namespace CEGUI {
class Window;
}

inline constexpr uint32_t MSG_C_D_ITEM_USE = 0x14000a;
inline constexpr uint32_t MSG_MOUNT_RIDE = 0x170002;
inline constexpr uint32_t MSG_MOUNT_DISMOUNT = 0x170003;

// The ride request of a mount record (the checks of the player's state and the locks of both mount requests).
void RequestRideMount(const MountRecord& record);

// Panels whose visibility changes what a use does.
enum class UsePanel : int32_t { Bag, Storage, GuildStorage, ItemMall };

// What the uses ask of the layers above the items; the shell installs the entries at start. An entry not set is
// answered as "not there": no panel visible, no quest, nothing sent through it.
struct ItemUseServices {
    Hook<bool(UsePanel panel)> isPanelVisible{"ItemUseServices.isPanelVisible"};
    // The drag-and-drop dispatcher of a move between two slots.
    Hook<bool(ItemSlot* source, ItemSlot* target)> requestMove{"ItemUseServices.requestMove"};
    // The NPC shop: buy a count of the goods, sell the bag slot (after the confirmation's OK, with its answer
    // callback's arguments: answer, dialog, the slot number as user data).
    Hook<void(Item* item, int32_t count)> buyFromNpcShop{"ItemUseServices.buyFromNpcShop"};
    Hook<void(int32_t answer, CEGUI::Window* dialog, void* slotNumber)> onSellConfirmAnswer{
        "ItemUseServices.onSellConfirmAnswer"};
    // The purchase confirmation of another player's stall goods.
    Hook<void(ItemSlot* slot)> confirmStallPurchase{"ItemUseServices.confirmStallPurchase"};
    // The slot an open crafting panel takes a used equipment item into; null when none is open.
    Hook<ItemSlot*()> craftTargetSlot{"ItemUseServices.craftTargetSlot"};
    // The quest an item starts (0 none) and its item-macro request.
    Hook<int32_t(int32_t itemId)> itemQuest{"ItemUseServices.itemQuest"};
    Hook<void(int32_t slotNumber, int32_t questId)> sendItemMacro{"ItemUseServices.sendItemMacro"};
    // The pet breeding panel opened for a bag slot number; the collection panel toggled.
    Hook<void(int32_t slotNumber)> openPetBreeding{"ItemUseServices.openPetBreeding"};
    Hook<void()> toggleCollection{"ItemUseServices.toggleCollection"};
    // The pet requests: take the called-out pet back, call one out (false when locked or refused); the pet panel's
    // answer whether its shown pet may be used.
    Hook<bool()> sendPetTakeBack{"ItemUseServices.sendPetTakeBack"};
    Hook<bool(int32_t petId)> sendPetShow{"ItemUseServices.sendPetShow"};
    Hook<bool()> isShownPetUsable{"ItemUseServices.isShownPetUsable"};
    // A server tip and a chat line (display flags, type).
    Hook<void(int32_t textId)> showServerTip{"ItemUseServices.showServerTip"};
    Hook<void(const std::string& text, int32_t flags, int32_t type)> addChatMessage{"ItemUseServices.addChatMessage"};
    // True while a movement key of the key map is held down.
    Hook<bool()> movementKeyDown{"ItemUseServices.movementKeyDown"};
};
ItemUseServices& GetItemUseServices();
