/*
 * Drives the client: the main loop pumps window messages and ticks the controller, while the
 * controller's state calls are turned from ids into state objects and passed to the one global
 * machine. StateOf is the single mapping between the two, used forwards to change state and
 * backwards to report the current one.
 */
#include "shell/states/GameStateMachine.h"

#include "core/BugReport.h"
#include "core/CrashTrace.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"

#include "platform/seh/Guard.h"
#include "platform/win32/Windows.h"

// Constant-initialised: usable by anything that runs before main.
constinit GameStateMachine gGameStateMachine;

GameStateMachine& GameStateMachine::Instance() {
    return gGameStateMachine;
}

void GameStateMachine::ChangeState(GameState* next) {
    // During Leave the old state is still current; during Enter the new one is current and already
    // counted. A state that changes state from its own Enter therefore nests: the inner change
    // finishes before the outer Enter returns.
    if (m_pCurrent) m_pCurrent->Leave();
    if (!next) return;
    m_pCurrent = next;
    ++m_nEntered;
    m_pCurrent->Enter();
}

void GameStateMachine::RunMainLoop() {
    CGameControl* control = pGameCtrl;
    while (control && control->IsRunning() && !pErrorReporter->IsFatal()) {
        MSG msg;
        // Peeking does not wait, so the client keeps ticking when the message queue is empty.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        platform::seh::Guard([control] { control->Tick(); }, CrashTraceFilter, BugReport);
    }
}

namespace {
GameState* StateOf(GameStateId id) {
    switch (id) {
    case GameStateId::Entry: return &gStateEntry;
    case GameStateId::Login: return &gStateLogin;
    case GameStateId::SelectWorld: return &gStateSlectWorld;
    case GameStateId::SelectRole: return &gStateSlectRole;
    case GameStateId::CreateRole: return &gStateCreateRole;
    case GameStateId::ExitScene: return &gStateExitScene;
    case GameStateId::EnterScene: return &gStateEnterScene;
    case GameStateId::ReLogin: return &gStateReLogin;
    case GameStateId::ReLoginFromSel: return &gStateReLoginFromSel;
    case GameStateId::None: break;
    }
    // For None, ChangeGameState only leaves the current state, but SetGameState drops it without a
    // Leave.
    return nullptr;
}
} // namespace

void CGameControl::ChangeGameState(GameStateId next) {
    GameStateMachine::Instance().ChangeState(StateOf(next));
}

void CGameControl::SetGameState(GameStateId state) {
    GameStateMachine::Instance().SetCurrentState(StateOf(state));
}

GameStateId CGameControl::GetGameState() {
    const GameState* current = GameStateMachine::Instance().CurrentState();
    // A new state must be added to this list as well as to StateOf, or it is reported as None.
    for (GameStateId id : {GameStateId::Entry, GameStateId::Login, GameStateId::SelectWorld, GameStateId::SelectRole,
                           GameStateId::CreateRole, GameStateId::ExitScene, GameStateId::EnterScene,
                           GameStateId::ReLogin, GameStateId::ReLoginFromSel})
        if (StateOf(id) == current) return id;
    return GameStateId::None;
}

unsigned CGameControl::GameStateEntries() {
    return GameStateMachine::Instance().EnteredCount();
}
