#include "shell/GameControl.h"
#include "engine/Entity.h"
#include "core/DebugLog.h"
