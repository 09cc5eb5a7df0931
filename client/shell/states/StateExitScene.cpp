/*
 * Prepares a scene change on entry: the game windows close and the attack target is cleared before
 * the controller's GameTask runs. Leaving only writes the log line.
 */
#include "shell/states/GameStates.h"

#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "shell/SystemMenu.h"

StateExitScene gStateExitScene;

void StateExitScene::Enter() {
    LogStateStep(*this, true);
    try {
        CloseAllGameUI();
    }
    CATCH_REPORT()
    try {
        state_services::ClearMyAttackTarget();
    }
    CATCH_REPORT()
    DebugPrintUtf8("***********************所有数据都接收完毕了...客户端开始切换场景了.********************\n");
    try {
        if (pGameCtrl) pGameCtrl->GameTask();
    }
    CATCH_REPORT()
}

void StateExitScene::Leave() {
    LogStateStep(*this, false);
}
