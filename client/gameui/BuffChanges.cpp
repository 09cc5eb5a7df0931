#include "gameui/BuffChanges.h"

#include "panels/UIPet2.h"
#include "world/BaseObject.h"
#include "world/BuffEffect.h"
#include "world/ObjectManager.h"
#include "net/NetLog.h"
#include "core/ReportedStep.h"

#include <memory>

namespace {

constexpr const char* kSource = ".\\src_main\\MsgFight";
// Buff ids of the mounts' transformations: the local player losing one ends the pet panel's transformation.
constexpr int32_t kMountBuffFirst = 60001, kMountBuffLast = 65599;

template <class Body> void Guarded(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

bool IsMe(const CBaseObject* object) {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    return object && me && me.get() == object;
}

} // namespace

namespace MsgFight {

void ProbeObject(CBaseObject* object, int line) {
    try {
        float x, y, z;
        object->GetPosition(&x, &y, &z);
    } catch (...) {
        try {
            ReportCheckObjectPoint(kSource, line);
        } catch (...) {
            // Reported above; the rethrow of the report ends here so that the change or message still applies.
        }
    }
}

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
        // The row must be there: the reader answers with defaults for a missing one.
        BuffEffectRow row;
        bool found = false;
        if (!LoadBuffEffect(record->nEffectId, &row, &found) || !found) return;
        record->dSecondsLeft = row.dTime;
    }
    if (IsMe(object)) gBuffStripServices.setPlayerBuffRecord(*record);
    Guarded(__LINE__, [&] { object->PutOnBuff(record); });
    // The object's buff map owns the record once it holds it.
    auto entered = object->GetBuffs().find(key);
    if (entered != object->GetBuffs().end() && entered->second == record) made.release();
    NetLogLine("Add Buff : %d, %d\n", int(record->nEffectId), key);
}

bool OnBuffLose(CBaseObject* object, int32_t key) {
    if (!object) return false;
    if (IsMe(object)) gBuffStripServices.removePlayerBuffRecord(key);
    auto held = object->GetBuffs().find(key);
    if (held == object->GetBuffs().end()) return false;
    BuffRecord* record = held->second;
    const int32_t buffId = int32_t(record->nEffectId);
    ProbeObject(object, __LINE__);
    NetLogLine("Lose Buff : %d, %d\n", buffId, key);
    Guarded(__LINE__, [&] { object->TakeOffBuff(record); });
    const bool mount = buffId >= kMountBuffFirst && buffId <= kMountBuffLast;
    // Only the local player's own transformation ends with it: another player's says nothing about the panel's.
    if (mount && IsMe(object)) UIPet2::ResetRiddenMount();
    return mount;
}

} // namespace MsgFight
