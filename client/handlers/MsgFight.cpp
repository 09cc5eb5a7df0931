#include "handlers/MsgFight.h"

#include "handlers/PayloadCheck.h"
#include "net/NetLog.h"
#include "net/PacketReader.h"
#include "shell/GameControl.h"

#include <cstring>
#include <memory>

// Handlers not yet filled in by the issue of their feature take a message and ignore it.
namespace MsgFight {

bool OnMonsterActionChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMonsterDead(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFightTip(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMonsterAdd(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMonsterRemove(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnObjectValuePairs(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMonsterFightStateChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnInitAdventList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerFreePoint(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerFloatValue(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerPropertyChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMyFightStateChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerParamChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl || !CheckPayloadMinimum("MsgFight::OnPlayerParamChange", msgId, pchData, ulLen, 4)) return false;
    if (dwParam < 0 || dwParam >= MAX_PLAYER_PARAM_NUM) {
        WarnPayloadDropped("MsgFight::OnPlayerParamChange", msgId, ulLen, "parameter index out of range");
        return false;
    }
    int32_t value;
    std::memcpy(&value, pchData, 4);
    pGameCtrl->m_nArrMyValues[dwParam] = value;
    pGameCtrl->ApplyMyValues();
    return true;
}
bool OnAdventListRefresh(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnAdventListReset(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnAdventNoteSet(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnObjectValueSet(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFightSkillUseRequest(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFightSkillUseCancel(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFightResult(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    PacketReader reader(pchData, ulLen, 0);
    FightResultInfo info;
    if (ReadFightResult(reader, info) < 0 || reader.HasError()) {
        WarnPayloadDropped("MsgFight::OnFightResult", msgId, ulLen, "does not decode");
        return false;
    }
    return true;
}
bool OnSelectTargetReturn(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnObjectDeath(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFightSkillUseError(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnFightPlayerRelive(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnObjectRecordList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerExpChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnAttriPointButtons(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerLevelUp(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl || !CheckPayloadMinimum("MsgFight::OnPlayerLevelUp", msgId, pchData, ulLen, 4)) return false;
    std::memcpy(&pGameCtrl->m_pFightUnitData->stUnit.nLevel, pchData, 4);
    return true;
}
bool OnPlayerAttriValues(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerFightAttri(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
void OnMainUINotify(int32_t) {}
void OnBuffAdd(CBaseObject* object, int32_t buffId, int32_t key, double seconds) {
    if (!object || buffId == 0) return;
    NetLogLine("Add Buff : %d, %d\n", buffId, key);
}
void OnBuffLose(CBaseObject*, int32_t) {}

} // namespace MsgFight
