#include "shell/GameControl.h"
#include "shell/SystemMenu.h"
#include "gameui/Squad.h"
