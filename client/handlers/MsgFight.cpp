#include "handlers/MsgFight.h"

#include "handlers/PayloadCheck.h"
#include "net/NetLog.h"
#include "net/PacketReader.h"
#include "shell/GameControl.h"
#include "world/BaseObject.h"
#include "world/BuffEffect.h"
#include "world/ObjectManager.h"
#include "core/ReportedStep.h"

#include <algorithm>

#include <cstring>
#include <memory>

namespace {

constexpr const char* kSource = ".\\src_main\\MsgFight";

bool IsMe(const CBaseObject* object) {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    return me && me.get() == object;
}

// The buff records of a fight result: 3 adds (low 16 bits the buff id, high 16 the key), 4 removes by key.
void ApplyFightResultBuffs(const FightResultInfo& info) {
    if (!pObjectMgr) return;
    const int count = std::min(info.nAttectNum, kMaxFightTargets);
    for (int i = 0; i < count; ++i) {
        const FightTargetInfo& target = info.stTargets[i];
        if (target.nKind < 1 || target.nKind > 3) continue;
        std::weak_ptr<CBaseObject> found;
        const ObjectRef ref{target.nKind, target.nId};
        pObjectMgr->GetObjectByID(&ref, found);
        std::shared_ptr<CBaseObject> object = found.lock();
        if (!object) continue;
        const int records = std::min(target.nRecNum, kMaxFightEffects);
        for (int r = 0; r < records; ++r) {
            const FightTargetEffect& effect = target.stRec[r];
            const int32_t key = int32_t(uint32_t(effect.nValue) >> 16);
            if (effect.nType == 3 && key != 0) MsgFight::OnBuffAdd(object.get(), effect.nValue & 0xFFFF, key, 0);
            if (effect.nType == 4 && effect.nValue > 0) MsgFight::OnBuffLose(object.get(), effect.nValue);
        }
    }
}

} // namespace

// Handlers not yet filled in by the issue of their feature take a message and ignore it.
namespace MsgFight {

bool OnMonsterActionChange(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMonsterDead(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMapItemAdd(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMapItemPairs(uint32_t, int32_t, const char*, int32_t) {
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
bool OnMapItemRemoveList(uint32_t, int32_t, const char*, int32_t) {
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
    ApplyFightResultBuffs(info);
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
    auto held = object->GetBuffs().find(key);
    BuffRecord* record = held != object->GetBuffs().end() ? held->second : nullptr;
    std::unique_ptr<BuffRecord> made;
    if (!record) {
        made = std::make_unique<BuffRecord>();
        made->nEffectId = uint32_t(buffId);
        made->nBuffId = key;
        record = made.get();
    }
    if (seconds != 0) {
        record->dSecondsLeft = seconds;
    } else {
        BuffEffectRow row;
        bool found = false;
        if (!LoadBuffEffect(uint32_t(buffId), &row, &found) || !found) return;
        record->dSecondsLeft = row.dTime;
    }
    if (IsMe(object) && gBuffStripServices.setPlayerBuffRecord) gBuffStripServices.setPlayerBuffRecord(*record);
    RunReportedStep(kSource, __LINE__, [&] { object->PutOnBuff(record); });
    // The object's buff map owns the record once it holds it.
    auto entered = object->GetBuffs().find(key);
    if (entered != object->GetBuffs().end() && entered->second == record) made.release();
    NetLogLine("Add Buff : %d, %d\n", buffId, key);
}
void OnBuffLose(CBaseObject* object, int32_t key) {
    if (!object) return;
    if (IsMe(object) && gBuffStripServices.removePlayerBuffRecord) gBuffStripServices.removePlayerBuffRecord(key);
    auto held = object->GetBuffs().find(key);
    if (held == object->GetBuffs().end()) return;
    BuffRecord* record = held->second;
    NetLogLine("Lose Buff : %d, %d\n", int(record->nEffectId), key);
    RunReportedStep(kSource, __LINE__, [&] { object->TakeOffBuff(record); });
}

} // namespace MsgFight
