/*
 * Shows the login screen before ending the scene controller's loading, if there is such a
 * controller; leaving hides the screen.
 */
#include "shell/states/GameStates.h"

#include "gameui/LoginScreens.h"
#include "core/DebugLog.h"
#include "world/SceneControl.h"

StateLogin gStateLogin;

void StateLogin::Enter() {
    LogStateStep(*this, true);
    try {
        ShowLoginScreen();
    }
    CATCH_REPORT()
    try {
        if (pSceneCtrl) pSceneCtrl->EndLoading();
    }
    CATCH_REPORT()
}

void StateLogin::Leave() {
    LogStateStep(*this, false);
    try {
        HideLoginScreen();
    }
    CATCH_REPORT()
}
