/*
 * Implements the shared behaviour of a world object as a thin layer over its engine entity, plus
 * the per-frame work that moves, scales and animates it. FrameStep drives the frame: it runs the
 * movement, window, effect and timer steps in a fixed order and ends by pumping one window
 * message. Setters for the local player also write to the fight record, the skill bar or the
 * server, while for other objects they change only the object. Nearly everything depends on the
 * entity pointer, so methods test it first and fall back to a neutral result. Release detaches the
 * object from windows, scene and registry, and the destructor then frees the records it still
 * owns.
 */
#include "world/BaseObject.h"

#include "world/BuffEffect.h"
#include "world/FightEffectData.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"
#include "world/SceneServices.h"

#include "shell/GameControl.h"

#include "engine/Camera.h"
#include "engine/CollisionManager.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "engine/sound/SoundManager.h"
#include "net/NetMgr.h"
#include "net/Records.h"
#include "ui/OgreCegui.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"

#include "platform/opcode/Opcode.h"
#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

constexpr const char* kSource = ".\\src_main\\BaseObject";
// Caps the drop of one UpdateGround call, so a long frame cannot carry a body far through the
// floor: gravity 9.8 with dt 0.02 falls 0.196, but with dt 0.1 the 0.98 is cut to 0.4.
constexpr float kMaxFall = 0.4f;
constexpr float kWallProbe = 0.5f;
// The collision class that turns a walker when met sideways and that a body is set down on when
// met below.
constexpr int kWallClass = 4;

template <class Body> void Step(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

// Gives 0 without a game control, so the timers fed from it stand still instead of failing.
float RawFrameTime() {
    return pGameCtrl ? pGameCtrl->GetRawFrameTime() : 0.0f;
}

// Compares addresses, not ids. Without an object manager or a local player the answer is false,
// and setters then skip their local-player part.
bool IsLocalPlayer(const CBaseObject* object) {
    if (!pObjectMgr) return false;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    return me && me.get() == object;
}

// The yaw of an entity about the vertical axis, in degrees.
float YawOf(SDK::IEntity* entity) {
    float pitch = 0, yaw = 0, roll = 0;
    entity->GetRotation(pitch, yaw, roll);
    return yaw;
}

// Without a scene control or camera nothing counts as in view, which also silences PlaySound and
// stops animation in Check.
bool InCameraView(SDK::IEntity* entity) {
    SDK::ICamera* camera = pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr;
    return camera && camera->IsEntityVisible(entity);
}

} // namespace

CBaseObject::CBaseObject(const std::string& name) : m_strName(name), m_pHpArges(new HpPopupArgs()) {
    ClearInjuredObjectList();
}

// Deleting m_pHpArges is harmless after Release, which leaves it null. Buff records are owned by
// the map and freed here, not in Release. The entity is not removed from the scene here; that
// happens in Release.
CBaseObject::~CBaseObject() {
    DebugPrint2("called destruct %d\n", int(m_nID));
    delete m_pHpArges;
    for (auto& [id, buff] : m_mapBuffs)
        delete buff;
}

// A null entity is ignored, so this cannot be used to detach the current one.
void CBaseObject::SetEntity(SDK::IEntity* entity, bool ownsEntity) {
    if (!entity) return;
    m_pEntity = entity;
    m_bOwnsEntity = ownsEntity;
}

// The id is stored first, so the effect call already finds the new owner on the object.
void CBaseObject::SetOwnerID(int32_t id) {
    m_nOwnerID = id;
    PlayOwnNormalEffect(this);
}

void CBaseObject::SetMoveFlag(bool flag) {
    m_bMoveFlag = flag;
    if (m_nKind == 5) DebugPrint2("------set MoveFlag is %d\n", int(flag));
}

void CBaseObject::SetUseSkillFlag(bool flag) {
    m_bUseSkillFlag = flag;
    if (m_nKind == 5)
        DebugPrint2("------set UseSkillFlag is %d (note : if useskillflag is false, then CanMoveFlag is false) \n",
                    int(flag));
    // One-way link: clearing the skill flag stops movement too, but setting it again does not give
    // the move flag back. The caller has to do that with SetMoveFlag.
    if (!flag) m_bMoveFlag = false;
}

void CBaseObject::SetFighting(bool fighting) {
    m_bFighting = fighting;
    if (!IsLocalPlayer(this)) return;
    if (CEGUI::Window* icon = ui::FindWindow("ICON/Fighting")) icon->setVisible(fighting);
}

void CBaseObject::SetHP(int32_t hp) {
    m_nHP = hp;
    if (IsLocalPlayer(this) && pGameCtrl && pGameCtrl->m_pFightUnitData) pGameCtrl->m_pFightUnitData->stUnit.nHp = hp;
}

// m_nMP must be stored before the skill bar refresh, because RefreshSkillBarUsable passes on the
// member and not the argument.
void CBaseObject::SetMP(int32_t mp) {
    m_nMP = mp;
    if (!IsLocalPlayer(this)) return;
    if (pGameCtrl && pGameCtrl->m_pFightUnitData) pGameCtrl->m_pFightUnitData->stUnit.nMp = mp;
    RefreshSkillBarUsable();
}

void CBaseObject::RefreshSkillBarUsable() {
    if (gSceneServices.RefreshSkillBarUsable) gSceneServices.RefreshSkillBarUsable(m_nMP);
}

// Experience lives only in the fight record, not in the object, so without that record the value
// is dropped and GetMyExp reports 0.
void CBaseObject::SetMyExp(int32_t exp) {
    if (!pGameCtrl || !pGameCtrl->m_pFightUnitData) return;
    pGameCtrl->m_pFightUnitData->nExp = exp;
    if (gSceneServices.UpdateExpBar) gSceneServices.UpdateExpBar(exp, pGameCtrl->m_pFightUnitData->nNextLevelExp);
}

int32_t CBaseObject::GetMyExp() {
    return pGameCtrl && pGameCtrl->m_pFightUnitData ? pGameCtrl->m_pFightUnitData->nExp : 0;
}

void CBaseObject::SetPosition(float x, float y, float z) {
    if (m_pEntity) m_pEntity->SetPosition(x, y, z);
}

void CBaseObject::SetPositionVector(const Ogre::Vector3& position) {
    if (m_pEntity) m_pEntity->SetPositionVector(position);
}

// Each out pointer may be null when the caller does not need that axis. Without an entity the
// results are 0.
void CBaseObject::GetPosition(float* x, float* y, float* z) {
    float px = 0, py = 0, pz = 0;
    if (m_pEntity) m_pEntity->GetPosition(px, py, pz);
    if (x) *x = px;
    if (y) *y = py;
    if (z) *z = pz;
}

// The reference points at m_vPosition, which the next call on this object overwrites, so copy it
// to keep an old position. Once the entity is gone, the last position read is returned.
const Ogre::Vector3& CBaseObject::GetPositionVector() {
    if (m_pEntity) m_vPosition = m_pEntity->GetPositionVector();
    return m_vPosition;
}

void CBaseObject::Translate(float dx, float dy, float dz) {
    if (m_pEntity) m_pEntity->Translate(dx, dy, dz);
}

void CBaseObject::SetVisible(bool visible) {
    // An unchanged state returns early, so the head window is touched only on a real change. Chat
    // bubbles are hidden along with the body but are not brought back here when it reappears.
    if (!m_pEntity || m_pEntity->IsVisible() == visible) return;
    m_pEntity->SetVisible(visible);
    SetHeadWindowVisible(visible);
    if (!visible) HideChatBubbles();
}

bool CBaseObject::IsEntityVisible() const {
    return m_pEntity && m_pEntity->IsVisible();
}

float CBaseObject::GetHeight() const {
    if (!m_pEntity) return 0.0f;
    SDK::IMesh* part = m_pEntity->GetPart(0);
    if (!part && m_pEntity->GetPartCount() == 0) return 0.0f;
    Ogre::Entity* ogre = part ? part->GetOgreEntity() : nullptr;
    Ogre::SceneNode* node = ogre ? ogre->getParentSceneNode() : nullptr;
    if (!node) return 0.0f;
    // The node's world box is otherwise only as fresh as its last update. Refreshing it here makes
    // the height reflect a scale or move made earlier in the same frame.
    node->_update(true, false);
    const Ogre::AxisAlignedBox& box = node->_getWorldAABB();
    // An empty or infinite box has no usable height, so 0 is returned for it.
    if (!box.isFinite()) return 0.0f;
    return box.getMaximum().y - box.getMinimum().y;
}

void CBaseObject::FaceLeft(float degrees) {
    if (!m_pEntity) return;
    // Resetting first makes the angle absolute: calling this twice with 90 still leaves the body
    // at -90, not -180.
    m_pEntity->ResetOrientation();
    m_pEntity->RotateLocal(0, 1, 0, -degrees);
}

void CBaseObject::FaceRight(float degrees) {
    if (!m_pEntity) return;
    m_pEntity->ResetOrientation();
    m_pEntity->RotateLocal(0, 1, 0, degrees);
}

void CBaseObject::SetScale(float scale) {
    // Both values are set together; otherwise StepScale would ease the body back to the old target
    // on the following frames.
    m_fScale = m_fTargetScale = scale;
    if (m_pEntity) m_pEntity->SetScale(scale, scale, scale);
}

// Layout: id at byte 0, x at 4, z at 6, y at 8, with z before y. Coordinates travel as 16-bit
// twentieths of a unit, cut towards zero: 12.34 becomes 246, which reads back as 12.3. A
// coordinate has to stay within about 1638 units of the origin to fit.
void CBaseObject::BuildTargetMessage(int32_t id, const Ogre::Vector3& target, char out[12]) {
    // The padding is written as zero: no stack bytes leave the client.
    std::memset(out, 0, 12);
    const int16_t x = static_cast<int16_t>(target.x * 20.0f);
    const int16_t z = static_cast<int16_t>(target.z * 20.0f);
    const int16_t y = static_cast<int16_t>(target.y * 20.0f);
    std::memcpy(out, &id, 4);
    std::memcpy(out + 4, &x, 2);
    std::memcpy(out + 6, &z, 2);
    std::memcpy(out + 8, &y, 2);
}

// Every call for the local player sends a message, even when the position has not changed. For
// other objects only the member is set.
void CBaseObject::SetTargetPosition(const Ogre::Vector3& position) {
    m_vTargetPosition = position;
    if (!IsLocalPlayer(this) || !pNet) return;
    char body[12];
    BuildTargetMessage(m_nID, position, body);
    pNet->SendMsg(0x400001, 0, body, sizeof body);
}

void CBaseObject::PlaySound(const char* file) {
    if (!m_pEntity || !file || !InCameraView(m_pEntity)) return;
    float x, y, z;
    m_pEntity->GetPosition(x, y, z);
    const std::string path = std::string(".\\media\\sound\\") + file;
    SDK::ISoundManager::GetInstance()->Add3DSound(path.c_str(), Ogre::Vector3(x, y, z), 20.0f);
}

const FightEffectRecord* CBaseObject::GetFightEffect() const {
    return pFightEffectData ? pFightEffectData->GetFightEffect(m_nCurrentSkillId) : nullptr;
}

// The key identifies a motion. Without effect data it is built from type, motion and variant: type
// 2, motion 12, variant 3 gives 200123. No name is found in that case, so nothing plays.
bool CBaseObject::PlayMotion(int32_t motion, int32_t variant, bool loop, int32_t option) {
    if (!IsObjectValid(this)) return false;
    std::string name;
    const int64_t key = pFightEffectData ? pFightEffectData->GetSkillMotion(this, motion, variant, &name)
                                         : int64_t(GetObjectType()) * 100000 + int64_t(motion) * 10 + variant;
    if (key == m_nMotionKey) return false;
    // Stored before the name is checked, so a motion without an animation also becomes the current
    // key and repeated requests stop at the test above. A finished one-shot motion likewise will
    // not replay until another key or ResetMotion intervenes.
    m_nMotionKey = key;
    if (!name.empty()) {
        m_pEntity->PlayAnimation(name.c_str(), loop, option != 0);
        return true;
    }
    // Objects ask for the same motion every frame: each missing id is named once.
    static std::unordered_set<int64_t> reported;
    if (reported.insert(key).second)
        DebugPrint2("motion id:%lld not found from skillmotion\n", static_cast<long long>(key));
    return false;
}

void CBaseObject::ResetMotion() {
    if (m_pEntity) m_pEntity->StopAnimation();
    // -1 forgets the running key, so the same motion can be started again.
    m_nMotionKey = -1;
}

// Alpha is tested before it is raised, so true comes on the call after full opacity is reached.
// From 0 with dt 0.5, four calls return false and the fifth returns true. A missing entity counts
// as finished, so a caller waiting for the end does not wait forever.
bool CBaseObject::FadeIn(float dt) {
    if (!m_pEntity) return true;
    const float alpha = m_pEntity->GetAlpha();
    if (alpha >= 1.0f) return true;
    m_pEntity->SetAlpha(alpha + 0.5f * dt);
    return false;
}

bool CBaseObject::FadeOut(float dt) {
    if (!m_pEntity) return true;
    const float alpha = m_pEntity->GetAlpha();
    if (alpha <= 0.0f) return true;
    m_pEntity->SetAlpha(alpha - 0.25f * dt);
    return false;
}

void CBaseObject::UpdateGround(float dt) {
    SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance();
    if (!m_pEntity || !collision) return;
    const float step = m_fSpeedScale * m_fMoveSpeed * dt;
    const float fall = std::min(m_fGravity * dt, kMaxFall);
    float x, y, z;
    m_pEntity->GetPosition(x, y, z);

    auto wallAhead = [&](float direction) {
        const SDK::CollisionPair* hit =
            collision->RayPickNearest(x, y + 0.1f, z, kWallProbe, direction, 0, 0, "default");
        return hit && SDK::CollisionClassOf(*hit) == kWallClass;
    };
    // Yaw turns relative to the current heading, so the present yaw is subtracted to land on
    // exactly -90: from 90 the turn is -180. The left test below sees the changed state, so a
    // walker with walls on both sides turns twice in one call and keeps its direction.
    if (m_nWalkState == WALK_RIGHT && wallAhead(1.0f)) {
        m_nWalkState = WALK_LEFT;
        m_pEntity->Yaw(-90.0f - YawOf(m_pEntity));
    }
    if (m_nWalkState == WALK_LEFT && wallAhead(-1.0f)) {
        m_nWalkState = WALK_RIGHT;
        m_pEntity->Yaw(90.0f - YawOf(m_pEntity));
    }

    const SDK::CollisionPair* ground = collision->RayPickNearest(x, y + 0.5f, z, kWallProbe, 1, -1, 0, "default");
    if (ground) {
        // Ground of another class leaves the height alone, yet still prevents the fall in the
        // other branch.
        if (SDK::CollisionClassOf(*ground) == kWallClass) {
            m_pEntity->SetPosition(x, ground->contact.y, z);
        }
    } else {
        m_pEntity->Translate(0, -fall, 0);
        // The position is read again because the second probe has to start from the height after
        // the drop. If it finds ground, the body is set on the contact point instead of staying
        // sunk in it.
        m_pEntity->GetPosition(x, y, z);
        if (const SDK::CollisionPair* below =
                collision->RayPickNearest(x, y + 0.5f, z, kWallProbe, 0, -1, 0, "default")) {
            m_pEntity->SetPosition(x, below->contact.y, z);
        }
    }
    m_pEntity->Translate(m_nWalkState == WALK_RIGHT ? step : -step, 0, 0);
}

void CBaseObject::CheckObjectPoint(int line) {
    if (!m_pEntity) return;
    try {
        float x, y, z;
        m_pEntity->GetPosition(x, y, z);
    } catch (...) {
        DebugPrint("Check object point. Except function : %s, %d\n", kSource, line);
        // Rethrown after logging, so the caller's own handling still sees the failure.
        throw;
    }
}

void CBaseObject::Check(float t) {
    if (!m_pEntity) return;
    CheckObjectPoint(__LINE__);
    if (InCameraView(m_pEntity) && m_pEntity->HasSkeleton()) m_pEntity->UpdateAnimation(t);
}

// Entries are compared by ownership, which works for expired pointers too, so one object is listed
// once however often it is hit. An object already gone is not added. Entries that expire later
// stay until ClearInjuredObjectList, so readers must lock each one.
void CBaseObject::AddToInjuredObjectList(const std::weak_ptr<CBaseObject>& object) {
    std::shared_ptr<CBaseObject> locked = object.lock();
    for (const auto& entry : m_vecInjured)
        if (!entry.owner_before(object) && !object.owner_before(entry)) return;
    if (!locked) return;
    DebugPrint2("AddToInjuredObjectList %d\n", int(locked->GetID()));
    m_vecInjured.push_back(object);
}

void CBaseObject::ClearInjuredObjectList() {
    DebugPrint2("ClearInjuredObjectList\n");
    m_vecInjured.clear();
}

// Angles are rates multiplied by dt. Facing values 3 and 5, equal to WALK_LEFT and FACE_LEFT,
// reverse the spin. An axis outside 1 to 3 turns nothing. Turn modes 3 and 4 add 45 degrees a
// second either way on top of any spin.
void CBaseObject::StepSpinAndTurn(float dt) {
    if (!m_pEntity) return;
    if (m_Rotation.spin) {
        float angle = m_Rotation.speed * dt;
        if (m_Rotation.facing == 3 || m_Rotation.facing == 5) angle = -angle;
        if (m_Rotation.axis == 1) m_pEntity->Pitch(angle);
        if (m_Rotation.axis == 2) m_pEntity->Yaw(angle);
        if (m_Rotation.axis == 3) m_pEntity->Roll(angle);
    }
    if (m_nTurnMode == 3) m_pEntity->Yaw(45.0f * dt);
    if (m_nTurnMode == 4) m_pEntity->Yaw(-45.0f * dt);
}

void CBaseObject::StepParticleTimers(float t) {
    UpdateNamedEffects(t);
}

void CBaseObject::StepCompanionTimers(float t) {
    UpdateCompanions(t);
}

// Moves the scale towards its target by at most 0.5 a second and takes the target itself once
// within reach, so it neither overshoots nor oscillates. From 1.0 to 1.2 with dt 0.25 the steps
// are 1.125, then 1.2. Only the x scale is read, and the result goes to all three axes.
void CBaseObject::StepScale(float dt) {
    if (!m_pEntity) return;
    float sx, sy, sz;
    m_pEntity->GetScale(sx, sy, sz);
    if (m_fTargetScale == sx) return;
    const float most = 0.5f * dt;
    const float difference = m_fTargetScale - sx;
    const float next = std::fabs(difference) <= most ? m_fTargetScale : sx + (difference > 0 ? most : -most);
    m_pEntity->SetScale(next, next, next);
    m_fScale = next;
}

// Time stops at 0 and the record stays in the map, so HasBuff remains true until the buff is taken
// off.
void CBaseObject::StepBuffTimers(float t) {
    for (auto& [id, buff] : m_mapBuffs)
        buff->dSecondsLeft = std::max(0.0, buff->dSecondsLeft - double(t));
}

void CBaseObject::FrameStep(float dt, bool full) {
    // Two clocks are in use: movement, scaling and the popup windows follow the dt passed in,
    // while effects, companions, buffs and animation follow the raw frame time.
    const float t = RawFrameTime();
    if (full) {
        Step(__LINE__, [&] { StepSpinAndTurn(dt); });
        Step(__LINE__, [&] { StepTranslation(dt); });
        Step(__LINE__, [&] { Update(dt); });
    }
    Step(__LINE__, [&] { StepDamageNumbers(dt); });
    Step(__LINE__, [&] { StepChatBubbles(dt); });
    Step(__LINE__, [&] { StepParticleTimers(t); });
    Step(__LINE__, [&] { StepCompanionTimers(t); });
    if (full) {
        Step(__LINE__, [&] { StepScale(dt); });
        Step(__LINE__, [&] { UpdateHeadBars(); });
        Step(__LINE__, [&] { UpdateHeadWindow(); });
        StepBuffTimers(t);
        Step(__LINE__, [&] { Check(t); });
    }
    // One waiting window message per object keeps the window answering through a long frame. Its handler may
    // release objects or change the scene: the object manager walks a snapshot, and this object is held by it.
    MSG message;
    // Kept last because the handler may release this object: no member is touched after it.
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Can be reached by objects in any state, since each part copes with a missing entity or manager.
// The windows and skill effects go first, while the entity still exists, and the registry entry
// goes last.
void CBaseObject::Release() {
    // Whoever calls this holds a shared pointer, so the object outlives its own release.
    std::shared_ptr<CBaseObject> keep;
    try {
        keep = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        // Not owned by a shared pointer (a test's stack object): nothing to keep alive.
    }
    delete m_pHpArges;
    m_pHpArges = nullptr;
    DebugPrint2("SAFE_DELETE(m_pHpArges)\n");
    Step(__LINE__, [&] { RemoveHeadWindow(); });
    Step(__LINE__, [&] {
        DestroyHPPopupWindows();
        DestroyChatBubbleWindows();
    });
    Step(__LINE__, [&] { DestroySkillRecord(); });
    if (m_pEntity) {
        const std::string entityName = m_pEntity->GetName();
        if (!entityName.empty()) {
            try {
                if (SceneManager* scene = SceneManager::GetInstancePtr()) scene->RemoveEntity(entityName);
            } catch (...) {
                DebugPrint2("Error : SDK::ISceneManager::GetInstance()->RemoveEntity name is %s\n", entityName.c_str());
            }
        }
        // Cleared even when the removal failed, so IsObjectValid turns false and later calls do
        // not reach the old entity.
        m_pEntity = nullptr;
    }
    // Erasing the entry may drop the registry's shared pointer; the local one taken at the top
    // keeps the object alive until this method returns.
    Step(__LINE__, [&] {
        if (pObjectMgr) pObjectMgr->EraseEntry(m_strName, this);
    });
}

bool IsObjectValid(const CBaseObject* object) {
    return object && object->GetEntity() != nullptr;
}

// The lock lasts only for this check, so a true result does not keep the object alive. Code that
// goes on to use it needs its own shared pointer.
bool IsObjectValid(const std::weak_ptr<CBaseObject>& object) {
    std::shared_ptr<CBaseObject> locked = object.lock();
    return IsObjectValid(locked.get());
}
