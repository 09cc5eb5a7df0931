// Buff and normal effects on scene objects: a buff's particles, tint, transform, sound, scale and speed while it
// lasts, the object's buff map, and the one-shot or permanent effects keyed by a number (NormalEffect).
#pragma once

#include "core/Hook.h"

#include "world/BaseObject.h"

#include <cstdint>
#include <memory>
#include <string>

// A BuffEffect row as read; the defaults stand for a missing row or NULL columns.
struct BuffEffectRow {
    std::string particle;
    std::string colour;
    int32_t nSpeedPercent = 100;
    std::string exchange;
    std::string sound;
    std::string scale;
    double dTime = 0.0;
};

// The buff icon strips live in the interface above the world; their owner fills these in when the strips exist.
// An entry not set is skipped.
struct BuffStripServices {
    // Strip 0 the local player's, 1..3 the party members', 4 the target's: shows the buffs of the object.
    Hook<void(int32_t strip, int32_t objectId, int32_t objectKind)> showBuffs{"BuffStripServices.showBuffs"};
    // The target strip is cleared.
    Hook<void()> resetTargetStrip{"BuffStripServices.resetTargetStrip"};
    // The object's slot in the local player's party (1..3), anything else when none.
    Hook<int32_t(int32_t objectId)> findPartyMemberIndex{"BuffStripServices.findPartyMemberIndex"};
    // The server id of the object shown in the target frame, -1 when none.
    Hook<int32_t()> selectedTargetId{"BuffStripServices.selectedTargetId"};
    // The local player's own records with their remaining times.
    Hook<void(const BuffRecord& record)> setPlayerBuffRecord{"BuffStripServices.setPlayerBuffRecord"};
    Hook<void(int32_t buffId)> removePlayerBuffRecord{"BuffStripServices.removePlayerBuffRecord"};
};
extern BuffStripServices gBuffStripServices;

// True when the statement ran (a missing row leaves the defaults); false when Fight.dc is not open or the query
// cannot be prepared or bound. rowFound, when given, tells whether the row exists.
bool LoadBuffEffect(uint32_t effectId, BuffEffectRow* out, bool* rowFound = nullptr);
bool AddBuffEffectTo(CBaseObject* object, BuffRecord* buff);
bool RemoveBuffEffectFrom(CBaseObject* object, BuffRecord* buff);
void TakeOffAllBuffsOf(const std::weak_ptr<CBaseObject>& object);
void RefreshBuffIcons(CBaseObject* object);
void SetColourFromHex(CBaseObject* object, const std::string& argb);
void ResetColour(CBaseObject* object);
// Mode as for CBaseObject::ShowParticleList.
bool PlayNormalEffect(CBaseObject* object, int32_t id, int32_t mode);
void ShowBuffEffectDefault(CBaseObject* object);
void PlayOwnNormalEffect(CBaseObject* object);
