#include "panels/PanelServices.h"

PanelServices gPanelServices;
