// The player's fighting: the attack target and the list of possible targets, the automatic attack that walks to a
// target, asks the server for a skill and repeats, the four steps of a skill, the hits shown on the injured objects,
// being hit, cancelling and dying, the head bars, and the in-scene frame step that runs it all in its order.
#include "world/Player.h"

#include "world/FightEffectData.h"
#include "world/HeadWindows.h"
#include "world/LoadingScreen.h"
#include "world/Npc.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"
#include "world/SceneServices.h"

#include "shell/GameControl.h"

#include "world/WorldItemServices.h"

#include "engine/Entity.h"
#include "engine/sound/SoundManager.h"
#include "ui/UIModule.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/ReportedStep.h"
#include "core/Utility.h"
#include "net/NetMgr.h"

#include "platform/win32/Windows.h"

#include <CEGUI/String.h>

#include <cmath>

namespace {

constexpr const char* kSource = ".\\src_main\\Player";
constexpr uint32_t kSkillRequest = 0x220000;
constexpr uint32_t kTargetMessage = 0x220003;
// The local lock of the skill request: it ends with the server's answer or after 3 s.
constexpr uint32_t kSkillRequestLock = 0x1001;
constexpr int32_t kNormalAttack = 10000;
constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";

// The call site passes its own __LINE__, so a report points at the step that ran and not at this
// helper.
template <class Body> void Step(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

// Zero means that no skill has been requested yet. The value is shared by the whole client, which
// fits because RequestSkill turns away players other than the local one.
int32_t s_nLastRequestSkill = 0;

void ClearExecSkills() {
    if (pGameCtrl) pGameCtrl->ClearExecSkills();
}

Ogre::Vector3 PositionOf(CBaseObject& object) {
    float x, y, z;
    object.GetPosition(&x, &y, &z);
    return {x, y, z};
}

// Target types of message 0x220003.
int32_t TargetType(int32_t kind) {
    // The message numbers its types differently from the object kinds: kind 5 goes out as 1, kind
    // 6 as 2 and kind 2 as 3. Other kinds go out as 0, so no result is negative and none can be
    // mistaken for the "no target" call of SendTarget.
    switch (kind) {
    case 2:
        return 3;
    case 5:
        return 1;
    case 6:
        return 2;
    default:
        return 0;
    }
}

// A negative type sends the message without a body, which is how a cleared target is told to the
// server. Otherwise the body is two 32-bit values, type first and then id.
void SendTarget(int32_t type, int32_t id) {
    if (!pNet) return;
    if (type < 0) {
        pNet->SendMsg(kTargetMessage, 0, nullptr, 0);
        return;
    }
    const int32_t body[2] = {type, id};
    pNet->SendMsg(kTargetMessage, 0, body, sizeof body);
}

void ShowRefusal() {
    gSceneServices.ShowNoticeText(GetErrorText(3000319), kWhite);
}

// Compares ownership and not the locked pointers, so an entry can still be matched after its
// object is destroyed. Two empty pointers count as equal; an empty one and an expired one do not.
bool SameObject(const std::weak_ptr<CBaseObject>& a, const std::weak_ptr<CBaseObject>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

void SetBar(const char* bar, const char* text, int32_t current, int32_t maximum) {
    gSceneServices.SetHeadBar(bar, text, current, maximum);
}

// The team slot of a player: 0 the local player, 1..3 a member, -1 anyone else (and without a team service).
int32_t TeamSlotOf(int32_t playerId) {
    return gSceneServices.FindTeamMemberIndex.CallOr(-1, playerId);
}

} // namespace

int32_t CPlayer::GetLastRequestSkill() {
    return s_nLastRequestSkill;
}

void CPlayer::SetLastRequestSkill(int32_t skillId) {
    s_nLastRequestSkill = skillId;
}

// Other methods here write m_nAttackState directly and so bypass both rules of this setter. Code
// that ends an attack that way has to call ClearExecSkills itself, or queued skills would outlive
// the attack.
void CPlayer::SetAttackState(int32_t state) {
    if (m_nAttackState == AUTOMOVE_END_REQUEST_SKILL && state == AutoMoving) return;
    m_nAttackState = state;
    if (state == AttackOver) ClearExecSkills();
}

// ---- Skill keys

int64_t CPlayer::GetSkillKey(int32_t s, bool allowMount) const {
    // The normal attack stands for the skill of the weapon in hand, so its key is that skill's
    // key. The recursion ends after one level because it is entered with an id other than 10000.
    // If the weapon's skill is 10000 itself, object type 101 gives 101 * 100000 + 10000 =
    // 10110000.
    if (s == kNormalAttack) {
        const int32_t weaponSkill = GetWeaponSkill();
        return weaponSkill == kNormalAttack ? int64_t(GetObjectType()) * 100000 + s : GetSkillKey(weaponSkill, false);
    }
    int64_t key;
    // The key is the skill id plus a prefix in steps of 100000 chosen by the class of the id.
    // Skill 345 becomes 10000345 in class 0 and 30000345 in classes 5 and 6. The default takes the
    // object type as prefix, so the same id finds a different record per phyle, and 500 while
    // transformed.
    switch (ClassifySkillId(s)) {
    case 0:
        key = int64_t(s) + 10000000;
        break;
    case 5:
    case 6:
        key = int64_t(s) + 30000000;
        break;
    case 1: {
        const int32_t job = m_nPhyle;
        // Skills of class 1 depend on the job tier: tier 2 uses the job itself and tier 3 its
        // branch, both plus 100, while other tiers use the bare id. A tier 2 job of 12 with skill
        // 345 gives 112 * 100000 + 345 = 11200345.
        switch (GetJobTier(job)) {
        case 2:
            key = int64_t(job + 100) * 100000 + s;
            break;
        case 3:
            key = int64_t(GetJobBranch(job) + 100) * 100000 + s;
            break;
        default:
            key = s;
            break;
        }
        break;
    }
    default:
        key = int64_t(GetObjectType()) * 100000 + s;
        break;
    }
    // Replaces whatever key was worked out above: while transformed, the mount's model is the
    // prefix, so model 7 with skill 345 gives 700345. The recursive call for the weapon skill
    // passes false and therefore keeps its ordinary key.
    if (m_bTransformed && allowMount) key = int64_t(s) + int64_t(gSceneServices.GetRiddenMountModel(this)) * 100000;
    return key;
}

int32_t CPlayer::GetWeaponSkill() const {
    const PlayerRecordView record = GetSqlLoadCharList_t();
    if (!record) {
        // Skill tooltips ask for keys before the role record exists: the bare-hand skill then.
        DebugPrint2("WARNING: GetWeaponSkill without a player record (pSt)\n");
        return GetIdRange5Last();
    }
    // The low 16 bits are what the weapon service is asked about, so 0x00030012 asks for 18. A
    // value of zero or less, or a weapon without a skill, falls back to the same skill as a
    // missing record.
    const int32_t value = record.Int(76);
    if (value <= 0) return GetIdRange5Last();
    const int32_t skill = gWorldItemServices.GetWeaponSkill(value & 0xFFFF);
    return skill ? skill : GetIdRange5Last();
}

// Picks the record of the current combo step and changes the combo count when it reaches step 4,
// so a call is not a pure lookup. A missing step record falls back to the plain key, and the
// caller must handle null.
const FightEffectRecord* CPlayer::FindSkillMotion(int64_t key) {
    if (!pFightEffectData) return nullptr;
    const int32_t step = m_nComboCount % 5;
    // Needs 64 bits: key 30000345 at step 1 becomes 3000034501, which is past the range of
    // int32_t.
    int64_t combo = key;
    if (step == 4) {
        // Restarts the combo. The next cast of the same key raises the count from -1 to 0, which
        // selects the plain key again. Until then -1 % 5 is -1 in C++, which matches neither
        // branch and also leaves the plain key.
        m_nComboCount = -1;
        combo = key * 100 + 4;
    } else if (step >= 1) {
        combo = key * 100 + step;
    }
    if (const FightEffectRecord* record = pFightEffectData->GetFightEffect(combo)) return record;
    if (combo != key)
        if (const FightEffectRecord* record = pFightEffectData->GetFightEffect(key)) return record;
    // A developer's notice: the debug log, not the chat.
    DebugPrint2("dosen't found skill id%lld\n", static_cast<long long>(key));
    return nullptr;
}

// ---- Targets

void CPlayer::SetAttackObject(const std::weak_ptr<CBaseObject>& t) {
    // Setting the same target again sends nothing. This return comes before the HP test, so a
    // target that has died since is dropped by passing an empty pointer, not by passing it again.
    if (SameObject(t, m_wpAttackObject) && !t.expired() == !m_wpAttackObject.expired()) return;
    std::shared_ptr<CBaseObject> target = t.lock();
    const bool local = IsLocal();
    // A missing, hidden or dead object is treated as a request to clear the target.
    if (!target || !target->IsEntityVisible() || target->GetHP() < 1) {
        if (local) {
            gSelIndicator.Reset(false);
            SendTarget(-1, 0);
            DebugPrint2("Set Target NULL , getattackstate is %d\n", int(m_nAttackState));
            gSceneServices.HideSelectedObjectIcon();
            // Must be tested before the state becomes AttackOver below, otherwise a player walking
            // to the lost target would not be stopped.
            if (m_nAttackState == AutoMoving) StopMove(m_nWalkState, true);
            ClearExecSkills();
            m_nAttackState = AttackOver;
        }
        m_wpAttackObject.reset();
        return;
    }
    m_wpAttackObject = t;
    const int32_t kind = target->GetKind();
    // An object of kind 3 is kept as the target, but gets no selection mark and is not reported to
    // the server.
    if (kind == 3) return;
    if (local && (kind == 2 || kind == 5)) gSelIndicator.Attach(t, "set:MainUI2 image:Select");
    if (local) {
        SendTarget(TargetType(kind), target->GetID());
        DebugPrint2("Set Target:%d\n", int(target->GetID()));
    }
}

void CPlayer::AddFightTarget(const std::weak_ptr<CBaseObject>& target) {
    // A player announced again stays one entry.
    if (!target.expired() && !IsFightTarget(target)) m_vecFightTarget.push_back(target);
}

bool CPlayer::IsFightTarget(const std::weak_ptr<CBaseObject>& target) const {
    for (const auto& entry : m_vecFightTarget)
        if (SameObject(entry, target)) return true;
    return false;
}

// Takes the object off the list and ends its skill effects. The attack target itself is left set;
// if it is the object removed, the local player's queued skills go.
void CPlayer::RemoveFightTarget(const std::weak_ptr<CBaseObject>& t) {
    for (auto it = m_vecFightTarget.begin(); it != m_vecFightTarget.end(); ++it) {
        if (SameObject(*it, t)) {
            // Stopping at the first match is enough because AddFightTarget admits no duplicates.
            // The argument must not refer to an element of this vector, since the erase would
            // shift or destroy it while it is still used below.
            m_vecFightTarget.erase(it);
            break;
        }
    }
    if (IsLocal() && SameObject(t, m_wpAttackObject)) ClearExecSkills();
    std::shared_ptr<CBaseObject> object = t.lock();
    if (!object) return;
    object->StopSkillEffects(true, false);
    // A killed NPC is put into its dead state here, so its death follows from leaving the target
    // list. ShowInjuredEffect relies on this when a hit leaves the object below 1 HP.
    if (object->GetHP() < 1 && object->GetKind() == 2) {
        DebugPrint2("%d, SetAI(CNpc::DEAD) \n", int(object->GetID()));
        if (auto* npc = dynamic_cast<CNpc*>(object.get())) npc->SetAI(CNpc::DEAD);
        ClearExecSkills();
    }
}

void CPlayer::FindNearestFightTarget(std::weak_ptr<CBaseObject>& out) {
    // Starting from the search range makes it the outer limit: with range 5, targets at distances
    // 3 and 2 yield the one at 2, and one at 5 is not taken. On a tie the earlier entry stays.
    // When nothing fits, out is left as the caller passed it.
    float best = m_fSearchRange;
    const Ogre::Vector3 me = PositionOf(*this);
    // RemoveFightTarget erases from the member list, so the loop runs over a copy; this also keeps
    // the reference handed to it valid.
    const std::vector<std::weak_ptr<CBaseObject>> copy = m_vecFightTarget;
    for (const auto& entry : copy) {
        std::shared_ptr<CBaseObject> object = entry.lock();
        if (!object || object->GetHP() < 1) {
            RemoveFightTarget(entry);
            continue;
        }
        if (object->GetKind() == 2) {
            auto* npc = dynamic_cast<CNpc*>(object.get());
            if (npc && !npc->IsInMoveRange(me.x, me.y)) continue;
        }
        const Ogre::Vector3 p = PositionOf(*object);
        const float dx = std::fabs(me.x - p.x);
        // Distance counts along x alone; the height merely has to differ by less than 0.5, which
        // leaves out targets on another level.
        if (dx < best && std::fabs(me.y - p.y) < 0.5f) {
            out = entry;
            best = dx;
        }
    }
}

bool CPlayer::SelectNearestTarget() {
    std::weak_ptr<CBaseObject> nearest;
    FindNearestFightTarget(nearest);
    std::shared_ptr<CBaseObject> object = nearest.lock();
    if (!object || !IsObjectValid(object.get()) || !pSceneCtrl) return false;
    // Goes through the same call as a released left click, so the selection in the interface
    // follows. The attack target is not set directly here.
    pSceneCtrl->SelectObject(WM_LBUTTONUP, object->GetEntity(), 0, 0);
    return true;
}

// Brings the attack target in line with what is selected in the interface. Without a living
// selection of kind 2 or 5 it selects the nearest possible target instead.
void CPlayer::SyncUiTarget() {
    if (!pObjectMgr) return;
    int32_t id = 0, kind = -1;
    gSceneServices.GetSelectedObject(id, kind);
    std::weak_ptr<CBaseObject> selected;
    if (id >= 1 && (kind == 5 || kind == 2)) {
        // The object manager has its own type numbers: 1 for kind 5 and 3 for kind 2.
        const ObjectRef ref{kind == 5 ? 1 : 3, id};
        pObjectMgr->GetObjectByID(&ref, selected);
    }
    std::shared_ptr<CBaseObject> object = selected.lock();
    if (!object || object->GetHP() < 1) {
        if (object) RemoveFightTarget(selected);
        SelectNearestTarget();
        return;
    }
    std::shared_ptr<CBaseObject> current = m_wpAttackObject.lock();
    if (current && current->GetID() == object->GetID() && current->GetKind() == object->GetKind()) return;
    SetAttackObject(selected);
}

bool CPlayer::IsTeamMember(const std::weak_ptr<CBaseObject>& object) const {
    std::shared_ptr<CBaseObject> member = object.lock();
    // Slot 0 is the local player, who therefore counts as a member too. Without a team service the
    // slot is -1 and nobody does.
    return member && TeamSlotOf(member->GetID()) >= 0;
}

// ---- Automatic attack

bool CPlayer::CanUseSkillNow() {
    if (!IsLocal()) {
        pErrorReporter->ReportAssert("this == gpMe", __FILE__, __LINE__, true);
        return false;
    }
    // Asks about the skill requested last, not the one to come, so a new request waits for the
    // previous skill. Without the service the answer is yes.
    return gWorldItemServices.IsSkillReady.CallOr(true, s_nLastRequestSkill, false);
}

bool CPlayer::RequestSkill(int32_t s) {
    if (!IsLocal()) {
        pErrorReporter->ReportAssert("this == gpMe", __FILE__, __LINE__, true);
        return false;
    }
    // On the first request there is no previous skill to wait for, so the new one takes its place
    // before CanUseSkillNow asks about it.
    if (s_nLastRequestSkill == 0) s_nLastRequestSkill = s;
    const bool ready = gWorldItemServices.IsSkillReady.CallOr(true, s, true);
    // A refusal here changes no attack state. UpdateAttack stays at AUTOMOVE_END_REQUEST_SKILL and
    // simply tries again on the next frame.
    if (!CanUseSkillNow() || !ready || !m_bUseSkillFlag) return false;
    if (!pNet) return false;
    if (pNet->IsMsgLocked(kSkillRequestLock)) {
        // A developer's notice: the debug log, not the chat.
        DebugPrint2("MSG_LOCAL_FIGHT_SKILL_USE_REQUEST is locked\n");
        return false;
    }
    pNet->SendMsg(kSkillRequest, s, nullptr, 0);
    pNet->LockMsg(kSkillRequestLock, 3, 1);
    s_nLastRequestSkill = s;
    if (m_nState != 16 && m_nState != 7) SetState(7);
    DebugPrint2("require fire skill : %d\n", int(s));
    return true;
}

// Starts the automatic attack with a skill: checks that the player is free, settles the target,
// then looks up the skill's record, cost and range. Walking and the later request are left to
// UpdateAttack.
bool CPlayer::AutoAttack(int32_t s) {
    if (m_bWalking || (IsLocal() && m_bInSale) || (m_nState >= 9 && m_nState <= 12) || m_nAttackState == Attacking ||
        !CanUseSkillNow())
        return false;
    DebugPrint2("AutoAttack Start GetAttackState is %d, player state is %d\n", int(m_nAttackState), int(m_nState));
    SyncUiTarget();
    // Skills waiting in the controller's queue come before the automatic one. When one of them was
    // taken, this attack is given up.
    if (pGameCtrl && pGameCtrl->HasExecSkill() && pGameCtrl->ExecNextSkill(&m_nAutoSkill)) return false;
    const int64_t key = GetSkillKey(s, true);
    const FightEffectRecord* record = pFightEffectData ? pFightEffectData->GetFightEffect(key) : nullptr;
    if (!record) return false;
    if (record->nMotionCount == -1) {
        for (int i = 0; i < 2; ++i)
            DebugPrint2("AutoAttack() doesn't found skill id from fight.dc:%lld\n", static_cast<long long>(key));
        return false;
    }
    // A cost of -1 means that no service answered, and the check is skipped. With a cost of 30 and
    // 20 MP the attack does not start.
    if (const int32_t cost = gWorldItemServices.GetSkillCost.CallOr(-1, s); cost >= 0 && m_nMP < cost) return false;
    // Skill and range must be stored before BeginAttack: its immediate request reads the skill,
    // and AutoMove reads the range on later frames. The result of BeginAttack is not passed on, so
    // true does not mean that a request was sent.
    m_nAutoSkill = s;
    m_fAttackRange = record->fDistance;
    BeginAttack(record);
    return true;
}

// Decides by skill type and target kind between requesting at once, walking up first, and
// refusing. A missing target and the player itself are handled alike, as self.
bool CPlayer::BeginAttack(const FightEffectRecord* record) {
    if (!record) return false;
    std::shared_ptr<CBaseObject> target = m_wpAttackObject.lock();
    const bool self = !target || target.get() == this;
    const int32_t kind = self ? 0 : target->GetKind();
    auto request = [&] { return RequestSkill(m_nAutoSkill); };
    auto walk = [&] {
        // Sets the state and nothing more; the steps are taken by UpdateAttack on the following
        // frames. A player who has already arrived keeps that state and does not start walking
        // again.
        if (m_nAttackState != AUTOMOVE_END_REQUEST_SKILL) m_nAttackState = AutoMoving;
        return true;
    };
    auto refuse = [&] {
        ShowRefusal();
        return false;
    };
    auto clearTarget = [&] { SetAttackObject(std::weak_ptr<CBaseObject>()); };
    switch (record->nSkillType) {
    case 1:
        if (self) {
            clearTarget();
            return request();
        }
        if (kind == 5) {
            if (IsTeamMember(target)) {
                DebugPrint2("don't attack my team number\n");
                return false;
            }
            return walk();
        }
        return kind == 2 ? walk() : refuse();
    // The one type that may be aimed at any player, team members included. On an object of kind 2
    // it is requested at once, without walking up to it.
    case 2:
        if (self) return request();
        if (kind == 5) return walk();
        return kind == 2 ? request() : refuse();
    case 3:
    case 4:
        if (self) {
            clearTarget();
            return request();
        }
        // Differs from type 1 for a team member: here the refusal is shown as a notice, there it
        // is just logged.
        if (kind == 5) return IsTeamMember(target) ? refuse() : walk();
        return kind == 2 ? walk() : refuse();
    case 5:
        // Written directly and not through SetAttackObject, so targeting oneself shows no mark and
        // sends no target message.
        m_wpAttackObject = weak_from_this();
        return request();
    default:
        return false;
    }
}

// True on the frame the player is in range, false while walking or after giving up. Losing the
// target on the way ends the attack.
bool CPlayer::AutoMove() {
    std::shared_ptr<CBaseObject> target = m_wpAttackObject.lock();
    if (!target || target.get() == this) {
        StopMove(m_nWalkState, true);
        ClearExecSkills();
        m_nAttackState = AttackOver;
        DebugPrint2("****AutoMove() GetAttackObject expired, StopMove and SetAttackState to AttackOver\n ");
        return false;
    }
    return UpdateAutoMove(PositionOf(*target), m_fAttackRange);
}

bool CPlayer::UpdateAutoMove(const Ogre::Vector3& p, float r) {
    const Ogre::Vector3 me = PositionOf(*this);
    // Walking cannot make up a height difference, so a target more than 0.4 above or below is
    // given up: at y 2.0, a target at 2.5 ends the attack and leaves the target list.
    if (std::fabs(p.y - me.y) > 0.4f) {
        ClearExecSkills();
        m_nAttackState = AttackOver;
        StopMove(m_nWalkState, true);
        RemoveFightTarget(m_wpAttackObject);
        DebugPrint2("***The monster's positon Y - actor position Y > 0.4, So SetAttackState to AttackOver and StopMove "
                    "immediately \n");
        return false;
    }
    const bool left = me.x > p.x;
    const int32_t facing = left ? FACE_LEFT : FACE_RIGHT;
    const int32_t walking = left ? WALK_LEFT : WALK_RIGHT;
    if (m_nWalkState != walking && m_nWalkState != facing) {
        // Turning in place is a stop towards the new side, as the server knows it.
        const bool report = m_nWalkState == FACE_LEFT || m_nWalkState == FACE_RIGHT || m_bIsAtLadder;
        m_nWalkState = facing;
        if (report && IsLocal() && InSceneForMoves()) SendMove(0x120002, 0, facing);
    }
    if (left)
        FaceLeft(90.0f);
    else
        FaceRight(90.0f);
    // For a player at x 10, a target at 13 and range 2, the distance 3 means walking right; at x
    // 11 it is 2, which counts as arrived. The walk is renewed on each frame spent out of range.
    if (std::fabs(me.x - p.x) > r) {
        MoveByKey(walking);
        return false;
    }
    StopMove(m_nWalkState, true);
    DebugPrint2(left ? "automove 3\n" : "automove 4\n");
    return true;
}

void CPlayer::AutoAttackAgain() {
    DebugPrint2("-----------------AutoAttackAgain()\n");
    const FightEffectRecord* record = pFightEffectData ? pFightEffectData->GetFightEffect(m_nCurrentSkillId) : nullptr;
    if (!record || record->nMotionCount == -1) {
        DebugPrint2("AutoAttackAgain() doesn't found skill id from fight.dc:%lld\n",
                    static_cast<long long>(m_nCurrentSkillId));
        return;
    }
    // The repetition uses the weapon's skill, not the one just shown. The record of the shown
    // skill merely decides, by its type, whether to go on; type 3 falls to the default and is not
    // repeated.
    const int32_t w = GetWeaponSkill();
    std::shared_ptr<CBaseObject> target = m_wpAttackObject.lock();
    switch (record->nSkillType) {
    case 2:
        if (target && target.get() != this && target->GetKind() != 2) {
            if (target->GetKind() == 5) {
                // A type 2 skill on another player is done once, so the attack ends instead of
                // turning into a weapon attack on that player.
                ClearExecSkills();
                m_nAttackState = AttackOver;
            }
            return;
        }
        AutoAttack(w);
        return;
    case 1:
    case 4:
        AutoAttack(w);
        return;
    case 5:
        m_wpAttackObject = weak_from_this();
        AutoAttack(w);
        return;
    default:
        return;
    }
}

void CPlayer::UpdateAttack() {
    if (!IsLocal()) {
        pErrorReporter->ReportAssert("this == gpMe", __FILE__, __LINE__, true);
        return;
    }
    // Takes at most one transition per frame: 0 becomes 1 on arrival, and 1 becomes 2 once the
    // request is out. State 2 waits for MotionEndForUseSkill, which makes it 4 while there is a
    // target, and from 4 AutoAttack starts the next round.
    switch (m_nAttackState) {
    case AttackAgain:
        if (CanUseSkillNow()) AutoAttackAgain();
        break;
    case AutoMoving:
        if (AutoMove()) {
            m_nAttackState = AUTOMOVE_END_REQUEST_SKILL;
            DebugPrint2("==============UpdateAttack AutoMove isArrived, setAttackState to "
                        "AUTOMOVE_END_REQUEST_SKILL!!===========\n");
        }
        break;
    case AUTOMOVE_END_REQUEST_SKILL:
        if (RequestSkill(m_nAutoSkill)) {
            m_nAttackState = Attacking;
            DebugPrint2("==============UpdateAttack RequestSkill successful, setAttackState to "
                        "Attacking!!===========\n");
        }
        break;
    default:
        break;
    }
}

// ---- The four steps of a skill

void CPlayer::PreReadSkill(int32_t s, int32_t showCast) {
    const uint32_t start = GetTickCount();
    StopSkillEffects(true, false);
    if (m_nState != 16 && m_nState != 10) SetState(10);
    if (!m_pSkillShow) m_pSkillShow = std::make_unique<SkillShow>();
    const int64_t key = GetSkillKey(s, true);
    // The count has to be settled before FindSkillMotion, which chooses the combo record from it.
    // The same key cast three times in a row gives counts 0, 1 and 2; a different key starts at 0.
    if (key == m_nCurrentSkillId)
        ++m_nComboCount;
    else
        m_nComboCount = 0;
    m_nCurrentSkillId = key;
    if (const FightEffectRecord* record = FindSkillMotion(key)) {
        m_pSkillShow->nSkillId = s;
        m_pSkillShow->nStage = 0;
        m_pSkillShow->nStageCount = record->nMotionCount;
        m_pSkillShow->bResume = false;
        if (showCast) StartCastBar(record);
    }
    if (const uint32_t used = GetTickCount() - start) DebugPrint2("PreReadSkill use time is %u\n", used);
}

void CPlayer::UseSkill(int32_t s, int32_t n) {
    const uint32_t start = GetTickCount();
    // A skill may arrive without having been prepared. It is prepared now, without a cast bar,
    // which also guarantees that m_pSkillShow exists for the lines below.
    if (!m_pSkillShow || m_pSkillShow->nSkillId != s) {
        DebugPrint2("PreReadSkill(nSkillID) start\n");
        PreReadSkill(s, 0);
        DebugPrint2("PreReadSkill(nSkillID) end\n");
    }
    // A late message for an earlier step is dropped: with step 2 showing, step 1 is ignored. The
    // same step is let through and plays again.
    if (m_pSkillShow->nSkillId == s && n < m_pSkillShow->nStage) return;
    m_pSkillShow->nStage = n;
    SetState(11);
    const FightEffectRecord* record = FindSkillMotion(GetSkillKey(s, true));
    // ShowInjuredEffect takes the hit effects from this pointer, so it must be set before that
    // call. The record belongs to the fight data, not to the player.
    m_pUsedSkill = record;
    if (!record) {
        // Skill ids come from the server for every player: one the fight data lacks is skipped, not fatal.
        DebugPrint2("error : player use skill %d, %d\n", int(s), int(n));
        DebugPrint2("WARNING: no fight effect for skill %d (pFightEffect); skipped\n", int(s));
        return;
    }
    const std::string* anims[4] = {&record->anim1, &record->anim2, &record->anim3, &record->anim4};
    // The step comes from outside and indexes a four-element array, so it is bounded first. A step
    // without an animation shows no motion or effects, but the turn to the target and the hits
    // below still happen.
    if (n >= 1 && n <= 4 && !anims[n - 1]->empty()) {
        DebugPrint2("(%d)use skill step %d start\n", int(m_nID), int(n));
        // Cooldown and state message belong to the start of the skill, so later steps must not
        // repeat them.
        if (n == 1 && IsLocal()) {
            gWorldItemServices.StartSkillCooldown(s);
            SendStateChange(207);
        }
        PlayMotionCode(std::atoi(anims[n - 1]->c_str()), false);
        ShowEffectGroupByName(record, n - 1, false);
        DebugPrint2("(%d)use skill step %d end\n", int(m_nID), int(n));
    }
    DebugPrint2("(%d)use skill (%d), AdjustAttackDirect start \n", int(m_nID), int(s));
    AdjustAttackDirect();
    DebugPrint2("(%d)use skill (%d), AdjustAttackDirect end \n", int(m_nID), int(s));
    DebugPrint2("************************use time is %u\n", GetTickCount() - start);
    const uint32_t hits = GetTickCount();
    ShowInjuredEffect(n);
    DebugPrint2("***************ShowInjuredEffect*********use time is %u\n", GetTickCount() - hits);
}

void CPlayer::AdjustAttackDirect() {
    if (!m_pSkillShow) {
        pErrorReporter->ReportAssert("m_pCurrMotionSkill", __FILE__, __LINE__, true);
        return;
    }
    // The turn is made once, on the first step, and not in mid-jump, so the player does not swing
    // round with each further step.
    if (m_pSkillShow->nStage != 1 || m_bJumping) return;
    if (!m_pSkillShow->bResume) StopMove(m_nWalkState, false);
    std::shared_ptr<CBaseObject> target = m_wpAttackObject.lock();
    if (!target || target.get() == this || !IsObjectValid(target.get())) return;
    if (PositionOf(*target).x < PositionOf(*this).x)
        FaceLeft(90.0f);
    else
        FaceRight(90.0f);
}

void CPlayer::ShowInjuredEffect(int32_t step) {
    // Hits are shown on the last step alone. With three steps, steps 1 and 2 return here and the
    // injured list waits for step 3.
    if (m_vecInjured.empty() || !m_pSkillShow || step != m_pSkillShow->nStageCount) return;
    SetState(12);
    DebugPrint2("ShowInjuredEffect start. num is %d\n", int(m_vecInjured.size()));
    const FightEffectRecord* record = m_pUsedSkill;
    // A copy, because handling a hit calls into other objects and removes targets while the loop
    // runs.
    const std::vector<std::weak_ptr<CBaseObject>> injured = m_vecInjured;
    std::weak_ptr<CBaseObject> self = weak_from_this();
    for (const auto& entry : injured) {
        // Each object is a step of its own, so a return inside ends the work on that object and
        // the loop goes on to the next.
        Step(__LINE__, [&] {
            std::shared_ptr<CBaseObject> object = entry.lock();
            if (!object) {
                // The object is gone, yet ownership still tells whether it was the attack target.
                // If so, the pointer is emptied.
                if (SameObject(entry, m_wpAttackObject)) m_wpAttackObject.reset();
                return;
            }
            if (!IsObjectValid(object.get())) return;
            DebugPrint2("----->%d\n", int(object->GetID()));
            if (object->GetEntity()->HasSkeleton()) object->ShowEffectGroupByName(record, 4, true);
            if (object->GetHP() < 1) {
                DebugPrint2("--%d--Target is deaded, remove from my attackobject list. step is %d\n",
                            int(object->GetID()), int(step));
                RemoveFightTarget(entry);
            } else {
                DebugPrint2("show bei ji\n");
                object->OnHit(self);
            }
            object->NewHPPopup(object->GetHpArgs(), false);
        });
    }
    DebugPrint2("ClearInjuredObjectList\n");
    m_vecInjured.clear();
    DebugPrint2("ShowInjuredEffect End \n");
}

// Called at the end of a motion, it either moves on to the next step or finishes the skill. With
// three steps, the end of step 1 starts 2, the end of 2 starts 3, and the end of 3 finishes. The
// argument is just logged; progress comes from m_pSkillShow.
void CPlayer::MotionEndForUseSkill(int32_t stage) {
    if (m_nState != 11 && m_nState != 12) return;
    if (!m_pSkillShow) return;
    DebugPrint2("MotionEndForUseSkill Start\n");
    DebugPrint2("skill max step is %d\n", int(m_pSkillShow->nStageCount));
    DebugPrint2("skill id is %d\n", int(m_pSkillShow->nSkillId));
    if (m_pSkillShow->nStage >= m_pSkillShow->nStageCount) {
        DebugPrint2("MotionEndForUseSkill %d\n", int(stage));
        StopSkillEffects(true, false);
        std::shared_ptr<CBaseObject> target = m_wpAttackObject.lock();
        const bool local = IsLocal();
        if (m_bWalking) {
            SetState(6);
        } else if (target && !(local && target.get() == this)) {
            DebugPrint2("GetAttackObject is not NULL\n");
            SetState(8);
            // Closes the loop of the automatic attack: UpdateAttack picks up AttackAgain when the
            // skill is ready. A state changed in the meantime, for example by a cancel, is left
            // alone.
            if (local && m_nAttackState == Attacking) m_nAttackState = AttackAgain;
        } else {
            DebugPrint2("GetAttackObject is NULL\n");
            if (m_nWalkState == FACE_LEFT)
                FaceLeft(45.0f);
            else if (m_nWalkState == FACE_RIGHT)
                FaceRight(45.0f);
            ClearExecSkills();
            m_nAttackState = AttackOver;
            SetState(1);
        }
    } else if (!m_pSkillShow->bResume) {
        const int32_t next = m_pSkillShow->nStage + 1;
        UseSkill(m_pSkillShow->nSkillId, next);
        DebugPrint2("MotionEndForUseSkill use next step %d\n", int(next));
    }
    DebugPrint2("MotionEndForUseSkill End\n");
}

void CPlayer::StartCastBar(const FightEffectRecord* record) {
    if (!record) {
        pErrorReporter->ReportAssert("pSt", __FILE__, __LINE__, true);
        return;
    }
    // A preparation time of zero marks an instant skill: neither cast motion nor bar. Otherwise
    // the motion plays for any player, the bar for the local one.
    if (record->fRepareTime == 0.0f) return;
    PlayMotionCode(std::atoi(record->castMotion.c_str()), true);
    if (IsLocal()) gLoadingBar.Start(record->fRepareTime, true, false);
}

void CPlayer::StopSkillCast() {
    if (IsLocal() && pFightEffectData && pFightEffectData->GetFightEffect(m_nCurrentSkillId)) gLoadingBar.Hide();
}

// ---- Being hit, cancelling, dying

void CPlayer::OnHit(std::weak_ptr<CBaseObject> attacker) {
    std::shared_ptr<CBaseObject> from = attacker.lock();
    if (!from) return;
    // A player preparing or showing a skill, or dead, does not flinch; state 18 would break off
    // the running motion.
    if (m_nState == 10 || m_nState == 11 || m_nState == 12 || m_nState == 16 || m_nState == 17) return;
    if (m_nState != 18) SetState(18);
    // In the air or while keeping a stall the player keeps its facing; otherwise it turns to the
    // attacker.
    if (m_bJumping || m_bInSale) return;
    if (PositionOf(*from).x > PositionOf(*this).x)
        FaceRight(90.0f);
    else
        FaceLeft(90.0f);
}

void CPlayer::CancelCast() {
    StopSkillCast();
    StopSkillEffects(true, false);
    ClearExecSkills();
    m_nAttackState = AttackOver;
    if (m_nState != 16 && m_nState != 1) SetState(1);
}

void CPlayer::ResetAction() {
    CancelCast();
    ClearExecSkills();
    // Breaks the combo: even if the same key follows, PreReadSkill raises -1 to 0 and the plain
    // record is used.
    m_nComboCount = -1;
}

void CPlayer::CheckDead() {
    if (m_nState != 16) return;
    DebugPrint2("you are deaded, wait reborn ing....\n");
    // Leaving state 16 makes later calls return at the first test, so the death dialog is opened
    // once per death.
    SetState(17);
    if (!IsLocal()) return;
    // The death dialog, unless a war or a dungeon's result takes the death.
    if (gSceneServices.DeathTakenElsewhere()) return;
    for (UIModule* module : UIModuleManager::Modules()) {
        if (!module || module->GetName() != "DLG/DIE/BK") continue;
        if (!module->IsVisible()) {
            module->ClampPosition();
            module->Show();
        }
    }
}

void CPlayer::UpdateTeamMemberFrame() {
    if (gSceneServices.UpdateTeamMemberFrame) gSceneServices.UpdateTeamMemberFrame(this);
}

void CPlayer::UpdateHeadBars() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    // The bars on screen belong to the local player, so the call does nothing for others. The
    // target's bars are refreshed from here as well.
    if (!me || me.get() != this) return;
    SetBar("ICON/BAR1", "ICON/BAR1/HPVAL", m_nHP, m_nMaxHP);
    SetBar("ICON/BAR2", "ICON/BAR2/MPVAL", m_nMP, m_nMaxMP);
    // The third bar is the vitality the crafting panels spend.
    if (pGameCtrl) SetBar("ICON/BAR3", "ICON/BAR3/Val", pGameCtrl->m_nVitality, pGameCtrl->m_nVitalityLimit);
    std::shared_ptr<CBaseObject> target = m_wpAttackObject.lock();
    if (!target) return;
    target->UpdateHPMPBars();
}

bool CPlayer::CollectNearby() {
    if (m_bTransformed || m_bIsAtLadder || m_nState == 5 || IsRiding() || !pGameCtrl || !pSceneCtrl || !pObjectMgr)
        return false;
    float x, y, z;
    GetPosition(&x, &y, &z);
    uint16_t column = 0, row = 0;
    pSceneCtrl->WorldToGrid(x, y, column, row);
    // Takes the first visible point within reach in list order, without comparing distances, and
    // sends a single request.
    for (const item_caiji_client* record : pGameCtrl->m_vecMapItemList) {
        if (!record) continue;
        char key[32];
        std::weak_ptr<CBaseObject> found;
        pObjectMgr->GetObject(CObjectManager::MakeCollectKey(record->nNumber, key), found);
        std::shared_ptr<CBaseObject> point = found.lock();
        if (!point || !point->IsEntityVisible()) continue;
        // Both sides are in grid cells and the limit is strict on each axis: with a scale of 16
        // and the player in column 100, a point in column 115 is in reach and one in 116 is not.
        if (std::fabs(float(column) - record->fColumn) < pSceneCtrl->m_fGridScale &&
            std::fabs(float(row) - record->fRow) < pSceneCtrl->m_fGridScale) {
            if (!pNet) return false;
            pNet->SendMsg(0x20012, record->nNumber, nullptr, 0);
            return true;
        }
    }
    return false;
}

bool ShowPlayerMenuByID(int32_t slot) {
    const int32_t id = gSceneServices.GetTeamMemberId(slot);
    // An id of 0 means an empty slot. A member who is in the team but has no object or entity here
    // cannot be selected either.
    if (id == 0 || !pObjectMgr || !pSceneCtrl) return false;
    const ObjectRef ref{1, id};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    std::shared_ptr<CBaseObject> member = found.lock();
    if (!member || !member->GetEntity()) return false;
    pSceneCtrl->SelectObject(WM_LBUTTONUP, member->GetEntity(), 0, 0);
    return true;
}

// ---- Frame step

void CPlayer::UpdateInScene(float seconds) {
    if (!pSceneCtrl) return;
    // Kept in a member because movement steps called without an argument need the frame time too,
    // so it is set before them.
    m_fStepTime = seconds;
    const bool mode2 = pSceneCtrl->GetSceneMode() == 2;
    const bool local = IsLocal();
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    try {
        position = PositionOf(*this);
    } catch (...) {
        try {
            DebugPrint("Check object point. Except function : %s, %d\n", kSource, __LINE__);
            ReportExceptFunction(kSource, __LINE__);
        } catch (...) {
            // Reported; the frame step goes on.
        }
    }
    Step(__LINE__, [&] {
        // Blinking is limited to a visible, standing player; in other states the eyes are put back
        // open so that no motion runs with a closed face.
        if (IsEntityVisible() && m_nState == 1)
            UpdateBlink(4.0f);
        else
            OpenEyes();
    });
    // Another player replays the server's moves, one record per frame.
    if (!local) Step(__LINE__, [&] { mode2 ? ReplayGridMove() : ReplaySideMove(); });
    if (mode2) {
        // The probe comes before the movement in both modes, so that the movement works with the
        // surroundings of this frame.
        Step(__LINE__, [&] { UpdateGroundProbeGrid(); });
        Step(__LINE__, [&] {
            UpdateClickMove();
            UpdateVertical(seconds);
        });
    } else {
        Step(__LINE__, [&] { UpdateSideProbe(); });
        Step(__LINE__, [&] {
            UpdateKeyMove(seconds);
            // While a jump is running, the height belongs to the jump, so the vertical step is
            // left out.
            if (!m_bJumping) UpdateVertical(seconds);
        });
    }
    Step(__LINE__, [&] { UpdateStateMotion(); });
    if (local) Step(__LINE__, [&] { SyncAnimationsToPlayerX(); });
    Step(__LINE__, [&] { UpdateTeamMemberFrame(); });
    // Comes after movement and motion, so the rider is placed from the mount's bone once those are
    // done for the frame.
    if (IsRiding()) Step(__LINE__, [&] { FollowMountBone(seconds); });
    if (!local) return;
    // The attack step may itself walk or stop the player, so it runs before the map marker and the
    // position report, which then carry the final place of the frame.
    Step(__LINE__, [&] { UpdateAttack(); });
    Step(__LINE__, [&] { gSceneServices.UpdateMiniMapPosition(this); });
    Step(__LINE__, [&] {
        if (mode2)
            SendGridPosition();
        else
            SendSidePosition();
    });
    Step(__LINE__, [&] { gSceneServices.CheckEventAreas(pSceneCtrl->GetMapIndex()); });
    Step(__LINE__, [&] {
        if (SDK::ISoundManager* sound = SDK::ISoundManager::GetInstance()) sound->UpdateListener(PositionOf(*this));
    });
    pSceneCtrl->FollowCamera(0, 0);
    gSceneServices.TakeChatTarget();
}
