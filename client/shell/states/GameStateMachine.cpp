#include "shell/states/GameStateMachine.h"

#include "shell/BugReport.h"
#include "shell/CrashTrace.h"
#include "shell/DebugLog.h"
#include "shell/GameControl.h"

#include "platform/seh/Guard.h"
#include "platform/win32/Windows.h"

GameStateEntry gStateEntry;
GameStateEnterScene gStateEnterScene;

GameStateMachine& GameStateMachine::Instance() {
    static GameStateMachine machine;
    return machine;
}

void GameStateMachine::ChangeState(GameState* state) {
    if (m_pCurrent) m_pCurrent->Leave();
    m_pCurrent = state;
    if (m_pCurrent) m_pCurrent->Enter();
}

void GameStateMachine::RunMainLoop() {
    CGameControl* control = pGameCtrl;
    while (control && control->IsRunning() && !pErrorReporter->IsFatal()) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        platform::seh::Guard([control] { control->Tick(); }, CrashTraceFilter, BugReport);
    }
}

void GameStateEntry::Enter() {
    if (pGameCtrl) pGameCtrl->Init();
}
