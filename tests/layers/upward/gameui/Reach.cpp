#include "world/ObjectManager.h"
#include "handlers/MsgSquad.h"
#include "panels/UIBag.h"
