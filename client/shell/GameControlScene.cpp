// The controller's scene entry, scene exit and role screens.
#include "shell/GameControl.h"

#include "world/SceneControl.h"

// The scene and role-screen work comes with the scene code; until then an entry loads the map and places the camera.
void CGameControl::EnterScene() {
    if (!pSceneCtrl) return;
    m_bInWorld = true;
    pSceneCtrl->EnterMapScene(m_stMyCharInfo ? m_stMyCharInfo->wGridX : 0,
                              m_stMyCharInfo ? m_stMyCharInfo->wGridY : 0);
}

void CGameControl::FinishSceneEnter() {
    if (m_nPendingAction == PENDING_FINISH_SCENE_ENTER) m_nPendingAction = PENDING_NONE;
}

void CGameControl::EnterRoleSelect() {
    m_bInWorld = false;
}

void CGameControl::EnterRoleCreate() {}

void CGameControl::GameTask() {
    if (pSceneCtrl) pSceneCtrl->ChangeScene();
}
