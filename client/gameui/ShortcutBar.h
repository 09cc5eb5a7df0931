// The bottom bar: two pages of eight shortcut slots and an extra row that folds away, the item-mall and workshop
// buttons, and the experience bar with its percentage (the numbers while the mouse is over it). The slots' contents
// and dragging are the item slots'; this bar places the rows and turns a number key into a slot index.
#pragma once

#include <cstdint>

// Binds the bar once, shows page 1 and registers its 24 shortcut slots; nothing when the bar is absent.
void InitShortcutBar();
void ShowShortcutBar();
void HideShortcutBar();
// Page 1 or 2 (0 or less gives 2, above 2 gives 1): the page's row is shown, the other hidden.
void SetShortcutBarPage(int32_t page);
int32_t GetShortcutBarPage();
// The shortcut slot a number key of the bar uses on the page shown.
int32_t GetShortcutSlotIndex(int32_t key);
// The experience bar: the share current/maximum of the bar and its percentage.
void UpdateExpBar(int32_t current, int32_t maximum);
