#include "shell/states/GameStates.h"

#include "shell/SystemMenu.h"

StateReLogin gStateReLogin;

void StateReLogin::Enter() {
    LogStateStep(*this, true);
    // The leave request; the exit panel then counts down and pending action 2 leaves.
    LeaveForLogin();
    gStateEnterScene.m_bFirstEnter = true;
}

void StateReLogin::Leave() {
    LogStateStep(*this, false);
    CloseAllGameUI();
}
