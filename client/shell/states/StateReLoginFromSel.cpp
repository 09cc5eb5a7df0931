#include "shell/states/GameStates.h"

#include "shell/SystemMenu.h"

StateReLoginFromSel gStateReLoginFromSel;

void StateReLoginFromSel::Enter() {
    LogStateStep(*this, true);
    // Back from the role selection: no lost-connection box while leaving, the same network library.
    ReturnFromRoleSelection();
}

void StateReLoginFromSel::Leave() {
    LogStateStep(*this, false);
    CloseAllGameUI();
}
