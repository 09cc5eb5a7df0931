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
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        platform::seh::Guard([control] { control->Tick(); }, CrashTraceFilter, BugReport);
    }
}
