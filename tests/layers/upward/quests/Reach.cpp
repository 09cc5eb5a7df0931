#include "shell/GameControl.h"
#include "panels/UIBag.h"
#include "items/Item.h"
