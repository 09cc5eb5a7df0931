// What the scene objects ask of the item model: filled in once at start.
#include "shell/GameControlServices.h"

#include "shell/SystemMenu.h"
#include "panels/UIPet2.h"
#include "items/CoolDown.h"
#include "items/Item.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "world/WorldItemServices.h"

#include "core/Utility.h"

#include <cstring>
#include <memory>

namespace {

// The item of a skill: the live skill item, else (when asked) the weapon-skill item made for it.
Item* SkillItem(int32_t skillId, bool orWeaponSkill) {
    if (Item* item = ItemManager::FindItem(skillId, ITEM_SKILL)) return item;
    return orWeaponSkill ? GetWeaponSkillItem(skillId) : nullptr;
}

} // namespace

// Every entry is a function without captures that looks its item up again on each call, so no item
// pointer outlives a call. The table must be filled before a scene object calls through it.
void InstallWorldItemServices() {
    WorldItemServices& services = gWorldItemServices;
    services.IsSkillReady = [](int32_t skillId, bool orWeaponSkill) {
        Item* item = SkillItem(skillId, orWeaponSkill);
        SkillCoolDown* cooldown = item ? item->GetCooldown() : nullptr;
        // No item, or an item without a cooldown, counts as ready: there is nothing to wait for.
        return !cooldown || cooldown->IsReady();
    };
    services.StartSkillCooldown = [](int32_t skillId) {
        Item* item = SkillItem(skillId, true);
        if (SkillCoolDown* cooldown = item ? item->GetCooldown() : nullptr) cooldown->Start();
    };
    services.GetSkillCost = [](int32_t skillId) {
        auto* skill = dynamic_cast<ItemSkill*>(ItemManager::FindItem(skillId, ITEM_SKILL));
        // Only the live skill item is asked here, not the weapon-skill item, so a skill known only
        // through its weapon gives -1, as does an item that is no ItemSkill.
        return skill ? skill->GetCost() : -1;
    };
    services.GetWeaponSkill = [](int32_t weaponItemId) {
        if (ItemSlot* slot = gItemSlotManager.GetSlot(1, 6)) {
            Item* item = slot->GetItem();
            // The item in slot (1, 6) wins over weaponItemId when it is of this type and has its
            // info, even if its weaponSkill is 0. Otherwise the id passed in decides.
            if (item && item->GetType() == ITEM_WEAPON_VAR && item->GetItemInfo())
                return item->GetItemInfo()->weaponSkill;
        }
        ItemWeapon weapon(weaponItemId);
        const ItemInfo* info = weapon.GetItemInfo();
        return info ? info->weaponSkill : 0;
    };
    services.GetEquipMeshName = [](int32_t itemId, int32_t sex, std::string& mesh) {
        ItemWeapon item(itemId);
        if (sex < 0)
            item.GetMeshNameNoSex(mesh);
        else
            item.GetMeshName(mesh, sex);
    };
    services.GetItemModel = [](int32_t itemId, ItemModel& model) {
        // The info read here is owned by this call and freed on both returns; on false the model
        // is left untouched.
        const std::unique_ptr<ItemInfo> info(ReadItemInfo(itemId));
        if (!info) return false;
        char mesh[32] = "";
        CUtility::FormatPartMeshName(mesh, info->phyle, info->part, info->meshId);
        model.mesh = mesh;
        model.meshId = info->meshId;
        model.name = info->name;
        return true;
    };
    services.GetItemImageFileName = [](int32_t itemId, std::string& file) {
        ItemWeapon item(itemId);
        item.GetItemImageFileName(file);
    };
    services.HasFreeBagSlot = [] { return gItemSlotManager.FindFreeSlot(FST_BAG) != nullptr; };
    services.UpdateCooldowns = &ItemManager::UpdateCooldowns;
    services.GetPetFrameValues = [](int32_t petId, PetFrameValues& values) {
        ItemPet* item = UIPet2::FindPetById(petId);
        if (!item) return false;
        const PetRecord& record = item->GetRecord();
        // The wrapper's record starts 4 bytes in: mood at 66, level at 60, experience at 44, its limit at 40.
        auto field = [&](size_t offset, auto value) {
            // The type of the second argument sets how many bytes are copied: field(66, int16_t())
            // reads two bytes from byte 4 + 66 = 70. Copying by memcpy keeps the read valid at an
            // unaligned address.
            std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + 4 + offset, sizeof value);
            return value;
        };
        item->GetName(values.name);
        values.mood = field(66, int16_t());
        values.level = field(60, int8_t());
        values.experience = field(44, int32_t());
        values.experienceLimit = field(40, int32_t());
        return true;
    };
    services.StartPetSkillCooldown = [](int32_t petId, int32_t skillId) {
        ItemPet* item = UIPet2::FindPetById(petId);
        const int32_t petIndex = UIPet2::GetPetIndexById(petId);
        // A negative index would give a negative slot below, such as 0 + 4 * -1 = -4.
        if (!item || petIndex < 0) return;
        // Only one of the pet's own four skills has a slot on the pet skill bar.
        int32_t slot = -1;
        for (int32_t i = 0; i < 4; ++i)
            if (item->GetRecord().skills[i].skillId == skillId) slot = i;
        if (slot < 0) return;
        // Each pet has four consecutive slots in container 10: skill 1 of the pet with index 2 is
        // at 1 + 4 * 2 = 9.
        Item* skill = gItemSlotManager.GetItem(10, slot + 4 * petIndex);
        if (SkillCoolDown* cooldown = skill ? skill->GetCooldown() : nullptr) cooldown->Start();
    };
}
