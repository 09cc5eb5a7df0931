#include "gameui/LoginScreens.h"

#include "shell/GameControl.h"

// The screens are built with the interface layouts; until then they are absent.
bool ShowLoginScreen() {
    return false;
}
bool HideLoginScreen() {
    return false;
}
bool ShowServerLines() {
    return false;
}
bool HideServerLineScreen() {
    return false;
}
bool ShowRoleSlots() {
    return false;
}
bool HideRoleSelectScreen() {
    return false;
}
void ShowCreateRoleScreen() {}
bool HideRoleCreateScreen() {
    return false;
}

void OnQuitGameButton() {
    if (pGameCtrl) pGameCtrl->SetPendingAction(PENDING_CLOSE_WINDOW);
}
