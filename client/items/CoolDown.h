// The cooldowns the item icons draw: the plain one of server items and pet skills, and the skill one with its public
// cooldown that starting a skill lays on the other skills of the shortcut bar.
#pragma once

#include <cstdint>

class SkillCoolDown {
public:
    // The public cooldown is read from table Skill of IconItem.dc for the key (0 without a row or a database).
    SkillCoolDown(float base, int64_t skillKey);
    virtual ~SkillCoolDown() = default;

    // 1 plain cooldown, 2 skill cooldown.
    virtual int32_t GetClass() const { return 2; }
    // The own cooldown: duration := base, remaining := duration, state 1; the other ready skills of the shortcut bar
    // get this one's public cooldown; the start tick is remembered.
    virtual void Start();
    // True when the skill's public cooldown has passed since the last own start.
    virtual bool IsPublicCooldownOver(int32_t skillId);
    virtual int32_t GetState() const { return m_nState; }

    // Advances by dt seconds; true when a further 4 % of the duration passed since the last redraw.
    bool Tick(float dt);
    void StartPublic(float seconds);
    // (duration - remaining) / duration within 0..1; 0 when either is 0.
    float GetProgress() const;
    bool IsReady() const { return m_fRemaining == 0.0f; }

    float GetBase() const { return m_fBase; }
    float GetPublic() const { return m_fPublic; }
    float GetDuration() const { return m_fDuration; }
    float GetRemaining() const { return m_fRemaining; }
    void SetRemaining(float seconds) { m_fRemaining = seconds < 0.0f ? 0.0f : seconds; }

    // The millisecond clock of the start tick; tests give their own.
    static uint32_t (*s_pfnClock)();
    static float ReadPublicCooldown(int64_t skillKey);

protected:
    SkillCoolDown(float base, float remaining, float publicCooldown);

    float m_fBase = 0.0f;
    float m_fPublic = 0.0f;
    float m_fDuration = 0.0f;
    float m_fRemaining = 0.0f;
    float m_fSinceRedraw = 0.0f;
    int32_t m_nState = 0;
    uint32_t m_dwStartTick = 0;
};

class ItemCoolDown : public SkillCoolDown {
public:
    explicit ItemCoolDown(float total, float remaining = 0.0f) : SkillCoolDown(total, remaining, 0.0f) {}
    int32_t GetClass() const override { return 1; }
    // duration := base, state 0, remaining := duration.
    void Start() override;
    bool IsPublicCooldownOver(int32_t) override { return true; }
};

// The cell of the 5 x 5 cooldown mask for a cooldown: (4, 4) the clear cell when ready, else the progress cell.
void CooldownMaskCell(const SkillCoolDown& cooldown, uint32_t& column, uint32_t& row);
