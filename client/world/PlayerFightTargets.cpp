// The local player's fight targets in their least form: the monsters near enough to attack, and the death of one
// that leaves the list. The player's combat fills in the rest.
#include "world/Npc.h"
#include "world/Player.h"

#include "core/DebugLog.h"

namespace {

bool SameObject(const std::weak_ptr<CBaseObject>& a, const std::weak_ptr<CBaseObject>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

void CPlayer::AddFightTarget(const std::weak_ptr<CBaseObject>& target) {
    if (!target.expired()) m_vecFightTarget.push_back(target);
}

void CPlayer::RemoveFightTarget(const std::weak_ptr<CBaseObject>& target) {
    for (auto it = m_vecFightTarget.begin(); it != m_vecFightTarget.end(); ++it) {
        if (SameObject(*it, target)) {
            m_vecFightTarget.erase(it);
            break;
        }
    }
    std::shared_ptr<CBaseObject> object = target.lock();
    if (!object) return;
    object->StopSkillEffects(true, false);
    if (object->GetHP() < 1 && object->GetKind() == 2) {
        DebugPrint2("%d, SetAI(CNpc::DEAD) \n", int(object->GetID()));
        if (auto* npc = dynamic_cast<CNpc*>(object.get())) npc->SetAI(CNpc::DEAD);
    }
}

bool CPlayer::IsFightTarget(const std::weak_ptr<CBaseObject>& target) const {
    for (const auto& entry : m_vecFightTarget)
        if (SameObject(entry, target)) return true;
    return false;
}
