/*
 * Turns key presses and releases into game actions, and lets the player move each action to
 * another key. KeyMapDispatch looks up the physical key in gKeyRemap to get a logical key, applies
 * the conditions common to all keys, then runs the entry of gKeyActions for that logical key and
 * phase. Actions stay filed under their default key; loading, dragging an icon and restoring
 * defaults rewrite gKeyRemap, never the action of a key. The configuration window mirrors that
 * table by the slot each icon sits in, and saving reads the slots back into the settings database.
 * Actions reach the player through GetKeyMapPlayer, and most test GameKeysAllowed or a variant of
 * it first.
 */
#include "shell/KeyMap.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/UserFolder.h"
#include "gameui/GameUIWnd.h"
#include "gameui/ShortcutBar.h"
#include "net/NetMgr.h"
#include "panels/UIFriendChat.h"
#include "panels/UILaBa.h"
#include "panels/UIPet2.h"
#include "panels/UIRobot.h"
#include "panels/UIUnion.h"
#include "quests/Quset.h"
#include "shell/GameControl.h"
#include "shell/SystemMenu.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"
#include "ui/UIServices.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/FightEffectData.h"
#include "world/SceneControl.h"
#include "world/SceneServices.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <boost/algorithm/string/predicate.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The phase doubles as the index factor of gKeyActions, so these two must stay 0 and 1.
constexpr int KUFalse = 0;
constexpr int KUTrue = 1;
// Key codes 0 to 254 are valid. The value is also the offset from the key-down half of gKeyActions
// to its key-up half.
constexpr unsigned kKeyCount = 255;
// Spare slots "KBD/0/1" up to this number hold the icons of actions without a key.
constexpr int kMaxSpareSlots = 49;
// Sent with an empty body, both by Insert while the robot runs and by an arrow key that interrupts
// it.
constexpr uint32_t kRobotStopRequest = 0x13000A;
// The local lock of the skill request.
constexpr uint32_t kSkillRequestLock = 0x1001;
// The player state in which MovementAllowed refuses movement.
constexpr int32_t kStateUsingSkill = 11;

// The actions of the logical keys, key-down entries first, then key-up (logical key k in phase p is k + 255 * p).
using KeyAction = void (*)();
// Tab is code 9 and acts on release, so its entry is 9 + 255 * 1 = 264. An empty entry means the
// key does nothing in that phase.
KeyAction gKeyActions[kKeyCount * 2] = {};
// Physical key -> the logical key whose action it runs (0 none).
uint8_t gKeyRemap[kKeyCount] = {};
// One flag for all four arrows: an accepted press sets it and an accepted release clears it. Item
// use reads it through KeyMapArrowHeld, and the dispatcher reads it to interrupt the robot.
bool gbArrowHeld = false;
// Set by KeyMapReset. It lets EnsureTables build the defaults when a key or a lookup arrives
// before KeyMapLoad has run.
bool gbTablesReady = false;

KeyMapPlayer gStandInPlayer;
// Not owned. While it is null, GetKeyMapPlayer hands out gStandInPlayer, so callers always get an
// object and must ask Exists about the real player.
KeyMapPlayer* gpKeyMapPlayer = nullptr;

UIModule* FindModule(const char* name) {
    // The module list may hold null entries, so each one is tested before its name is read.
    for (UIModule* module : UIModuleManager::Modules())
        if (module && module->GetName() == name) return module;
    return nullptr;
}

void ToggleModule(const char* name) {
    if (UIModule* module = FindModule(name)) module->Toggle();
}

bool IsShown(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window && window->isVisible();
}

CEGUI::Window* ModalWindow() {
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    return system ? system->getDefaultGUIContext().getModalWindow() : nullptr;
}

bool ModalWindowOpen() {
    return ModalWindow() != nullptr;
}

// The loudspeaker window is modal and sends its line on Enter: that key still reaches it. The modal web panel closes
// by Escape.
bool ModalWindowTakesEnter(unsigned logical) {
    CEGUI::Window* modal = ModalWindow();
    if (!modal) return false;
    // These are logical keys, after the remap, so a moved Escape or Enter action keeps its
    // exception.
    if (logical == VK_ESCAPE) return modal->getName() == "UIWeb";
    return logical == VK_RETURN && boost::algorithm::istarts_with(modal->getName().c_str(), "LaBaWnd");
}

// The general condition of the game's keys: no text box has the keyboard, the player is in the world and exists.
bool GameKeysAllowed() {
    // The pointers are tested before their use, and Exists comes last because being in the world
    // does not by itself prove that the player object is there.
    return !gbEditBoxFocused && pGameCtrl && pGameCtrl->IsInWorld() && GetKeyMapPlayer().Exists();
}

// A result window on screen takes the movement, target, pick-up and weapon keys: the player stops.
bool BlockedByResultWindow() {
    KeyMapPlayer& player = GetKeyMapPlayer();
    if (!player.Exists()) return false;
    for (const char* name : {"DLG/WarResult", "CopyResult", "ExitGame", "DLG/DIE/BK"}) {
        if (!IsShown(name)) continue;
        // A developer's notice: the debug log, not the chat.
        DebugPrint2("UI is Showing , disallow move\n");
        // All four directions are stopped, with force, because it is not known here which one the
        // player is walking in. Key releases pass false instead.
        for (int32_t direction = 1; direction <= 4; ++direction)
            player.StopMove(direction, true);
        return true;
    }
    return false;
}

bool IsArrow(unsigned key) {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// ---- Movement

bool MovementAllowed() {
    // More than a test: it hides two windows and, through BlockedByResultWindow, may stop the
    // player. Both can happen even when a later condition refuses the movement, so call it only
    // for a real movement key.
    if (!GameKeysAllowed()) return false;
    // The private sale and the storage window close when the player moves.
    for (const char* name : {"PSHOP/SALE", "BaGStorage/WND"})
        if (CEGUI::Window* window = ui::FindWindow(name); window && window->isVisible()) window->hide();
    if (BlockedByResultWindow()) return false;
    // While the skill request is locked, no movement starts, just as in the skill state tested
    // below.
    if (pNet && pNet->IsMsgLocked(kSkillRequestLock)) return false;
    return GetKeyMapPlayer().GetState() != kStateUsingSkill;
}

bool InClickWalkScene() {
    return pSceneCtrl && pSceneCtrl->GetSceneMode() == 2;
}

// In scene mode 2 the left and right keys only set the turn direction; in other scenes they end
// the current action and walk. Up and down walk in both cases.
void MoveSideways(int32_t direction) {
    if (!MovementAllowed()) return;
    KeyMapPlayer& player = GetKeyMapPlayer();
    if (InClickWalkScene()) {
        player.SetTurnMode(direction);
    } else {
        player.ResetAction();
        player.MoveByKey(direction);
    }
    gbArrowHeld = true;
}

void MoveUpDown(int32_t direction) {
    if (!MovementAllowed()) return;
    KeyMapPlayer& player = GetKeyMapPlayer();
    // Scene mode 2 keeps the current action; elsewhere it is reset before the walk begins, as for
    // the sideways keys.
    if (!InClickWalkScene()) player.ResetAction();
    player.MoveByKey(direction);
    gbArrowHeld = true;
}

void StopSideways(int32_t direction) {
    // A release is held to the same conditions as a press, plus the player's move flag. When it is
    // refused, gbArrowHeld keeps its value.
    if (!MovementAllowed() || !GetKeyMapPlayer().GetCanMoveFlag()) return;
    if (InClickWalkScene())
        GetKeyMapPlayer().SetTurnMode(0);
    else
        GetKeyMapPlayer().StopMove(direction, false);
    gbArrowHeld = false;
}

void StopUpDown(int32_t direction) {
    if (!MovementAllowed() || !GetKeyMapPlayer().GetCanMoveFlag()) return;
    GetKeyMapPlayer().StopMove(direction, false);
    gbArrowHeld = false;
}

// The arrow keys' actions: directions 3 left, 4 right, 1 up, 2 down.
template <int32_t Direction> void OnArrowDown() {
    // Directions 3 and 4 are the sideways pair. OnArrowUp splits at the same value, so a press and
    // its release always take matching paths.
    if (Direction >= 3)
        MoveSideways(Direction);
    else
        MoveUpDown(Direction);
}
template <int32_t Direction> void OnArrowUp() {
    if (Direction >= 3)
        StopSideways(Direction);
    else
        StopUpDown(Direction);
}

// A jump has two halves: the press starts it here and the release reports through SetJumpKey,
// which also needs the move flag.
void OnSpaceDown() {
    if (!MovementAllowed()) return;
    GetKeyMapPlayer().ResetAction();
    GetKeyMapPlayer().StartJump();
}

void OnSpaceUp() {
    if (!MovementAllowed() || !GetKeyMapPlayer().GetCanMoveFlag()) return;
    GetKeyMapPlayer().SetJumpKey();
}

// ---- Shortcuts and the other actions

template <int32_t Slot> void OnShortcut() {
    UseShortcutByHotkey(Slot);
}

void OnRide() {
    if (!GameKeysAllowed()) return;
    CEGUI::Window* ride = ui::FindWindow("BAR/HT");
    // The ride key obeys the ride button: if the button is absent or disabled, the key does
    // nothing.
    if (ride && !ride->isDisabled()) UIPet2::ToggleRide();
}

void OnTab() {
    if (!GameKeysAllowed() || BlockedByResultWindow()) return;
    if (pSceneCtrl) pSceneCtrl->SelectNextTarget();
}

void OnCtrl() {
    if (!GameKeysAllowed()) return;
    // Collecting comes first and uses up the key when it succeeds. Otherwise the key closes an
    // open NPC dialog, or talks to the nearest NPC when none is open.
    if (GetKeyMapPlayer().CollectNearby() || !gpGameUIWnd) return;
    if (gpGameUIWnd->IsNpcDialogOpen())
        gpGameUIWnd->CloseNpcTalk(0);
    else
        gpGameUIWnd->TalkToNearestNpc();
}

void OnEscapeKey() {
    // Typed into a text box, Escape is the box's; the system menu belongs to the world (the screens before it have
    // their own ways out).
    if (GameKeysAllowed()) OnKeyEscape();
}

void OnPrintScreen() {
    if (pGameCtrl) pGameCtrl->SaveScreenshot();
}

void OnInsert() {
    if (!GameKeysAllowed()) return;
    // The same key starts and stops the robot. Stopping is only a request to the server; nothing
    // here marks the robot as stopped.
    if (gUIRobot.IsRunning()) {
        if (pNet) pNet->SendMsg(kRobotStopRequest, 0, nullptr, 0);
    } else {
        gUIRobot.SendStart();
    }
}

// The robot plays while the player types: its keys skip only the edit-box test.
bool RobotKeysAllowed() {
    return pGameCtrl && pGameCtrl->IsInWorld() && GetKeyMapPlayer().Exists() && !BlockedByResultWindow();
}

void OnPickUp() {
    if (!GameKeysAllowed() || BlockedByResultWindow()) return;
    GetKeyMapPlayer().PickUpNearestItem();
}

void PickUpForRobot() {
    if (RobotKeysAllowed()) GetKeyMapPlayer().PickUpNearestItem();
}

// The parameter is the address of a named constant because a string literal cannot be a template
// argument. That is why the window names below are objects of their own.
template <const char* const* Name> void OnToggleModule() {
    if (GameKeysAllowed()) ToggleModule(*Name);
}
const char* const kPetList = "PETLIST";
const char* const kAdventure = "Adventure";
const char* const kBag = "BaG/WND";
const char* const kSkill = "DLG/SKILL";

void OnGuild() {
    // Only a guild member has the guild panel.
    if (!GameKeysAllowed() || gUIUnion.GetUnionId() == 0) return;
    if (UIModule* guild = FindModule("DLG/GH")) guild->Toggle();
}

void OnFriend() {
    if (GameKeysAllowed() && gpGameUIWnd) gpGameUIWnd->ToggleFriendWindow(0);
}
void OnCharacter() {
    if (GameKeysAllowed() && gpGameUIWnd) gpGameUIWnd->ToggleCharacterWindow(false);
}
void OnQuestLog() {
    if (GameKeysAllowed() && gpGameUIWnd) gpGameUIWnd->ToggleQuestLog(0);
}
void OnBigMap() {
    if (GameKeysAllowed() && gpGameUIWnd) gpGameUIWnd->ToggleBigMap(0);
}
void OnWorldMap() {
    if (GameKeysAllowed() && gpGameUIWnd) gpGameUIWnd->ToggleWorldMap();
}

template <int32_t Page> void OnBarPage() {
    if (GameKeysAllowed()) SetShortcutBarPage(Page);
}

template <int32_t Member> void OnTeamMember() {
    if (GameKeysAllowed()) GetKeyMapPlayer().ShowTeamMemberMenu(Member);
}

void OnOtherPlayers() {
    if (GameKeysAllowed() && pObjectMgr) pObjectMgr->ToggleShowOthers();
}

// Does not test for a focused text box as GameKeysAllowed does: Enter must also work while typing,
// since OnKeyEnter then sends the line or leaves the box.
void OnEnterKey() {
    if (pGameCtrl && pGameCtrl->IsInWorld() && GetKeyMapPlayer().Exists()) OnKeyEnter();
}

void OnWeaponSkillKey() {
    OnKeyWeaponSkill();
}

// Files the action under its default key and makes that key run itself. An arrow is bound once per
// phase; the second call writes the same remap entry again.
void Bind(unsigned key, int phase, KeyAction action) {
    gKeyActions[key + kKeyCount * phase] = action;
    gKeyRemap[key] = static_cast<uint8_t>(key);
}

// ---- The configuration window

CEGUI::Window* IconOf(unsigned logicalKey) {
    return ui::FindWindow("KCK/" + CEGUI::PropertyHelper<uint32_t>::toString(logicalKey));
}

// Names a slot by its key code, so 90 gives "KBD/90". Spare slots have one more level, such as
// "KBD/0/3".
CEGUI::Window* SlotOf(unsigned physicalKey) {
    return ui::FindWindow("KBD/" + CEGUI::PropertyHelper<uint32_t>::toString(physicalKey));
}

CEGUI::Window* SpareSlot(int number) {
    return ui::FindWindow("KBD/0/" + CEGUI::PropertyHelper<int>::toString(number));
}

// The icon a slot holds; a slot's other children are parts of its own look.
CEGUI::Window* IconIn(CEGUI::Window* slot) {
    if (!slot) return nullptr;
    for (size_t i = 0; i < slot->getChildCount(); ++i) {
        CEGUI::Window* child = slot->getChildAtIdx(i);
        if (boost::algorithm::starts_with(child->getName().c_str(), "KCK/")) return child;
    }
    return nullptr;
}

CEGUI::Window* FirstEmptySpareSlot() {
    for (int number = 1; number <= kMaxSpareSlots; ++number) {
        CEGUI::Window* slot = SpareSlot(number);
        // Spare slots are numbered without gaps, so the first missing one ends the search. Null
        // means there is no free slot, and PlaceIcon then leaves the icon where it is.
        if (!slot) return nullptr;
        if (!IconIn(slot)) return slot;
    }
    return nullptr;
}

// Accepts null for either window, so callers can pass lookups unchecked. The icon leaves its old
// parent before it joins the new one, and its position is cleared because it is relative to the
// parent.
void PlaceIcon(CEGUI::Window* icon, CEGUI::Window* slot) {
    if (!icon || !slot || icon->getParent() == slot) return;
    if (CEGUI::Window* parent = icon->getParent()) parent->removeChild(icon);
    slot->addChild(icon);
    icon->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
}

bool IsSpareSlot(const CEGUI::Window* slot) {
    return slot && boost::algorithm::starts_with(slot->getName().c_str(), "KBD/0/");
}

// True for spare slots as well, since "KBD/0/" begins with "KBD/". Test IsSpareSlot where the
// difference matters.
bool IsSlot(const CEGUI::Window* window) {
    return window && boost::algorithm::starts_with(window->getName().c_str(), "KBD/");
}

bool OnIconDropped(const CEGUI::EventArgs& args) {
    const auto& drop = static_cast<const CEGUI::DragDropEventArgs&>(args);
    CEGUI::Window* slot = drop.window;
    CEGUI::Window* icon = drop.dragDropItem;
    // A slot holds one icon at most, so a drop on an occupied slot is ignored; the two actions are
    // not swapped.
    if (!slot || !icon || IconIn(slot)) return true;
    const unsigned logical = icon->getID();
    // The old slot must be read before PlaceIcon, which changes the icon's parent.
    CEGUI::Window* from = icon->getParent();
    if (logical == 0 || logical >= kKeyCount || !IsSlot(from)) return true;
    PlaceIcon(icon, slot);
    const unsigned oldKey = from->getID();
    // Moving the Q action from slot 81 to slot 90 clears entry 81 and sets entry 90 to 81. The old
    // entry is cleared only if it still runs this action. The key comes from the slot's window ID
    // here but from its name in KeyMapSave, so the layout has to keep the two equal.
    if (oldKey < kKeyCount && gKeyRemap[oldKey] == logical) gKeyRemap[oldKey] = 0;
    // A spare slot counts as key 0. Loops over the keys start at 1, so that entry never gives the
    // action a key in the window or on the labels.
    const unsigned newKey = IsSpareSlot(slot) ? 0 : slot->getID();
    if (newKey < kKeyCount) gKeyRemap[newKey] = static_cast<uint8_t>(logical);
    KeyMapRefreshShortcutLabels();
    return true;
}

// Brings the icon under the mouse to the front, so that it is not drawn beneath its neighbours.
bool OnIconMouseMove(const CEGUI::EventArgs& args) {
    CEGUI::Window* icon = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    icon->moveToFront();
    icon->activate();
    return true;
}

// Closing the frame is what stores the changes; until then drops alter only the table in memory,
// where they already take effect.
bool OnFrameClosed(const CEGUI::EventArgs&) {
    KeyMapSave();
    return true;
}

// Restores the table and the icons but writes nothing. The defaults reach the database when the
// frame is closed.
bool OnRestoreDefaults(const CEGUI::EventArgs&) {
    KeyMapReset();
    KeyMapLayoutWindow();
    return true;
}

bool OnKeyConfigButton(const CEGUI::EventArgs&) {
    KeyMapShowFrame();
    return true;
}

void SubscribeDrop(CEGUI::Window* slot) {
    if (slot)
        SubscribeEventIfAbsent(slot, CEGUI::Window::EventDragDropItemDropped, CEGUI::Event::Subscriber(&OnIconDropped));
}

void EnsureTables() {
    if (gbTablesReady) return;
    KeyMapReset();
}

} // namespace

// ---- The player's stand-in

namespace {
// Looked up anew on every call, so no method keeps a player from an earlier world. The shared
// pointer holds the object for the length of the call.
std::shared_ptr<CBaseObject> Me() {
    return pObjectMgr ? pObjectMgr->GetMe() : nullptr;
}
std::shared_ptr<CPlayer> MePlayer() {
    // Gives null both without a player object and when that object is not a CPlayer, so the
    // methods below need just one test.
    return std::dynamic_pointer_cast<CPlayer>(Me());
}
} // namespace

bool KeyMapPlayer::Exists() {
    return Me() != nullptr;
}

bool KeyMapPlayer::IsDead() {
    std::shared_ptr<CBaseObject> me = Me();
    if (!me) return false;
    auto* player = dynamic_cast<CPlayer*>(me.get());
    // Dead by hit points or by either of two player states. Without a player the answer is false,
    // so this does not replace Exists.
    return me->GetHP() <= 0 || (player && (player->GetState() == 16 || player->GetState() == 17));
}

bool KeyMapPlayer::GetCanMoveFlag() {
    std::shared_ptr<CBaseObject> me = Me();
    return me && me->GetMoveFlag();
}

// A target counts only while its object is still valid. Escape uses this to choose between letting
// the target go and opening the menu.
bool KeyMapPlayer::HasLiveTarget() {
    std::shared_ptr<CBaseObject> me = Me();
    return me && IsObjectValid(me->GetAttackObject());
}

void KeyMapPlayer::ClearTarget() {
    // The scene control also hides the target frame.
    if (pSceneCtrl)
        pSceneCtrl->ClearSelectedTarget();
    else if (std::shared_ptr<CBaseObject> me = Me())
        me->SetAttackObject(std::weak_ptr<CBaseObject>());
}

int32_t KeyMapPlayer::GetState() {
    std::shared_ptr<CPlayer> me = MePlayer();
    return me ? me->GetState() : 0;
}

// Judged by the object's type value, not by GetState. The dispatcher uses it to let movement keys
// through in states 11 and 12.
bool KeyMapPlayer::IsMoving() {
    std::shared_ptr<CPlayer> me = MePlayer();
    return me && (me->GetType() == 3 || me->GetType() == 4);
}

void KeyMapPlayer::StopMove(int32_t direction, bool force) {
    if (std::shared_ptr<CPlayer> me = MePlayer()) me->StopMove(direction, force);
}

bool KeyMapPlayer::IsPrivateShopOpen() {
    std::shared_ptr<CPlayer> me = MePlayer();
    return me && me->GetIsInSale();
}

void KeyMapPlayer::ResetAction() {
    if (std::shared_ptr<CPlayer> me = MePlayer()) me->ResetAction();
}

int32_t KeyMapPlayer::GetAttackState() {
    std::shared_ptr<CPlayer> me = MePlayer();
    // Without a player the attack counts as over, so the dispatcher does not queue a skill.
    return me ? me->GetAttackState() : CPlayer::AttackOver;
}

int32_t KeyMapPlayer::GetWeaponSkillId() {
    std::shared_ptr<CPlayer> me = MePlayer();
    return me ? me->GetWeaponSkill() : 0;
}

void KeyMapPlayer::UseWeaponSkill(int32_t skillId) {
    // An existing item of the skill is preferred. If there is none and none can be made, nothing
    // is used.
    Item* item = ItemManager::FindItem(skillId, ITEM_SKILL);
    // Only a skill the fight data knows gets its item made.
    if (!item && pFightEffectData && pFightEffectData->GetFightEffect(GetLocalSkillKey(skillId, true)))
        item = GetWeaponSkillItem(skillId);
    if (item) item->Use(nullptr);
}

bool KeyMapPlayer::CollectNearby() {
    std::shared_ptr<CPlayer> me = MePlayer();
    return me && me->CollectNearby();
}

void KeyMapPlayer::PickUpNearestItem() {
    // Called without a null test: InstallItemServices must have filled in this entry before the
    // first pick-up.
    gSceneServices.PickNearestMapItem();
}

void KeyMapPlayer::ShowTeamMemberMenu(int32_t member) {
    ShowPlayerMenuByID(member);
}

void KeyMapPlayer::MoveByKey(int32_t direction) {
    if (std::shared_ptr<CPlayer> me = MePlayer()) me->MoveByKey(direction);
}

void KeyMapPlayer::SetTurnMode(int32_t direction) {
    if (std::shared_ptr<CPlayer> me = MePlayer()) me->SetTurnMode(direction);
}

void KeyMapPlayer::StartJump() {
    if (std::shared_ptr<CPlayer> me = MePlayer()) me->StartJump();
}

void KeyMapPlayer::SetJumpKey() {
    if (std::shared_ptr<CPlayer> me = MePlayer()) me->SetJumpKey();
}

void SetKeyMapPlayer(KeyMapPlayer* player) {
    gpKeyMapPlayer = player;
}

KeyMapPlayer& GetKeyMapPlayer() {
    return gpKeyMapPlayer ? *gpKeyMapPlayer : gStandInPlayer;
}

// ---- Tables

bool KeyMapArrowHeld() {
    return gbArrowHeld;
}

void KeyMapReset() {
    for (KeyAction& action : gKeyActions)
        action = nullptr;
    // Bind writes only the default keys, so without this an entry such as 90 running 81 would
    // survive a restore of the defaults.
    for (uint8_t& entry : gKeyRemap)
        entry = 0;
    gbTablesReady = true;

    // The slot numbers here must agree with KeyToShortcutSlot: letters give 1 to 8 and digits 17
    // to 24. Skills act on the press, most panels on the release.
    Bind('Q', KUFalse, OnShortcut<1>);
    Bind('W', KUFalse, OnShortcut<2>);
    Bind('E', KUFalse, OnShortcut<3>);
    Bind('R', KUFalse, OnShortcut<4>);
    Bind('S', KUFalse, OnShortcut<5>);
    Bind('D', KUFalse, OnShortcut<6>);
    Bind('F', KUFalse, OnShortcut<7>);
    Bind('G', KUFalse, OnShortcut<8>);
    Bind('1', KUFalse, OnShortcut<17>);
    Bind('2', KUFalse, OnShortcut<18>);
    Bind('3', KUFalse, OnShortcut<19>);
    Bind('4', KUFalse, OnShortcut<20>);
    Bind('5', KUFalse, OnShortcut<21>);
    Bind('6', KUFalse, OnShortcut<22>);
    Bind('7', KUFalse, OnShortcut<23>);
    Bind('8', KUFalse, OnShortcut<24>);
    Bind('A', KUFalse, OnWeaponSkillKey);
    Bind('X', KUFalse, OnRide);
    Bind(VK_LEFT, KUFalse, OnArrowDown<3>);
    Bind(VK_RIGHT, KUFalse, OnArrowDown<4>);
    Bind(VK_UP, KUFalse, OnArrowDown<1>);
    Bind(VK_DOWN, KUFalse, OnArrowDown<2>);
    Bind(VK_SPACE, KUFalse, OnSpaceDown);
    Bind(VK_LEFT, KUTrue, OnArrowUp<3>);
    Bind(VK_RIGHT, KUTrue, OnArrowUp<4>);
    Bind(VK_UP, KUTrue, OnArrowUp<1>);
    Bind(VK_DOWN, KUTrue, OnArrowUp<2>);
    Bind(VK_SPACE, KUTrue, OnSpaceUp);
    Bind(VK_TAB, KUTrue, OnTab);
    Bind(VK_RETURN, KUTrue, OnEnterKey);
    Bind(VK_CONTROL, KUTrue, OnCtrl);
    Bind(VK_ESCAPE, KUTrue, OnEscapeKey);
    Bind(VK_SNAPSHOT, KUTrue, OnPrintScreen);
    Bind(VK_INSERT, KUTrue, OnInsert);
    Bind('C', KUTrue, OnPickUp);
    Bind('O', KUTrue, OnFriend);
    Bind('P', KUTrue, OnToggleModule<&kPetList>);
    Bind('H', KUTrue, OnToggleModule<&kAdventure>);
    Bind('Y', KUTrue, OnGuild);
    Bind('U', KUTrue, OnCharacter);
    Bind('I', KUTrue, OnToggleModule<&kBag>);
    Bind('K', KUTrue, OnToggleModule<&kSkill>);
    Bind('L', KUTrue, OnQuestLog);
    Bind('M', KUTrue, OnBigMap);
    Bind('N', KUTrue, OnWorldMap);
    Bind(VK_PRIOR, KUTrue, OnBarPage<1>);
    Bind(VK_NEXT, KUTrue, OnBarPage<2>);
    Bind(VK_F1, KUTrue, OnTeamMember<1>);
    Bind(VK_F2, KUTrue, OnTeamMember<2>);
    Bind(VK_F3, KUTrue, OnTeamMember<3>);
    Bind(VK_F11, KUTrue, OnOtherPlayers);
    // The NPC dialog answers F1..F12 whether or not the key has an action of its own.
    for (unsigned key = VK_F1; key <= VK_F12; ++key)
        gKeyRemap[key] = static_cast<uint8_t>(key);
}

void KeyMapLoad() {
    if (CEGUI::Window* frame = ui::FindWindow("KBD/Frame")) frame->hide();
    // Stored rows hold only differences, so they are applied on top of a fresh default table. If
    // the database cannot be opened, these defaults stay in force.
    KeyMapReset();
    CDcDatabase database;
    if (!OpenSettingsDatabase(database, DC_OPEN_READONLY)) {
        pErrorReporter->ReportAssert("Don't find the resource data.dc", __FILE__, 145, true);
        return;
    }
    CDcStatement rows;
    if (database.Prepare("select DefaultKey, ConfigKey From KeyBoard", rows)) {
        while (rows.Step()) {
            // The values are taken in the order of the select: first the action's default key,
            // then the key it was moved to.
            const int logical = rows.GetInt();
            const int physical = rows.GetInt();
            if (logical < 0 || logical >= int(kKeyCount)) continue;
            // The default key is released only while it still runs its own action. With Q and W
            // swapped, the first row clears Q and gives W the Q action; the second finds W already
            // taken over, leaves it alone and gives Q the W action.
            if (gKeyRemap[logical] == logical) gKeyRemap[logical] = 0;
            if (physical >= 0 && physical < int(kKeyCount)) gKeyRemap[physical] = static_cast<uint8_t>(logical);
            DebugPrint2("KeyBoard: %d on key %d\n", logical, physical);
        }
    }
    database.Close();
    KeyMapLayoutWindow();
}

void KeyMapSave() {
    if (CEGUI::Window* frame = ui::FindWindow("KBD/Frame")) frame->hide();
    CDcDatabase database;
    if (!OpenSettingsDatabase(database, DC_OPEN_READWRITE)) {
        DebugPrint("KeyBoard: the settings database cannot be written\n");
        KeyMapRefreshShortcutLabels();
        return;
    }
    // The old rows go and the new ones come in one transaction: a client ended in between keeps the old map.
    CDcTransaction transaction(database);
    CDcCommand insert;
    // Each step runs only if the one before succeeded, and the loop stops at the first failed
    // insert. The commit is then skipped.
    bool stored = transaction.IsOpen() && database.Execute("delete From KeyBoard") &&
                  database.Prepare("insert into KeyBoard(DefaultKey, ConfigKey) values(?1, ?2) ", insert);
    for (unsigned logical = 1; stored && logical < kKeyCount; ++logical) {
        // An action still on its default key needs no row, because loading starts from the
        // defaults. For Q moved to key 90 the row is (81, 90).
        if (gKeyRemap[logical] == logical) continue;
        CEGUI::Window* icon = IconOf(logical);
        // The key is taken from where the icon sits, so an action without an icon in the window,
        // or with its icon outside the slots, gets no row.
        if (!icon || !IsSlot(icon->getParent())) continue;
        // "KBD/90" is key 90; a spare slot "KBD/0/3" gives 0: the action has no key.
        const int physical = std::atoi(icon->getParent()->getName().c_str() + 4);
        stored = insert.BindInt(1, int(logical)) && insert.BindInt(2, physical) && insert.Execute();
    }
    if (!stored || !transaction.Commit())
        DebugPrint("KeyBoard: the key map was not stored: %s\n", database.ErrorMessage());
    KeyMapRefreshShortcutLabels();
}

void KeyMapLayoutWindow() {
    // Runs after a load and after every restore of the defaults. The table must exist first,
    // because the icons are placed by it.
    EnsureTables();
    if (CEGUI::Window* frame = ui::FindWindow("KBD/Frame"))
        SubscribeCloseClicked(frame, CEGUI::Event::Subscriber(&OnFrameClosed));
    if (CEGUI::Window* defaults = ui::FindWindow("KBD/DEF"))
        SubscribeClicked(defaults, CEGUI::Event::Subscriber(&OnRestoreDefaults));
    if (CEGUI::Window* button = ui::FindWindow("BTN/SYSTEM/KJJ"))
        SubscribeClicked(button, CEGUI::Event::Subscriber(&OnKeyConfigButton));
    for (int number = 1; number <= kMaxSpareSlots; ++number) {
        CEGUI::Window* slot = SpareSlot(number);
        if (!slot) break;
        SubscribeDrop(slot);
    }
    for (unsigned key = 1; key < kKeyCount; ++key) {
        SubscribeDrop(SlotOf(key));
        if (CEGUI::Window* icon = IconOf(key)) {
            // OnIconDropped reads this ID back as the logical key.
            icon->setID(key);
            // The icon's inner image lets the mouse through, so that the icon itself receives the
            // movement and the drag.
            if (icon->getChildCount() > 0) icon->getChildAtIdx(0)->setMousePassThroughEnabled(true);
            SubscribeEventIfAbsent(icon, CEGUI::Window::EventMouseMove, CEGUI::Event::Subscriber(&OnIconMouseMove));
        }
    }
    // Icons of actions that no key runs go to the spare slots first, so that no slot ends up holding two icons.
    for (unsigned logical = 1; logical < kKeyCount; ++logical) {
        CEGUI::Window* icon = IconOf(logical);
        if (!icon || IsSpareSlot(icon->getParent())) continue;
        bool bound = false;
        // A key counts only if the window has a slot for it. An action on a key without a slot
        // goes to the spare slots, as there is nowhere else to show it.
        for (unsigned key = 1; key < kKeyCount && !bound; ++key)
            bound = gKeyRemap[key] == logical && SlotOf(key);
        if (!bound) PlaceIcon(icon, FirstEmptySpareSlot());
    }
    for (unsigned key = 1; key < kKeyCount; ++key) {
        // By now icons without a key are out of the way. An icon already in its slot is left alone
        // by PlaceIcon.
        if (const uint8_t logical = gKeyRemap[key]) PlaceIcon(IconOf(logical), SlotOf(key));
    }
    // Nudged and put back, so that CEGUI lays the moved icons out again.
    if (CEGUI::Window* keyboard = ui::FindWindow("KBD/")) {
        const CEGUI::UVector2 position = keyboard->getPosition();
        keyboard->setPosition(position + CEGUI::UVector2(CEGUI::UDim(0, 1), CEGUI::UDim(0, 0)));
        keyboard->setPosition(position);
    }
    KeyMapRefreshShortcutLabels();
}

void KeyMapShowFrame() {
    // The system menu is toggled before the frame is shown, so that the frame is raised last and
    // lies on top.
    if (gpGameUIWnd) gpGameUIWnd->ToggleSystemMenu(true);
    CEGUI::Window* frame = ui::FindWindow("KBD/Frame");
    if (!frame) return;
    frame->show();
    frame->setAlwaysOnTop(true);
    frame->moveToFront();
}

void KeyMapRefreshShortcutLabels() {
    static const unsigned kShortcutKeys[17] = {'Q', 'W', 'E', 'R', 'S', 'D', 'F', 'G', '1',
                                               '2', '3', '4', '5', '6', '7', '8', 'X'};
    // Action n's label lies over slot n, whose label window the bar counts from 0.
    for (int label = 1; label <= 17; ++label) {
        CEGUI::Window* window = ui::FindWindow("TBAR/SLOTS/K" + CEGUI::PropertyHelper<int>::toString(label - 1));
        if (!window) continue;
        CEGUI::String text;
        // Searches from the action back to its key, and the lowest key that runs it gives the
        // label. If no key runs it, the text stays empty and clears an old label.
        for (unsigned key = 1; key < kKeyCount; ++key) {
            if (gKeyRemap[key] != kShortcutKeys[label - 1]) continue;
            // For letters and digits the virtual key code equals the character code, so key 81
            // shows as "Q".
            text = CEGUI::String(1, static_cast<CEGUI::utf32>(key));
            break;
        }
        window->setText(text);
    }
}

uint8_t KeyMapLogicalKey(unsigned int physicalKey) {
    EnsureTables();
    return physicalKey < kKeyCount ? gKeyRemap[physicalKey] : 0;
}

int32_t KeyToShortcutSlot(unsigned int physicalKey) {
    // Works on the logical key, so a moved skill keeps its slot. The weapon skill gives -1 and any
    // key without a slot gives 0; callers that want a real slot test for more than 0.
    switch (KeyMapLogicalKey(physicalKey)) {
    case 'Q':
        return 1;
    case 'W':
        return 2;
    case 'E':
        return 3;
    case 'R':
        return 4;
    case 'S':
        return 5;
    case 'D':
        return 6;
    case 'F':
        return 7;
    case 'G':
        return 8;
    case 'A':
        return -1;
    default:
        break;
    }
    // The digits follow on in order: '3' gives 17 + 2 = 19, the slot that KeyMapReset binds to it.
    const uint8_t logical = KeyMapLogicalKey(physicalKey);
    return logical >= '1' && logical <= '8' ? 17 + (logical - '1') : 0;
}

// ---- Enter and the weapon skill

void OnKeyEnter() {
    // Enter goes to the window on top of the open-window stack if that is a private chat or the
    // loudspeaker, otherwise to the main chat line. An entry may stand for a module or for a bare
    // window, so either can supply the name.
    UIStackEntry* top = UIModuleManager::GetActiveStackEntry();
    CEGUI::Window* topWindow = top ? (top->module ? top->module->GetRoot() : top->window) : nullptr;
    const std::string topName = topWindow ? topWindow->getName().c_str() : "";
    const bool friendChat = boost::algorithm::istarts_with(topName, "friendchat");
    const bool loudspeaker = boost::algorithm::istarts_with(topName, "LaBaWnd");
    // Stays null for any other top window; the main chat line is then used.
    CEGUI::Window* input = !topWindow   ? nullptr
                           : friendChat ? UIFriendChat::ChildOf(topWindow, UIFriendChat::kInput)
                           : loudspeaker && topWindow->isChild(UILaBa::kEditId) ? topWindow->getChild(UILaBa::kEditId)
                                                                                : nullptr;
    auto* friendWindow = friendChat && top->module ? dynamic_cast<UIFriendChat*>(top->module) : nullptr;
    // With a text box focused, Enter finishes the typing; without one, it starts it.
    if (gbEditBoxFocused) {
        CEGUI::Window* chatEdit = ui::FindWindow("CHT/EDT");
        // The loudspeaker can be on top while the player types in the main chat, so an active chat
        // line takes precedence and the loudspeaker's text is not sent.
        if (loudspeaker && input && !(chatEdit && chatEdit->isActive())) {
            // The loudspeaker's line goes out on Enter as by its button.
            input->deactivate();
            gUILaBa.OnSend();
        } else if (friendWindow && input && input->isActive()) {
            // The private window's line goes out on Enter as by its send button.
            input->deactivate();
            friendWindow->SendInput();
        } else {
            DebugPrint2("回车按下.输入框失去焦点了\n");
            ui::GetServices().deactivateChatEdit();
        }
        // The input method follows the focus: closed here on leaving a box, opened below on
        // entering one, so that it does not swallow the game's keys.
        if (pGameCtrl) pGameCtrl->SetImeOpen(false);
        return;
    }
    if (input) {
        input->activate();
    } else {
        DebugPrint2("回车按下.输入框得到焦点了\n");
        ui::GetServices().activateChatEdit();
    }
    if (pGameCtrl) pGameCtrl->SetImeOpen(true);
}

void OnKeyWeaponSkill() {
    if (!GameKeysAllowed() || BlockedByResultWindow()) return;
    KeyMapPlayer& player = GetKeyMapPlayer();
    if (player.IsPrivateShopOpen()) return;
    // A skill ID of 0 means that there is no weapon skill, and the key does nothing.
    if (const int32_t skill = player.GetWeaponSkillId()) player.UseWeaponSkill(skill);
}

void RobotWeaponSkill() {
    // Same steps as OnKeyWeaponSkill, but with the robot's condition, so it goes on while a text
    // box has the keyboard.
    if (!RobotKeysAllowed()) return;
    KeyMapPlayer& player = GetKeyMapPlayer();
    if (player.IsPrivateShopOpen()) return;
    if (const int32_t skill = player.GetWeaponSkillId()) player.UseWeaponSkill(skill);
}

void RobotPickUp() {
    PickUpForRobot();
}

void CGameControl::PressWeaponSkillKey() {
    OnKeyWeaponSkill();
}

// ---- Dispatch

void KeyMapDispatch(unsigned int virtualKey, int up) {
    if (up != KUFalse && up != KUTrue) {
        pErrorReporter->ReportAssert("KeyUp == KUFalse || KeyUp == KUTrue", __FILE__, 197, true);
        return;
    }
    if (!gpGUI || !pGameCtrl) return;
    // Keeps the code inside both tables; 255 is the first one refused.
    if (virtualKey >= kKeyCount) return;
    EnsureTables();
    // From here on conditions go by the logical key, so they follow an action to its new key. A
    // key with nothing assigned gives 0, whose action entries are empty.
    const unsigned logical = gKeyRemap[virtualKey];
    // A modal window takes the keys from the game, apart from the screenshot and the exceptions in
    // ModalWindowTakesEnter.
    if (ModalWindowOpen() && logical != VK_SNAPSHOT && !ModalWindowTakesEnter(logical)) return;
    KeyMapPlayer& player = GetKeyMapPlayer();
    // A dead player's keys are all dropped here, Escape and the screenshot included. Without a
    // player, as before entering the world, the keys go on.
    if (player.Exists() && player.IsDead()) return;

    // The skill keys queue their skill while the player attacks.
    if (up == KUFalse && KeyToShortcutSlot(virtualKey) > 0 && player.Exists() &&
        (player.GetAttackState() == 2 || player.GetAttackState() == 4)) {
        // A skill on the shortcut bar is cast after the running one; any other item is used at once.
        ItemSlot* slot = gItemSlotManager.GetSlot(FST_SHORTCUT,
                                                  HotkeySlotIndex(KeyToShortcutSlot(virtualKey), GetShortcutBarPage()));
        Item* item = slot ? slot->GetItem() : nullptr;
        // Returns in either case, so the slot's ordinary action does not run a second time below.
        if (item && item->GetType() == ITEM_SKILL)
            pGameCtrl->InsertExecSkill(slot, nullptr);
        else
            UseShortcutByHotkey(KeyToShortcutSlot(virtualKey));
        return;
    }
    // In these two states jumping and the arrows are ignored, on press and release alike, unless
    // the player is already moving.
    if (player.Exists() && (player.GetState() == 11 || player.GetState() == 12) &&
        (logical == VK_SPACE || IsArrow(logical)) && !player.IsMoving())
        return;

    if (up == KUTrue && logical == VK_ESCAPE) {
        // The open-window stack closes its top window first; then a selected target is let go; only then the menu.
        if (UIModuleManager::OnEscape()) return;
        // Reached only when no window took the Escape. Without a live target it falls through to
        // OnEscapeKey and the menu.
        if (player.Exists() && player.HasLiveTarget()) {
            player.ClearTarget();
            return;
        }
    } else if (up == KUTrue && IsShown("QUEST/DLG")) {
        // An open NPC dialog has first claim on Enter and the function keys. Only if it declines
        // does the key run its usual action, such as focusing the chat or opening a team member's
        // menu.
        if (logical == VK_RETURN && gpGameUIWnd && gpGameUIWnd->ConfirmNpcOption()) return;
        if (logical >= VK_F1 && logical <= VK_F12 && Quset::OnAnswerHotKey(logical)) return;
    }

    // Must come before the robot test, because an accepted arrow press sets gbArrowHeld here and
    // an accepted release clears it. The press thus sends the stop request and its release does
    // not.
    if (KeyAction action = gKeyActions[logical + kKeyCount * up]) action();
    // An arrow pressed while the robot runs stops it.
    if (IsArrow(logical) && gUIRobot.IsRunning() && gbArrowHeld && pNet)
        pNet->SendMsg(kRobotStopRequest, 0, nullptr, 0);
}
