#include "shell/GameControl.h"
#include "items/Item.h"
#include "ui/CeguiLayer.h"
