#include "world/ObjectManager.h"
#include "quests/Quest.h"
#include "world/Player.h"
