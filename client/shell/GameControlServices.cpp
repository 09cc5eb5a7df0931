#include "shell/GameControlServices.h"

#include "panels/UIPet2.h"
#include "world/FightEffectData.h"
#include "world/SceneServices.h"

void CreateWorldServices() {
    if (!pFightEffectData) new CFightEffectData();
    gSceneServices.GetRiddenMountModel = &UIPet2::GetRiddenMountModel;
    InstallItemServices();
}
