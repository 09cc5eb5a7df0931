// A player in the world: the local one and the others in view. The body built from equipment parts, the face and its
// blinking, the weapons, the texts over the head, the name colour, visibility, the motion of each state, and the
// movement of the side view (keys, jumps, falls, ladders) with its reports to the server.
#pragma once

#include "world/BaseObject.h"
#include "world/PlayerRules.h"

#include <deque>

struct sql_load_char_list_t;
namespace SDK {
class IRibbonTrail;
}
namespace opcode {
struct CollisionPair;
}
struct RoleRecord;

// One queued move of a player: {x, y, z, direction, state, message id}.
struct MoveRecord {
    float x = 0, y = 0, z = 0;
    int32_t nDirection = 0;
    int32_t nState = 0;
    int32_t nMsgId = 0;
};
static_assert(sizeof(MoveRecord) == 24);

// Name colours of the head window.
extern const char* const kNameYellow;
extern const char* const kNameTeam;
extern const char* const kNameRed;
extern const char* const kNameGrey;

class CPlayer : public CBaseObject {
public:
    enum { STAND = 1 };

    explicit CPlayer(const std::string& name, int32_t sex = 0);
    ~CPlayer() override;

    // Leader or officer of the local player's guild (invitations into the guild's team are theirs).
    bool IsGuildLeaderOrOfficial() const;

    // ---- Slots of the scene-object base
    void Release() override;
    void SetMoveFlag(bool flag) override;
    void SetPosition(float x, float y, float z) override;
    void SetPositionVector(const Ogre::Vector3& position) override;
    void GetPosition(float* x, float* y, float* z) override;
    const Ogre::Vector3& GetPositionVector() override;
    void SetVisible(bool visible) override;
    void Translate(float dx, float dy, float dz) override;
    // 100 + the phyle value, 500 while transformed.
    // The phyle comes from server records (the role list, player records): any value gives a type, without overflow.
    int32_t GetObjectType() const override {
        return m_bTransformed ? 500 : static_cast<int32_t>(100u + static_cast<uint32_t>(m_nPhyle));
    }
    float GetMoveSpeed() override;
    float GetSpeedScale() override;
    // Scene mode 1 plays the stand, walk and jump motions in their 11xx forms.
    bool PlayMotion(int32_t motion, int32_t variant, bool loop, int32_t option) override;
    void Update(float dt) override;
    void Check(float dt) override;
    void UpdateIdle(float dt) override;

    // ---- Identity: 0 male, 1 female
    void SetSex(int32_t sex) { m_nSex = sex; }
    int32_t GetSex() const { return m_nSex; }
    virtual void SetPhyle(int32_t phyle);
    int32_t GetPhyle() const { return m_nPhyle; }
    void SetLevel(int32_t level) { m_nLevel = level; }
    int32_t GetLevel() const { return m_nLevel; }
    void SetSearchRange(float range) { m_fSearchRange = range; }
    bool IsLocal() const;
    // This player's record: the selected role record for the local player, the stored player record for another.
    PlayerRecordView GetSqlLoadCharList_t() const;
    bool IsFashionShown() const;
    bool HasWeaponEquipped() const;

    // ---- Player state (see STAND); SetState ignores an equal value, and from 16 takes only 17
    int32_t GetState() const { return m_nState; }
    void SetState(int32_t state);

    // ---- Body parts
    // Shows or hides both weapons when forced or when they show otherwise now.
    void SetEquipPartState(int32_t shown, int32_t force);
    void UpdateWeaponAnimation(float dt);
    // The phyle value an attribute message gives: the own fight record, or offset 172 of another player's record.
    void StorePhyleValue(int32_t value);
    // Shows mesh file as body part index (an empty name removes it); false when the entity or the mesh is missing.
    bool SetPart(int32_t index, const char* meshFile);
    void RemovePart(int32_t index);
    // Types: 1 head, 9 face (head << 16 | variant), 12 left and 13 right weapon, others the body part of that type.
    void SetPartById(int32_t type, int32_t value, bool queued);
    void SetPartByIdNow(int32_t type, int32_t id);
    void SetDefaultParts(bool placeAtStart);
    void SetAllParts(const PlayerRecordView& record, bool queued);
    void SetAllParts(const sql_load_char_list_t* record);
    // The local player's role record (148 bytes): the fields past it read as zero.
    void SetAllParts(const RoleRecord* record);
    void HideAllParts();
    void SetFaceExpression(int32_t expression);
    // The open-eyed face unless it shows already: a picture of the model is never taken mid-blink.
    void OpenEyes();
    void EnsureBodyModel() { OpenEyes(); }
    void UpdateBlink(float interval);
    int32_t GetBlinkPhase() const { return m_nBlinkPhase; }
    bool AreEyesOpen() const { return m_bEyesOpen; }

    // ---- Weapons
    SDK::IEntity* GetWeaponLeft() const { return m_pWeaponLeft; }
    SDK::IEntity* GetWeaponRight() const { return m_pWeaponRight; }
    void UpdateWeaponShown();
    bool IsWeaponShown() const { return m_bWeaponShown; }
    // Weapons from a mesh file (a transform's hands) and the weapon trail of the skill effects.
    void CreateWeaponRight(int32_t itemId, const std::string& mesh, int32_t level) {
        CreateWeapon(true, itemId, level, mesh);
    }
    void CreateWeaponLeft(int32_t itemId, const std::string& mesh, int32_t level) {
        CreateWeapon(false, itemId, level, mesh);
    }
    // The trail is kept hidden until shown.
    void SetWeaponTrail(SDK::IRibbonTrail* trail);
    SDK::IRibbonTrail* GetWeaponTrail() const { return m_pWeaponTrail; }
    void ShowWeaponTrail(bool show);
    bool IsWeaponTrailShown() const { return m_bWeaponTrailShown; }

    // ---- Texts over the head: 1 the shop sign, 2 the guild name, 3 the second title
    void SetPartWindow(const CEGUI::String& text, int32_t part, bool raised);
    void RemovePartWindow(int32_t part);
    void SetPartWindowVisible(int32_t part, bool visible);
    void UpdateHeadWindow() override;
    const CEGUI::String& GetPartWindowText(int32_t part) const { return m_vecPartWindow[size_t(part & 3)].text; }
    bool IsPartWindowVisible(int32_t part) const { return m_vecPartWindow[size_t(part & 3)].visible; }
    // The window that shows the part's text over the head (null while the part is empty or without an interface).
    CEGUI::Window* GetPartWindowHandle(int32_t part) const { return m_vecPartWindow[size_t(part & 3)].window; }
    void SetInSale(bool inSale);
    // In a private shop: keeping a stall of its own or browsing another's (the browsing panel says when).
    bool GetIsInSale() const { return m_bInSale || m_bBrowsingStall; }
    void SetBrowsingStall(bool browsing) { m_bBrowsingStall = browsing; }
    void HideHeadWindows();

    // ---- Name colour: true when a warning colour (grey or red) was used
    bool ResetNameByPkTitle(int32_t pkTitle);
    void ReSetNameWithPkTitle(int32_t pkTitle);
    void RefreshNameColour();
    // The name with the prefix of the kind (0 plain, 1 grey, 2..4 the prefix in yellow, others in red); a team
    // member other than the local player takes the team colour unless the kind warns.
    void SetNamePrefix(int32_t kind);
    // The job: the class of the player's skills, and for the local player its fight record's.
    void SetJob(int32_t job);
    const CEGUI::String& GetNameColours() const { return m_strNameTagColours; }

    // ---- Motion of the state
    void UpdateStateMotion();

    // ---- Movement: the direction is the base walk state (1 up, 2 down, 3 left, 4 right, 5..7 stopped)
    void SetType(int32_t type) { m_nWalkState = type; }
    int32_t GetType() const { return m_nWalkState; }
    void MoveByKey(int32_t direction);
    void StopMove(int32_t direction, bool force = false);
    void StartJump();
    void SetJumpKey() { m_nJumpPhase |= JUMP_KEY_RELEASED; }
    void SetTurnMode(int32_t mode) { m_nTurnMode = mode; }
    void SendStateChange(int32_t state);
    void TrySceneSwitch();
    void UpdateSideProbe();
    void UpdateGroundProbeGrid();
    void UpdateKeyMove(float dt);
    bool UpdateJump(float dt);
    bool TryHoldLadder();
    void UpdateVertical(float dt);
    void UpdateClickMove();
    void SendSidePosition();
    void SendGridPosition();
    bool IsPosChanged();
    uint32_t GetBlockFlags() const { return m_nBlockFlags; }
    uint32_t GetJumpPhase() const { return m_nJumpPhase; }
    bool GetIsAtLadder() const { return m_bIsAtLadder; }
    bool GetIsJump() const { return m_bJumping; }
    bool GetIsFalling() const { return m_bFalling; }
    bool IsWalking() const { return m_bWalking; }
    bool IsClimbing() const { return m_bClimbing; }
    bool IsBelowJumpStart() const { return m_bBelowJumpStart; }
    float GetGroundHeight() const { return m_fGroundHeight; }
    // Tests and the network state: the tick of the last movement message.
    void SetLastMoveSend(uint32_t tick) { m_dwLastMoveSend = tick; }

    // ---- Combat (PlayerCombat.cpp). Attack states: 0 walking to the target, 1 arrived (the skill is to be
    // requested), 2 request sent, 4 the skill ended with a live target (again when ready), 5 idle.
    enum AttackState { AutoMoving = 0, AUTOMOVE_END_REQUEST_SKILL = 1, Attacking = 2, AttackAgain = 4, AttackOver = 5 };
    int32_t GetAttackState() const { return m_nAttackState; }
    // Keeps 1 against 0; 5 also empties the controller's skill queue.
    void SetAttackState(int32_t state);
    void SetAttackRange(float range) { m_fAttackRange = range; }
    float GetAttackRange() const { return m_fAttackRange; }
    int32_t GetAutoSkill() const { return m_nAutoSkill; }
    int32_t GetComboCount() const { return m_nComboCount; }
    float GetSearchRange() const { return m_fSearchRange; }
    // The job applied as the class of the player's skills.
    void SetClassValue(int32_t job) { m_nClassValue = job; }
    int32_t GetClassValue() const { return m_nClassValue; }

    void SetAttackObject(const std::weak_ptr<CBaseObject>& target) override;
    void AddFightTarget(const std::weak_ptr<CBaseObject>& target);
    void RemoveFightTarget(const std::weak_ptr<CBaseObject>& target);
    bool IsFightTarget(const std::weak_ptr<CBaseObject>& target) const;
    const std::vector<std::weak_ptr<CBaseObject>>& GetFightTargets() const { return m_vecFightTarget; }
    size_t GetFightTargetCount() const { return m_vecFightTarget.size(); }
    void FindNearestFightTarget(std::weak_ptr<CBaseObject>& out);
    bool SelectNearestTarget();
    void SyncUiTarget();
    bool IsTeamMember(const std::weak_ptr<CBaseObject>& object) const;

    bool AutoAttack(int32_t skillId);
    void AutoAttackAgain();
    bool BeginAttack(const FightEffectRecord* record);
    bool AutoMove();
    bool UpdateAutoMove(const Ogre::Vector3& target, float range);
    void UpdateAttack();
    bool CanUseSkillNow();
    bool RequestSkill(int32_t skillId);

    void PreReadSkill(int32_t skillId, int32_t showCast) override;
    void UseSkill(int32_t skillId, int32_t step) override;
    void MotionEndForUseSkill(int32_t stage);
    void AdjustAttackDirect();
    void ShowInjuredEffect(int32_t step);
    void StartCastBar(const FightEffectRecord* record);
    void StopSkillCast();
    int64_t GetSkillKey(int32_t skillId, bool allowMount) const;
    int32_t GetWeaponSkill() const;
    // The record of the combo step of key (k, k*100+1..4); k itself when that record is missing; null without both.
    const FightEffectRecord* FindSkillMotion(int64_t key);
    // The key of the skill being shown (the combo counts equal keys in a row).
    int64_t GetCurrentSkillKey() const { return m_nCurrentSkillId; }

    void OnHit(std::weak_ptr<CBaseObject> attacker) override;
    // The collect request of the nearest visible collectable within a world unit; true when one was sent.
    bool CollectNearby();
    // Cancels the running action (the key map calls it before each move and jump).
    void ResetAction();
    // The server cancelled the cast: cast bar hidden, skill effects ended, queued skills cleared, attack state 5,
    // standing again unless dead or standing.
    void CancelCast();
    void CheckDead();
    void UpdateHeadBars() override;
    // A team member's frame and map markers show this player's values and place.
    void UpdateTeamMemberFrame();
    // The skill request of the last call (the request lock and the cooldown it waits for).
    static int32_t GetLastRequestSkill();
    static void SetLastRequestSkill(int32_t skillId);

    // The in-scene step: blink, replay, probes, movement, motion, team frame, mount, attack and position sync.
    void UpdateInScene(float seconds);
    void PushMoveRecord(const MoveRecord& record) { m_dqMoveRecord.push_back(record); }
    const std::deque<MoveRecord>& GetMoveRecords() const { return m_dqMoveRecord; }

    // ---- Mount and pet
    void RideMount(int32_t mountId, bool request);
    void Dismount(bool request);
    void AttachToMount(const std::shared_ptr<CBaseObject>& mount, const char* bone);
    void FollowMountBone(float dt);
    bool IsRiding() const { return !m_wpPetRide.expired(); }
    void PlayRiderMotion(int32_t motion, int32_t variant, bool loop);
    // The pet that follows this player (empty when none is out) and the mount being ridden.
    std::weak_ptr<CBaseObject>& GetFollowPetRef() { return m_wpFollowPet; }
    void SetFollowPet(const std::weak_ptr<CBaseObject>& pet) { m_wpFollowPet = pet; }
    std::weak_ptr<CBaseObject>& GetPetRideRef() { return m_wpPetRide; }
    // Whether a pet is out; unless it is to stay out, its take-back is asked for.
    bool HasPetOut(bool keepOut);

    int32_t m_nPendingMountId = 0;
    int32_t m_nMountId = 0;
    float m_fIdleDelay = 15.0f;
    float m_fIdleDelayMax = 30.0f;

private:
    struct PartWindow {
        bool raised = false;
        bool visible = false;
        bool present = false;
        float width = 0.0f;
        CEGUI::String text;
        float height = 0.0f;
        CEGUI::Window* window = nullptr;
    };
    // The head texts' windows (world/PlayerHeadParts.cpp): made with their text, shown with the part, stacked over
    // the name tag each frame, destroyed with the part or the player.
    void BuildPartWindow(int32_t part);
    void DestroyPartWindow(int32_t part);
    void ShowPartWindow(int32_t part);

    void SendMove(uint32_t msgId, int32_t word, int32_t direction);
    void KeepLastSent();
    bool BeginProbe(float& x, float& y, float& z);
    void ApplyGroundHit(const opcode::CollisionPair& ground, float y, float limit);
    bool InSceneForMoves() const;
    void CreateWeapon(bool right, int32_t itemId, int32_t level, const std::string& mesh);
    void HideWeapon(bool right);
    void ReleaseWeapon(SDK::IEntity*& weapon);
    void AttachWeaponEffects(int32_t itemId, int32_t level, bool right);
    // A particle of the template on the weapon's bone, named after the player, the hand, the bone and the template;
    // false (and logged) when the weapon lacks the bone or the particles the template.
    bool AttachWeaponParticle(const std::string& bone, const std::string& particle, bool right);
    void RemoveWeaponParticles(bool right);
    float Yaw() const;
    void Move(float dx, float dy);
    void PutAt(float x, float y, float z);
    void RideFirst();

    std::vector<PartWindow> m_vecPartWindow = std::vector<PartWindow>(4);
    int32_t m_bIdleMotion = 0;
    float m_fIdleTime = 0.0f;
    std::weak_ptr<CBaseObject> m_wpFollowPet;
    std::weak_ptr<CBaseObject> m_wpPetRide;
    float m_fRideOffset = 0.01f;
    int32_t m_nSex = 0;
    uint32_t m_nBlockFlags = 0;
    bool m_bIsAtLadder = false;
    int32_t m_nState = STAND;
    Ogre::Vector3 m_vLeftWall = Ogre::Vector3::ZERO, m_vRightWall = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_vGround = Ogre::Vector3::ZERO, m_vLadderBottom = Ogre::Vector3::ZERO;
    float m_fLadderTopX = 0.0f;
    float m_fGroundHeight = 1000.0f;
    Ogre::Vector3 m_vLastPos = Ogre::Vector3::ZERO;
    struct JumpRecord {
        Ogre::Vector3 start = Ogre::Vector3::ZERO;
        float height = 1.6f;
        uint8_t direction = 0;
        float gravity = 0.0f;
        float elapsed = 0.0f;
        float step = 0.0f;
    } m_Jump;
    uint32_t m_nJumpPhase = JUMP_READY;
    bool m_bJumping = false;
    bool m_bBelowJumpStart = false;
    bool m_bWalking = false;
    bool m_bClimbing = false;
    bool m_bFalling = false;
    bool m_bInSale = false;
    bool m_bBrowsingStall = false;
    float m_fBlinkStart = 0.0f, m_fBlinkClock = 0.0f;
    int32_t m_nBlinkPhase = 0;
    bool m_bEyesOpen = true;
    SDK::IEntity* m_pWeaponLeft = nullptr;
    SDK::IEntity* m_pWeaponRight = nullptr;
    // The particle systems on each weapon's bones (0 left, 1 right), removed with the weapon.
    std::vector<std::string> m_vecWeaponParticles[2];
    bool m_bWeaponShown = false;
    // Combat.
    std::vector<std::weak_ptr<CBaseObject>> m_vecFightTarget;
    SDK::IRibbonTrail* m_pWeaponTrail = nullptr;
    bool m_bWeaponTrailShown = true;
    float m_fSearchRange = 0.0f;
    int32_t m_nAutoSkill = 0;
    int32_t m_nComboCount = 0;
    int32_t m_nAttackState = 5;
    float m_fAttackRange = 0.0f;
    const FightEffectRecord* m_pUsedSkill = nullptr; // the record of the skill step shown last
    uint32_t m_dwLastMoveSend = 0;
    bool m_bPosChanged = true;
    bool m_bJumpStarted = false;
    std::deque<MoveRecord> m_dqMoveRecord;
    int32_t m_nPhyle = 0;
    int32_t m_nLevel = 0;
    bool m_bReleased = false;
    float m_fStepTime = 0.0f; // the frame time of the running movement step
    float m_fLastStep = 0.0f; // how far the last frame's movement went along x

    // ---- Network state (PlayerNet.cpp): the server's records of a player in view and the replay of its moves
public:
    // A player entering the area, or re-sent: values, place, facing, first move record, buffs, texts, pet, mount.
    void UpdateInfo(const sql_load_char_list_t* record);
    // The same from a sync record of scene mode 2: no level, guild name or name colour; the mount at 560.
    void UpdateFromNetInfo(const sql_load_char_list_t* record);
    // The record's buffs (count at 180, at most 20, 16 bytes each from 184) are put on.
    void LoadPlayerBuffInfo(const sql_load_char_list_t* record);
    // The frame step of another player: its front move record, one per frame; true when one was applied.
    bool ReplaySideMove();
    bool ReplayGridMove();
    // The stall sign over the player (part window 1) with its stall name; while shown the player keeps its place.
    void SetStallSignShown(bool shown, const CEGUI::String& stallName);
    bool IsStallSignShown() const { return m_bInSale; }
    // The team mark over a team leader (team size 2..4), removed when he leads none.
    void UpdateTeamIcon(bool leadsTeam, int32_t teamSize);
    int32_t GetTeamIconKind() const { return m_nTeamIconKind; }
    // Every frame: the team marks follow their players; marks of players that are gone are removed.
    static void UpdateTeamIcons();
    void UpdateTeamMark();

private:
    void ApplyPetAndMount(const PlayerRecordView& record, size_t mountOffset);

    int32_t m_nTeamIconKind = 0;
};

// F1 to F3: the team member of the slot (1..3) is selected as a click would; false when there is none.
bool ShowPlayerMenuByID(int32_t slot);
