/*
 * Shows the server lines on entry and hides their screen on leaving, without involving the
 * controller.
 */
#include "shell/states/GameStates.h"

#include "gameui/LoginScreens.h"
#include "core/DebugLog.h"

StateSelectWorld gStateSlectWorld;

void StateSelectWorld::Enter() {
    LogStateStep(*this, true);
    try {
        ShowServerLines();
    }
    CATCH_REPORT()
}

void StateSelectWorld::Leave() {
    LogStateStep(*this, false);
    try {
        HideServerLineScreen();
    }
    CATCH_REPORT()
}
