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
    ShowKeyHelpOnFirstEntry();
    state_services::ApplyInterfaceTheme();
}

void StateEnterScene::ShowKeyHelpOnFirstEntry() {
    if (!m_bFirstEnter) return;
    int level = 0;
    long long exp = 0;
    // An entry that waits for the fight record has no player yet; the record's arrival asks again.
    if (!state_services::GetMyLevelAndExp(level, exp)) return;
    m_bFirstEnter = false;
    // Only a new character gets the key help.
    if (level == 1 && exp <= 10) {
        state_services::ShowKeyConfigHelp();
        ++m_nKeyHelpShown;
        DebugPrint2("*********KeyCfg_Show End\n");
    }
}

void StateEnterScene::Leave() {
    LogStateStep(*this, false);
}
