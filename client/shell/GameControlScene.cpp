// The controller's scene entry, scene exit and role screens.
#include "shell/GameControl.h"

// The scene and role-screen work comes with the scene code; until then an entry finishes at once.
void CGameControl::EnterScene() {}

void CGameControl::FinishSceneEnter() {
    if (m_nPendingAction == PENDING_FINISH_SCENE_ENTER) m_nPendingAction = PENDING_NONE;
}

void CGameControl::EnterRoleSelect() {
    m_bInWorld = false;
}

void CGameControl::EnterRoleCreate() {}

void CGameControl::GameTask() {}
