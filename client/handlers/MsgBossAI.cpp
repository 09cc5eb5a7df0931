/*
 * Turns three server messages about scripted bosses into sound, motion and movement. OnBossMsg
 * picks the handler by message id; each handler checks its payload, looks up the object it needs
 * and acts on it at once, keeping nothing between messages. A handler returns false when it could
 * not act, which is reported as a failed step, while the dispatcher still returns true.
 */
#include "handlers/MsgBossAI.h"

#include "gameui/UINoticeBoard.h"
#include "handlers/PayloadCheck.h"

#include "ui/UIConstants.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "core/Utility.h"
#include "engine/sound/SoundManager.h"
#include "ui/CeguiLayer.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include <memory>
#include <string>

namespace MsgBossAI {
namespace {

constexpr uint32_t kBossTalk = 0x2001b;
constexpr uint32_t kBossState = 0x2001c;
constexpr uint32_t kBossActionAt = 0x12001b;

} // namespace

bool OnBossTalk(const char* pchData, int32_t ulLen) {
    if (!pchData) return false;
    if (!CheckPayloadMinimum("MsgBossAI::OnBossTalk", kBossTalk, pchData, ulLen, 4)) return false;
    // The one number picks both the text and the sound file: speech 12 plays
    // ".\media\sound\boss_12.wav".
    const int32_t speech = PayloadInt(pchData);
    std::string text;
    CUtility::GetBossSoundText(speech, text);
    if (!text.empty()) gUINoticeBoard.ShowNotice(ui::Utf8String(text.c_str()), ui::kColourWhite);
    DebugPrint("boss speech %d: %s\n", int(speech), text.c_str());
    // The voice plays whether or not the speech has a text.
    const std::string voice = ".\\media\\sound\\boss_" + std::to_string(speech) + ".wav";
    SDK::ISoundManager::GetInstance()->PlayMusic(voice.c_str());
    DebugPrint("boss voice %s\n", voice.c_str());
    return true;
}

bool OnBossState(int32_t npcId, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadMinimum("MsgBossAI::OnBossState", kBossState, pchData, ulLen, 4)) return false;
    if (!pObjectMgr) return false;
    char key[32];
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(CObjectManager::MakeNpcKey(npcId, key), found);
    std::shared_ptr<CBaseObject> boss = found.lock();
    if (!boss) return false;
    const int32_t state = PayloadInt(pchData);
    DebugPrint("boss %d state %d\n", int(npcId), int(state));
    // Only states 1 to 3 have a motion, and only state 1 passes true as the third argument.
    // Another state plays nothing and returns false, so it is reported like a missing boss.
    switch (state) {
    case 1:
        return boss->PlayMotion(1001, 1, true, 0);
    case 2:
        return boss->PlayMotion(1002, 1, false, 0);
    case 3:
        return boss->PlayMotion(1096, 1, false, 0);
    default:
        return false;
    }
}

bool OnBossActionAt(int32_t playerId, const char* pchData, int32_t ulLen) {
    if (!pchData) {
        WarnPayloadDropped("MsgBossAI::OnBossActionAt", kBossActionAt, ulLen, "no payload (pchData)");
        return false;
    }
    // The length has to be exactly 8 bytes, two ints, where the other two handlers accept a longer
    // payload.
    if (ulLen != int32_t(sizeof(int32_t) * 2)) {
        WarnPayloadDropped("MsgBossAI::OnBossActionAt", kBossActionAt, ulLen, "ulLen == sizeof(int)*2");
        return false;
    }
    if (!pObjectMgr || !pSceneCtrl) return false;
    // Kind 1 in an ObjectRef selects a player, so dwParam of this message is a player id, not the
    // boss's.
    const ObjectRef ref{1, playerId};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    std::shared_ptr<CBaseObject> player = found.lock();
    if (!player) return false;
    const int32_t column = PayloadInt(pchData), row = PayloadInt(pchData + 4);
    // The cell must be checked before it is narrowed to 16 bits: column 65536 would otherwise
    // become 0 and move the player to the grid's edge.
    if (column < 0 || column > 0xffff || row < 0 || row > 0xffff) {
        WarnPayloadDropped("MsgBossAI::OnBossActionAt", kBossActionAt, ulLen, "a cell outside the grid");
        return false;
    }
    float x = 0, y = 0;
    pSceneCtrl->GridToWorld(uint16_t(column), uint16_t(row), x, y);
    player->SetPosition(x, y, 0.0f);
    DebugPrint("boss moves player %d to cell %d,%d\n", int(playerId), int(column), int(row));
    return true;
}

bool OnBossMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // Each step reports its own failure; the message is taken either way.
    switch (msgId) {
    case kBossTalk:
        REPORTED_STEP(OnBossTalk(pchData, ulLen));
        break;
    case kBossState:
        REPORTED_STEP(OnBossState(dwParam, pchData, ulLen));
        break;
    case kBossActionAt:
        REPORTED_STEP(OnBossActionAt(dwParam, pchData, ulLen));
        break;
    default:
        break;
    }
    return true;
}

} // namespace MsgBossAI
