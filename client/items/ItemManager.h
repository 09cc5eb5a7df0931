// The live items of the client: one list that owns every item, places the new ones with their icons, finds and
// counts them, runs their cooldowns and empties itself when the player leaves the world.
#pragma once

#include "items/Item.h"

#include <cstdint>
#include <list>
#include <vector>

class ItemIconBase;
class ItemIconStyle;

class ItemManager {
public:
    // Creates the item's icon, puts it into the slot, lets the group icons of same-kind same-id items count it and
    // keeps the item.
    static ItemIconBase* AddItem(Item* item, const ItemIconStyle& style, const ItemSlotPos& pos);
    // Keeps the item; a skill item also gets its skill-list slot and icon (without count and hover).
    static ItemIconBase* AddSkillItem(Item* item, const ItemIconStyle& style);
    static Item* CreateSkillItem(const SkillRecord& record);
    static ItemIconBase* CreateWeaponVarItem(const ItemBlock& block, const ItemIconStyle& style,
                                             const ItemSlotPos& pos);
    static ItemIconBase* CreatePetItem(const PetRecord& record, const ItemIconStyle& style, const ItemSlotPos& pos,
                                       bool counted);
    static ItemIconBase* CreatePetSkillItem(const PetSkillRecord& record, const ItemIconStyle& style,
                                            const ItemSlotPos& pos);
    static ItemIconBase* CreateMountItem(const MountRecord& record, const ItemIconStyle& style, const ItemSlotPos& pos);
    // Removes and frees the item (null does nothing); the caller's pointer is invalid afterwards.
    static void DestroyItem(Item* item);
    // Frees the item a slot shows, with all its icons, before a server record puts another there: an item whose
    // only icon is replaced would live on unseen.
    static void DestroySlotItem(const ItemSlotPos& pos);
    static Item* FindItem(int32_t id, int32_t kind);
    static void FindItems(int32_t id, int32_t kind, std::vector<Item*>& out);
    // The count of that id in the containers (panels' display copies left out).
    static int32_t GetTotalCount(int32_t id);
    static void StartItemCooldown(int32_t id, int32_t cooldownGroup);
    // Once per frame with the raw frame time in seconds.
    static void UpdateCooldowns(float seconds);
    // Releases and frees every item (the return to the login screen, shutdown).
    static void Clear();

    static const std::list<Item*>& Items();
};

// The icon factory over its one instance.
ItemIconBase* CreateItemIcon(Item* item, const ItemIconStyle& style);
