#include "shell/GameControl.h"
#include "gameui/ServerTip.h"
#include "quests/QuestData.h"
