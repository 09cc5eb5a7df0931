// The key map: every key of the game window reaches the game here. A physical key is translated through the remap
// table into the logical key whose action runs, after the rules that let dialogs, the skill bar and Escape take keys
// first. The player moves actions to other keys in "KBD/Frame"; the mapping is kept in table KeyBoard of the
// settings database.
#pragma once

#include <cstdint>

// up is 0 for a press, 1 for a release.
void KeyMapDispatch(unsigned int virtualKey, int up);

// Clears the action and remap tables and installs the default bindings (every bound key runs its own action).
void KeyMapReset();
// True from an arrow key-down that moved the player until the key-up that stopped it.
bool KeyMapArrowHeld();
// Start-up: the defaults, then every stored row of KeyBoard, then the configuration window laid out to match.
void KeyMapLoad();
// Closing "KBD/Frame": the mapping the window shows replaces the stored one, in one transaction.
void KeyMapSave();
// Places every action icon of "KBD/Frame" under the slot of its key (unbound ones in the spare slots) and binds the
// window's events.
void KeyMapLayoutWindow();
// The system menu's key-configuration button: the menu closes, "KBD/Frame" opens on top.
void KeyMapShowFrame();
// "TBAR/SLOTS/K0" to "K16": the key that runs each shortcut action (1 to 17) over its slot.
void KeyMapRefreshShortcutLabels();

// The logical key a physical key runs (0 none, also outside 0..254).
uint8_t KeyMapLogicalKey(unsigned int physicalKey);
// The shortcut-bar slot of a key's logical key: Q..G 1..8, the digits 1..8 17..24, A -1 (weapon skill), else 0.
int32_t KeyToShortcutSlot(unsigned int physicalKey);

// Enter released in the world: the chat input (or the friend chat or loudspeaker on top) gets or gives up the focus.
void OnKeyEnter();
// A: the skill of the equipped weapon.
void OnKeyWeaponSkill();
// The robot's weapon skill and pick-up: as the keys, also while an edit box has the focus.
void RobotWeaponSkill();
void RobotPickUp();

// What the key map asks of the local player. The stand-in answers from the object manager's local player and hands
// the moves, skills, collecting and pick-ups to it. Tests put a player of their own in its place.
class KeyMapPlayer {
public:
    virtual ~KeyMapPlayer() = default;
    virtual bool Exists();
    // HP 0 or below, or the states dead (16) and waiting to be reborn (17).
    virtual bool IsDead();
    virtual int32_t GetState();
    // 2 and 4 are the attack states in which the skill keys queue skills.
    virtual int32_t GetAttackState();
    // Walking sideways (directions 3 and 4).
    virtual bool IsMoving();
    virtual bool GetCanMoveFlag();
    virtual bool HasLiveTarget();
    virtual void ClearTarget();
    virtual void ResetAction();
    // Directions: 1 up, 2 down, 3 left (-X), 4 right (+X).
    virtual void MoveByKey(int32_t direction);
    virtual void SetTurnMode(int32_t direction);
    virtual void StopMove(int32_t direction, bool force);
    virtual void StartJump();
    virtual void SetJumpKey();
    virtual bool IsPrivateShopOpen();
    // The skill of the equipped weapon; 0 without one.
    virtual int32_t GetWeaponSkillId();
    // The skill's live item, or the weapon-skill item made for it, is used (the automatic attack starts).
    virtual void UseWeaponSkill(int32_t skillId);
    // The nearest collectable; true when a collect request was sent.
    virtual bool CollectNearby();
    virtual void PickUpNearestItem();
    // F1 to F3: the pop-up of team member 1 to 3.
    virtual void ShowTeamMemberMenu(int32_t member);
};

// Null puts the stand-in back.
void SetKeyMapPlayer(KeyMapPlayer* player);
KeyMapPlayer& GetKeyMapPlayer();
