// The global item slot table: containers of slots by kind.
#pragma once

class ItemSlotManager {
public:
    // Empties the player's containers (kinds 2, 0, 4, 37, 12, 13, 14, 15, 16).
    static void ClearPlayerContainers();
};
