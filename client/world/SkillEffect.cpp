// What a skill shows on a scene object: effect groups of its stages, particles on the body or a bone (the particle
// list grammar), companion effect objects, the launch chain and the weapon trail of a player.
#include "world/BaseObject.h"

#include "world/FightEffectData.h"
#include "world/ObjectEffect.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "engine/Entity.h"
#include "engine/ParticleSystemWrapper.h"
#include "engine/RibbonTrailWrapper.h"
#include "engine/SceneManager.h"
#include "engine/SceneSnapshot.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"

#include "platform/win32/Windows.h"

#include <Ogre.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kSource = ".\\src_main\\BaseObject";
// Compared with <= from depth 0, so a chain shows at most six rows. This also ends a chain whose
// rows name each other in a circle.
constexpr int kLaunchDepthLimit = 5;
constexpr int kCompanionWrap = 10000;
constexpr const char* kWeaponTrailBone = "SqwqA_bone02";

int32_t g_nCompanionCounter = 0;

// Runs body as one reported step under the caller's line. The bodies are lambdas, so a return
// inside one leaves that step only and the caller goes on with its next step.
template <class Body> void Guarded(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

// Logs how long a phase took, when it took any milliseconds.
class PhaseTimer {
public:
    explicit PhaseTimer(const char* label) : m_label(label), m_start(GetTickCount()) {}
    ~PhaseTimer() {
        // The unsigned difference stays right when the tick count wraps to 0. The tick count moves
        // in steps of several milliseconds, so a short phase often measures 0 and logs nothing.
        const DWORD spent = GetTickCount() - m_start;
        if (spent != 0) DebugPrint2("%s%u\n", m_label, unsigned(spent));
    }

private:
    const char* m_label;
    DWORD m_start;
};

bool FacesLeft(int32_t walkState) {
    return walkState == WALK_LEFT || walkState == FACE_LEFT;
}

// Empty parts are kept: "a||b" gives "a", "", "b", and an empty text gives one empty part. The
// result therefore has at least one element, which lets ShowSkillEffects read tokens[0] unchecked;
// callers that loop over the parts skip the empty ones.
std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> parts;
    size_t begin = 0;
    // <= rather than <, so that a bar at the very end still yields its empty last part: "a|" gives
    // "a" and "".
    while (begin <= text.size()) {
        const size_t bar = text.find('|', begin);
        const size_t end = bar == std::string::npos ? text.size() : bar;
        parts.push_back(text.substr(begin, end - begin));
        if (bar == std::string::npos) break;
        begin = bar + 1;
    }
    return parts;
}

// "(" x y z ")" with the numbers apart by blanks or commas; pos moves past the group.
bool ReadOffsetGroup(const std::string& text, size_t& pos, float out[3]) {
    if (pos >= text.size() || text[pos] != '(') return false;
    const size_t close = text.find(')', pos);
    if (close == std::string::npos) return false;
    std::string inner = text.substr(pos + 1, close - pos - 1);
    for (char& c : inner)
        if (c == ',') c = ' ';
    const char* cursor = inner.c_str();
    // "(1,2 3)" reads as 1, 2, 3, and anything after the third number is ignored. With fewer than
    // three numbers the group fails: pos has not moved then, but out may already hold the first
    // ones.
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        out[i] = std::strtof(cursor, &end);
        if (end == cursor) return false;
        cursor = end;
    }
    pos = close + 1;
    return true;
}

bool MeshExists(const std::string& file) {
    // The first test keeps the singletons from being used before Ogre is up. A mesh counts as
    // present when the mesh manager already knows it or when some resource group holds the file.
    return Ogre::ResourceGroupManager::getSingletonPtr() &&
           (Ogre::MeshManager::getSingleton().resourceExists(file) ||
            Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(file));
}

bool BodyHasBone(SDK::IEntity* body, const std::string& bone) {
    // Only part 0 is asked, so a bone that exists just in another part of the body counts as
    // missing.
    SDK::IMesh* part = body ? body->GetPart(0) : nullptr;
    Ogre::Entity* ogre = part ? part->GetOgreEntity() : nullptr;
    return ogre && ogre->hasSkeleton() && ogre->getSkeleton()->hasBone(bone);
}

} // namespace

// ---- Effect groups

void CBaseObject::ShowEffectGroupByName(const FightEffectRecord* record, int32_t stage, bool create) {
    // A record has the stages 0 to 4; any other number shows nothing. With create false the stage
    // is shown only on an object that already has a skill show.
    if (!record || stage < 0 || stage > 4) return;
    PhaseTimer timer("ShowEffectGroupByName use time ");
    if (create && !m_pSkillShow) m_pSkillShow = std::make_unique<SkillShow>();
    if (!m_pSkillShow) return;
    const EffectStage& shown = record->stages[stage];
    // These point into the record and copy nothing, so the record has to stay alive and in place
    // for as long as the skill show refers to it.
    m_pSkillShow->pBody = &shown.body;
    m_pSkillShow->pGround = &shown.ground;
    m_pSkillShow->pWeapon = &shown.weapon;
    m_pSkillShow->pLaunch = &shown.launch;
    Guarded(__LINE__, [&] { ShowSkillEffects(); });
    if (!shown.sound.empty()) PlaySound(shown.sound.c_str());
}

// Shows the rows the skill show points at in a fixed order: ground, body, weapon, then the launch
// chain. Each group is its own step and skips itself when its row or field is empty. Mode 2
// throughout means that the time written in an entry decides how long it lasts.
void CBaseObject::ShowSkillEffects() {
    if (!m_pSkillShow) return;
    SkillShow& show = *m_pSkillShow;
    Guarded(__LINE__, [&] {
        if (!show.pGround) return;
        PhaseTimer timer("ShowGroundEffectGroup use time ");
        // The ground mesh field may list several companions apart by bars. The body mesh field
        // further down is handed on whole, as a single companion.
        if (!show.pGround->mesh.empty())
            for (const std::string& spec : SplitBars(show.pGround->mesh))
                if (!spec.empty()) CreateCompanion(spec, 2);
        if (!show.pGround->particle.empty()) ShowParticleList(this, show.pGround->particle, 2);
    });
    Guarded(__LINE__, [&] {
        if (!show.pBody) return;
        PhaseTimer timer("ShowBodyEffect use time ");
        const EffectRow& body = *show.pBody;
        if (!body.exchange.empty()) Transform(body.exchange);
        if (!body.particle.empty()) ShowParticleList(this, body.particle, 2);
        // The movement starts only when its description loaded for the present walk state.
        if (!body.translation.empty() && LoadTranslation(body.translation, m_nWalkState)) {
            StartTranslation(m_nWalkState, nullptr);
            if (m_nKind == 5) show.bResume = true;
        }
        if (!body.scale.empty()) ApplyScaleEffect(body.scale);
        if (!body.mesh.empty()) CreateCompanion(body.mesh, 2);
    });
    Guarded(__LINE__, [&] {
        if (!show.pWeapon || m_nKind != 5) return;
        PhaseTimer timer("ShowWeaponEffect use time ");
        ShowWeaponRibbon(show.pWeapon->ribbon);
    });
    // The chain's later rows are loaded here and live only for the walk.
    const EffectRow* row = show.pLaunch;
    // Declared outside the loop because row points at it from the second round on.
    EffectRow next;
    static const char* const kLaunchLabels[] = {"ShowLaunchEffectGroup1 use time ", "ShowLaunchEffectGroup2 use time ",
                                                "ShowLaunchEffectGroup3 use time ", "ShowLaunchEffectGroup4 use time ",
                                                "ShowLaunchEffectGroup5 use time "};
    for (int depth = 0; depth <= kLaunchDepthLimit && row && !row->mesh.empty(); ++depth) {
        const std::vector<std::string> tokens = SplitBars(row->mesh);
        CBaseObject* companion = nullptr;
        // Phase 0 makes the companion and the other four dress it, so they are skipped when none
        // came out. Each phase is a step and a timing of its own.
        for (int phase = 0; phase < 5 && (phase == 0 || companion); ++phase) {
            Guarded(__LINE__, [&] {
                PhaseTimer timer(kLaunchLabels[phase]);
                switch (phase) {
                case 0:
                    // A launch mesh field reads "companion|next row". "arrow|hit" makes the
                    // companion arrow here, and after its phases the row named "hit" is loaded for
                    // the next round.
                    companion = CreateCompanion(tokens[0], 2);
                    break;
                case 1:
                    // Called on the caster with the companion as target: the particles hang on the
                    // companion, but the caster's list keeps them, so the caster's
                    // StopSkillEffects takes them away.
                    if (!row->particle.empty()) ShowParticleList(companion, row->particle, 2);
                    break;
                case 2:
                    if (!row->translation.empty()) {
                        companion->SetTranslationSource(this);
                        // The caster's walk state gives the direction here and in the rotation
                        // below, not the companion's own.
                        if (companion->LoadTranslation(row->translation, m_nWalkState))
                            companion->StartTranslation(m_nWalkState, this);
                    }
                    break;
                case 3:
                    if (!row->scale.empty()) companion->ApplyScaleEffect(row->scale);
                    break;
                case 4:
                    if (!row->rotation.empty()) {
                        RotationSpec rotation;
                        if (ParseRotation(row->rotation, &rotation))
                            companion->ApplyRotation(rotation, m_nWalkState, this);
                    }
                    break;
                default:
                    break;
                }
            });
        }
        // The chain ends at the first row without a companion. "hide" and "show" also return none,
        // so such a row is the last one.
        if (!companion) break;
        const std::string following = tokens.size() > 1 ? tokens[1] : std::string();
        // A row that names itself as its follower is shown once.
        if (following.empty() || following == row->name || !pFightEffectData) break;
        // Loaded into a fresh row, so no field of the row before can linger in the next one. A row
        // that comes back without a mesh ends the loop at its condition.
        EffectRow loaded;
        pFightEffectData->GetEffectRow(following.c_str(), &loaded);
        next = std::move(loaded);
        row = &next;
    }
}

// Companions are cleared even when no skill is set; the particles, the trail and the appearance
// only with one. With all false the timed companions and particles stay and run out by themselves.
// Returns 0 when no skill was being shown, else -1.
int32_t CBaseObject::StopSkillEffects(bool all, bool undoTransform) {
    Guarded(__LINE__, [&] { ClearCompanions(all); });
    if (!m_pSkillShow || m_pSkillShow->nSkillId == 0) return 0;
    Guarded(__LINE__, [&] { ClearNamedEffects(all); });
    Guarded(__LINE__, [&] { RemoveWeaponRibbon(); });
    if (undoTransform) Guarded(__LINE__, [&] { RestoreAppearance(false); });
    *m_pSkillShow = SkillShow();
    // The record is emptied but stays allocated, so a later ShowEffectGroupByName with create
    // false still finds it. DestroySkillRecord is the call that frees it.
    m_pSkillShow->nStage = -1;
    m_pSkillShow->nStageCount = -1;
    return -1;
}

void CBaseObject::SetSkillShowStage(int32_t skillId, int32_t stage, int32_t stageCount) {
    if (!m_pSkillShow) m_pSkillShow = std::make_unique<SkillShow>();
    m_pSkillShow->nSkillId = skillId;
    m_pSkillShow->nStage = stage;
    m_pSkillShow->nStageCount = stageCount;
}

void CBaseObject::DestroySkillRecord() {
    StopSkillEffects(true, false);
    m_pSkillShow.reset();
}

// ---- Companion effect objects

int32_t CBaseObject::NextCompanionNumber() {
    // One counter serves all objects and runs 1, 2, ... 10000, 0, 1 and so on.
    g_nCompanionCounter = g_nCompanionCounter >= kCompanionWrap ? 0 : g_nCompanionCounter + 1;
    return g_nCompanionCounter;
}

// Reads "name(motion):seconds", where motion and time may be left out. "fire(run):2.5" plays the
// motion "run" on fire.mesh for 2.5 seconds; plain "fire" is untimed and stays until
// ClearCompanions. The result is null when nothing was made, which includes the commands "hide"
// and "show".
CBaseObject* CBaseObject::CreateCompanion(const std::string& spec, int32_t mode) {
    const size_t nameEnd = spec.find_first_of("(:");
    const std::string name = spec.substr(0, nameEnd);
    std::string motion;
    size_t pos = nameEnd;
    if (pos != std::string::npos && spec[pos] == '(') {
        const size_t close = spec.find(')', pos);
        // Without a closing bracket the rest of the text is the motion and no time is read:
        // "fire(run:3" has the motion "run:3".
        motion = spec.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
        pos = close == std::string::npos ? std::string::npos : spec.find(':', close);
    }
    bool timed = false;
    float seconds = 0;
    if (pos != std::string::npos && spec[pos] == ':') {
        seconds = std::strtof(spec.c_str() + pos + 1, nullptr);
        // A time of 0, or one that is not a number, makes nothing. This comes before the commands
        // below, so "hide:0" does not hide either.
        if (seconds == 0) return nullptr;
        timed = true;
    }
    if (mode == 1) {
        // Mode 1 overrides a written time: -1 is never counted down, and being timed the companion
        // also survives ClearCompanions(false).
        timed = true;
        seconds = -1;
    }
    // These act on this object itself and at once; a time after them is not used to undo them.
    if (name == "hide" || name == "show") {
        SetVisible(name == "show");
        return nullptr;
    }
    SceneManager* scene = SceneManager::GetInstancePtr();
    if (!pObjectMgr || !scene || !m_pEntity) return nullptr;
    // After the counter wraps, a long-lived companion may still hold the number: that one keeps it.
    const std::string key = name + std::to_string(NextCompanionNumber());
    if (pObjectMgr->IsKeyTaken(key.c_str())) return nullptr;

    std::weak_ptr<CBaseObject> made;
    SDK::CloneRecord* clone = nullptr;
    if (name == "self") {
        clone = CloneBody();
        if (!clone) return nullptr;
        pObjectMgr->AddObject(key.c_str(), clone->Body, false, m_nKind, made, false);
        std::shared_ptr<CBaseObject> copy = made.lock();
        if (!copy) {
            SceneSnapshot::DestroyClone(scene, clone);
            return nullptr;
        }
        // Has to be set before UseSkill below. CloneBody refuses a copy, so when the copy shows
        // the same stage and meets the same "self" entry, it makes no further copy; without the
        // mark each copy would make another.
        copy->m_bCompanionCopy = true;
        if (m_nKind == 5) copy->m_nClassValue = GetObjectType() - 100;
        if (m_pSkillShow) copy->UseSkill(m_pSkillShow->nSkillId, m_pSkillShow->nStage);
    } else {
        // A mesh the media lack is a data slip: logged, and the companion left out.
        const std::string file = name + ".mesh";
        if (!MeshExists(file)) {
            DebugPrint2("companion mesh %s not found\n", file.c_str());
            return nullptr;
        }
        SDK::IEntity* entity = scene->CreateEntity(key);
        if (!entity) return nullptr;
        entity->SetPart(0, file.c_str(), false, false);
        if (!motion.empty() && entity->HasSkeleton()) entity->PlayAnimation(motion.c_str(), true, false);
        pObjectMgr->AddObject(key.c_str(), entity, true, 9, made, false);
        // The object manager did not take the entity, so it is removed here by its key; no
        // companion entry would ever release it.
        if (made.expired()) {
            scene->RemoveEntity(key);
            return nullptr;
        }
    }
    std::shared_ptr<CBaseObject> companion = made.lock();
    companion->SetPositionVector(GetPositionVector());
    // The entry holds the object only weakly, and the pointer returned below is plain: it is good
    // only while another owner keeps the object alive. A "self" companion also stores its clone
    // record here, so that ReleaseCompanion can destroy it.
    m_lstCompanions.push_back({made, clone, timed, seconds});
    return companion.get();
}

namespace {

void ReleaseCompanion(const std::weak_ptr<CBaseObject>& object, SDK::CloneRecord* clone) {
    Guarded(__LINE__, [&] {
        // The object goes before the clone, because a "self" companion was built on the clone's
        // body.
        if (pObjectMgr) pObjectMgr->ReleaseObject(object);
    });
    if (clone) Guarded(__LINE__, [&] { SceneSnapshot::DestroyClone(SceneManager::GetInstancePtr(), clone); });
}

} // namespace

// Counts the timed companions down by t. One that reaches 0 is released on the following call:
// with 0.5 left and t = 0.3 it goes to 0.2, then 0, and the third call removes it.
void CBaseObject::UpdateCompanions(float t) {
    for (auto it = m_lstCompanions.begin(); it != m_lstCompanions.end();) {
        if (!it->timed || it->secondsLeft == -1) {
            ++it;
            continue;
        }
        if (it->secondsLeft <= 0) {
            // Copied because erasing destroys the entry. It leaves the list first, so the list no
            // longer names a companion that is being released.
            const Companion gone = *it;
            it = m_lstCompanions.erase(it);
            ReleaseCompanion(gone.object, gone.clone);
            continue;
        }
        // Held at 0 rather than run past it: -1 stands for "until cleared".
        it->secondsLeft = std::max(it->secondsLeft - t, 0.0f);
        ++it;
    }
}

void CBaseObject::ClearCompanions(bool all) {
    // The entries are moved to a list of their own before any is released, so whatever a release
    // sets off cannot disturb the walk over m_lstCompanions.
    std::list<Companion> going;
    for (auto it = m_lstCompanions.begin(); it != m_lstCompanions.end();) {
        if (all || !it->timed) {
            going.push_back(*it);
            it = m_lstCompanions.erase(it);
        } else {
            ++it;
        }
    }
    for (const Companion& companion : going)
        ReleaseCompanion(companion.object, companion.clone);
}

SDK::CloneRecord* CBaseObject::CloneBody() {
    SceneManager* scene = SceneManager::GetInstancePtr();
    if (m_bCompanionCopy || !m_pEntity || !scene) return nullptr;
    SDK::SnapArgument argument;
    argument.source = m_pEntity;
    argument.RenderParts = 0;
    // Ends up as the highest part index in use, not the number of parts: parts 0, 2 and 5 give 5.
    for (int index = 0; index < 32; ++index)
        if (m_pEntity->GetPart(index)) argument.RenderParts = index;
    if (m_nKind == 5)
        if (auto* player = dynamic_cast<CPlayer*>(this)) {
            argument.extra1 = player->GetWeaponLeft();
            argument.extra2 = player->GetWeaponRight();
        }
    return SceneSnapshot::CloneEntity(scene, &argument);
}

// ---- Named particle effects

void CBaseObject::ShowParticleList(CBaseObject* target, const std::string& list, int32_t mode) {
    if (!target) return;
    // The target's address begins the particle keys, so the same effect on two objects gets two
    // keys.
    const uintptr_t keyBase = reinterpret_cast<uintptr_t>(target);
    for (const std::string& entry : SplitBars(list)) {
        if (entry.empty()) continue;
        ParticleSpec spec;
        spec.mode = mode;
        bool attach = false;
        Guarded(__LINE__, [&] { attach = ParseParticleEntry(keyBase, entry, &spec); });
        // Parsing runs on this object, which keeps the list entry, and attaching on the target,
        // whose body and bones are used.
        if (attach) Guarded(__LINE__, [&] { target->AttachParticle(&spec); });
    }
}

// Reads "template:bone", then optionally two offset groups, then optionally ":" with ">" and a
// time. "fire:hand(1,0,0)(-1,0,0):3" puts template fire on bone hand for 3 seconds, shifted by 1
// in x when facing left and by -1 otherwise. True means that out is filled and is to be attached;
// false covers both a malformed entry and a removal.
bool CBaseObject::ParseParticleEntry(uintptr_t keyBase, const std::string& entry, ParticleSpec* out) {
    if (!out) return false;
    const int32_t mode = out->mode;
    const size_t colon = entry.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string templateName = entry.substr(0, colon);
    size_t pos = entry.find_first_of("(:", colon + 1);
    const std::string bone = entry.substr(colon + 1, pos == std::string::npos ? std::string::npos : pos - colon - 1);
    if (bone.empty()) return false;
    float groups[2][3] = {};
    if (pos != std::string::npos && entry[pos] == '(') {
        // Both groups or none: the first when facing -X, the second otherwise.
        if (!ReadOffsetGroup(entry, pos, groups[0]) || !ReadOffsetGroup(entry, pos, groups[1])) return false;
    }
    bool facingBone = false;
    bool hasTime = false;
    float seconds = 0;
    if (pos != std::string::npos && pos < entry.size()) {
        if (entry[pos] != ':') return false;
        ++pos;
        if (pos < entry.size() && entry[pos] == '>') {
            facingBone = true;
            pos += 2; // ">" and its one separator
        }
        if (pos < entry.size()) {
            char* end = nullptr;
            seconds = std::strtof(entry.c_str() + pos, &end);
            hasTime = end != entry.c_str() + pos;
        }
    }

    // Mode 0 removes the effect, and mode 1 keeps it until all are cleared. In mode 2 the written
    // time decides: 0 removes, another number is counted down, and without one the effect is
    // untimed.
    bool remove = mode == 0;
    bool timed = false;
    if (mode == 1) {
        timed = true;
        seconds = -1;
    } else if (mode == 2 && hasTime) {
        remove = seconds == 0;
        timed = true;
    } else if (mode != 0) {
        seconds = 0;
    }
    // Built from the bone as written, before any L or R is added, so an effect shown facing left
    // is found again after the object has turned.
    const std::string key = std::to_string(keyBase) + templateName + bone;
    if (remove) {
        RemoveNamedEffect(key);
        return false;
    }
    // The facing is that of this object, the one showing the effect, even when the target is a
    // companion.
    const bool left = FacesLeft(m_nWalkState);
    const float* offset = groups[left ? 0 : 1];
    std::string placedBone = bone;
    if (facingBone) placedBone += left ? "L" : "R";
    // One entry per key: showing an effect again while it is listed keeps the time it has left,
    // although AttachParticle builds its particle system anew.
    if (!HasNamedEffect(key)) m_lstParticles.push_back({key, timed, seconds});
    out->templateName = templateName;
    out->key = key;
    out->bone = placedBone;
    out->x = offset[0];
    out->y = offset[1];
    out->z = offset[2];
    return true;
}

void CBaseObject::AttachParticle(ParticleSpec* spec) {
    SceneManager* scene = SceneManager::GetInstancePtr();
    if (!spec || spec->templateName.empty() || !m_pEntity || !scene) return;
    // An unknown template or bone is a data slip: logged, nothing attached.
    if (!Ogre::ParticleSystemManager::getSingletonPtr() ||
        !Ogre::ParticleSystemManager::getSingleton().getTemplate(spec->templateName)) {
        DebugPrint2("particle template %s not found\n", spec->templateName.c_str());
        return;
    }
    // Bone "0" stands for the body as a whole, so no bone is looked up for it.
    const bool onNode = spec->bone == "0";
    if (!onNode && !BodyHasBone(m_pEntity, spec->bone)) {
        DebugPrint2("particle bone %s not found on %s\n", spec->bone.c_str(), m_strName.c_str());
        return;
    }
    // The key may still belong to an earlier showing; that system goes before the new one is
    // created under the same key.
    if (scene->HasParticle(spec->key)) scene->RemoveParticle(spec->key);
    SDK::IParticleSystem* system = scene->CreateParticle(spec->key, spec->templateName);
    if (!system) return;
    ParticleSystemWrapper(system).SetBoundsAutoUpdated(false);
    const Ogre::Vector3 offset(spec->x, spec->y, spec->z);
    if (onNode) {
        m_pEntity->AttachObject(system);
        SetPositionVector(GetPositionVector() + offset);
    } else if (Ogre::Node* point = m_pEntity->AttachObjectToBone(spec->bone.c_str(), system)) {
        // The offset is added to the place the attachment point already has, not set in its stead.
        point->setPosition(point->getPosition() + offset);
    }
}

bool CBaseObject::HasNamedEffect(const std::string& key) const {
    for (const NamedParticle& particle : m_lstParticles)
        if (particle.key == key) return true;
    return false;
}

namespace {

void DestroyParticle(const std::string& key) {
    if (SceneManager* scene = SceneManager::GetInstancePtr()) scene->RemoveParticle(key);
}

} // namespace

// Like UpdateCompanions, an effect is held at 0 for one call before it goes. The walk ends with
// the first removal, as the erased iterator cannot be advanced, so a call removes at most one
// effect.
void CBaseObject::UpdateNamedEffects(float t) {
    for (auto it = m_lstParticles.begin(); it != m_lstParticles.end(); ++it) {
        if (!it->timed || it->secondsLeft == -1) continue;
        if (it->secondsLeft <= 0) {
            DestroyParticle(it->key);
            m_lstParticles.erase(it);
            return;
        }
        it->secondsLeft = std::max(it->secondsLeft - t, 0.0f);
    }
}

void CBaseObject::RemoveNamedEffect(const std::string& key) {
    for (auto it = m_lstParticles.begin(); it != m_lstParticles.end(); ++it) {
        if (it->key != key) continue;
        // Only a key found in this object's list is destroyed; for an unlisted key nothing
        // happens.
        DestroyParticle(key);
        m_lstParticles.erase(it);
        return;
    }
}

// With all false only the untimed effects go. Those of mode 1 count as timed, so they need all to
// be true.
void CBaseObject::ClearNamedEffects(bool all) {
    for (auto it = m_lstParticles.begin(); it != m_lstParticles.end();) {
        if (all || !it->timed) {
            DestroyParticle(it->key);
            it = m_lstParticles.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- The weapon trail

void CBaseObject::ShowWeaponRibbon(const std::string& ribbon) {
    // Only players carry a trail; on other objects the call does nothing.
    auto* player = m_nKind == 5 ? dynamic_cast<CPlayer*>(this) : nullptr;
    SceneManager* scene = SceneManager::GetInstancePtr();
    if (!player || !scene) return;
    if (ribbon.empty()) {
        player->ShowWeaponTrail(false);
        return;
    }
    SDK::IEntity* weapon = player->GetWeaponRight();
    if (!weapon) return;
    RemoveWeaponRibbon();
    const std::string key = std::string(GetNameTagText().c_str()) + "RibTra" + ribbon;
    if (scene->HasRibbonTrail(key)) scene->RemoveRibbonTrail(key);
    const int row = std::atoi(ribbon.c_str());
    if (row == 0) return;
    RibbonTrailConfig* config = pFightEffectData ? pFightEffectData->GetRibbonTrailConfig(row) : nullptr;
    if (!config) {
        if (scene->HasRibbonTrail(key)) scene->RemoveRibbonTrail(key);
        return;
    }
    SDK::IRibbonTrail* trail = scene->CreateRibbonTrail(key, config->nMaxElements);
    if (!trail) return;
    RibbonTrailWrapper look(trail);
    look.SetInitialColour(config->initialColour[0], config->initialColour[1], config->initialColour[2]);
    look.SetTrailLength(config->fTrailLength);
    look.SetInitialWidth(config->fInitialWidth);
    look.SetWidthChange(config->fWidthChange);
    look.SetColourChange(config->colourChange[0], config->colourChange[1], config->colourChange[2],
                         config->colourChange[3]);
    if (weapon->AttachRibbonToBone(kWeaponTrailBone, trail)) {
        // The player has to hold the trail before it can be shown: SetWeaponTrail hides it, and
        // the call after it makes it visible.
        player->SetWeaponTrail(trail);
        player->ShowWeaponTrail(true);
    } else {
        // A weapon without the trail bone shows no trail, and keeps none half made.
        scene->RemoveRibbonTrail(key);
    }
}

void CBaseObject::RemoveWeaponRibbon() {
    auto* player = m_nKind == 5 ? dynamic_cast<CPlayer*>(this) : nullptr;
    if (!player || !player->GetWeaponTrail() || !player->GetWeaponRight()) return;
    SDK::IRibbonTrail* trail = player->GetWeaponTrail();
    // The name is read while the trail still exists, since the scene removes trails by name. The
    // trail then leaves the bone before the scene drops it, and the player's pointer is cleared so
    // that ShowWeaponTrail cannot reach a removed trail.
    const std::string name = RibbonTrailWrapper(trail).GetName();
    player->GetWeaponRight()->DetachRibbonFromBone(trail);
    if (SceneManager* scene = SceneManager::GetInstancePtr()) scene->RemoveRibbonTrail(name);
    player->SetWeaponTrail(nullptr);
}

// Stores the trail and hides it until ShowWeaponTrail(true). Null just forgets the present one;
// taking it off the weapon and out of the scene is done by RemoveWeaponRibbon.
void CPlayer::SetWeaponTrail(SDK::IRibbonTrail* trail) {
    m_pWeaponTrail = trail;
    if (trail) RibbonTrailWrapper(trail).SetVisible(false);
}

void CPlayer::ShowWeaponTrail(bool show) {
    // Remembered even when there is no trail at the moment.
    m_bWeaponTrailShown = show;
    if (m_pWeaponTrail) RibbonTrailWrapper(m_pWeaponTrail).SetVisible(show);
}
