// What the scene objects ask of the item model above them: the local player's skills and their cooldowns, the
// weapon's skill, item meshes and pictures, the bag's room, the carried pets' frame values. The shell sets every
// entry when the client starts.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <string>

// What the head frame of the called-out pet shows of its record.
struct PetFrameValues {
    CEGUI::String name;
    int32_t mood = 0;
    int32_t level = 0;
    int32_t experience = 0;
    int32_t experienceLimit = 0;
};

// An item shown as a model of its own (a gathering point).
struct ItemModel {
    std::string mesh;
    int32_t meshId = 0;
    std::string name; // the game code page
};

struct WorldItemServices {
    // The cooldown of a skill lets it run now (true without a skill item); with orWeaponSkill the weapon skill's
    // shortcut item stands in for a skill that has no live item.
    bool (*IsSkillReady)(int32_t skillId, bool orWeaponSkill) = nullptr;
    // Starts the cooldown of a skill's item (the live skill item, else the weapon skill's shortcut item).
    void (*StartSkillCooldown)(int32_t skillId) = nullptr;
    // The MP a skill costs; -1 when the player holds no such skill item.
    int32_t (*GetSkillCost)(int32_t skillId) = nullptr;
    // The weapon skill of the worn weapon (equipment slot 6), else of the weapon item id; 0 when neither has one.
    int32_t (*GetWeaponSkill)(int32_t weaponItemId) = nullptr;
    // The mesh of an equipment item for a body of that sex (sex < 0: the mesh without sex); empty when it has none.
    void (*GetEquipMeshName)(int32_t itemId, int32_t sex, std::string& mesh) = nullptr;
    // The model of an item standing on the map: its part mesh, mesh id and name; false when the item has no record.
    bool (*GetItemModel)(int32_t itemId, ItemModel& model) = nullptr;
    // The picture file of an item id; empty when the item has no record.
    void (*GetItemImageFileName)(int32_t itemId, std::string& file) = nullptr;
    // The bag has a free slot.
    bool (*HasFreeBagSlot)() = nullptr;
    // Advances every item cooldown by the engine's frame time.
    void (*UpdateCooldowns)(float seconds) = nullptr;
    // The head-frame values of a carried pet; false when none of that id is carried.
    bool (*GetPetFrameValues)(int32_t petId, PetFrameValues& values) = nullptr;
    // Starts the cooldown of the pet skill bar's slot that holds the skill of that carried pet.
    void (*StartPetSkillCooldown)(int32_t petId, int32_t skillId) = nullptr;
};

extern WorldItemServices gWorldItemServices;
