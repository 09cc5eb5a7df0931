// Using an item (a right click on its icon, a shortcut key): equipment is put on or taken off, a consumable is used by
// a request, a skill starts the automatic attack, a pet is called out or taken back, a mount is ridden or left, shop
// goods are bought, bag items sold or stored. The uses themselves are the Use operations of the item classes.
#pragma once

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
    bool (*isPanelVisible)(UsePanel panel) = nullptr;
    // The drag-and-drop dispatcher of a move between two slots.
    bool (*requestMove)(ItemSlot* source, ItemSlot* target) = nullptr;
    // The NPC shop: buy a count of the goods, sell the bag slot (after the confirmation's OK, with its answer
    // callback's arguments: answer, dialog, the slot number as user data).
    void (*buyFromNpcShop)(Item* item, int32_t count) = nullptr;
    void (*onSellConfirmAnswer)(int32_t answer, CEGUI::Window* dialog, void* slotNumber) = nullptr;
    // The purchase confirmation of another player's stall goods.
    void (*confirmStallPurchase)(ItemSlot* slot) = nullptr;
    // The slot an open crafting panel takes a used equipment item into; null when none is open.
    ItemSlot* (*craftTargetSlot)() = nullptr;
    // The quest an item starts (0 none) and its item-macro request.
    int32_t (*itemQuest)(int32_t itemId) = nullptr;
    void (*sendItemMacro)(int32_t slotNumber, int32_t questId) = nullptr;
    // The pet breeding panel opened for a bag slot number; the collection panel toggled.
    void (*openPetBreeding)(int32_t slotNumber) = nullptr;
    void (*toggleCollection)() = nullptr;
    // The pet requests: take the called-out pet back, call one out (false when locked or refused); the pet panel's
    // answer whether its shown pet may be used.
    bool (*sendPetTakeBack)() = nullptr;
    bool (*sendPetShow)(int32_t petId) = nullptr;
    bool (*isShownPetUsable)() = nullptr;
    // A server tip and a chat line (display flags, type).
    void (*showServerTip)(int32_t textId) = nullptr;
    void (*addChatMessage)(const std::string& text, int32_t flags, int32_t type) = nullptr;
    // True while a movement key of the key map is held down.
    bool (*movementKeyDown)() = nullptr;
};
ItemUseServices& GetItemUseServices();
