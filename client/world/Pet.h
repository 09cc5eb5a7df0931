// Pets beside their owners, the mounts players ride and the plain objects (gathering points, companion effects).
#pragma once

#include "world/BaseObject.h"

// The pet id of the local player's called-out pet and the id of the mount it rides (0: none); set by the pet and mount
// replies.
extern int32_t gShownPetId;
extern int32_t gRiddenMountId;

class CPet : public CBaseObject {
public:
    // m_nPetState: 0 inactive, 1 following, 2 using a skill, 4 fading out after its death motion.
    // 3 dead: its death motion plays, then it fades out.
    enum { PET_INACTIVE = 0, PET_FOLLOW = 1, PET_SKILL = 2, PET_DEAD = 3, PET_DYING = 4 };

    // The skill being used: its id, the stage reached, the stage count of its fight data (-1 without a row).
    struct SkillRecord {
        int32_t nSkillId = 0;
        int32_t nStage = 0;
        int32_t nStageCount = 0;
        bool bFinished = false;
    };

    explicit CPet(const std::string& name) : CBaseObject(name) {}
    ~CPet() override;

    int32_t GetObjectType() const override { return 300; }
    void Update(float dt) override;
    void Check(float dt) override;
    void PreReadSkill(int32_t skillId, int32_t option) override;
    void UseSkill(int32_t skillId, int32_t stage) override;

    // Ignored when the owner is gone; otherwise the owner gets this pet as its follow pet.
    void SetOwner(const std::weak_ptr<CBaseObject>& owner);
    const std::weak_ptr<CBaseObject>& GetOwner() const { return m_wpOwner; }
    // The ground under the pet (a ray 10.5 down from 2 above it), 0 without a hit.
    float GetGroundHeight();
    void FaceOwnerTarget();
    // The pet head frame "PETICON/..." and its HP bar, only for the local player's follow pet.
    void FillHeadFrame();
    void ResetHeadHpBar();
    void FollowStep(float dt);

    int32_t GetPetState() const { return m_nPetState; }
    void SetPetState(int32_t state) { m_nPetState = state; }
    const SkillRecord* GetSkillRecord() const { return m_pSkillRecord.get(); }

    bool m_bFollow = false;

private:
    bool IsLocalFollowPet() const;
    void StartSkillCooldown(int32_t skillId);
    void PlayStageMotion(const std::string& motion);

    std::weak_ptr<CBaseObject> m_wpOwner;
    bool m_bHiddenAtStart = true;
    float m_fFollowDistance = 2.5f;
    int32_t m_nPetState = PET_FOLLOW;
    std::unique_ptr<SkillRecord> m_pSkillRecord;
};

class CPetRide : public CBaseObject {
public:
    explicit CPetRide(const std::string& name) : CBaseObject(name) {}
    int32_t GetObjectType() const override { return 400; }
    // t seconds of fade (0: at once); true.
    bool FadeIn(float t) override;
    bool FadeOut(float t) override;
    void Update(float) override {}
    void Check(float dt) override;
    // One step of a running fade; true when none runs (any more).
    bool FadeStep(float dt);
    void SetFadeRate(float rate) { m_fFadeRate = rate; }
    float GetFadeRate() const { return m_fFadeRate; }

    int32_t m_nMountValue = 0;

private:
    float m_fFadeRate = 0.0f;
};

class CJustObject : public CBaseObject {
public:
    explicit CJustObject(const std::string& name) : CBaseObject(name) {}
    int32_t GetObjectType() const override { return 200; }
    void Update(float) override {}
};
