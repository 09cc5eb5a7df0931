#include "handlers/MsgFight.h"

#include "handlers/PayloadCheck.h"
#include "net/NetLog.h"
#include "net/PacketReader.h"
#include "shell/GameControl.h"
#include "world/BaseObject.h"
#include "world/BuffEffect.h"
#include "world/MonsterLoader.h"
#include "world/Npc.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The record count of a message whose payload is count records of size bytes; -1 (with the drop warning) when the
// count and the length disagree.
int32_t RecordCount(const char* handler, uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen,
                    int32_t size) {
    if (dwParam < 0 || ulLen < 0 || (dwParam > 0 && !pchData) || int64_t(dwParam) * size != ulLen) {
        WarnPayloadDropped(handler, msgId, ulLen, "the count does not match the length");
        return -1;
    }
    return dwParam;
}

std::shared_ptr<CNpc> FindMonster(int32_t id) {
    if (!pObjectMgr) return nullptr;
    char key[32];
    std::weak_ptr<CBaseObject> out;
    pObjectMgr->GetObject(CObjectManager::MakeEnemyKey(id, key), out);
    return std::dynamic_pointer_cast<CNpc>(out.lock());
}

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

bool OnMonsterActionChange(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    const int32_t count = RecordCount("MsgFight::OnMonsterActionChange", msgId, dwParam, pchData, ulLen,
                                      int32_t(sizeof(monster_action_change)));
    if (count < 0) {
        DebugPrint("sizeof(monster_action_change) * (int)dwParam == ulLen\n");
        DebugPrint("发过来的数据有误。。");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        monster_action_change record;
        std::memcpy(&record, pchData + i * sizeof record, sizeof record);
        std::shared_ptr<CNpc> monster = FindMonster(record.nId);
        if (!monster) continue;
        if (monster->GetHP() <= 0) {
            DebugPrint2("注意这里:血量为0的怪还在移动.idx:%d, dir:%d\n", int(record.nId),
                        int(record.nDirection));
            continue;
        }
        if (!monster->SetPathTarget(&record)) continue;
        monster->SetMoveSpeed(float(record.nSpeed) / 85.0f);
        monster->SetMoveFlag((record.nFlags & 1) == 0);
        monster->SetUseSkillFlag((record.nFlags & 2) == 0);
    }
    return true;
}
bool OnMonsterDead(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (!me) return false;
    // Each record is the monster id and 8 bytes the client does not read.
    const int32_t count = RecordCount("MsgFight::OnMonsterDead", msgId, dwParam, pchData, ulLen, 12);
    if (count < 0) return false;
    auto* player = dynamic_cast<CPlayer*>(me.get());
    for (int32_t i = 0; i < count; ++i) {
        int32_t id;
        std::memcpy(&id, pchData + i * 12, 4);
        const ObjectRef ref{3, id};
        std::weak_ptr<CBaseObject> found;
        pObjectMgr->GetObjectByID(&ref, found);
        std::shared_ptr<CBaseObject> monster = found.lock();
        if (monster) {
            // The buff icons of the target come with the buff effects.
            monster->SetHP(0);
            const bool target = me->GetAttackObject().lock() == monster;
            if (target && player && player->GetState() == 11) {
                DebugPrint2("是我的目标,且我正在施法..那么打完再清除目标\n");
            } else if (player) {
                player->RemoveFightTarget(found);
            }
        }
        DebugPrint2("ID:%d, FightMonsterDead, 这只怪物死了\n", int(id));
    }
    return true;
}
bool OnFightTip(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMonsterAdd(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam == 0) return true;
    const int32_t count =
        RecordCount("MsgFight::OnMonsterAdd", msgId, dwParam, pchData, ulLen, int32_t(sizeof(monster_basedata)));
    if (count < 0) return false;
    DebugPrint2("MonsterEnterArea total num:%d\n", int(count));
    for (int32_t i = 0; i < count; ++i) {
        monster_basedata record;
        std::memcpy(&record, pchData + i * sizeof record, sizeof record);
        if (record.CurHp <= 0 || record.MaxHp <= 0) {
            WarnPayloadDropped("MsgFight::OnMonsterAdd", msgId, ulLen, "a monster without HP");
            continue;
        }
        if (!IsGridValue(record.fColumn) || !IsGridValue(record.fRow) || !IsGridValue(record.fLeft) ||
            !IsGridValue(record.fRight)) {
            WarnPayloadDropped("MsgFight::OnMonsterAdd", msgId, ulLen, "a grid value is not a cell");
            continue;
        }
        if (std::shared_ptr<CNpc> monster = FindMonster(record.nId)) {
            pObjectMgr->ShowObject(monster);
            monster->UpdateEnemyInfo(&record);
            monster->SetMoveSpeed(float(record.nSpeed) / 85.0f);
            monster->SetMoveFlag((record.nFlags & 1) == 0);
            monster->SetUseSkillFlag((record.nFlags & 2) == 0);
            continue;
        }
        DebugPrint2("********** 创建LOADER开始加载 %d ***************\n", int(record.nId));
        MonsterLoadJob* job = MonsterLoader::Push();
        job->SetBaseData(&record);
        job->Reset();
    }
    DebugPrint2("MonsterEnterArea over\n");
    return true;
}
bool OnMonsterRemove(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (!me) return false;
    if (!pchData) return true;
    const int32_t count = RecordCount("MsgFight::OnMonsterRemove", msgId, dwParam, pchData, ulLen, 4);
    if (count < 0) return false;
    DebugPrint2("MonsterLeaveArea total num:%d\n", int(count));
    auto* player = dynamic_cast<CPlayer*>(me.get());
    for (int32_t i = 0; i < count; ++i) {
        ObjectRef lookup{3, 0};
        std::memcpy(&lookup.nId, pchData + i * 4, 4);
        std::weak_ptr<CBaseObject> found;
        pObjectMgr->GetObjectByID(&lookup, found);
        std::shared_ptr<CBaseObject> monster = found.lock();
        if (!monster) continue;
        monster->StopSkillEffects(true, false);
        // Hidden, not released: it shows again when it re-enters.
        pObjectMgr->HideObject(found);
        if (me->GetAttackObject().lock() == monster) me->SetAttackObject(std::weak_ptr<CBaseObject>());
        if (player) player->RemoveFightTarget(found);
    }
    DebugPrint2("MonsterLeaveArea op over\n");
    return true;
}
bool OnObjectValuePairs(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnMonsterFightStateChange(uint32_t, int32_t, const char*, int32_t) {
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
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (!me) return true;
    // The least form: the attacker's skill starts and its targets' HP follow; damage numbers, MP, buffs, learned
    // skills and item cooldowns come with the rest of the fight handlers.
    const ObjectRef attackerRef{info.nAttackerKind, info.nAttackerId};
    std::weak_ptr<CBaseObject> attackerRefd;
    pObjectMgr->GetObjectByID(&attackerRef, attackerRefd);
    std::shared_ptr<CBaseObject> attacker = attackerRefd.lock();
    if (info.nAction == 1 && info.nSkillId > 0 && attacker && IsObjectValid(attacker.get()) && attacker->GetHP() > 0) {
        DebugPrint2("%d use skill, skill ID is %d\n", int(attacker->GetID()), int(info.nSkillId));
        attacker->ClearInjuredObjectList();
        if (attacker != me) attacker->SetAttackObject(std::weak_ptr<CBaseObject>());
        attacker->UseSkill(info.nSkillId, 1);
    }
    for (int32_t t = 0; t < info.nAttectNum && t < kMaxFightTargets; ++t) {
        const FightTargetInfo& entry = info.stTargets[t];
        const ObjectRef targetRef{entry.nKind, entry.nId};
        std::weak_ptr<CBaseObject> found;
        pObjectMgr->GetObjectByID(&targetRef, found);
        std::shared_ptr<CBaseObject> target = found.lock();
        if (!target || !IsObjectValid(target.get())) continue;
        if (attacker && IsObjectValid(attacker.get())) attacker->AddToInjuredObjectList(found);
        for (int32_t r = 0; r < entry.nRecNum && r < kMaxFightEffects; ++r) {
            if (entry.stRec[r].nType != 1) continue;
            int32_t hp = target->GetHP() + entry.stRec[r].nValue;
            if (hp < 1) hp = 0;
            if (hp >= target->GetMaxHP()) hp = target->GetMaxHP();
            target->SetHP(hp);
        }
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

// ---- Adventure notes: the earned notes at login, the worn title's replies and the titles of other players

#include "gameui/Adventure.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/widgets/ToggleButton.h>

namespace MsgFight {

bool OnInitAdventList(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (ulLen < 0 || ulLen % 4 != 0 || (ulLen > 0 && !pchData)) {
        WarnPayloadDropped("MsgFight::OnInitAdventList", msgId, ulLen, "not whole note ids");
        return false;
    }
    for (int32_t at = 0; at < ulLen; at += 4)
        gUIAdvent.QueueAdventNote(PayloadInt(pchData + at));
    if (pGameCtrl && pGameCtrl->m_stMyCharInfo) {
        gUIAdvent.m_nCurrentTitle = pGameCtrl->m_stMyCharInfo->nAdventValue;
        gUIAdvent.m_nShowTitle = pGameCtrl->m_stMyCharInfo->byAdventFlag;
    }
    // The character window's hide-title box is ticked while titles are not shown.
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow("Rew/YCCH")))
        box->setSelected(gUIAdvent.m_nShowTitle == 0);
    return true;
}
bool OnAdventListRefresh(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam != 0) return false;
    gUIAdvent.RefreshMyAdventTitle();
    return true;
}
bool OnAdventListReset(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam != 0) return false;
    gUIAdvent.ApplyRequestedTitle();
    // The character window's title line reads GetMyAdventTitle when that window is drawn.
    return true;
}
bool OnAdventNoteSet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgFight::OnAdventNoteSet", msgId, pchData, ulLen, 8)) return false;
    gUIAdvent.SetPlayerAdventTitle(dwParam, PayloadInt(pchData), PayloadInt(pchData + 4) != 0);
    return true;
}

} // namespace MsgFight
