#include "shell/GameControlServices.h"

#include "world/FightEffectData.h"

void CreateWorldServices() {
    if (!pFightEffectData) new CFightEffectData();
}
