/*
 * Opens role creation by calling the controller first and showing the screen second, each in its
 * own try block; leaving hides the screen.
 */
#include "shell/states/GameStates.h"

#include "gameui/LoginScreens.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"

StateCreateRole gStateCreateRole;

void StateCreateRole::Enter() {
    LogStateStep(*this, true);
    try {
        if (pGameCtrl) pGameCtrl->EnterRoleCreate();
    }
    CATCH_REPORT()
    try {
        ShowCreateRoleScreen();
    }
    CATCH_REPORT()
}

void StateCreateRole::Leave() {
    LogStateStep(*this, false);
    try {
        HideRoleCreateScreen();
    }
    CATCH_REPORT()
}
