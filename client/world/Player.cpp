#include "world/Player.h"

#include "world/SceneControl.h"

#include "engine/Entity.h"
#include "core/DebugLog.h"

void CPlayer::SetEquipPartState(int32_t, int32_t) {
    // The equipment parts come with the player model.
}

bool CPlayer::SetPart(int32_t index, const char* meshFile) {
    if (!m_pEntity || !meshFile || !*meshFile) return false;
    return m_pEntity->SetPart(index, meshFile, false, false) != nullptr;
}

void CPlayer::UpdateInScene(float) {
    if (pSceneCtrl) pSceneCtrl->FollowCamera(0, 0);
}

void CPlayer::RideMount(int32_t mountId, int32_t) {
    // Riding comes with the player's movement; the mount id is kept for it.
    m_nPendingMountId = mountId;
}

void CPlayer::SetPartWindow(const CEGUI::String& text, int32_t part, bool) {
    m_strPartWindows[part & 3] = text;
}
