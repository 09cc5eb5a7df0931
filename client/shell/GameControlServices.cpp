#include "shell/GameControlServices.h"

#include "gameui/GameUIWnd.h"
#include "panels/UIPet2.h"
#include "world/FightEffectData.h"
#include "world/SceneServices.h"

void CreateWorldServices() {
    if (!pFightEffectData) new CFightEffectData();
    gSceneServices.GetRiddenMountModel = &UIPet2::GetRiddenMountModel;
    gSceneServices.FindPetById = &UIPet2::FindPetById;
    gSceneServices.GetPetIndexById = &UIPet2::GetPetIndexById;
    gSceneServices.SetHeadBar = &CGameUIWnd::SetHeadBar;
}
