/*
 * Runs the non-player characters, split by m_nKind: 2 is a monster, 3 a scene NPC, and 4 merely
 * returns to its idle motion. Update handles placement, head windows and the states held in
 * m_nAIState, while Check reacts to animations that have ended and so moves skills, hurt and death
 * along. A monster must first get its record through UpdateEnemyInfo, which sets the walking
 * limits and the path that the later steps rely on. Scene NPCs keep a quest mark window over the
 * head and close their talk when the local player walks off. Window clicks go back through the
 * object registry, because a window holds a bare pointer.
 */
#include "world/Npc.h"

#include "world/FightEffectData.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneControl.h"
#include "world/SceneServices.h"

#include "shell/GameControl.h"

#include "engine/Camera.h"
#include "engine/CollisionManager.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "core/Utility.h"

#include "platform/opcode/Opcode.h"
#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cmath>
#include <list>

namespace {

constexpr const char* kSource = ".\\src_main\\Npc";
constexpr int kGroundClass = 4;
constexpr int kMotionIdle = 1001, kMotionIdleVariant = 1002, kMotionWalk = 1003, kMotionHurt = 1014,
              kMotionDeath = 1016, kMotionStance = 1034, kMotionTalk = 1096;

// The line comes from the caller, as __LINE__ used in here would name this helper for every step.
template <class Body> void Step(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

bool InCameraView(SDK::IEntity* entity) {
    SDK::ICamera* camera = pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr;
    return entity && camera && camera->IsEntityVisible(entity);
}

// World x of a grid column, taken at row 0 with the fraction dropped. Callers check the column
// with IsGridValue first, since the cast is undefined outside 0 to 65535. Without a scene control
// the column number itself comes back.
float ColumnToWorldX(float column) {
    float x = column, y = 0;
    if (pSceneCtrl) pSceneCtrl->GridToWorld(static_cast<uint16_t>(column), 0, x, y);
    return x;
}

// The motion number sits in the four digits above the last one: 23410161 / 10 is 2341016, and
// modulo 10000 leaves 1016. A negative key means no motion and gives -1.
int32_t MotionOfKey(int64_t key) {
    return key < 0 ? -1 : static_cast<int32_t>((key / 10) % 10000);
}

// The window is looked up by the NPC's id, so the id must not change while the window exists, or
// GetTaskWindow no longer finds it.
std::string TaskWindowName(int32_t id) {
    return "TaskTypeWnd" + std::to_string(id);
}

const char* TaskImage(int32_t state) {
    switch (state) {
    case 3:
        return "set:WH image:Hui!";
    case 4:
        return "set:WH image:Hui?";
    case 5:
        return "set:WH image:Lv!";
    case 6:
        return "set:WH image:Lv?";
    case 7:
        return "set:WH image:Huang!";
    case 8:
        return "set:WH image:Huang?";
    case 9:
        return "set:WH image:Lan!";
    case 10:
        return "set:WH image:Lan?";
    default:
        return nullptr;
    }
}

CPlayer* AsPlayer(const std::shared_ptr<CBaseObject>& object) {
    return dynamic_cast<CPlayer*>(object.get());
}

} // namespace

// Tells whether a float can be cast to a 16-bit cell number. NaN, infinities, negatives and values
// above 65535 are refused, because casting them would be undefined.
bool IsGridValue(float value) {
    return std::isfinite(value) && value >= 0.0f && value <= 65535.0f;
}

int32_t GetNpcModelID(int32_t npcId) {
    NpcInfoRow row;
    if (!pUtl || !pUtl->GetNpcInfo(npcId, row)) return -1;
    return row.nModelId;
}

CNpc::~CNpc() {
    DestroyTaskWindow();
}

// Runs from both Release and the destructor; the flag makes the second call do nothing. It also
// keeps an NPC from destroying a window it did not make itself. The singleton is tested because
// the window system may already be gone.
void CNpc::DestroyTaskWindow() {
    // A window outliving its NPC would hand a dead pointer to its click.
    if (m_bTaskWindowMade && CEGUI::WindowManager::getSingletonPtr())
        if (CEGUI::Window* window = GetTaskWindow()) CEGUI::WindowManager::getSingleton().destroyWindow(window);
    m_bTaskWindowMade = false;
}

// ---- Slots

void CNpc::Release() {
    Step(__LINE__, [&] { TakeOffAllBuffs(); });
    m_pPath.reset();
    m_vecFightCount.clear();
    Step(__LINE__, [&] { DestroyTaskWindow(); });
    CBaseObject::Release();
}

void CNpc::Update(float dt) {
    if (!pObjectMgr || !pObjectMgr->GetMe()) return;
    if (m_nKind == 3) UpdateSceneNpc();
    if (m_nKind == 2) UpdateMonster(dt);
}

// Follows up on animations that have ended. A monster out of the camera's view skips this
// entirely, the base check included, so its skill stages, hurt recovery and step from DYING to
// VANISH wait until it is seen again.
void CNpc::Check(float dt) {
    switch (m_nKind) {
    case 3:
        UpdateIdle(dt);
        CBaseObject::Check(dt);
        break;
    case 4:
        if (m_pEntity && m_pEntity->HasAnimationEnded()) PlayMotion(kMotionIdle, 1, true, 0);
        CBaseObject::Check(dt);
        break;
    case 2:
        if (!InCameraView(m_pEntity)) return;
        CheckMonster(dt);
        CBaseObject::Check(dt);
        break;
    default:
        break;
    }
}

void CNpc::OnHit(std::weak_ptr<CBaseObject>) {
    // A hit does not break off a running attack; otherwise ContinueSkill would find another state
    // and leave the skill unfinished.
    if (m_nAIState != ATTACK) m_nAIState = HURT;
}

CEGUI::String& CNpc::GetNameTagText() {
    // Looked up on first use and then kept. A failed lookup leaves the text empty, so the next
    // call tries again.
    if (m_strNameTag.empty() && m_nKind == 3 && pUtl) {
        NpcInfoRow row;
        if (pUtl->GetNpcInfo(m_nID, row)) m_strNameTag = row.strName;
    }
    return m_strNameTag;
}

// ---- Monsters: placing and walking

bool CNpc::UpdateEnemyInfo(const monster_basedata* record) {
    if (!record) return false;
    if (!IsGridValue(record->fColumn) || !IsGridValue(record->fRow) || !IsGridValue(record->fLeft) ||
        !IsGridValue(record->fRight)) {
        DebugPrint("WARNING: monster %d dropped: its grid values are not cells (%f, %f, %f, %f)\n", int(record->nId),
                   double(record->fColumn), double(record->fRow), double(record->fLeft), double(record->fRight));
        return false;
    }
    ResetMotion();
    // The record comes from the server: a body without the idle motion still stands where it is told.
    if (!PlayMotion(kMotionIdle, 1, true, 0))
        DebugPrint("WARNING: monster %d has no idle motion (bVal)\n", int(record->nId));
    SetID(record->nId);
    SetOwnerID(record->nType);
    SetHeadWindowVisible(true);
    SetHP(record->CurHp);
    SetMaxHP(record->MaxHp);
    SetMP(100);
    SetGravity(5.6f);
    SetSpeedScale(1.0f);

    const uint16_t column = static_cast<uint16_t>(record->fColumn);
    const uint16_t row = static_cast<uint16_t>(record->fRow);
    float x = column, y = row;
    if (pSceneCtrl) pSceneCtrl->GridToWorld(column, row, x, y);
    // Starts one unit above the cell; StepMonsterGround then sets it down on whatever its downward
    // ray meets.
    SetPosition(x, y + 1.0f, 0.0f);
    DebugPrint2("UpdateEnemyInfo set position is %d, %d, %f, %f\n", int(column), int(row), double(x), double(y));

    // The limits must stand before SetPathTarget, because StepPath clamps the walk to them at
    // once.
    m_fMoveLeft = ColumnToWorldX(record->fLeft);
    m_fMoveRight = ColumnToWorldX(record->fRight);

    monster_action_change path;
    path.nId = record->nId;
    // The whole column, not the raw value, so the path begins in the cell used for the position:
    // 12.7 becomes 12 in both.
    path.fColumn = float(column);
    path.nDirection = record->nDirection;
    path.fStartTime = record->fStartTime;
    SetPathTarget(&path);
    return true;
}

// Takes over a new walking order and applies it at once. The record is copied into m_pPath, which
// StepMonsterGround goes on reading each frame for the direction. A refused record leaves the old
// path in force.
bool CNpc::SetPathTarget(const monster_action_change* record) {
    if (!record) return false;
    if (!IsGridValue(record->fColumn)) {
        DebugPrint("WARNING: move of monster %d dropped: start column %f is not a cell\n", int(record->nId),
                   double(record->fColumn));
        return false;
    }
    if (!m_pPath) m_pPath = std::make_unique<monster_action_change>();
    *m_pPath = *record;
    m_nAIState = MOVE;
    StepPath();
    return true;
}

// Puts the monster where it should be by now, given when its path began. From world x 10 at speed
// 2 and 1.5 seconds after the start, it stands at 13 walking right or at 7 walking left, clamped
// to its limits. Directions 0 and 2 stand still at the start column, facing left and right.
void CNpc::StepPath() {
    if (!m_pEntity || !m_pPath) return;
    float x, y, z;
    GetPosition(&x, &y, &z);
    const float start = ColumnToWorldX(m_pPath->fColumn);
    // A start time still ahead of the local clock counts as zero, or the monster would be set
    // behind its starting point.
    const float elapsed = std::max(0.0f, GetGameTime() - m_pPath->fStartTime);
    SetPosition(start, y, z);
    switch (m_pPath->nDirection) {
    case 0:
        FaceLeft(45.0f);
        PlayMotion(kMotionIdle, 1, true, 1);
        m_bMoving = false;
        return;
    case 2:
        FaceRight(45.0f);
        PlayMotion(kMotionIdle, 1, true, 1);
        m_bMoving = false;
        return;
    case 1:
    case -1: {
        const bool right = m_pPath->nDirection == 1;
        x = start + (right ? 1.0f : -1.0f) * GetMoveSpeed() * elapsed;
        if (x <= m_fMoveLeft) {
            x = m_fMoveLeft;
            DebugPrint2("move out limit left, time is:%f, pos is:%f\n", double(elapsed), double(x));
        }
        if (x >= m_fMoveRight) {
            x = m_fMoveRight;
            DebugPrint2(right ? "move out limit right, time is:%f, pos is:%f\n"
                              : "move out limit Right, time is:%f, pos is:%f\n",
                        double(elapsed), double(x));
        }
        SetPosition(x, y, z);
        if (right)
            FaceRight(45.0f);
        else
            FaceLeft(45.0f);
        PlayMotion(kMotionWalk, 1, true, 1);
        m_bMoving = true;
        return;
    }
    default:
        return;
    }
}

// Both limits are exclusive, and the height is compared with where the monster stands now: a point
// 0.4 or more above or below is out of range.
bool CNpc::IsInMoveRange(float x, float y) {
    float ox, oy, oz;
    GetPosition(&ox, &oy, &oz);
    return m_fMoveLeft < x && x < m_fMoveRight && std::fabs(y - oy) < 0.4f;
}

// Moves the monster along its path for one frame and keeps it on the ground. StepPath gives the
// position at the start of an order; from then on the steps add up here. m_nWalkState is renewed
// even when there is no collision manager, as PreReadSkill takes the facing from it.
void CNpc::StepMonsterGround(float dt) {
    SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance();
    if (!m_pEntity) return;
    m_vLastPos = m_pEntity->GetPositionVector();
    // 99 matches none of the directions, so a monster without a path gets walk state 0 and does
    // not move.
    const int32_t direction = m_pPath ? m_pPath->nDirection : 99;
    m_nWalkState = direction == -1  ? WALK_LEFT
                   : direction == 1 ? WALK_RIGHT
                   : direction == 0 ? FACE_LEFT
                   : direction == 2 ? FACE_RIGHT
                                    : 0;
    if (!collision) return;
    const Ogre::Vector3 at = m_vLastPos;
    if (const SDK::CollisionPair* hit = collision->RayPickNearest(at.x, at.y + 1.0f, at.z, 5.5f, 0, -1, 0, "default")) {
        float x = at.x;
        const float y = hit->contact.y;
        if (m_nWalkState == WALK_LEFT || m_nWalkState == WALK_RIGHT)
            x += (m_nWalkState == WALK_RIGHT ? 1.0f : -1.0f) * dt * m_fSpeedScale * GetMoveSpeed();
        // Past its range it stays where it was, but on the ground: a monster placed at its limit would float.
        if (x < m_fMoveLeft || x > m_fMoveRight) x = at.x;
        m_pEntity->SetPosition(x, y, at.z);
        return;
    }
    m_pEntity->SetPositionVector(m_vLastPos);
    std::list<SDK::CollisionPair> hits;
    // Nothing lies below, so the monster may have sunk into the floor. This ray starts 3 above it
    // and takes hits nearer than 3, which means ground higher than its present position: a hit at
    // distance 2.5 lifts it by 0.5.
    collision->RayCheckAll(at.x, at.y + 3.0f, at.z, 3.0f, 0, -1, 0, hits, "default");
    const SDK::CollisionPair* nearest = nullptr;
    for (const SDK::CollisionPair& hit : hits)
        if (SDK::CollisionClassOf(hit) == kGroundClass && hit.distance < 3.0f &&
            (!nearest || hit.distance < nearest->distance))
            nearest = &hit;
    if (nearest) m_pEntity->SetPosition(at.x, nearest->contact.y, at.z);
}

void CNpc::UpdateMonster(float dt) {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    // Hidden first and shown again just for the local player's current target in view, so a change
    // of target needs no clean-up elsewhere.
    SetHeadWindowVisible(false);
    if (me && me->GetAttackObject().lock().get() == this && InCameraView(m_pEntity)) SetHeadWindowVisible(true);

    // A monster without hit points is neither shown again nor moved, which lets the hiding at the
    // end of VANISH last.
    if (m_nHP > 0) {
        if (m_pEntity) m_pEntity->SetVisible(true);
        Step(__LINE__, [&] { StepMonsterGround(dt); });
    }

    switch (m_nAIState) {
    case IDLE:
        if (m_pEntity && m_pEntity->HasSkeleton()) PlayMotion(kMotionIdle, 1, true, 1);
        break;
    case MOVE:
    case ATTACK:
        Step(__LINE__, [&] { FadeIn(dt); });
        break;
    case ATTACK_END:
        PlayMotion(IsFighting() ? kMotionStance : kMotionIdle, 1, true, 0);
        break;
    // Lasts for one update: it starts the death motion and goes on to DYING. CheckMonster turns
    // that into VANISH once the motion has ended, and the finished fade leads to GONE, where
    // nothing more is done.
    case DEAD:
        SetHP(0);
        m_vecFightCount.clear();
        DebugPrint2("The monster is dead, FightCountInfo cleared\n");
        DebugPrint2("monster %d hp set 0\n", int(m_nID));
        PlayMotion(kMotionDeath, 1, false, 1);
        PlayEnemySound(2);
        m_nAIState = DYING;
        break;
    case VANISH:
        Step(__LINE__, [&] {
            // The fade takes several frames; until FadeOut reports its end the state stays VANISH.
            if (!FadeOut(dt)) return;
            SetHeadWindowVisible(false);
            m_nAIState = GONE;
            if (m_pEntity) m_pEntity->SetVisible(false);
            DebugPrint2("monster %d faded out\n", int(m_nID));
        });
        break;
    case HURT:
        PlayMotion(kMotionHurt, 1, false, 1);
        break;
    default:
        break;
    }

    if (m_nHP > 0 && me) UpdateFightTargetEntry();
}

// Keeps this monster in or out of the local player's list of fight targets, by distance: up to 10
// units sideways and 0.5 in height.
void CNpc::UpdateFightTargetEntry() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    CPlayer* player = AsPlayer(me);
    if (!player || !m_pEntity) return;
    std::weak_ptr<CBaseObject> self;
    pObjectMgr->GetObjectPtr(this, self);
    float x, y, z, px, py, pz;
    GetPosition(&x, &y, &z);
    me->GetPosition(&px, &py, &pz);
    if (std::fabs(x - px) <= 10.0f && std::fabs(y - py) <= 0.5f && m_pEntity->IsVisible()) {
        // Full opacity is needed to enter the list but not to stay in it: a monster in range and
        // still fading in is neither added nor removed.
        if (!player->IsFightTarget(self) && m_pEntity->GetAlpha() >= 1.0f) player->AddFightTarget(self);
    } else {
        player->RemoveFightTarget(self);
    }
}

void CNpc::CheckMonster(float) {
    if (!m_pEntity || !m_pEntity->HasAnimationEnded()) return;
    // Comes before the hurt test, so an attack whose last stage has ended is already ATTACK_END
    // below.
    Step(__LINE__, [&] { ContinueSkill(); });
    if (m_nAIState == HURT) {
        PlayMotion(m_bMoving ? kMotionWalk : kMotionIdle, 1, true, 1);
        m_nAIState = MOVE;
    }
    // The motion is tested as well as the state, so that the end of some other animation does not
    // start the fade.
    if (MotionOfKey(m_nMotionKey) == kMotionDeath && m_nAIState == DYING) m_nAIState = VANISH;
}

// ---- Monsters: skills

void CNpc::PreReadSkill(int32_t skillId, int32_t) {
    StopSkillEffects(true, false);
    if (m_nWalkState == WALK_LEFT || m_nWalkState == FACE_LEFT) FaceLeft(90.0f);
    if (m_nWalkState == WALK_RIGHT || m_nWalkState == FACE_RIGHT) FaceRight(90.0f);
    if (!m_pSkillShow) m_pSkillShow = std::make_unique<SkillShow>();
    // Type 2 with skill 1203 gives 201203. Skill ids must stay below 100000, or they would run
    // into the keys of the next type.
    const int64_t key = int64_t(skillId) + int64_t(GetObjectType()) * 100000;
    SetCurrentSkillId(key);
    const FightEffectRecord* effect = pFightEffectData ? pFightEffectData->GetFightEffect(key) : nullptr;
    const int32_t count = effect ? effect->nMotionCount : -1;
    if (count == -1) return;
    m_pSkillShow->nSkillId = skillId;
    m_pSkillShow->nStage = 0;
    m_pSkillShow->nStageCount = count;
    m_pSkillShow->bResume = false;
}

// Plays one stage of a skill, and at the last stage shows the result on everyone in m_vecInjured.
// ContinueSkill calls it again with the next stage number when an animation ends.
void CNpc::UseSkill(int32_t skillId, int32_t stage) {
    if (!IsObjectValid(this)) return;
    // A record a finished skill reset is no record.
    if (!m_pSkillShow || m_pSkillShow->nSkillId == 0) PreReadSkill(skillId, 0);
    if (!m_pSkillShow) return;
    // A stage already passed is ignored, so a late call cannot set the running skill back; the
    // same stage may be played again.
    if (m_pSkillShow->nSkillId == skillId && stage < m_pSkillShow->nStage) return;
    m_nAIState = ATTACK;
    m_pSkillShow->nStage = stage;
    const FightEffectRecord* effect = GetFightEffect();
    if (!effect) return;
    // Stages count from 1 and effect groups from 0: stage 2 plays anim2 and shows group 1. Group 4
    // is the one shown on the targets further down.
    if (stage >= 1 && stage <= 4) {
        const std::string* anims[] = {&effect->anim1, &effect->anim2, &effect->anim3, &effect->anim4};
        const std::string& anim = *anims[stage - 1];
        // A stage without a motion of its own still shows its effect group.
        if (!anim.empty()) PlayMotionCode(std::atoi(anim.c_str()), false);
        Step(__LINE__, [&] { ShowEffectGroupByName(effect, stage - 1, false); });
        if (stage == 2 && CFightEffectData::IsNormalSkill(skillId)) PlayEnemySound(1);
    }
    if (stage != m_pSkillShow->nStageCount) return;
    std::weak_ptr<CBaseObject> self;
    if (pObjectMgr) pObjectMgr->GetObjectPtr(this, self);
    // Walks a copy, so the loop stays valid if a call made for a target changes m_vecInjured.
    // Targets that no longer exist are skipped.
    for (const std::weak_ptr<CBaseObject>& entry : std::vector<std::weak_ptr<CBaseObject>>(m_vecInjured)) {
        std::shared_ptr<CBaseObject> target = entry.lock();
        if (!target) continue;
        Step(__LINE__, [&] {
            target->ShowEffectGroupByName(effect, 4, true);
            target->OnHit(self);
            target->NewHPPopup(target->GetHpArgs(), false);
        });
    }
}

void CNpc::ContinueSkill() {
    if (m_nAIState != ATTACK || !m_pSkillShow) return;
    // With three stages, the ends of stages 1 and 2 start the next one, and the end of stage 3
    // closes the attack. A set bResume closes it at the first animation end.
    if (m_pSkillShow->nStage < m_pSkillShow->nStageCount && !m_pSkillShow->bResume) {
        UseSkill(m_pSkillShow->nSkillId, m_pSkillShow->nStage + 1);
        return;
    }
    StopSkillEffects(true, false);
    m_nAIState = ATTACK_END;
}

// Kinds of the enemy row's sounds: 1 the attack, 2 the death (EnemyInfo::GetSound).
void CNpc::PlayEnemySound(int kind) {
    if (m_nKind != 2 || !pUtl) return;
    const DWORD start = GetTickCount();
    EnemyInfo* enemy = nullptr;
    const bool found = pUtl->FindEnemy(m_nOwnerID, enemy) && enemy;
    // The unsigned difference stays right even when the tick counter wraps round to zero between
    // the two readings.
    const DWORD took = GetTickCount() - start;
    if (took) DebugPrint2("EnemyPlayerSound use time %u\n", unsigned(took));
    if (!found) return;
    const std::string& sound = enemy->GetSound(kind);
    if (!sound.empty()) PlaySound(sound.c_str());
}

// ---- Fight counts

void CNpc::AddFightCount(const FightCountInfo& info) {
    if (info.wpObject.expired()) return;
    const std::shared_ptr<CBaseObject> attacker = info.wpObject.lock();
    FightCountInfo* entry = nullptr;
    for (FightCountInfo& existing : m_vecFightCount)
        if (existing.nType == info.nType && existing.wpObject.lock() == attacker) entry = &existing;
    if (!entry) {
        m_vecFightCount.push_back({info.wpObject, info.nType, 0});
        // Taken after the insertion, since growing the vector moves its entries.
        entry = &m_vecFightCount.back();
    }
    if (info.nType == 2) entry->nValue = info.nValue;
    gSceneServices.RefreshFightInfo(this);
}

// Entries whose attacker has since disappeared still count towards the sum.
int32_t CNpc::SumDamageFrom(int32_t type) const {
    int32_t sum = 0;
    for (const FightCountInfo& entry : m_vecFightCount)
        if (entry.nType == type) sum += entry.nValue;
    return sum;
}

int32_t CNpc::GetFightCountOf(int32_t serverId) const {
    for (const FightCountInfo& entry : m_vecFightCount) {
        std::shared_ptr<CBaseObject> attacker = entry.wpObject.lock();
        if (attacker && attacker->GetID() == serverId) return entry.nValue;
    }
    return 0;
}

// ---- Scene NPCs

void CNpc::SetTask(int32_t state) {
    // Clearing the flag makes UpdateTaskMark apply the new state the next time the NPC is in view.
    m_bTaskMarkSet = false;
    m_nTaskState = state;
    gSceneServices.UpdateNpcMapMarkers(m_nID, state);
}

CEGUI::Window* CNpc::GetTaskWindow() const {
    if (!CEGUI::WindowManager::getSingletonPtr()) return nullptr;
    return ui::FindWindow(TaskWindowName(m_nID));
}

void CNpc::UpdateSceneNpc() {
    // Checked in view or not: a player who walks far away has left the NPC out of the camera's view.
    CloseTalkWhenFar();
    if (InCameraView(m_pEntity)) {
        SetHeadWindowVisible(true);
        Step(__LINE__, [&] { UpdateTaskMark(); });
        return;
    }
    SetHeadWindowVisible(false);
    if (CEGUI::Window* window = m_bTaskWindowMade ? GetTaskWindow() : nullptr) window->hide();
}

void CNpc::CloseTalkWhenFar() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (!me || !pSceneCtrl) return;
    float x, y, z, px, py, pz;
    GetPosition(&x, &y, &z);
    me->GetPosition(&px, &py, &pz);
    uint16_t column = 0, row = 0, myColumn = 0, myRow = 0;
    pSceneCtrl->WorldToGrid(x, y, column, row);
    pSceneCtrl->WorldToGrid(px, py, myColumn, myRow);
    // More than 360 columns or 135 rows apart is too far: from column 100, a player at 460 may
    // still talk and one at 461 may not. This repeats in every update while the player stays away.
    if (std::abs(int(column) - int(myColumn)) > 360 || std::abs(int(row) - int(myRow)) > 135) {
        gSceneServices.CloseNpcTalk(m_nID);
        if (me->GetAttackObject().lock().get() == this) pSceneCtrl->ClearSelectedTarget();
    }
}

void CNpc::UpdateTaskMark() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (!me || !m_pEntity) return;
    float x, y, z, px, py, pz;
    GetPosition(&x, &y, &z);
    me->GetPosition(&px, &py, &pz);
    // With no quest to show and the mark already hidden, there is nothing left to do. A new state
    // clears the flag and so gets past this.
    if (m_nTaskState == 0 && m_bTaskMarkSet) return;
    if (!CEGUI::WindowManager::getSingletonPtr() || !CEGUI::System::getSingletonPtr()) return;

    // Screen positions are fractions from 0 to 1, so -1 counts as off screen and hides the mark
    // when there is no scene to ask.
    float sx = -1, sy = -1;
    if (SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance())
        scene->WorldToScreen(x, y + GetHeight(), z, pSceneCtrl ? pSceneCtrl->GetCamera() : nullptr, sx, sy);

    CEGUI::Window* window = GetTaskWindow();
    // Set up once: a window that is found keeps its click handler, whereas subscribing every frame
    // would add a handler each time.
    if (!window) {
        window = GetOrCreateChildWindow(TaskWindowName(m_nID), GetSceneLayer(), "GameUI2/StaticImage");
        if (!window) return;
        m_bTaskWindowMade = true;
        window->setUserData(this);
        ui::SetProperty(window, "FrameEnabled", "false");
        ui::SetProperty(window, "BackgroundEnabled", "false");
        window->setMousePassThroughEnabled(false);
        window->subscribeEvent(CEGUI::Window::EventMouseButtonDown, [](const CEGUI::EventArgs& args) {
            const auto& mouse = static_cast<const CEGUI::WindowEventArgs&>(args);
            void* data = mouse.window->getUserData();
            if (!data) {
                pErrorReporter->ReportAssert("pVoid", kSource, __LINE__, false);
                return true;
            }
            // The registry says whether the NPC behind the window still lives.
            std::weak_ptr<CBaseObject> npc;
            if (pObjectMgr) pObjectMgr->GetObjectPtr(static_cast<CBaseObject*>(data), npc);
            if (std::shared_ptr<CBaseObject> held = npc.lock()) gSceneServices.RequestNpcMacro(held.get());
            return true;
        });
    }
    float width = 58.0f, height = 76.0f;
    if (pz > z) {
        // Shrinks by 0.7 for each whole unit of depth between player and NPC: a difference of 2.5
        // counts as 2 and gives 0.49, about 28 by 37 pixels. Below one unit the size stays full.
        const float shrink = std::pow(0.7f, std::floor(pz - z));
        width *= shrink;
        height *= shrink;
    }
    SetWindowPixelSize(window, CEGUI::UDim(0, width), CEGUI::UDim(0, height));
    if (sx > 0 && sx < 1 && sy > 0 && sy < 1) {
        const CEGUI::Sizef screen = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
        // The mark stands on the name tag, centred over it; without a tag, over the head.
        float left = sx * screen.d_width - width / 2, top = sy * screen.d_height - height;
        const UIWnd_t* tag = m_HeadWindows.headWindow;
        if (tag && tag->window && tag->window->isVisible()) {
            const CEGUI::Window* head = tag->window;
            // On a screen 1000 wide, a tag at scale 0.5 with offset 10 and a width of 100 has its
            // middle at 560, so a mark 58 wide starts at 531.
            left = head->getXPosition().d_scale * screen.d_width + head->getXPosition().d_offset +
                   head->getPixelSize().d_width / 2 - width / 2;
            top = head->getYPosition().d_scale * screen.d_height + head->getYPosition().d_offset - height;
        }
        SetWindowPosition(window, CEGUI::UDim(0, left), CEGUI::UDim(0, top));
        window->show();
    } else {
        window->hide();
    }
    if (m_bTaskMarkSet) return;
    m_bTaskMarkSet = true;
    if (m_nTaskState == 0) {
        // Must follow the placement above, which has just shown the window.
        window->hide();
        return;
    }
    if (const char* image = TaskImage(m_nTaskState)) {
        ui::SetProperty(window, "Image", image);
        DebugPrint2("quest mark of npc %d: %s\n", int(m_nID), image);
    }
}

// Alternates the idle motion with its variant. State 0 counts time up to m_fIdleInterval, and in
// states 1 and 2 the end of the animation leads back to 0. Time counts only while the NPC is in
// view.
void CNpc::UpdateIdle(float dt) {
    if (!m_pEntity || !InCameraView(m_pEntity) || !m_pEntity->HasSkeleton()) return;
    if (m_nIdleState == 0) {
        m_fIdleTimer += dt;
        if (m_fIdleTimer >= m_fIdleInterval) {
            m_nIdleState = 1;
            PlayMotion(kMotionIdleVariant, 1, false, 1);
        }
        return;
    }
    if (m_pEntity->HasAnimationEnded()) {
        m_nIdleState = 0;
        m_fIdleTimer = 0.0f;
        PlayMotion(kMotionIdle, 1, true, 1);
    }
}

void CNpc::PlayClickSound() {
    // State 2 lets the talk motion play out: UpdateIdle starts no variant over it and goes back to
    // idle when it ends.
    m_nIdleState = 2;
    m_fIdleTimer = 0.0f;
    PlayMotion(kMotionTalk, 1, false, 1);
    const std::string sound = "npc_" + std::to_string(m_nID) + ".wav";
    PlaySound(sound.c_str());
}

// Binds a click on a named window to this NPC and takes over the window's user data. Each call
// adds another subscription, so a second call on the same window would run a handler twice for one
// click.
void CNpc::SubscribeClick(const char* windowName, bool (*handler)(CNpc* npc)) {
    CEGUI::Window* window = windowName ? ui::FindWindow(windowName) : nullptr;
    if (!window || !handler) return;
    window->setUserData(this);
    window->subscribeEvent(CEGUI::Window::EventMouseButtonDown, [handler](const CEGUI::EventArgs& args) {
        void* data = static_cast<const CEGUI::WindowEventArgs&>(args).window->getUserData();
        std::weak_ptr<CBaseObject> npc;
        // The stored pointer is only looked up in the registry. If the NPC is gone, the click
        // counts as handled and the handler is not called.
        if (data && pObjectMgr) pObjectMgr->GetObjectPtr(static_cast<CBaseObject*>(data), npc);
        std::shared_ptr<CBaseObject> held = npc.lock();
        auto* self = dynamic_cast<CNpc*>(held.get());
        return self ? handler(self) : true;
    });
}

void CNpc::UpdateHeadBars() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    // With a local player present, only that player's current target has its bars refreshed;
    // without one the refresh goes ahead.
    if (me && me->GetAttackObject().lock().get() != this) return;
    UpdateHPMPBars();
}

void CNpc::GetGridPosition(uint16_t& column, uint16_t& row) {
    float x, y, z;
    GetPosition(&x, &y, &z);
    // Callers get cell 0, 0 when there is no scene control to convert the position.
    column = row = 0;
    if (pSceneCtrl) pSceneCtrl->WorldToGrid(x, y, column, row);
}

void CNpc::GetPositionXY(float& x, float& y) {
    float z;
    GetPosition(&x, &y, &z);
}
