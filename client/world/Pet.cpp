/*
 * Moves pets behind their owners, plays their skills stage by stage and fades mounts in and out. A
 * pet is driven by m_nPetState: Update follows the owner, gives up a skill whose target is gone or
 * fades a dead pet, while Check reacts to the end of an animation by starting the next stage or
 * noticing the death motion. PreReadSkill fills the skill record and UseSkill plays one stage of
 * it, striking the owner's target on the last. Mounts keep a signed fade rate that their Check
 * applies to the entity's alpha.
 */
#include "world/Pet.h"

#include "world/FightEffectData.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneServices.h"

#include "world/WorldItemServices.h"

#include "engine/CollisionManager.h"
#include "engine/Entity.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"

#include "platform/opcode/Opcode.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

int32_t gShownPetId = 0;
int32_t gRiddenMountId = 0;

namespace {

constexpr const char* kSource = ".\\src_main\\Pet";
// Multiplied by 100000 and added to a skill id to form the effect table's key: skill 12 becomes
// 30000012.
constexpr int64_t kPetType = 300;
constexpr int32_t kDeathMotion = 1016;

template <class Body> void Guarded(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

// The motion number of a motion key (type × 100000 + motion × 10 + variant).
int32_t MotionOfKey(int64_t key) {
    // For key 30010160 the remainder is 10160, and dividing by 10 drops the variant to give 1016,
    // the death motion. A negative key, as left by an animation played by name, gives -1 and
    // matches no motion.
    return key < 0 ? -1 : int32_t((key % 100000) / 10);
}

// Null both for a null object and for one that is not a player, so one test covers the two cases.
CPlayer* AsPlayer(const std::shared_ptr<CBaseObject>& object) {
    return dynamic_cast<CPlayer*>(object.get());
}

constexpr int32_t kFaceValueMax = 150; // the top of the mood bar

void SetHeadBar(const char* bar, const char* text, int32_t value, int32_t maximum) {
    if (gSceneServices.SetHeadBar) gSceneServices.SetHeadBar(bar, text, value, maximum);
}

} // namespace

// ---- CPet

CPet::~CPet() {
    m_wpOwner.reset();
}

void CPet::SetOwner(const std::weak_ptr<CBaseObject>& owner) {
    std::shared_ptr<CBaseObject> master = owner.lock();
    // An expired owner changes nothing: the pet keeps the one it had.
    if (!master) return;
    m_wpOwner = owner;
    if (!pObjectMgr) return;
    std::weak_ptr<CBaseObject> self;
    // The link back from the player needs a weak pointer to this pet, which the registry finds
    // through the entity's name. The pet must therefore be registered with its entity before this
    // call, or the player is handed an empty pointer.
    pObjectMgr->GetObjectPtr(this, self);
    if (CPlayer* player = AsPlayer(master)) player->SetFollowPet(self);
}

bool CPet::IsLocalFollowPet() const {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    CPlayer* player = AsPlayer(me);
    if (!player) return false;
    std::shared_ptr<CBaseObject> pet = player->GetFollowPetRef().lock();
    return pet.get() == this;
}

float CPet::GetGroundHeight() {
    SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance();
    if (!collision || !m_pEntity) return 0.0f;
    float x, y, z;
    GetPosition(&x, &y, &z);
    // The ray starts 2 above the pet, so ground a little higher than its position, as on a rising
    // slope, is still met. A miss returns 0, the same value as ground at height 0.
    const SDK::CollisionPair* hit = collision->RayPickNearest(x, y + 2.0f, z, 10.5f, 0, -1, 0, "default");
    return hit ? hit->contact.y : 0.0f;
}

void CPet::FaceOwnerTarget() {
    std::shared_ptr<CBaseObject> owner = m_wpOwner.lock();
    if (!owner) return;
    std::shared_ptr<CBaseObject> target = owner->GetAttackObject().lock();
    if (!IsObjectValid(target.get())) return;
    float tx, ty, tz, x, y, z;
    target->GetPosition(&tx, &ty, &tz);
    GetPosition(&x, &y, &z);
    // Only x is compared, and a target at the same x turns the pet right.
    if (tx < x)
        FaceLeft(90.0f);
    else
        FaceRight(90.0f);
}

void CPet::FillHeadFrame() {
    if (!IsLocalFollowPet()) return;
    PetFrameValues values;
    // If the values cannot be read, the frame keeps its previous contents.
    if (!gWorldItemServices.GetPetFrameValues || !gWorldItemServices.GetPetFrameValues(gShownPetId, values)) return;
    if (CEGUI::Window* name = ui::FindWindow("PETICON/NAME")) name->setText(values.name);
    // Health comes from the pet object itself; mood, level and experience come from the values
    // read for gShownPetId.
    SetHeadBar("PETICON/BAR1", "PETICON/BAR1/HPVAL", GetHP(), GetMaxHP());
    SetHeadBar("PETICON/BAR2", "PETICON/BAR2/MPVAL", values.mood, kFaceValueMax);
    if (CEGUI::Window* level = ui::FindWindow("PETICON/Level")) level->setText(LevelText(values.level));
    SetHeadBar("PETICON/Exp", "PETICON/Exp/", values.experience, values.experienceLimit);
}

void CPet::ResetHeadHpBar() {
    if (!IsLocalFollowPet()) return;
    CEGUI::Window* bar = ui::FindWindow("PETICON/BAR1");
    if (!bar) return;
    CEGUI::USize size = bar->getSize();
    // Only the pixel part of the width is cleared; the part relative to the parent window stays.
    size.d_width.d_offset = 0;
    bar->setSize(size);
}

// The tests run from special to ordinary and each one returns: ladder, still hidden, close enough,
// too far in height, owner approaching. The walk at the end can therefore assume that none of them
// holds.
void CPet::FollowStep(float dt) {
    std::shared_ptr<CBaseObject> owner = m_wpOwner.lock();
    if (!owner || !m_bFollow || !m_pEntity) return;
    SetGravity(0.5f);
    CPlayer* player = AsPlayer(owner);
    const bool ownerOnLadder = player && player->GetIsAtLadder();
    const bool ownerInAir = player && (player->GetIsJump() || player->GetIsFalling());

    float px, py, pz, x, y, z;
    owner->GetPosition(&px, &py, &pz);
    GetPosition(&x, &y, &z);

    if (std::fabs(x - px) < 1.0f && std::fabs(y - py) > 1.5f && ownerOnLadder) {
        FadeOut(dt);
        return;
    }
    // A pet that starts hidden stays so until its owner is off the ladder; the flag then clears
    // and this block no longer runs.
    if (m_bHiddenAtStart) {
        if (ownerOnLadder) {
            m_pEntity->SetVisible(false);
            return;
        }
        m_bHiddenAtStart = false;
        m_pEntity->SetVisible(true);
    }
    FadeIn(dt);
    if (std::fabs(x - px) <= 1.0f && std::fabs(y - py) <= 1.5f) {
        PlayMotion(1001, 1, true, 0);
        return;
    }
    // Ladders, jumps and falls are left out because their height difference is passing and would
    // make the pet leap after its owner.
    if (!ownerOnLadder && !ownerInAir && std::fabs(y - py) > 2.0f) {
        // Too far above or below to walk: the pet appears beside its owner and fades in again.
        SetPosition(px, py, pz);
        m_pEntity->SetAlpha(0.0f);
        return;
    }
    const int32_t walk = owner->GetWalkState();
    // The owner is walking toward the pet, so it stands and waits instead of crossing over.
    if ((x >= px && walk == WALK_RIGHT) || (x < px && walk == WALK_LEFT)) {
        PlayMotion(1001, 1, true, 0);
        return;
    }
    const float ground = GetGroundHeight();
    const float most = 5.0f * dt;
    // Height closes on the ground by at most 5 per second. With dt 0.02 the limit is 0.1, so a pet
    // at 0.5 over ground at 1.0 goes to 0.6, and within 0.1 it lands exactly.
    const float height = std::fabs(ground - y) <= most ? ground : y + (ground > y ? most : -most);
    PlayMotion(1003, 1, true, 0);
    float next = x;
    if (x > px) {
        FaceLeft(45.0f);
        // Covers half the gap per second, then caps what remains. From x 20 to an owner at 10 with
        // dt 0.1 the step gives 19.5; if the follow distance is 3, that is still too far and the
        // pet is put at 13.
        next = x - std::fabs(px - x) * dt * 0.5f;
        if (next - px >= m_fFollowDistance) next = px + m_fFollowDistance;
    } else {
        FaceRight(45.0f);
        next = x + std::fabs(px - x) * dt * 0.5f;
        if (px - next >= m_fFollowDistance) next = px - m_fFollowDistance;
    }
    SetPosition(next, height, z);
}

void CPet::Update(float dt) {
    switch (m_nPetState) {
    case PET_FOLLOW:
        FollowStep(dt);
        break;
    case PET_SKILL: {
        std::shared_ptr<CBaseObject> owner = m_wpOwner.lock();
        // Without a target the remaining stages are dropped.
        if (owner && owner->GetAttackObject().expired()) m_nPetState = PET_FOLLOW;
        break;
    }
    case PET_DYING:
        // In PET_INACTIVE, Update does nothing and Check skips its animation tests.
        if (FadeOut(dt)) m_nPetState = PET_INACTIVE;
        break;
    default:
        break;
    }
}

void CPet::Check(float dt) {
    if (m_nPetState != PET_INACTIVE && m_pEntity) {
        GetFightEffect();
        if (m_pEntity->HasAnimationEnded()) {
            if (m_nPetState == PET_SKILL && m_pSkillRecord) {
                // PreReadSkill sets the stage to 0, so the first animation end starts stage 1.
                // With 3 stages, the next two ends start 2 and 3 and the fourth returns to
                // following. A count of -1, for a skill with no table row, returns at the first
                // end.
                if (m_pSkillRecord->nStage >= m_pSkillRecord->nStageCount) {
                    // The skill's effect groups end with the skill presentation.
                    m_nPetState = PET_FOLLOW;
                } else if (!m_pSkillRecord->bFinished) {
                    const int32_t id = m_pSkillRecord->nSkillId, stage = m_pSkillRecord->nStage + 1;
                    Guarded(__LINE__, [&] { UseSkill(id, stage); });
                }
            }
            // Tested after the skill branch, so death overrides whatever state that branch chose.
            if (MotionOfKey(m_nMotionKey) == kDeathMotion) m_nPetState = PET_DYING;
        }
    }
    std::shared_ptr<CBaseObject> owner = m_wpOwner.lock();
    // The base gets gap × dt × 0.5 in place of dt: exactly dt at a gap of 2, twice that at 4.
    if (m_nPetState == PET_FOLLOW && m_pEntity && m_pEntity->HasSkeleton() && owner) {
        float px, py, pz, x, y, z;
        owner->GetPosition(&px, &py, &pz);
        GetPosition(&x, &y, &z);
        // The walk plays as fast as the pet closes in on its owner.
        CBaseObject::Check(std::fabs(px - x) * dt * 0.5f);
        return;
    }
    CBaseObject::Check(dt);
}

void CPet::PreReadSkill(int32_t skillId, int32_t) {
    DebugPrint2("pet request skill %d\n", int(skillId));
    // With no owner no record is made, which UseSkill checks for after calling this.
    if (m_wpOwner.expired()) return;
    if (m_nWalkState == WALK_LEFT || m_nWalkState == FACE_LEFT) FaceLeft(90.0f);
    if (m_nWalkState == WALK_RIGHT || m_nWalkState == FACE_RIGHT) FaceRight(90.0f);
    if (!m_pSkillRecord) m_pSkillRecord = std::make_unique<SkillRecord>();
    const int64_t key = int64_t(skillId) + kPetType * 100000;
    const FightEffectRecord* row = pFightEffectData ? pFightEffectData->GetFightEffect(key) : nullptr;
    const int32_t count = row ? row->nMotionCount : -1;
    if (count == -1) DebugPrint("doesn't find the skill %lld from the fight.dc!!", static_cast<long long>(key));
    *m_pSkillRecord = SkillRecord{skillId, 0, count, false};
    // Set once the record is filled, because Check reads the record as soon as it sees this state.
    m_nPetState = PET_SKILL;
}

void CPet::PlayStageMotion(const std::string& motion) {
    // A stage names its motion by code (motion × 10 + variant) or, in the sample data, by its animation.
    char* end = nullptr;
    const long code = std::strtol(motion.c_str(), &end, 10);
    // The whole text must be a number: "10160" plays by code, while "12ab" stops at the 'a' and is
    // taken as an animation name.
    if (end && *end == '\0' && code > 0) {
        PlayMotionCode(int32_t(code), false);
    } else if (m_pEntity) {
        m_pEntity->PlayAnimation(motion.c_str(), false, false);
        // Clears the previous key, so Check cannot take an older death motion for the current one.
        m_nMotionKey = -1;
    }
}

void CPet::StartSkillCooldown(int32_t skillId) {
    std::shared_ptr<CBaseObject> owner = m_wpOwner.lock();
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    // Only the local player's own current pet has a cooldown to start on this client.
    if (!owner || owner != me || !IsLocalFollowPet()) return;
    if (gWorldItemServices.StartPetSkillCooldown) gWorldItemServices.StartPetSkillCooldown(gShownPetId, skillId);
}

void CPet::UseSkill(int32_t skillId, int32_t stage) {
    // An existing record is kept with its skill id and stage count, so a different skill needs its
    // own PreReadSkill first.
    if (!m_pSkillRecord) {
        DebugPrint2("PreReadSkill(nSkillID) start \n");
        PreReadSkill(skillId, 0);
        DebugPrint2("PreReadSkill(nSkillID) end \n");
    }
    if (!m_pSkillRecord) return;
    m_nPetState = PET_SKILL;
    m_nCurrentSkillId = int64_t(skillId) + kPetType * 100000;
    // A late call for an earlier stage is ignored: stage 1 arriving during stage 2 does nothing
    // more. The same stage again is played again.
    if (m_pSkillRecord->nSkillId == skillId && stage < m_pSkillRecord->nStage) return;
    m_pSkillRecord->nStage = stage;
    Guarded(__LINE__, [&] { FaceOwnerTarget(); });

    const FightEffectRecord* row = GetFightEffect();
    // The range protects the four-entry array below. A stage outside it plays no motion but can
    // still be the last one and land the hit.
    if (row && stage >= 1 && stage <= 4) {
        if (stage == 1 && !row->anim1.empty()) Guarded(__LINE__, [&] { StartSkillCooldown(m_pSkillRecord->nSkillId); });
        const std::string* anims[] = {&row->anim1, &row->anim2, &row->anim3, &row->anim4};
        const std::string& motion = *anims[stage - 1];
        // The stage's own effect group comes with the skill presentation.
        if (!motion.empty()) Guarded(__LINE__, [&] { PlayStageMotion(motion); });
    }
    // Only the final stage strikes: with a count of 3, stages 1 and 2 leave here.
    if (stage != m_pSkillRecord->nStageCount) return;
    std::shared_ptr<CBaseObject> owner = m_wpOwner.lock();
    std::shared_ptr<CBaseObject> target = owner ? owner->GetAttackObject().lock() : nullptr;
    if (!IsObjectValid(target.get())) return;
    // The hit's effect group and damage number come with the skill presentation and the head windows.
    if (target->GetKind() == 2 && target->GetHP() > 0) {
        std::weak_ptr<CBaseObject> self;
        if (pObjectMgr) pObjectMgr->GetObjectPtr(this, self);
        Guarded(__LINE__, [&] { target->OnHit(self); });
    }
}

// ---- CPetRide

bool CPetRide::FadeIn(float t) {
    // t is the time a full fade takes, since FadeStep adds dt / t: with t 2 and dt 0.1 alpha rises
    // by 0.05. Zero shows the mount at once. The true returned does not mean that the fade is
    // over.
    if (t != 0.0f)
        m_fFadeRate = t;
    else if (m_pEntity)
        m_pEntity->SetAlpha(1.0f);
    return true;
}

bool CPetRide::FadeOut(float t) {
    // The negative rate makes the same division in FadeStep lower the alpha.
    if (t != 0.0f)
        m_fFadeRate = -t;
    else if (m_pEntity)
        m_pEntity->SetAlpha(0.0f);
    return true;
}

bool CPetRide::FadeStep(float dt) {
    // Zero marks that no fade is running, and the test also keeps it out of the division below.
    if (m_fFadeRate == 0.0f || !m_pEntity) return true;
    float alpha = m_pEntity->GetAlpha() + dt / m_fFadeRate;
    if (alpha >= 0.0f && alpha <= 1.0f) {
        m_pEntity->SetAlpha(alpha);
        return false;
    }
    // Alpha has passed an end, so it is set to that end and the fade stops: 0.98 plus 0.05 gives
    // 1.03 and becomes 1. Landing exactly on 0 or 1 still counts as running until the next step.
    alpha = alpha > 1.0f ? 1.0f : 0.0f;
    m_pEntity->SetAlpha(alpha);
    m_fFadeRate = 0.0f;
    return true;
}

void CPetRide::Check(float dt) {
    FadeStep(dt);
    CBaseObject::Check(dt);
}
