#include "items/ItemManager.h"

// No item exists before the item model is built.
void ItemManager::Clear() {}
