#include "handlers/MsgPlayerSync.h"

#include "handlers/PayloadCheck.h"
#include "core/Utility.h"
#include "shell/GameControl.h"
#include "shell/states/GameStates.h"
#include "world/SceneControl.h"

#include <cstring>

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgPlayerSync {

bool PlayerMoveSync(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool PlayerMoveTypeChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerMoveBlocked(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool NewPlayerAddScene(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool NewPlayerAddSceneMode2(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool PlayerExitScene(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool PlayerExitSceneMode2(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool RemovePlayerFromArea(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool RemovePlayerFromAreaMode2(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
// {int32 map id, uint16 grid x, uint16 grid y, uint16 grid width, uint16 grid height}: the scene change runs at once.
// A map the data lacks, a cell outside the grid or a switch while no role of the role list is chosen is dropped with a
// warning; the client keeps its current scene.
bool OnSceneSwitch(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl || !pSceneCtrl) return false;
    if (!CheckPayloadMinimum("MsgPlayerSync::OnSceneSwitch", msgId, pchData, ulLen, 12)) return false;
    int32_t mapId;
    uint16_t grid[4];
    std::memcpy(&mapId, pchData, 4);
    std::memcpy(grid, pchData + 4, 8);
    MapLinkInfo link;
    if (!pUtl || !pUtl->GetMapLink(mapId, link)) {
        WarnPayloadDropped("MsgPlayerSync::OnSceneSwitch", msgId, ulLen, "a map that Map.dc does not hold");
        return false;
    }
    if (grid[0] >= grid[2] || grid[1] >= grid[3]) {
        WarnPayloadDropped("MsgPlayerSync::OnSceneSwitch", msgId, ulLen, "a cell outside the walk grid");
        return false;
    }
    if (!pGameCtrl->GetSelectedRole()) {
        WarnPayloadDropped("MsgPlayerSync::OnSceneSwitch", msgId, ulLen, "no role of the role list is chosen");
        return false;
    }
    pSceneCtrl->SetGridSize(float(grid[2]), float(grid[3]));
    pSceneCtrl->SetMapIndex(mapId);
    if (!pGameCtrl->m_stMyCharInfo) pGameCtrl->m_stMyCharInfo = new MyCharInfo();
    pGameCtrl->m_stMyCharInfo->wGridX = grid[0];
    pGameCtrl->m_stMyCharInfo->wGridY = grid[1];
    pSceneCtrl->SetSceneSwitching(false);
    GameStateMachine::Instance().ChangeState(&gStateExitScene);
    GameStateMachine::Instance().ChangeState(&gStateEnterScene);
    return true;
}
bool UnderControlStateChanged(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnSyncPlayerTimerLimit(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnSettingsMsg130009(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnSettingsMsg13000a(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnItemTimeMsg(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnLookAtPlayer(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnLookAtPet(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerMoveOne(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

} // namespace MsgPlayerSync
