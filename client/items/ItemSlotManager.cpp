#include "items/ItemSlotManager.h"

// No container exists before the slot table is built.
void ItemSlotManager::ClearPlayerContainers() {}
