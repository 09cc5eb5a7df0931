// The pet list module "PETLIST" (its services to the world objects and the item slots).
#pragma once

#include <cstdint>

class CBaseObject;
class ItemPet;
namespace CEGUI {
class Window;
}

class UIPet2 {
public:
    // The type number used in place of the player type 500 while a player rides or is transformed; -1 when none.
    static int32_t GetRiddenMountModel(const CBaseObject* object);
    // Mounts or dismounts the selected mount (the key X); nothing until the pet list holds mounts.
    static void ToggleRide() {}
    // The row window of row + 1 of the pet list (pet) or of the mount list: a copy of "Pet/Pet1Panel" or
    // "Ride/RidePanel" at x 382, y 84 x row + 42, alpha 0.5; null when the layouts lack the template.
    static CEGUI::Window* InitSlotWindows(int32_t row, bool pet);
    // Puts a pet skill slot window on the pet skill panel, four to a row at x = (index mod 4) x 40 + 2.
    static void AddSkillSlotWindow(CEGUI::Window* window, int32_t index);
    // The carried pet (pet container, kind 8) of that pet id, or null; and its index there, -1 when absent.
    static ItemPet* FindPetById(int32_t petId);
    static int32_t GetPetIndexById(int32_t petId);
};
