// The pet list module "PETLIST" (its services to the world objects).
#pragma once

#include <cstdint>

class CBaseObject;

class UIPet2 {
public:
    // The type number used in place of the player type 500 while a player rides or is transformed; -1 when none.
    static int32_t GetRiddenMountModel(const CBaseObject* object);
    // Mounts or dismounts the selected mount (the key X); nothing until the pet list holds mounts.
    static void ToggleRide() {}
};
