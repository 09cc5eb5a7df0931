/*
 * Starts the client through the controller's InitOrFail on entry; leaving only writes the log
 * line.
 */
#include "shell/states/GameStates.h"

#include "core/DebugLog.h"
#include "shell/GameControl.h"

StateEntry gStateEntry;

void StateEntry::Enter() {
    LogStateStep(*this, true);
    try {
        if (pGameCtrl) pGameCtrl->InitOrFail();
    }
    CATCH_REPORT()
}

void StateEntry::Leave() {
    LogStateStep(*this, false);
}
