#include "shell/GameControlServices.h"

#include "gameui/GameUIWnd.h"
#include "handlers/MsgSquad.h"
#include "panels/UIPet2.h"
#include "world/BuffEffect.h"
#include "world/FightEffectData.h"
#include "world/SceneServices.h"

void CreateWorldServices() {
    if (!pFightEffectData) new CFightEffectData();
    gSceneServices.GetRiddenMountModel = &UIPet2::GetRiddenMountModel;
    // Which buff strips show an object: its party slot and the target frame's object.
    gBuffStripServices.findPartyMemberIndex = &MsgSquad::FindMemberIndex;
    gBuffStripServices.selectedTargetId = [] { return gpGameUIWnd ? gpGameUIWnd->m_nSelectedId : -1; };
}
