#include "shell/GameControl.h"
#include "panels/UIBag.h"
