/*
 * Turns a buff's database row into changes on a scene object and undoes them when the buff ends.
 * Adding and removing both read the row through LoadBuffEffect, apply or revert its parts, update
 * the object's buff map and then redraw the icon strips. The map owns the records put into it, so
 * a record must not be used after its removal. Normal effects take another route: a number gives
 * an effect name, and CFightEffectData gives the particles and sound behind it.
 */
#include "world/BuffEffect.h"

#include "world/FightEffectData.h"
#include "world/ObjectEffect.h"
#include "world/ObjectManager.h"

#include "engine/Entity.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"

#include <cstdio>

BuffStripServices gBuffStripServices;

namespace {

constexpr const char* kBuffSource = ".\\src_main\\BuffEffect";
constexpr const char* kObjectSource = ".\\src_main\\BaseObject";

enum Strip { STRIP_ME = 0, STRIP_TARGET = 4 };

void ShowOnStrip(int32_t strip, const CBaseObject* object) {
    if (gBuffStripServices.showBuffs) gBuffStripServices.showBuffs(strip, object->GetID(), object->GetKind());
}

void RefreshReported(CBaseObject* object, int line) {
    RunReportedStep(kBuffSource, line, [&] { RefreshBuffIcons(object); });
}

} // namespace

bool LoadBuffEffect(uint32_t effectId, BuffEffectRow* out, bool* rowFound) {
    if (rowFound) *rowFound = false;
    if (!out) return false;
    *out = BuffEffectRow();
    CDcDatabase& database = CFightEffectData::Database();
    CDcStatement statement;
    if (!database.IsOpen() ||
        !database.Prepare("select Particle, Color, Speed_p, Exchange, Sound, Scale, Time from BuffEffect where ID = ?1",
                          statement) ||
        !statement.BindInt64(1, int64_t(effectId)))
        return false;
    if (!statement.Step()) return true;
    if (rowFound) *rowFound = true;
    out->particle = statement.GetText();
    out->colour = statement.GetText();
    // The getters walk the columns in select order, so a NULL speed still has to be stepped over:
    // the default of 100 stays and the next read gets Exchange.
    if (statement.IsNull()) {
        statement.SkipColumn();
    } else {
        out->nSpeedPercent = statement.GetInt();
    }
    out->exchange = statement.GetText();
    out->sound = statement.GetText();
    out->scale = statement.GetText();
    out->dTime = statement.GetDouble();
    return true;
}

// Returns false with the record not stored when the row cannot be read; on true the object's map
// owns buff. An id without a row still enters the map, with no effect to show.
bool AddBuffEffectTo(CBaseObject* object, BuffRecord* buff) {
    if (!object || !buff) return false;
    BuffEffectRow row;
    if (!LoadBuffEffect(buff->nEffectId, &row)) return false;
    if (!row.particle.empty()) object->ShowParticleList(object, row.particle, 1);
    if (!row.colour.empty()) SetColourFromHex(object, row.colour);
    if (!row.exchange.empty()) object->Transform(row.exchange);
    if (!row.sound.empty()) object->PlaySound(row.sound.c_str());
    if (!row.scale.empty()) object->ApplyScaleEffect(row.scale);
    // A percentage becomes a factor, so 150 gives 1.5; 100 leaves the object's present speed scale
    // alone.
    if (row.nSpeedPercent != 100) object->SetSpeedScale(float(row.nSpeedPercent) * 0.01f);
    object->EnterBuff(buff);
    RefreshReported(object, __LINE__);
    return true;
}

bool RemoveBuffEffectFrom(CBaseObject* object, BuffRecord* buff) {
    if (!object || !buff) return false;
    BuffEffectRow row;
    if (!LoadBuffEffect(buff->nEffectId, &row)) return false;
    if (!row.particle.empty()) object->ShowParticleList(object, row.particle, 0);
    if (!row.colour.empty()) ResetColour(object);
    if (!row.exchange.empty()) UndoTransform(object, row.exchange);
    if (!row.scale.empty()) object->RestoreScale();
    object->SetSpeedScale(1.0f);
    // Deletes the record stored under this id, so buff may dangle from here on. The icons are
    // refreshed afterwards, once the map no longer holds it.
    object->EraseBuff(buff->nBuffId);
    RefreshReported(object, __LINE__);
    return true;
}

bool CBaseObject::PutOnBuff(BuffRecord* buff) {
    return AddBuffEffectTo(this, buff);
}

bool CBaseObject::TakeOffBuff(BuffRecord* buff) {
    return RemoveBuffEffectFrom(this, buff);
}

void CBaseObject::TakeOffAllBuffs() {
    // Walks a copy, because a removal erases its entry from m_mapBuffs and would invalidate the
    // iterator of a loop over the map itself.
    const std::map<int32_t, BuffRecord*> copy = m_mapBuffs;
    for (const auto& entry : copy) {
        BuffRecord* buff = entry.second;
        RunReportedStep(kObjectSource, __LINE__, [&] { RemoveBuffEffectFrom(this, buff); });
    }
    // A removal that could not read its row (Fight.dc closed) left its record: the map still owns it.
    for (auto& [id, buff] : m_mapBuffs)
        delete buff;
    m_mapBuffs.clear();
}

void CBaseObject::EnterBuff(BuffRecord* buff) {
    BuffRecord*& slot = m_mapBuffs[buff->nBuffId];
    // A new record under a known id frees the old one; entering the same pointer again must not,
    // or the slot would keep a deleted record.
    if (slot && slot != buff) delete slot;
    slot = buff;
}

void CBaseObject::EraseBuff(int32_t buffId) {
    auto found = m_mapBuffs.find(buffId);
    if (found == m_mapBuffs.end()) return;
    delete found->second;
    m_mapBuffs.erase(found);
}

void TakeOffAllBuffsOf(const std::weak_ptr<CBaseObject>& object) {
    std::shared_ptr<CBaseObject> locked = object.lock();
    if (!locked) return;
    locked->TakeOffAllBuffs();
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (me && me->GetAttackObject().lock() == locked && gBuffStripServices.resetTargetStrip)
        gBuffStripServices.resetTargetStrip();
}

void RefreshBuffIcons(CBaseObject* object) {
    if (!object) return;
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (me && me->GetID() == object->GetID()) {
        ShowOnStrip(STRIP_ME, object);
    } else if (gBuffStripServices.findPartyMemberIndex) {
        // Slots outside 1 to 3 are dropped, since 0 and 4 are the player's and the target's
        // strips. The target test below is separate, so a party member in slot 2 who is also the
        // target is shown on strips 2 and 4.
        const int32_t slot = gBuffStripServices.findPartyMemberIndex(object->GetID());
        if (slot >= 1 && slot <= 3) ShowOnStrip(slot, object);
    }
    if (gBuffStripServices.selectedTargetId && gBuffStripServices.selectedTargetId() == object->GetID())
        ShowOnStrip(STRIP_TARGET, object);
}

void SetColourFromHex(CBaseObject* object, const std::string& argb) {
    SDK::IEntity* body = object ? object->GetEntity() : nullptr;
    unsigned value = 0;
    // "FFFF0000" reads as alpha 255, red 255, green 0 and blue 0; text that gives no hex number
    // leaves the colour as it was.
    if (!body || std::sscanf(argb.c_str(), "%x", &value) != 1) return;
    Ogre::ColourValue colour;
    colour.setAsARGB(value);
    body->SetColour(colour);
    body->ApplyColour();
}

void ResetColour(CBaseObject* object) {
    SDK::IEntity* body = object ? object->GetEntity() : nullptr;
    if (!body) return;
    body->ClearColour();
    body->ApplyColour();
}

// False means the database was closed or the query could not be set up; an id without a row or a
// name counts as success with nothing played.
bool PlayNormalEffect(CBaseObject* object, int32_t id, int32_t mode) {
    CDcDatabase& database = CFightEffectData::Database();
    CDcStatement statement;
    if (!database.IsOpen() || !database.Prepare("select Body_Effect from NormalEffect where ID = ?1", statement) ||
        !statement.BindInt(1, id))
        return false;
    if (!statement.Step()) return true;
    const std::string name = statement.GetText();
    if (name.empty() || !pFightEffectData) return true;
    EffectRow row;
    // The result needs no check: a failed lookup leaves row empty, and the two tests below then
    // play nothing.
    pFightEffectData->GetEffectRow(name.c_str(), &row);
    if (object && !row.particle.empty()) object->ShowParticleList(object, row.particle, mode);
    if (object && !row.sound.empty()) object->PlaySound(row.sound.c_str());
    return true;
}

void ShowBuffEffectDefault(CBaseObject* object) {
    PlayNormalEffect(object, 1, 2);
}

void PlayOwnNormalEffect(CBaseObject* object) {
    if (object) PlayNormalEffect(object, object->GetOwnerID(), 1);
}
