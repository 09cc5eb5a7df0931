#include "shell/GameControlServices.h"

#include "gameui/BuffIconStrip.h"
#include "gameui/CharacterWnd.h"
#include "gameui/GameUIWnd.h"
#include "gameui/UINoticeBoard.h"
#include "gameui/Squad.h"
#include "items/ItemDescribe.h"
#include "panels/PanelServices.h"
#include "panels/PetDb.h"
#include "gameui/SystemChat.h"
#include "panels/UIAttackBaoji.h"
#include "panels/UIPet2.h"
#include "shell/SystemMenu.h"
#include "ui/CeguiLayer.h"
#include "world/BuffEffect.h"
#include "world/FightEffectData.h"
#include "world/HeadWindows.h"
#include "world/SceneServices.h"

void CreateWorldServices() {
    if (!pFightEffectData) new CFightEffectData();
    gSceneServices.GetRiddenMountModel = &UIPet2::GetRiddenMountModel;
    // The player's fight.
    gSceneServices.ShowNoticeText = [](const CEGUI::String& text, const char* colour) {
        gUINoticeBoard.ShowNoticeText(text, colour);
    };
    gSceneServices.SetHeadBar = [](const char* bar, const char* text, int32_t current, int32_t maximum) {
        CGameUIWnd::SetHeadBar(ui::FindWindow(bar), ui::FindWindow(text), current, maximum);
    };
    gSceneServices.GetSelectedObject = [](int32_t& id, int32_t& kind) {
        id = gpGameUIWnd ? gpGameUIWnd->m_nSelectedId : 0;
        kind = gpGameUIWnd ? gpGameUIWnd->m_nSelectedKind : -1;
    };
    gSceneServices.FindTeamMemberIndex = &MsgSquad::FindMemberIndex;
    gSceneServices.GetTeamMemberId = &MsgSquad::GetMemberId;
    // Which buff strips show an object: its party slot and the target frame's object.
    gBuffStripServices.findPartyMemberIndex = &MsgSquad::FindMemberIndex;
    gBuffStripServices.selectedTargetId = [] { return gpGameUIWnd ? gpGameUIWnd->m_nSelectedId : -1; };
    // The strips themselves and the local player's own records.
    gBuffStripServices.showBuffs = &ShowBuffsOnStrip;
    gBuffStripServices.resetTargetStrip = [] { gTargetBuffIconStrip.OnReset(); };
    gBuffStripServices.setPlayerBuffRecord = [](const BuffRecord& record) { gPlayerBuffIconStrip.SetBuffRecord(record); };
    gBuffStripServices.removePlayerBuffRecord = [](int32_t key) { gPlayerBuffIconStrip.RemoveBuffRecord(key); };
    InstallItemServices();
    InstallItemMoveServices();
    InstallItemDescribeServices();
    // A critical hit on the local player's target.
    gHeadWindowServices.showCriticalHitPanel = [] { gUIAttackBaoji.Show(); };
    // The NPC talk closes when the player walks away from its NPC.
    gSceneServices.CloseNpcTalk = [](int32_t npcId) {
        if (gpGameUIWnd) gpGameUIWnd->CloseNpcTalk(npcId);
    };
}

void InstallPanelServices() {
    gPanelServices.AddChatMessage = &AddChatMessage;
    gPanelServices.ToggleSystemMenu = [](bool hide) {
        if (gpGameUIWnd) gpGameUIWnd->ToggleSystemMenu(hide);
    };
    gPanelServices.CloseNpcTalk = [](int32_t npcId) {
        if (gpGameUIWnd) gpGameUIWnd->CloseNpcTalk(npcId);
    };
}

void InstallItemDescribeServices() {
    // The pet tooltip's carry level and the character window's rate rule.
    GetItemDescribeServices().petCarryLevel = &GetPetXiedaiLevel;
    GetItemDescribeServices().statRates = [](int32_t level, int32_t hit, int32_t critical, int32_t dodge,
                                             float& hitRate, float& critRate, float& dodgeRate) {
        int32_t wholes[3];
        ComputeStatRates(level, hit, critical, dodge, hitRate, critRate, dodgeRate, wholes[0], wholes[1], wholes[2]);
    };
}
