// The base of everything placed in the world: its engine entity, ids, kind, HP and MP, movement, the attack target,
// the buffs and the windows over its head. Objects are made only by the object manager, which holds the one shared
// pointer; everyone else keeps weak pointers and locks them before each use.
#pragma once

#include "world/HeadWindows.h"

#include <CEGUI/String.h>
#include <OgreVector.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SDK {
class IEntity;
struct CloneRecord;
} // namespace SDK
struct FightEffectRecord;
struct EffectRow;

// One buff on an object: the effect it shows, its id and the seconds it has left.
struct BuffRecord {
    uint32_t nEffectId = 0;
    int32_t nBuffId = 0;
    double dSecondsLeft = 0.0;
};
static_assert(sizeof(BuffRecord) == 16);

// Walk states: 3 walking towards -X, 4 towards +X, 5 facing -X, 6 facing +X.
enum WalkState : int32_t { WALK_LEFT = 3, WALK_RIGHT = 4, FACE_LEFT = 5, FACE_RIGHT = 6 };

class CBaseObject : public std::enable_shared_from_this<CBaseObject> {
public:
    explicit CBaseObject(const std::string& name);
    virtual ~CBaseObject();
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    // ---- Virtual operations, in slot order
    // Frees the windows and effects, removes the entity and leaves the object manager's registry. The caller holds
    // its own shared pointer, so the object outlives the call.
    virtual void Release();
    virtual void SetMoveFlag(bool flag);
    virtual void SetPosition(float x, float y, float z);
    virtual void SetPositionVector(const Ogre::Vector3& position);
    virtual void GetPosition(float* x, float* y, float* z);
    virtual const Ogre::Vector3& GetPositionVector();
    virtual void SetVisible(bool visible);
    virtual void Translate(float dx, float dy, float dz);
    virtual int32_t GetObjectType() const { return 0; }
    virtual float GetMoveSpeed() { return m_fMoveSpeed; }
    virtual float GetSpeedScale() { return m_fSpeedScale; }
    // False when the motion key is the running one, or the motion has no animation (logged once per key change).
    virtual bool PlayMotion(int32_t motion, int32_t variant, bool loop, int32_t option);
    // Two seconds from transparent to opaque, four back; true once there.
    virtual bool FadeIn(float dt);
    virtual bool FadeOut(float dt);
    // Ground following of the side view: walls turn a walker, it falls at most 0.4 units per call.
    virtual void UpdateGround(float dt);
    virtual void Update(float dt) = 0;
    // Animations advance only for bodies in the camera's view.
    virtual void Check(float t);
    virtual void PreReadSkill(int32_t, int32_t) {}
    virtual void UseSkill(int32_t, int32_t) {}
    virtual void OnHit(std::weak_ptr<CBaseObject>) {}
    virtual std::weak_ptr<CBaseObject>& GetAttackObject() { return m_wpAttackObject; }
    virtual void SetAttackObject(const std::weak_ptr<CBaseObject>& object) { m_wpAttackObject = object; }
    virtual void UpdateIdle(float) {}
    virtual void UpdateHeadBars() {}
    virtual CEGUI::String& GetNameTagText() { return m_strNameTag; }
    virtual void ResetNameTag(const CEGUI::String& text, const CEGUI::String& colours, bool aboveBody);
    virtual void UpdateHeadWindow();
    virtual void SetHeadWindowVisible(bool visible);

    // ---- Identity
    const std::string& GetName() const { return m_strName; }
    void SetEntity(SDK::IEntity* entity, bool ownsEntity);
    SDK::IEntity* GetEntity() const { return m_pEntity; }
    bool OwnsEntity() const { return m_bOwnsEntity; }
    void SetID(int32_t id) { m_nID = id; }
    int32_t GetID() const { return m_nID; }
    void SetOwnerID(int32_t id);
    int32_t GetOwnerID() const { return m_nOwnerID; }
    void SetKind(int32_t kind) { m_nKind = kind; }
    int32_t GetKind() const { return m_nKind; }
    void SetMoveSpeed(float speed) { m_fMoveSpeed = speed; }
    void SetSpeedScale(float scale) { m_fSpeedScale = scale; }
    void SetGravity(float gravity) { m_fGravity = gravity; }
    float GetGravity() const { return m_fGravity; }
    bool IsTransformed() const { return m_bTransformed; }
    bool IsCompanionCopy() const { return m_bCompanionCopy; }

    // ---- HP, MP and the local character (the local player's values go into its fight record too)
    void SetHP(int32_t hp);
    int32_t GetHP() const { return m_nHP; }
    void SetMP(int32_t mp);
    int32_t GetMP() const { return m_nMP; }
    void SetMaxHP(int32_t hp) { m_nMaxHP = hp; }
    int32_t GetMaxHP() const { return m_nMaxHP; }
    void SetMaxMP(int32_t mp) { m_nMaxMP = mp; }
    int32_t GetMaxMP() const { return m_nMaxMP; }
    void RefreshSkillBarUsable();
    static void SetMyExp(int32_t exp);
    static int32_t GetMyExp();

    // ---- Flags
    bool GetMoveFlag() const { return m_bMoveFlag; }
    // False clears the move flag too.
    void SetUseSkillFlag(bool flag);
    bool GetUseSkillFlag() const { return m_bUseSkillFlag; }
    void SetFighting(bool fighting);
    bool IsFighting() const { return m_bFighting; }
    void SetShowFlag(bool show) { m_bShowFlag = show; }
    bool GetShowFlag() const { return m_bShowFlag; }

    // ---- Position, visibility, appearance
    bool IsEntityVisible() const;
    float GetHeight() const;
    void FaceLeft(float degrees);
    void FaceRight(float degrees);
    void SetScale(float scale);
    float GetScale() const { return m_fScale; }
    void SetTargetScale(float scale) { m_fTargetScale = scale; }
    // The local player's target is sent to the server (message 0x400001).
    void SetTargetPosition(const Ogre::Vector3& position);
    const Ogre::Vector3& GetTargetPosition() const { return m_vTargetPosition; }
    void SetWalkState(int32_t state) { m_nWalkState = state; }
    int32_t GetWalkState() const { return m_nWalkState; }
    void SetTurnMode(int32_t mode) { m_nTurnMode = mode; }
    void PlaySound(const char* file);
    const FightEffectRecord* GetFightEffect() const;
    void SetCurrentSkillId(int64_t id) { m_nCurrentSkillId = id; }

    // ---- Motions
    bool PlayMotionCode(int32_t code, bool loop) { return PlayMotion(code / 10, code % 10, loop, 0); }
    void ResetMotion();
    int64_t GetMotionKey() const { return m_nMotionKey; }

    // ---- Attack target and injured objects
    void AddToInjuredObjectList(const std::weak_ptr<CBaseObject>& object);
    void ClearInjuredObjectList();
    const std::vector<std::weak_ptr<CBaseObject>>& GetInjuredObjects() const { return m_vecInjured; }

    // ---- Buffs: the map owns its records
    bool HasBuff(int32_t buffId) const { return m_mapBuffs.count(buffId) != 0; }
    bool PutOnBuff(BuffRecord* buff);
    bool TakeOffBuff(BuffRecord* buff);
    void TakeOffAllBuffs();
    const std::map<int32_t, BuffRecord*>& GetBuffs() const { return m_mapBuffs; }
    // The map's entry of the record's id becomes the record (an other record stored there is deleted); Erase
    // deletes the stored record.
    void EnterBuff(BuffRecord* buff);
    void EraseBuff(int32_t buffId);

    // ---- Head-top windows (world/HeadWindows.cpp)
    // The name tag goes back to the window pool.
    void RemoveHeadWindow();
    // A pooled name tag, or a bubble frame with its list, as the request asks (its out fields filled).
    void BuildHeadWindow(HeadWindowRequest& request, const CEGUI::String& colours, bool bubble);
    using HpArgs = HpPopupArgs;
    void SetHpArgs(const HpPopupArgs* args);
    // The object's own record, which the fight messages fill.
    HpPopupArgs* GetHpArgs() const { return m_pHpArges; }
    // A damage number (or experience, with the "E" glyph) popping up over the object.
    void NewHPPopup(HpPopupArgs* args, bool experience);
    void UpdateHPPopups(float dt);
    // The text is the chat system's, in the game's markup (UTF-8).
    void ShowChatBubble(const char* text);
    void ShowChatBubble(const std::string& text) { ShowChatBubble(text.c_str()); }
    void UpdateChatBubbles(float dt);
    void HideChatBubbles();
    void DestroyHPPopupWindows();
    void DestroyChatBubbleWindows();
    // The target frame's HP and MP bars show this object's values.
    void UpdateHPMPBars();
    const HeadWindowState& GetHeadWindows() const { return m_HeadWindows; }
    float GetHeadWindowWidth() const { return m_fHeadWindowWidth; }
    bool IsHeadWindowHidden() const { return m_bHeadWindowHidden; }
    bool IsNameTagAboveBody() const { return m_bNameTagAboveBody; }


    // ---- Skill effects, companions, named particles, translations, transforms, scale and rotation
    // The particle placement of one particle-list entry.
    struct ParticleSpec {
        std::string templateName;
        std::string key;
        std::string bone;
        float x = 0, y = 0, z = 0;
        int32_t mode = 0;
    };
    // The stage of a skill being shown; the rows point into the fight-effect cache, whose records never move.
    struct SkillShow {
        int32_t nSkillId = 0;
        int32_t nStage = 0;
        int32_t nStageCount = 0;
        bool bResume = false;
        const EffectRow* pBody = nullptr;
        const EffectRow* pGround = nullptr;
        const EffectRow* pWeapon = nullptr;
        const EffectRow* pLaunch = nullptr;
    };
    struct Translation {
        Ogre::Vector3 origin = Ogre::Vector3::ZERO;
        Ogre::Vector3 start = Ogre::Vector3::ZERO;
        Ogre::Vector3 end = Ogre::Vector3::ZERO;
        float duration = 0;
        int32_t facing = 0;
        float speed = 0;
        bool moving = false;
        bool followSource = false;
        bool active = false;
        bool fixedEnd = false;
        bool freeDirection = false;
        std::weak_ptr<CBaseObject> followed;
    };
    struct RotationSpec {
        float rx = 0, ry = 0, rz = 0;
        int32_t facing = 0;
        bool spin = false;
        float speed = 0;
        int32_t axis = 0;
    };

    void ShowEffectGroupByName(const FightEffectRecord* record, int32_t stage, bool create);
    void ShowSkillEffects();
    // Clears what a skill showed; -1 when it reset the presentation record.
    int32_t StopSkillEffects(bool all, bool undoTransform);
    void DestroySkillRecord();
    // The skill code names the skill and stage being shown (the record is made when missing).
    void SetSkillShowStage(int32_t skillId, int32_t stage, int32_t stageCount);
    SkillShow* GetSkillShow() const { return m_pSkillShow.get(); }
    CBaseObject* CreateCompanion(const std::string& spec, int32_t mode);
    void UpdateCompanions(float t);
    void ClearCompanions(bool all);
    size_t GetCompanionCount() const { return m_lstCompanions.size(); }
    // Modes: 0 removes the listed effects, 1 shows them until cleared, 2 uses each entry's own time.
    void ShowParticleList(CBaseObject* target, const std::string& list, int32_t mode);
    // False when the entry is malformed or names a removal (out untouched then).
    bool ParseParticleEntry(uintptr_t keyBase, const std::string& entry, ParticleSpec* out);
    void AttachParticle(ParticleSpec* spec);
    void UpdateNamedEffects(float t);
    void RemoveNamedEffect(const std::string& key);
    void ClearNamedEffects(bool all);
    size_t GetNamedEffectCount() const { return m_lstParticles.size(); }
    bool HasNamedEffect(const std::string& key) const;
    void ShowWeaponRibbon(const std::string& ribbon);
    void RemoveWeaponRibbon();
    SDK::CloneRecord* CloneBody();
    // The companion counter behind the companions' keys: 0..10000, then 0 again.
    static int32_t NextCompanionNumber();

    bool LoadTranslation(const std::string& spec, int32_t facing);
    void StartTranslation(int32_t facing, CBaseObject* source);
    void UpdateTranslation(float dt);
    void TranslationOver(bool force);
    const Translation& GetTranslation() const { return m_Translation; }
    void SetTranslationSource(CBaseObject* source);
    void Transform(const std::string& spec);
    void RestoreAppearance(bool force);
    void SetTransformed(bool transformed) { m_bTransformed = transformed; }
    const std::string& GetTransformSpec() const { return m_strTransformSpec; }
    void ClearTransformSpec() { m_strTransformSpec.clear(); }
    size_t GetAttachedMeshCount() const { return m_vecAttachedMeshes.size(); }
    // A text that does not give its numbers is ignored.
    bool ApplyScaleEffect(const std::string& spec);
    void RestoreScale();
    bool HasSavedScale() const { return m_ScaleEffect.saved; }
    float GetTargetScale() const { return m_fTargetScale; }
    static bool ParseRotation(const std::string& spec, RotationSpec* out);
    void ApplyRotation(const RotationSpec& rotation, int32_t facing, CBaseObject* source);


    // The object's frame step, run by the object manager with its show flag as full: without it only the window and
    // timer steps run. Each step runs in its own report; one window message is pumped afterwards.
    void FrameStep(float dt, bool full);

    // The body of message 0x400001 (12 bytes, the padding zero).
    static void BuildTargetMessage(int32_t id, const Ogre::Vector3& target, char out[12]);

protected:
    // The frame-step parts of the effects; their Parts fill them in.
    void StepSpinAndTurn(float dt);
    void StepTranslation(float dt) { UpdateTranslation(dt); }
    void StepDamageNumbers(float dt) { UpdateHPPopups(dt); }
    void StepChatBubbles(float dt) { UpdateChatBubbles(dt); }
    void StepParticleTimers(float t);
    void StepCompanionTimers(float t);
    void StepScale(float dt);
    void StepBuffTimers(float t);
    // Reads the entity's position inside a guard that names the probe in the log.
    void CheckObjectPoint(int line);

    struct Companion {
        std::weak_ptr<CBaseObject> object;
        SDK::CloneRecord* clone = nullptr;
        bool timed = false;
        float secondsLeft = 0.0f;
    };
    struct NamedParticle {
        std::string key;
        bool timed = false;
        float secondsLeft = 0.0f;
    };

    std::string m_strName;
    bool m_bOwnsEntity = true;
    std::weak_ptr<CBaseObject> m_wpAttackObject;
    std::vector<std::weak_ptr<CBaseObject>> m_vecInjured;
    int64_t m_nCurrentSkillId = 0;
    std::list<Companion> m_lstCompanions;
    std::list<NamedParticle> m_lstParticles;
    bool m_bCompanionCopy = false;
    RotationSpec m_Rotation;
    HpPopupArgs* m_pHpArges = nullptr;
    SDK::IEntity* m_pEntity = nullptr;
    float m_fMoveSpeed = 2.0f;
    float m_fSpeedScale = 1.0f;
    Ogre::Vector3 m_vTargetPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_vPosition = Ogre::Vector3::ZERO; // what GetPositionVector hands out
    int32_t m_nWalkState = 0;
    float m_fGravity = 9.8f;
    int32_t m_nKind = -1;
    int32_t m_nHP = 100, m_nMP = 100;
    int32_t m_nMaxHP = 100, m_nMaxMP = 100;
    int64_t m_nMotionKey = -1;
    float m_fScale = 1.0f, m_fTargetScale = 1.0f;
    int32_t m_nID = -1;
    int32_t m_nOwnerID = -1;
    int32_t m_nClassValue = 0;
    int32_t m_nTurnMode = 0;
    bool m_bFighting = false;
    bool m_bMoveFlag = true;
    bool m_bUseSkillFlag = true;
    bool m_bTransformed = false;
    std::string m_strTransformSpec;
    bool m_bShowFlag = true;
    float m_fHeadWindowWidth = 0.0f;
    bool m_bNameTagAboveBody = false;
    CEGUI::String m_strNameTag;
    CEGUI::String m_strNameTagColours;
    bool m_bHeadWindowHidden = false;
    HeadWindowState m_HeadWindows;
    std::map<int32_t, BuffRecord*> m_mapBuffs;
    // Skill effects and object effects.
    struct ScaleEffect {
        float duration = 0;
        bool saved = false;
        float x = 1, y = 1, z = 1;
    };
    ScaleEffect m_ScaleEffect;
    std::weak_ptr<CBaseObject> m_wpTranslationSource; // weak: the launcher may leave before its projectile lands
    Translation m_Translation;
    std::vector<SDK::IEntity*> m_vecAttachedMeshes;
    std::unique_ptr<SkillShow> m_pSkillShow;
};

// True when the object is alive and has its engine entity (an object whose entity is gone is not used).
bool IsObjectValid(const CBaseObject* object);
bool IsObjectValid(const std::weak_ptr<CBaseObject>& object);
