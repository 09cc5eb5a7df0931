/*
 * Turns short text specs into effects on a scene object: a path to travel, other meshes or
 * equipment, a new scale, a rotation. A path is loaded first, then started, then stepped with the
 * frame time until it arrives or meets a wall, and its end can run the next stage of the object's
 * skill. Changes of looks and scale keep what their undoing needs: the attached entities, the last
 * item spec and the scale before the first change. Another object may act as source, lending its
 * yaw, its attack target or its orientation.
 */
#include "world/ObjectEffect.h"

#include "world/BaseObject.h"
#include "world/EquipLoader.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "engine/CollisionManager.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"

#include "platform/opcode/Opcode.h"

#include <Ogre.h>

#include <cmath>
#include <cstdio>
#include <list>

namespace {

constexpr const char* kSource = ".\\src_main\\BaseObject";
constexpr int kWallClass = 4;
constexpr float kRayLift = 0.5f;
// How far before a wall's contact point a moving object is put down, so that it doesn't rest in
// the wall's surface.
constexpr float kWallGap = 0.1f;
// Eight values for parts 1 to 8, then one each for parts 12 and 13.
constexpr int kItemValues = 10;

// Gives 0 without an entity. Callers test only the sign, so a missing body counts as turned
// neither way.
float YawOf(SDK::IEntity* entity) {
    float pitch = 0, yaw = 0, roll = 0;
    if (entity) entity->GetRotation(pitch, yaw, roll);
    return yaw;
}

bool FacesRight(int32_t facing) {
    return facing == WALK_RIGHT || facing == FACE_RIGHT;
}

bool FacesLeft(int32_t facing) {
    return facing == WALK_LEFT || facing == FACE_LEFT;
}

// The mesh manager knows meshes already created, the resource groups know files not loaded yet, so
// either one is enough. The pointer test comes first because getSingleton needs an existing Ogre
// singleton.
bool MeshExists(const std::string& file) {
    return Ogre::ResourceGroupManager::getSingletonPtr() &&
           (Ogre::MeshManager::getSingleton().resourceExists(file) ||
            Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(file));
}

bool IsMe(const CBaseObject* object) {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    return me && me.get() == object;
}

} // namespace

// ---- Translations

bool CBaseObject::LoadTranslation(const std::string& spec, int32_t facing) {
    DebugPrint2("(%d) loadtranslation str (%s)\n", int(m_nID), spec.c_str());
    // Reset before parsing, so a spec that fails to parse leaves a default translation and not the
    // previous path.
    m_Translation = Translation();
    float a = 0, b = 0, c = 0, d = 0, e = 0;
    int f = 0;
    if (std::sscanf(spec.c_str(), "%f,%f:%f,%f:%f:%d", &a, &b, &c, &d, &e, &f) != 6) return false;
    Translation& t = m_Translation;
    t.origin = GetPositionVector();
    std::shared_ptr<CBaseObject> source = m_wpTranslationSource.lock();
    const float yaw = YawOf(source ? source->GetEntity() : m_pEntity);
    t.start = Ogre::Vector3(0, t.origin.y + b, 0);
    t.end = Ogre::Vector3(0, t.origin.y + d, 0);
    if (FacesRight(facing) || yaw > 0) {
        t.start.x = t.origin.x + a;
        t.end.x = t.origin.x + c;
        if (IsMe(this))
            if (auto* player = dynamic_cast<CPlayer*>(this)) player->MoveByKey(6);
    } else if (FacesLeft(facing) || yaw < 0) {
        t.start.x = t.origin.x - a;
        t.end.x = t.origin.x - c;
        if (IsMe(this))
            if (auto* player = dynamic_cast<CPlayer*>(this)) player->MoveByKey(5);
    }
    DebugPrint2("==========(%d)============translation start=========================\n", int(m_nID));
    t.duration = e;
    // Speed is fixed here from the loaded points. An end that later follows a target changes the
    // direction or distance, not the speed.
    t.speed = e > 0 ? t.start.distance(t.end) / e : 0.0f;
    t.fixedEnd = f != 0;
    // Equal points mean there is no path: a positive duration makes the object circle its source,
    // and a zero duration leaves it standing at the start.
    if (a == c && b == d) {
        if (e > 0) {
            t.moving = true;
            t.followSource = true;
        } else if (e < 0) {
            t.moving = true;
        }
    } else {
        t.moving = true;
        // Different heights need the full direction towards the end. At equal heights the object
        // travels along x only.
        t.freeDirection = b != d;
    }
    return true;
}

void CBaseObject::SetTranslationSource(CBaseObject* source) {
    m_wpTranslationSource = source ? source->weak_from_this() : std::weak_ptr<CBaseObject>();
}

// Call after LoadTranslation, which resets the whole record and would wipe the facing and active
// flag set here. The object jumps to the start point at once.
void CBaseObject::StartTranslation(int32_t facing, CBaseObject* source) {
    m_Translation.facing = facing;
    m_Translation.active = true;
    SetPositionVector(m_Translation.start);
    SetTranslationSource(source);
    if (m_Translation.followSource && source) m_Translation.followed = m_wpTranslationSource;
}

void CBaseObject::UpdateTranslation(float dt) {
    Translation& t = m_Translation;
    if (!t.active || !t.moving || !m_pEntity) return;
    if (t.followSource) {
        // The function returns from this branch while the followed object lives, so circling
        // doesn't end by itself. The weak pointer lets that object be destroyed meanwhile.
        if (std::shared_ptr<CBaseObject> followed = t.followed.lock()) {
            SetPositionVector(followed->GetPositionVector());
            m_pEntity->Yaw(360.0f * dt);
            // The body circles its centre one unit out (placed, not moved again each frame).
            if (SDK::IMesh* part = m_pEntity->GetPart(0))
                if (Ogre::Entity* ogre = part->GetOgreEntity())
                    if (Ogre::SceneNode* node = ogre->getParentSceneNode())
                        if (node != m_pEntity->GetSceneNode()) node->setPosition(0, 0, 1);
            return;
        }
    }
    if (t.duration == 0) return;
    std::shared_ptr<CBaseObject> source = m_wpTranslationSource.lock();
    CBaseObject* aimer = source ? source.get() : this;
    // Without the fixed-end flag the end is taken anew each call from the attack target of the
    // source, or of this object if the source is gone. With no valid target the last end stays.
    if (!t.fixedEnd)
        if (std::shared_ptr<CBaseObject> target = aimer->GetAttackObject().lock())
            if (IsObjectValid(target.get())) t.end = target->GetPositionVector();
    const float step = dt * t.speed;
    const Ogre::Vector3 current = GetPositionVector();
    Ogre::Vector3 direction = Ogre::Vector3::ZERO;
    if (t.freeDirection) {
        direction = t.end - current;
    } else if (FacesRight(t.facing)) {
        // The sign comes from the points, not from the facing alone: facing right with offsets 5
        // and 1, the end lies left of the start and the object moves back towards negative x.
        direction = t.end.x < t.start.x ? Ogre::Vector3::NEGATIVE_UNIT_X : Ogre::Vector3::UNIT_X;
    } else if (FacesLeft(t.facing)) {
        direction = t.end.x > t.start.x ? Ogre::Vector3::UNIT_X : Ogre::Vector3::NEGATIVE_UNIT_X;
    }
    direction.normalise();
    const float remaining = std::fabs(t.end.x - current.x);
    bool done = false;
    Ogre::Vector3 next;
    // Arrival is judged on x alone. The last step is shortened to the remaining distance so that
    // it doesn't overshoot: with 0.3 left and a step of 0.5, it moves 0.3.
    if (remaining <= std::fabs(step)) {
        next = current + direction * remaining;
        done = true;
    } else {
        next = current + direction * step;
    }
    SetPositionVector(next);

    if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance()) {
        const Ogre::Vector3 from = current + Ogre::Vector3(0, kRayLift, 0);
        const Ogre::Vector3 to = next + Ogre::Vector3(0, kRayLift, 0);
        const float length = from.distance(to);
        // An object that didn't move has no ray direction, and dividing by its zero length must be
        // avoided.
        if (length > 0) {
            const Ogre::Vector3 ray = (to - from) / length;
            std::list<SDK::CollisionPair> hits;
            collision->RayCheckAll(from.x, from.y, from.z, length, ray.x, ray.y, ray.z, hits, "default");
            for (const SDK::CollisionPair& hit : hits) {
                if (SDK::CollisionClassOf(hit) != kWallClass) continue;
                // Backs off against the direction of travel: moving right into a contact at x =
                // 12, the object stops at 11.9. The ray's lift is taken off the height again.
                const float back = direction.x > 0 ? -kWallGap : (direction.x < 0 ? kWallGap : 0.0f);
                SetPosition(hit.contact.x + back, hit.contact.y - kRayLift, hit.contact.z);
                TranslationOver(false);
                // Leaving here keeps TranslationOver from running a second time when the same step
                // also reached the end.
                return;
            }
        }
    }
    if (done) TranslationOver(false);
}

// Ends the path and, when the skill record waits for it or force is set, runs the skill's next
// stage: skill 12 at stage 1 goes on with UseSkill(12, 2).
void CBaseObject::TranslationOver(bool force) {
    DebugPrint2("===============(%d)===========TranslationOver over=======================\n", int(m_nID));
    ClearCompanions(false);
    // The flags, and bResume below, are cleared before UseSkill, so that clearing them can't undo
    // what the next stage sets up.
    m_Translation.active = false;
    m_Translation.moving = false;
    if (!m_pSkillShow || !(m_pSkillShow->bResume || force)) return;
    m_pSkillShow->bResume = false;
    if (IsMe(this))
        if (auto* player = dynamic_cast<CPlayer*>(this)) player->SendStateChange(208);
    DebugPrint2("TranslationOver use skill %d, %d\n", int(m_pSkillShow->nSkillId), int(m_pSkillShow->nStage + 1));
    if (m_pSkillShow->nSkillId > 0) UseSkill(m_pSkillShow->nSkillId, m_pSkillShow->nStage + 1);
}

// ---- Transforms

void CBaseObject::Transform(const std::string& spec) {
    auto* player = m_nKind == 5 ? dynamic_cast<CPlayer*>(this) : nullptr;
    SceneManager* scene = SceneManager::GetInstancePtr();
    if (!player || m_bCompanionCopy || m_bTransformed || !m_pEntity) return;
    const size_t colon = spec.find(':');
    const std::string bone = spec.substr(0, colon);
    std::string mesh = colon == std::string::npos ? std::string() : spec.substr(colon + 1);
    mesh = mesh.substr(0, mesh.find(':'));
    const std::string meshFile = mesh + ".mesh";
    // The object's address makes the name differ between players wearing the same mesh, and lets a
    // repeated transform find its own entity again.
    const std::string attachment = std::to_string(reinterpret_cast<uintptr_t>(this)) + bone + meshFile;

    if (bone == "all") {
        player->HideAllParts();
        // Part 11 lies outside the equipment parts the player sets itself.
        player->RemovePart(11);
        if (MeshExists(meshFile)) {
            if (SDK::IMesh* body = m_pEntity->SetPart(11, meshFile.c_str(), false, false)) {
                body->SetVisible(m_pEntity->IsVisible());
                m_pEntity->SyncPartAnimations();
                m_pEntity->ApplyColour();
            }
        } else {
            DebugPrint2("transform mesh %s not found\n", meshFile.c_str());
        }
        m_bTransformed = true;
        ResetMotion();
    } else if (bone == "Bip01 Head") {
        if (!scene) return;
        for (int part = 1; part <= 3; ++part)
            if (SDK::IMesh* head = m_pEntity->GetPart(part)) head->SetVisible(false);
        SDK::IEntity* attached = scene->GetEntity(attachment);
        if (!attached) attached = scene->CreateEntity(attachment);
        if (!attached || !MeshExists(meshFile) || !attached->SetPart(0, meshFile.c_str(), false, false)) return;
        m_pEntity->AttachPartToBone(0, "Bip01 Head", attached, 180.0f, 90.0f, 0, 0, 0, 0);
        m_vecAttachedMeshes.push_back(attached);
    } else if (bone == "Bip01 R Hand" || bone == "Bip01 L Hand") {
        if (bone == "Bip01 R Hand")
            player->CreateWeaponRight(0, meshFile, 0);
        else
            player->CreateWeaponLeft(0, meshFile, 0);
        // There is no entity to detach for a weapon, but the null entry makes the list non-empty,
        // so an unforced RestoreAppearance still rebuilds the equipment.
        m_vecAttachedMeshes.push_back(nullptr);
    } else if (bone == "item") {
        std::vector<int32_t> values;
        size_t begin = 0;
        // The <= lets a trailing bar yield one more, empty value, which atoi reads as 0. In
        // "101|0|0|0|0|0|0|0|7|0", part 1 gets 101, part 12 gets 7 and the zeros leave their parts
        // alone.
        while (begin <= mesh.size()) {
            const size_t bar = mesh.find('|', begin);
            values.push_back(
                std::atoi(mesh.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin).c_str()));
            if (bar == std::string::npos) break;
            begin = bar + 1;
        }
        // A list of another length is a data slip: logged and left alone.
        if (values.size() != size_t(kItemValues)) {
            DebugPrint2("transform item list of %d values, not %d: %s\n", int(values.size()), kItemValues,
                        spec.c_str());
            return;
        }
        for (int part = 1; part <= 8; ++part)
            if (values[size_t(part - 1)] > 0) player->SetPartById(part, values[size_t(part - 1)], true);
        if (values[8] != 0) player->SetPartById(12, values[8], true);
        if (values[9] != 0) player->SetPartById(13, values[9], true);
        // Kept so that RestoreAppearance can put this dress back over the character's own
        // equipment.
        m_strTransformSpec = spec;
    }
}

// Rebuilds the player from its character record, then removes attached entities. Without force it
// does this only if something was attached, though it makes the player visible in either case.
void CBaseObject::RestoreAppearance(bool force) {
    auto* player = m_nKind == 5 ? dynamic_cast<CPlayer*>(this) : nullptr;
    if (!player || m_bCompanionCopy) return;
    SetVisible(true);
    if (!force && m_vecAttachedMeshes.empty()) return;
    CheckObjectPoint(__LINE__);
    const PlayerRecordView record = player->GetSqlLoadCharList_t();
    // Without a record the attachment list stays filled, so a later call can still clean up.
    if (!record) return;
    RunReportedStep(kSource, __LINE__, [&] { player->SetAllParts(record, false); });
    RunReportedStep(kSource, __LINE__, [&] { player->RemovePart(11); });
    // Parts still queued for this player (a dress of "item" on another player) would dress it again afterwards.
    RunReportedStep(kSource, __LINE__, [&] { ExpireChangeEquipRequests(m_nID); });
    // Must follow SetAllParts, which would otherwise cover the dress. The item branch adds nothing
    // to the attachment list, so the clear below loses no new entry.
    if (!m_strTransformSpec.empty()) Transform(m_strTransformSpec);
    SceneManager* scene = SceneManager::GetInstancePtr();
    for (SDK::IEntity* attached : m_vecAttachedMeshes) {
        if (!attached) continue;
        // An exception from one attachment is swallowed so that the others are still removed and
        // the list is cleared. Each is detached from the body before its entity is removed.
        try {
            if (m_pEntity) m_pEntity->DetachPartFromBone(0, attached);
            if (scene) scene->RemoveEntity(attached->GetName());
        } catch (...) {
            DebugPrint2("上面的异常已捕获\n");
        }
    }
    m_vecAttachedMeshes.clear();
}

// Takes the spec that was applied and picks the matching undo by its prefix. The prefix must be
// followed by more text: "all:wolf" counts as a full transform, a bare "all" doesn't.
void UndoTransform(CBaseObject* object, const std::string& exchange) {
    if (!object) return;
    if (exchange.size() > 3 && exchange.compare(0, 3, "all") == 0) {
        object->RestoreAppearance(true);
        object->SetTransformed(false);
    } else if (exchange.size() > 4 && exchange.compare(0, 4, "item") == 0) {
        // Cleared first, or RestoreAppearance would put on again the very dress being undone.
        object->ClearTransformSpec();
        object->RestoreAppearance(true);
    } else {
        object->RestoreAppearance(false);
    }
}

// ---- Scale and rotation

bool CBaseObject::ApplyScaleEffect(const std::string& spec) {
    float x = 0, y = 0, z = 0, d = 0;
    // Without its three factors the text would scale from unset values: it is ignored.
    if (!m_pEntity || std::sscanf(spec.c_str(), "%f,%f,%f:%f", &x, &y, &z, &d) < 3) {
        DebugPrint2("scale effect without its numbers: %s\n", spec.c_str());
        return false;
    }
    // Saved only once until restored, so after scaling to 2 and then to 3, RestoreScale returns to
    // the size before both.
    if (!m_ScaleEffect.saved) {
        m_pEntity->GetScale(m_ScaleEffect.x, m_ScaleEffect.y, m_ScaleEffect.z);
        m_ScaleEffect.saved = true;
    }
    m_pEntity->SetScale(x, y, z);
    m_fScale = x;
    m_ScaleEffect.duration = d;
    m_fTargetScale = x;
    return true;
}

void CBaseObject::RestoreScale() {
    if (!m_ScaleEffect.saved) return;
    if (m_pEntity) m_pEntity->SetScale(m_ScaleEffect.x, m_ScaleEffect.y, m_ScaleEffect.z);
    m_ScaleEffect.saved = false;
    m_ScaleEffect.duration = 0;
    // m_fScale and the target scale hold one number for three axes, so both follow x, as in
    // ApplyScaleEffect.
    m_fScale = m_ScaleEffect.x;
    m_fTargetScale = m_ScaleEffect.x;
}

// Reads "rx,ry,rz", optionally followed by ":axis,speed" for a continuing spin: "0,90,0:1,180"
// gives ry 90, axis 1 and speed 180. On failure the caller's record stays untouched.
bool CBaseObject::ParseRotation(const std::string& spec, RotationSpec* out) {
    RotationSpec parsed;
    if (!out || std::sscanf(spec.c_str(), "%f,%f,%f", &parsed.rx, &parsed.ry, &parsed.rz) != 3) {
        DebugPrint2("rotation effect without its numbers: %s\n", spec.c_str());
        return false;
    }
    const size_t colon = spec.find(':');
    if (colon != std::string::npos) {
        parsed.spin = true;
        const std::string rest = spec.substr(colon + 1);
        parsed.axis = std::atoi(rest.c_str());
        const size_t comma = rest.find(',');
        if (comma != std::string::npos) parsed.speed = std::strtof(rest.c_str() + comma + 1, nullptr);
    }
    *out = parsed;
    return true;
}

void CBaseObject::ApplyRotation(const RotationSpec& rotation, int32_t facing, CBaseObject* source) {
    m_Rotation = rotation;
    if (m_pEntity) {
        SDK::IEntity* sourceBody = source ? source->GetEntity() : nullptr;
        // Starting from the source's orientation makes the angles relative to the source. Without
        // a source body they apply to the object's present orientation.
        if (sourceBody) {
            float x, y, z, w;
            sourceBody->GetOrientation(x, y, z, w);
            m_pEntity->SetOrientation(x, y, z, w);
        }
        m_pEntity->Pitch(-rotation.rx);
        // Yaw and roll change sign with the side the source is turned to, while pitch is the same
        // for both. Without a source body the yaw is 0 and the second branch applies.
        if (YawOf(sourceBody) > 0) {
            m_pEntity->Yaw(-rotation.ry);
            m_pEntity->Roll(-rotation.rz);
        } else {
            m_pEntity->Yaw(rotation.ry);
            m_pEntity->Roll(rotation.rz);
        }
    }
    // Set last because the copy at the top overwrites the whole record, facing included.
    m_Rotation.facing = facing;
}
