/*
 * Opens role selection by calling the controller first and showing the role slots second, each in
 * its own try block; leaving hides the screen.
 */
#include "shell/states/GameStates.h"

#include "gameui/LoginScreens.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"

StateSelectRole gStateSlectRole;

void StateSelectRole::Enter() {
    LogStateStep(*this, true);
    try {
        if (pGameCtrl) pGameCtrl->EnterRoleSelect();
    }
    CATCH_REPORT()
    try {
        ShowRoleSlots();
    }
    CATCH_REPORT()
}

void StateSelectRole::Leave() {
    LogStateStep(*this, false);
    try {
        HideRoleSelectScreen();
    }
    CATCH_REPORT()
}
