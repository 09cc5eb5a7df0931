/*
 * Fills the tables of callbacks through which the world, quest, item, panel and message-dispatch
 * code reaches the interface objects and message handlers. CreateWorldServices builds the fight
 * effect data, sets the scene, buff-strip and head-window entries and calls the installers for
 * items and quests; InstallPanelServices is a separate call that fills the panel table and adds
 * the guild entries of the scene table. The lambdas capture nothing and look their globals up when
 * they run, so they can be installed before the main window exists. Each lambda that uses
 * gpGameUIWnd tests it for null first and then does nothing or returns a neutral value.
 */
#include "shell/GameControlServices.h"

#include "gameui/Adventure.h"
#include "gameui/BuffIconStrip.h"
#include "gameui/CharacterWnd.h"
#include "gameui/FriendList.h"
#include "gameui/GameUIWnd.h"
#include "gameui/MainUI.h"
#include "gameui/MapMarkers.h"
#include "gameui/PetHeadFrame.h"
#include "gameui/TeamFrames.h"
#include "gameui/UIFightInfo.h"
#include "gameui/UINoticeBoard.h"
#include "gameui/ServerTip.h"
#include "handlers/MsgLogin.h"
#include "gameui/EventArea.h"
#include "gameui/ShortcutBar.h"
#include "gameui/Squad.h"
#include "quests/MsgQuest.h"
#include "quests/QuestServices.h"
#include "handlers/MsgLogin.h"
#include "panels/UIUnion.h"
#include "gameui/ServerTip.h"
#include "net/DispatchTargets.h"
#include "shell/KeyMap.h"
#include "items/ItemDescribe.h"
#include "items/ItemIcon.h"
#include "items/ItemSlotManager.h"
#include "handlers/MsgLogin.h"
#include "net/DispatchTargets.h"
#include "panels/PanelServices.h"
#include "panels/UIMail.h"
#include "panels/UIUnion.h"
#include "panels/PetDb.h"
#include "gameui/SystemChat.h"
#include "panels/UIAttackBaoji.h"
#include "panels/UICopyResult.h"
#include "panels/UIPet2.h"
#include "panels/UIUnline.h"
#include "panels/UIWar.h"
#include "shell/SystemMenu.h"
#include "ui/CeguiLayer.h"
#include "world/BuffEffect.h"
#include "world/FightEffectData.h"
#include "world/HeadWindows.h"
#include "world/Pet.h"
#include "world/Player.h"
#include "world/SceneControl.h"
#include "world/SceneServices.h"

#include <cstring>
#include <string>

namespace {

// A team member's frame and map markers follow the member's own object every frame.
void UpdateTeamMemberFrame(CPlayer* player) {
    // The index is looked up on each call, so a player who has joined or left the team is handled
    // without any stored link. An index below 1 ends the call before a frame or marker is touched.
    const int32_t slot = MsgSquad::FindMemberIndex(player->GetID());
    if (slot < 1) return;
    SquadGamerInfo values;
    values.nId = player->GetID();
    values.nMaxHp = player->GetMaxHP();
    values.nMaxMp = player->GetMaxMP();
    values.nHp = player->GetHP();
    values.nMp = player->GetMP();
    values.nLevel = player->GetLevel();
    values.nHead = player->GetPhyle();
    UpdateSquadMemberFrame(slot, values);
    // The frame above needs only the player's own values, so it is already up to date when there
    // is no scene control; only the map marker depends on the grid conversion.
    if (!pSceneCtrl) return;
    float x, y, z;
    player->GetPosition(&x, &y, &z);
    uint16_t column = 0, row = 0;
    pSceneCtrl->WorldToGrid(x, y, column, row);
    SquadPosInfo place;
    place.nId = player->GetID();
    place.nMapIndex = pSceneCtrl->GetMapIndex();
    // The grid cell comes out as unsigned 16 bit and goes into the marker as signed 16 bit, so
    // columns and rows keep their value up to 32767.
    place.nX = int16_t(column);
    place.nY = int16_t(row);
    UpdateSquadMarker(place);
}

// The skill-bar slots 1..24 up to the first missing one: a skill is usable exactly while the MP pays its cost.
void RefreshSkillBarUsable(int32_t mp) {
    for (int32_t index = 1; index <= 24; ++index) {
        ItemSlot* slot = gItemSlotManager.GetSlot(FST_SHORTCUT, index);
        if (!slot) break;
        auto* skill = dynamic_cast<ItemSkill*>(slot->GetItem());
        ItemIconBase* icon = slot->GetIcon();
        // An empty slot, or one holding something other than a skill, gives null from the cast. It
        // is skipped rather than ending the loop, so a skill in slot 5 is still updated when slot
        // 4 is empty.
        if (!skill || !icon) continue;
        // Equality counts as enough: with 30 MP a skill costing 30 stays enabled and one costing
        // 31 is disabled.
        const bool usable = mp >= skill->GetCost();
        // The icon is touched only when its state really flips, so repeated calls with an
        // unchanged result cost no interface update.
        if (icon->IsEnabled() != usable) icon->SetEnabled(usable);
    }
}

} // namespace

void CreateWorldServices() {
    // The address of the new object is not kept by this statement, so pFightEffectData can come to
    // point at it only through the constructor.
    if (!pFightEffectData) new CFightEffectData();
    gSceneServices.GetRiddenMountModel = &UIPet2::GetRiddenMountModel;
    gSceneServices.DeathTakenElsewhere = [] { return gUIWar.IsActive() || gUICopyResult.IsRunning(); };
    gSceneServices.RefreshFightInfo = &UIFightInfo::SetText;
    // Outside a war the call does nothing, so world code may report a player without checking for
    // a war itself.
    gSceneServices.WarPlayerHidden = [](int32_t playerId) {
        if (gUIWar.IsActive()) gUIWar.UpdateWarPlayerSide(playerId);
    };
    // The player's fight.
    gSceneServices.ShowNoticeText = [](const CEGUI::String& text, const char* colour) {
        gUINoticeBoard.ShowNoticeText(text, colour);
    };
    gSceneServices.AddChatMessage = &AddChatMessage;
    gSceneServices.SetHeadBar = [](const char* bar, const char* text, int32_t current, int32_t maximum) {
        // Both windows are found by name on each call, so no window pointer is held here that
        // could outlive its window.
        CGameUIWnd::SetHeadBar(ui::FindWindow(bar), ui::FindWindow(text), current, maximum);
    };
    gSceneServices.GetSelectedObject = [](int32_t& id, int32_t& kind) {
        // Without the main window the answer is id 0 and kind -1, so both outputs are set in
        // either case.
        id = gpGameUIWnd ? gpGameUIWnd->m_nSelectedId : 0;
        kind = gpGameUIWnd ? gpGameUIWnd->m_nSelectedKind : -1;
    };
    gSceneServices.FindTeamMemberIndex = &MsgSquad::FindMemberIndex;
    gSceneServices.GetTeamMemberId = &MsgSquad::GetMemberId;
    gSceneServices.RefreshSkillBarUsable = &RefreshSkillBarUsable;
    gSceneServices.UpdateExpBar = &UpdateExpBar;
    gSceneServices.UpdateTeamMemberFrame = &UpdateTeamMemberFrame;
    gSceneServices.AttackWithWeaponSkill = &OnKeyWeaponSkill;
    gSceneServices.ShownPetName = [](std::string& name) {
        const ItemPet* pet = gShownPetId ? UIPet2::FindPetById(gShownPetId) : nullptr;
        // On false the caller's string is left as it was, so the result has to be checked before
        // the name is used.
        if (!pet) return false;
        // The name field need not end in a zero byte: strnlen stops at the field's size, so a name
        // that fills it completely is copied whole without reading beyond it.
        name.assign(pet->GetRecord().name, strnlen(pet->GetRecord().name, sizeof pet->GetRecord().name));
        return true;
    };
    gSceneServices.SendPetTakeBack = &MsgPet::SendPetTakeBack;
    gSceneServices.SetPlayerAdventTitle = [](int32_t playerId, int32_t title, bool shown) {
        gUIAdvent.SetPlayerAdventTitle(playerId, title, shown);
    };
    // Talking to an NPC by a click: the quest request, and the NPC's event area wakes.
    gSceneServices.RequestNpcMacro = [](CBaseObject* npc) {
        // The order matters: the request goes first, and the NPC's event area is woken only when
        // the request was accepted. A null NPC or a refused request returns false and leaves the
        // area unchanged.
        if (!npc || !MsgQuest::RequestNpcMacro(npc)) return false;
        gEventAreaManager.SetAreaActive(npc->GetID(), true);
        return true;
    };
    // Which buff strips show an object: its party slot and the target frame's object.
    gBuffStripServices.findPartyMemberIndex = &MsgSquad::FindMemberIndex;
    // Here a missing main window gives -1, unlike GetSelectedObject above, which gives id 0. Code
    // comparing ids from the two entries must allow for both.
    gBuffStripServices.selectedTargetId = [] { return gpGameUIWnd ? gpGameUIWnd->m_nSelectedId : -1; };
    // The strips themselves and the local player's own records.
    gBuffStripServices.showBuffs = &ShowBuffsOnStrip;
    gBuffStripServices.resetTargetStrip = [] { gTargetBuffIconStrip.OnReset(); };
    gBuffStripServices.setPlayerBuffRecord = [](const BuffRecord& record) {
        gPlayerBuffIconStrip.SetBuffRecord(record);
    };
    gBuffStripServices.removePlayerBuffRecord = [](int32_t key) { gPlayerBuffIconStrip.RemoveBuffRecord(key); };
    InstallItemServices();
    InstallItemMoveServices();
    InstallItemDescribeServices();
    // A critical hit on the local player's target.
    gHeadWindowServices.showCriticalHitPanel = [] { gUIAttackBaoji.Show(); };
    InstallQuestServices();
    // The NPC talk closes when the player walks away from its NPC.
    gSceneServices.CloseNpcTalk = [](int32_t npcId) {
        if (gpGameUIWnd) gpGameUIWnd->CloseNpcTalk(npcId);
    };
}

void InstallQuestServices() {
    gQuestServices.showNotice = [](const CEGUI::String& text, const CEGUI::String& colour) {
        gUINoticeBoard.ShowNotice(text, colour);
    };
    gQuestServices.addChatMessage = &AddChatMessage;
    // Quest code supplies only the text id; the tip's other two arguments are fixed to null and 0.
    gQuestServices.showServerTip = [](int32_t textId) { ShowServerTip(textId, nullptr, 0); };
    gQuestServices.openNpcTalk = [](int32_t npcId, const std::vector<int32_t>& ids) {
        if (gpGameUIWnd) gpGameUIWnd->OpenNpcTalk(npcId, ids);
    };
    gQuestServices.showSelectedObjectIcon = [](CBaseObject* object) {
        if (gpGameUIWnd) gpGameUIWnd->ShowSelectedObjectIcon(object);
    };
    // The && turns a missing main window into false, so the caller gets an ordinary refusal
    // instead of a call through a null pointer.
    gQuestServices.npcListSelection = [] { return gpGameUIWnd && gpGameUIWnd->OnNpcListSelection(); };
    gQuestServices.confirmNpcOption = [] { return gpGameUIWnd && gpGameUIWnd->ConfirmNpcOption(); };
    gQuestServices.applyItemBaseData = [](int32_t itemId, ItemVariable* variable) {
        MsgLogin::ApplyItemBaseData(itemId, variable);
    };
    gQuestServices.guildId = [] { return gUIUnion.GetUnionId(); };
    // This entry belongs to the dispatch targets, not to the quest table, but it is set here so
    // that item macros and quest talks become available together.
    gDispatchTargets.OnItemMacro = [](int32_t itemId, int32_t taskId) {
        if (gpGameUIWnd) gpGameUIWnd->OnItemMacro(itemId, taskId);
    };
}

// CreateWorldServices does not call this, so the panel table, the mail and offline-time targets
// and the guild entries of the scene table depend on a call of its own.
void InstallPanelServices() {
    gPanelServices.AddChatMessage = &AddChatMessage;
    gPanelServices.ToggleSystemMenu = [](bool hide) {
        if (gpGameUIWnd) gpGameUIWnd->ToggleSystemMenu(hide);
    };
    gPanelServices.CloseNpcTalk = [](int32_t npcId) {
        if (gpGameUIWnd) gpGameUIWnd->CloseNpcTalk(npcId);
    };
    gPanelServices.RobotWeaponSkill = &RobotWeaponSkill;
    gPanelServices.RobotPickUp = &RobotPickUp;
    gPanelServices.ToggleCharacterWindow = [](bool force) {
        if (gpGameUIWnd) gpGameUIWnd->ToggleCharacterWindow(force);
    };
    // The loudspeaker's line goes out through the chat's own submit; the chooser's rows are the friend lists'.
    gPanelServices.SubmitChatText = [](CEGUI::Window* edit, const CEGUI::String& text) {
        // False means that nothing was submitted, either because the main window is missing or
        // because the chat's own submit refused the text.
        return gpGameUIWnd && gpGameUIWnd->SubmitChatText(edit, text);
    };
    gPanelServices.FillFriendRow = &FillFriendList;
    // The private chat windows and the chat history draw their rows as the chat box does.
    gPanelServices.AppendChatListLine = &AppendChatListLine;
    gPanelServices.NewChatListItem = [](const CEGUI::String& text, unsigned id,
                                        const CEGUI::ColourRect* colour) -> CEGUI::ListboxItem* {
        // The caller receives the newly allocated item and becomes responsible for it, usually by
        // handing it to a list box. A null colour leaves the text colours the item was constructed
        // with.
        auto* item = new ChatListItem(text, CEGUI::uint(id));
        if (colour) item->setTextColours(*colour);
        return item;
    };
    gPanelServices.ShowServerTip = [](int32_t textId) { ShowServerTip(textId, nullptr, 0); };
    gPanelServices.GetServerValue = &MsgLogin::GetServerValue;
    gPanelServices.RenderRoleSnapshot = &RenderRoleSnapshot;
    gPanelServices.ComputeStatRates = [](int32_t level, int32_t first, int32_t second, int32_t third, float& firstRate,
                                         float& secondRate) {
        // ComputeStatRates produces three rates and three whole numbers, while this entry passes
        // on only the first two rates. The locals take the remaining outputs, which are dropped.
        float thirdRate = 0;
        int32_t wholes[3] = {};
        ComputeStatRates(level, first, second, third, firstRate, secondRate, thirdRate, wholes[0], wholes[1],
                         wholes[2]);
    };
    gPanelServices.ApplyItemBaseData = &MsgLogin::ApplyItemBaseData;
    gDispatchTargets.SetMailPointNum = [](int32_t points) { gUIMail.SetMailPointNum(points); };
    // Set before the first character values arrive: the offline panel is created later, at the world's entry.
    gDispatchTargets.SetOfflineTime = [](int32_t seconds) { gUIUnline.SetOfflineTime(seconds); };
    gPanelServices.SetWhisperTarget = &SetWhisperTarget;
    gPanelServices.SetChatChannelEnabled = &SetChatChannelEnabled;
    gPanelServices.HideAllPopupMenus = [] { HideAllPopupMenus(); };
    gPanelServices.GetMapNameByIndex = &GetMapNameByIndex;
    gPanelServices.GetPetHpSliderPos = &GetPetHpSliderPos;
    gPanelServices.ShowNotice = [](const std::string& text, const char* colour) {
        gUINoticeBoard.ShowNotice(text.c_str(), colour);
    };
    // The guild rank the world's players ask for (the team and friend menus' invitation entries).
    gSceneServices.GuildRankOf = [](int32_t playerId) { return gUIUnion.RankOf(playerId); };
    gSceneServices.GetGuildBuildings = [](int32_t& levels, int32_t& upgrading, int32_t& timeLeft) {
        // The answer is put together from two objects: the guild's base data gives the levels and
        // the time left, gUIUnionMan gives the building being upgraded. A change to how either is
        // refreshed affects this result.
        const UnionBaseInfo& base = gUIUnion.GetBaseData();
        levels = base.nParams[5];
        upgrading = gUIUnionMan.m_nNpcIndex;
        timeLeft = base.nParams[0];
    };
    gSceneServices.ApplyGuildBuildingLook = [](int32_t building, int32_t level, bool finished) {
        UnionNpcLook look;
        // The query fills look and the second call applies it. When no look is found for this
        // building and level, false is returned and nothing in the scene is changed by this entry.
        if (!gUIUnionMan.QueryUnionNpcLook(building, level, look)) return false;
        gUIUnionMan.ApplyUnionNpcLook(look, finished ? 1 : 0);
        return true;
    };
}

// Run as part of CreateWorldServices. The assignments write through the accessor's result, so it
// has to return a reference to the one shared table and not a copy.
void InstallItemDescribeServices() {
    // The pet tooltip's carry level and the character window's rate rule.
    GetItemDescribeServices().petCarryLevel = &GetPetXiedaiLevel;
    GetItemDescribeServices().statRates = [](int32_t level, int32_t hit, int32_t critical, int32_t dodge,
                                             float& hitRate, float& critRate, float& dodgeRate) {
        // All three rates go back to the caller here, unlike the panels' ComputeStatRates entry;
        // only the whole numbers are scratch output and are dropped.
        int32_t wholes[3];
        ComputeStatRates(level, hit, critical, dodge, hitRate, critRate, dodgeRate, wholes[0], wholes[1], wholes[2]);
    };
}
