/*
 * Registers world objects by text key and runs them once per frame. AddObject builds an object for
 * its kind, gives it the engine entity and stores the shared pointer; the lookups by message
 * reference, entity or raw object all end in GetObject with a key. Removal runs through the
 * object's own Release, which calls back into EraseEntry. Update resets the two player counters,
 * then walks the objects and lets UpdateVisibility decide which players in view are drawn. m_pMe
 * is a weak pointer beside the map, so it must be locked and checked before use.
 */
#include "world/ObjectManager.h"
#include "world/WorldItemServices.h"

#include "world/BaseObject.h"
#include "world/HeadWindows.h"
#include "world/Npc.h"
#include "world/Pet.h"
#include "world/Player.h"
#include "world/SceneControl.h"
#include "world/Treasure.h"


#include "shell/GameControl.h"

#include "engine/Camera.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"

#include <cstdio>
#include <cstring>
#include <vector>

CObjectManager* pObjectMgr = nullptr;
int gnMaxVisiblePlayers = 20;

namespace {

constexpr const char* kSource = ".\\src_main\\ObjectManager";

struct KindSetup {
    uint32_t queryMask;
    float moveSpeed;
    float gravity;
    // True means AddObject leaves speed and gravity alone instead of taking them from this row.
    bool classDefaults;
};
// Indexed directly by kind, so the rows must stay in kind order and number ten. The speeds in rows
// 5, 8 and 9 are not applied: a player gets its values from the scene mode, the other two keep
// what their class gives them.
const KindSetup kKinds[10] = {
    {32, 0.0f, 0.0f, false}, {32, 1.5f, 5.6f, false}, {4, 1.5f, 5.6f, false}, {2, 1.5f, 5.6f, false},
    {32, 1.5f, 5.6f, false}, {1, 2.0f, 9.8f, true},   {8, 2.0f, 9.8f, false}, {16, 2.0f, 9.8f, false},
    {32, 2.0f, 9.8f, true},  {32, 2.0f, 9.8f, true},
};

// Callers pass __LINE__ themselves, so the reported line is the call's and not this helper's.
template <class Body> void Reported(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

// Clears a full 32 bytes whatever the text length, so a smaller buffer would be overrun. A format
// with a single %d simply ignores b, and a suffix character travels as an int: id 7 with suffix
// 'a' gives "role.7.a".
char* FormatKey(char* buffer, const char* format, int a, int b = 0) {
    std::memset(buffer, 0, 32);
    std::snprintf(buffer, 32, format, a, b);
    return buffer;
}

// Tests the object's position point, not its extent. Without a scene control or camera nothing
// counts as in view.
bool InView(CBaseObject& object) {
    SDK::ICamera* camera = pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr;
    return camera && camera->IsPointVisible(object.GetPositionVector());
}

} // namespace

CObjectManager::CObjectManager() {
    pObjectMgr = this;
}

CObjectManager::~CObjectManager() {
    // Cleared while the global still points here, so an object destroyed by this can still reach
    // the manager.
    m_mapObjects.clear();
    // A manager constructed later has taken over the global, and its pointer must survive this
    // one's end.
    if (pObjectMgr == this) pObjectMgr = nullptr;
}

CObjectManager* CObjectManager::GetInstancePtr() {
    return pObjectMgr;
}

char* CObjectManager::MakeRoleKey(int32_t id, char* buffer, char suffix) {
    if (!suffix) return FormatKey(buffer, "role.%d", id);
    return FormatKey(buffer, "role.%d.%c", id, suffix);
}
char* CObjectManager::MakeRideKey(int32_t ownerId, int32_t mountId, char* buffer) {
    return FormatKey(buffer, "RP.%d.%d", ownerId, mountId);
}
char* CObjectManager::MakePetKey(int32_t petId, char* buffer) {
    return FormatKey(buffer, "pet.%d", petId);
}
char* CObjectManager::MakeNpcKey(int32_t npcId, char* buffer) {
    return FormatKey(buffer, "npc.%d", npcId);
}
char* CObjectManager::MakeEnemyKey(int32_t id, char* buffer) {
    return FormatKey(buffer, "ene.%d", id);
}
char* CObjectManager::MakeCollectKey(int32_t number, char* buffer) {
    return FormatKey(buffer, "coli.%d", number);
}
char* CObjectManager::MakeBreedKey(int32_t petId, char* buffer) {
    return FormatKey(buffer, "breed.%d", petId);
}
char* CObjectManager::MakePreviewKey(int32_t number, char* buffer) {
    return FormatKey(buffer, "preview.%d", number);
}

bool CObjectManager::IsKeyTaken(const char* key) const {
    if (!key) return false;
    if (m_mapObjects.count(key)) {
        DebugPrint("WARNING: object key %s is taken: the new object is dropped\n", key);
        return true;
    }
    // The scene is asked as well as the registry, because an entity can hold the name without any
    // object being registered under it.
    SceneManager* scene = SceneManager::GetInstancePtr();
    if (scene && scene->GetEntity(key)) {
        DebugPrint("WARNING: entity %s exists: the new object is dropped\n", key);
        return true;
    }
    return false;
}

// Kinds 2, 3 and 4 share one class and differ by their kKinds row. The default serves 8 and 9,
// since AddObject lets only 0 to 9 through.
std::shared_ptr<CBaseObject> CObjectManager::Create(int32_t kind, const std::string& key) const {
    switch (kind) {
    case 0:
        return std::make_shared<CTreasureBox>(key);
    case 1:
        return std::make_shared<CTreasureItem>(key);
    case 2:
    case 3:
    case 4:
        return std::make_shared<CNpc>(key);
    case 5:
        return std::make_shared<CPlayer>(key);
    case 6:
        return std::make_shared<CPet>(key);
    case 7: {
        auto ride = std::make_shared<CPetRide>(key);
        // A rate of zero means no fade is running: CPetRide::FadeStep then leaves the alpha alone.
        ride->SetFadeRate(0.0f);
        return ride;
    }
    default:
        return std::make_shared<CJustObject>(key);
    }
}

// A null key is registered under the empty name. When the key is taken, the function returns
// before touching the entity, so ownership has not passed to any object and remains the caller's
// concern.
int32_t CObjectManager::AddObject(const char* key, SDK::IEntity* entity, bool ownsEntity, int32_t kind,
                                  std::weak_ptr<CBaseObject>& out, bool isMe) {
    out.reset();
    const std::string name = key ? key : "";
    if (m_mapObjects.count(name)) {
        // Keys come from server ids: a repeated one is the server's fault, not a reason to end the client.
        DebugPrint("%salready exist\n", name.c_str());
        return 0;
    }
    std::shared_ptr<CBaseObject> object;
    // Without a scene manager, or with a kind outside 0 to 9, no object is made: the entity's user
    // data is then set to null and 0 is returned.
    if (SceneManager::GetInstancePtr() && kind >= 0 && kind <= 9) {
        const KindSetup& setup = kKinds[kind];
        if (entity) entity->SetQueryFlags(setup.queryMask);
        object = Create(kind, name);
        object->SetEntity(entity, ownsEntity);
        if (kind == 5) {
            // A missing scene control counts as mode 0. Mode 1 halves both values, and other modes
            // leave the player's own.
            const int32_t mode = pSceneCtrl ? pSceneCtrl->GetSceneMode() : 0;
            if (mode == 0) {
                object->SetMoveSpeed(2.0f);
                object->SetGravity(9.8f);
            } else if (mode == 1) {
                object->SetMoveSpeed(1.0f);
                object->SetGravity(4.9f);
            }
            if (isMe) {
                m_pMe = object;
                // Queued skills belong to the player that queued them.
                if (pGameCtrl) pGameCtrl->ClearExecSkills();
            }
        } else if (!setup.classDefaults) {
            object->SetMoveSpeed(setup.moveSpeed);
            object->SetGravity(setup.gravity);
        }
        m_mapObjects[name] = object;
        object->SetKind(kind);
    }
    if (entity) {
        // A raw back pointer: it does not keep the object alive.
        entity->SetUserData(object.get());
        entity->SetLabel(name);
    }
    out = object;
    return object ? 1 : 0;
}

void CObjectManager::GetObject(const char* key, std::weak_ptr<CBaseObject>& out) const {
    if (!key) return;
    auto found = m_mapObjects.find(key);
    if (found == m_mapObjects.end()) return;
    out = found->second;
}

void CObjectManager::GetObjectByID(const ObjectRef* ref, std::weak_ptr<CBaseObject>& out) const {
    if (!ref) return;
    char key[32];
    switch (ref->nKind) {
    case 1:
        GetObject(MakeRoleKey(ref->nId, key), out);
        break;
    case 3:
        GetObject(MakeEnemyKey(ref->nId, key), out);
        break;
    case 2: {
        // The pet is reached through its owner: the player is found by role key, then the name of
        // its pet's entity goes back through GetObject, so the result comes from the registry.
        GetObject(MakeRoleKey(ref->nId, key), out);
        std::shared_ptr<CBaseObject> found = out.lock();
        auto* player = dynamic_cast<CPlayer*>(found.get());
        if (!player) break;
        std::shared_ptr<CBaseObject> pet = player->GetFollowPetRef().lock();
        if (pet && pet->GetEntity()) GetObject(pet->GetEntity()->GetName().c_str(), out);
        break;
    }
    default:
        break;
    }
}

// Works because an object's entity carries the registry key as its name.
void CObjectManager::GetObjectByEntity(SDK::IEntity* entity, std::weak_ptr<CBaseObject>& out) const {
    if (entity && !entity->GetName().empty()) GetObject(entity->GetName().c_str(), out);
}

// Turns a plain pointer, such as this, into a weak one. An object that has no entity yet cannot be
// found this way.
void CObjectManager::GetObjectPtr(const CBaseObject* object, std::weak_ptr<CBaseObject>& out) const {
    if (object && object->GetEntity()) GetObjectByEntity(object->GetEntity(), out);
}

void CObjectManager::ReleaseObject(const std::weak_ptr<CBaseObject>& object) {
    // Held here until the release returns: the release erases the registry's pointer.
    std::shared_ptr<CBaseObject> held = object.lock();
    if (!held) return;
    Reported(__LINE__, [&] { held->Release(); });
}

void CObjectManager::ReleaseObjectByKey(const char* key) {
    std::weak_ptr<CBaseObject> found;
    GetObject(key, found);
    ReleaseObject(found);
}

void CObjectManager::EraseEntry(const std::string& key, const CBaseObject* object) {
    auto found = m_mapObjects.find(key);
    if (found != m_mapObjects.end() && found->second.get() == object) m_mapObjects.erase(found);
}

void CObjectManager::HideObject(const std::weak_ptr<CBaseObject>& object) {
    std::shared_ptr<CBaseObject> held = object.lock();
    if (!held) return;
    held->SetShowFlag(false);
    held->TakeOffAllBuffs();
    held->SetVisible(false);
}

// The buffs HideObject took off are not put back.
void CObjectManager::ShowObject(const std::weak_ptr<CBaseObject>& object) {
    std::shared_ptr<CBaseObject> held = object.lock();
    if (!held) return;
    held->SetShowFlag(true);
    held->SetVisible(true);
}

std::shared_ptr<CBaseObject> CObjectManager::GetMe() const {
    std::shared_ptr<CBaseObject> me = m_pMe.lock();
    return IsObjectValid(me.get()) ? me : nullptr;
}

void CObjectManager::StopLocalPlayerWalk() {
    auto me = std::dynamic_pointer_cast<CPlayer>(GetMe());
    if (!me) return;
    const int32_t direction = me->GetType();
    if (direction >= 1 && direction <= 4) me->StopMove(direction, true);
}

void CObjectManager::SetLocalPlayerTarget(const float* point) {
    if (std::shared_ptr<CBaseObject> me = GetMe(); me && point)
        me->SetTargetPosition(Ogre::Vector3(point[0], point[1], point[2]));
}

// m_bShowToggle holds the value the next press will apply. From others true and toggle false, one
// press gives false and true, the next gives true and false again.
void CObjectManager::ToggleShowOthers() {
    m_bShowOthers = m_bShowToggle;
    m_bShowToggle = !m_bShowToggle;
}

void CObjectManager::UpdateVisibility(const std::shared_ptr<CBaseObject>& object, const CBaseObject* me) {
    const bool isMe = object.get() == me;
    if (!m_bShowOthers) {
        Reported(__LINE__, [&] { object->SetVisible(isMe); });
        ++m_nViewCount;
        return;
    }
    // m_nViewCount counts players in view before this one. With a limit of 20, the player that
    // finds 20 already counted is hidden, but the local player is shown whatever the count, so
    // coming after 20 others it makes 21.
    if (isMe || m_nViewCount < gnMaxVisiblePlayers) {
        Reported(__LINE__, [&] { object->SetVisible(true); });
        ++m_nViewCount;
        ++m_nShownCount;
    } else {
        Reported(__LINE__, [&] { object->SetVisible(false); });
        ++m_nViewCount;
    }
}

void CObjectManager::Update(float seconds, float rawSeconds) {
    m_nViewCount = m_nShownCount = 0;
    // A frame step pumps a window message, whose handler may release objects or change the scene: walk a snapshot
    // of weak pointers and skip what is gone by its turn.
    std::vector<std::weak_ptr<CBaseObject>> snapshot;
    snapshot.reserve(m_mapObjects.size());
    // The map yields keys in text order, so "role.10" comes before "role.2"; that order decides
    // who gets the places under the limit.
    for (const auto& [key, object] : m_mapObjects)
        snapshot.push_back(object);
    const bool inWorld = pGameCtrl && pGameCtrl->IsInWorld();
    for (const std::weak_ptr<CBaseObject>& entry : snapshot) {
        // Holding a shared pointer for the whole turn keeps the object alive even if its own frame
        // step releases it.
        std::shared_ptr<CBaseObject> object = entry.lock();
        if (!IsObjectValid(object.get())) continue;
        // A player outside the view is neither counted nor changed, and keeps the visibility it
        // last had.
        if (inWorld && object->GetKind() == 5 && object->GetShowFlag() && InView(*object)) {
            std::shared_ptr<CBaseObject> me = m_pMe.lock();
            UpdateVisibility(object, me.get());
        }
        object->FrameStep(seconds, object->GetShowFlag());
    }
    gSelIndicator.Update();
    CPlayer::UpdateTeamIcons();
    // Item cooldowns run on the engine's own frame time.
    if (gWorldItemServices.UpdateCooldowns) gWorldItemServices.UpdateCooldowns(rawSeconds);
}

void CObjectManager::RemoveAllObject() {
    // The copy keeps every object alive while its entry leaves the registry.
    const std::map<std::string, std::shared_ptr<CBaseObject>> copy = m_mapObjects;
    // Release erases entries from m_mapObjects, which would invalidate an iterator over it; the
    // copy does not change.
    for (const auto& entry : copy) {
        const std::shared_ptr<CBaseObject>& object = entry.second; // a named reference: lambdas below capture it
        // An object still registered and shared by nobody else prints 2: the registry's pointer
        // and the copy's.
        DebugPrint2("use count is %d\n", int(object.use_count()));
        if (!object) continue;
        const int32_t kind = object->GetKind();
        if (kind == 9 || kind == 6 || kind == 7) continue;
        DebugPrint2("remove object id is %d\n", int(object->GetID()));
        Reported(__LINE__, [&] { object->ClearCompanions(true); });
        // Compared before the release and reset after it, so m_pMe still names the player while
        // Release runs.
        const bool wasMe = m_pMe.lock() == object;
        Reported(__LINE__, [&] { object->Release(); });
        if (wasMe) m_pMe.reset();
    }
    // Drops the entries of the skipped kinds; their last pointer from here goes when the copy is
    // destroyed on return.
    m_mapObjects.clear();
}
