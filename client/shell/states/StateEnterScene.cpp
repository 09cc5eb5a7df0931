#include "shell/states/GameStates.h"

#include "core/DebugLog.h"
#include "shell/GameControl.h"

StateEnterScene gStateEnterScene;

void StateEnterScene::Enter() {
    LogStateStep(*this, true);
    try {
        if (pGameCtrl) pGameCtrl->EnterScene();
    }
    CATCH_REPORT()
    // The next ticks finish the entry.
    if (pGameCtrl) pGameCtrl->SetPendingAction(PENDING_FINISH_SCENE_ENTER);
    DebugPrintUtf8("***********************客户端切换场景结束了.********************\n");
    if (m_bFirstEnter) {
        m_bFirstEnter = false;
        int level = 0;
        long long exp = 0;
        // Only a new character gets the key help.
        if (state_services::GetMyLevelAndExp(level, exp) && level == 1 && exp <= 10) {
            state_services::ShowKeyConfigHelp();
            ++m_nKeyHelpShown;
            DebugPrint2("*********KeyCfg_Show End\n");
        }
    }
    state_services::ApplyInterfaceTheme();
}

void StateEnterScene::Leave() {
    LogStateStep(*this, false);
}
