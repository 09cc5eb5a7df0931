#include "shell/SystemMenu.h"

void LeaveGame() {}
void HideAllPopupMenus() {}
