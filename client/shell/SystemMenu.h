// The game interface's set-up and teardown, the system menu's leave operations and the shortcut hotkeys.
#pragma once

#include <cstdint>

class Item;

// Builds the interface systems of the game once, in their order, then every UI module; true when the modules were
// created.
bool InitGameUI();
// Hides every game window when the world is left.
void CloseAllGameUI();

// The exit panel in quit mode, the leave request to the server, the panel shown; false without a network manager.
bool LeaveGame();
// Entering the state of returning to login: the leave request and the exit panel's login mode.
void LeaveForLogin();
// Entering the state of returning from the role selection: back to the login screen without the lost-connection box.
void ReturnFromRoleSelection();
// The key map's Escape action once the open-window stack had nothing to close: the system menu opens or closes.
void OnKeyEscape();

// The time of the last return to the login screen from the system menu (GetTickCount milliseconds).
extern uint32_t gnLastReturnToLoginTick;

// The shortcut-bar slot a hotkey slot uses: slots above 16 (the second row) stand for themselves, the others lie on
// the current bar page.
int32_t HotkeySlotIndex(int32_t slot, int32_t page);
// Uses the item or skill of a shortcut-bar slot; false when nothing was used.
bool UseShortcutByHotkey(int32_t slot);

// The cooldown of a weapon skill's shortcut item (table weaponskill of IconItem.dc); false when the skill has none.
// A failed query is a fatal report.
bool GetWeaponSkillCooldown(int32_t skillId, float& cooldown);
// Creates the shortcut item of a weapon skill (kept by the item manager); null when the skill has no row.
Item* GetWeaponSkillItem(int32_t skillId);
