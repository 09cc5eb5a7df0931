#include "world/ObjectManager.h"
#include "ui/CeguiLayer.h"
#include "core/DebugLog.h"
