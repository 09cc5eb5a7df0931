#include "panels/UIExitGame.h"

#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"

#include <CEGUI/Window.h>

#include <string>

UIExitGame gUIExitGame;

void UIExitGame::Update(float) {
    if (m_nMode == MODE_NONE || m_nStartTick == 0) return;
    uint32_t passed = CGameControl::TickNow() - m_nStartTick;
    if (passed < kCountMs) {
        int seconds = static_cast<int>((kCountMs - passed + 999) / 1000);
        if (seconds != m_nSecondsLeft && gpGUI) {
            if (CEGUI::Window* text = gpGUI->GetWindow("ExitGame/Txt")) text->setText(std::to_string(seconds));
        }
        m_nSecondsLeft = seconds;
        return;
    }
    m_nSecondsLeft = 0;
    if (pGameCtrl) pGameCtrl->SetPendingAction(m_nMode == MODE_LOGIN ? PENDING_LEAVE_TO_LOGIN : PENDING_CLOSE_WINDOW);
    m_nMode = MODE_NONE;
}

void UIExitGame::LeaveWorld(bool reloadNetwork) {
    if (!pGameCtrl) return;
    pGameCtrl->SetLeaving(true);
    try {
        pGameCtrl->ReturnToLogin(reloadNetwork);
    }
    CATCH_REPORT()
    CGameControl::ChangeGameState(GameStateId::Login);
}
