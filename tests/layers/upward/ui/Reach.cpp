#include "shell/GameControl.h"
#include "world/Player.h"
#include "engine/Entity.h"
