// NPCs and monsters: kind 2 monsters that the server moves and fights with, kind 3 scene NPCs with quest marks and
// an idle cycle, kind 4 plain scene NPCs.
#pragma once

#include "world/BaseObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace CEGUI {
class Window;
}

// A monster entering the area (message 0x20015), one per monster.
struct monster_basedata {
    int32_t nId = 0;   // server id, key "ene.%d"
    int32_t nType = 0; // the enemy table row
    float fColumn = 0; // walk-grid position
    float fRow = 0;
    int32_t nDirection = 0; // -1 walk left, 1 walk right, 0 stand facing left, 2 stand facing right
    float fLeft = 0;        // walk-grid columns of the patrol range
    float fRight = 0;
    uint8_t unused[8] = {};
    int32_t CurHp = 0;
    int32_t MaxHp = 0;
    float fStartTime = 0; // game time the move began
    uint8_t nFlags = 0;   // bit 0: may not move; bit 1: may not use skills
    uint8_t nUnused = 0;
    int16_t nSpeed = 0; // world units per second × 85
};
static_assert(sizeof(monster_basedata) == 52);

// A monster's move order (message 0x20004), and the path record a monster keeps.
struct monster_action_change {
    int32_t nId = 0;
    float fColumn = 0; // walk-grid column where the move begins
    int32_t nDirection = 0;
    float fStartTime = 0;
    uint8_t nFlags = 0;
    uint8_t nUnused = 0;
    int16_t nSpeed = 0;
};
static_assert(sizeof(monster_action_change) == 20);

// One attacker of a monster; type 2 carries the damage total the server reports for it.
struct FightCountInfo {
    std::weak_ptr<CBaseObject> wpObject;
    int32_t nType = 0;
    int32_t nValue = 0;
};

// Walk-grid values come from the server as floats: only finite ones inside the grid's 16-bit range may become
// integers (anything else is undefined in the conversion).
bool IsGridValue(float value);

class CNpc : public CBaseObject {
public:
    enum AIState : int32_t { IDLE = 0, MOVE, ATTACK, ATTACK_END, DEAD, DYING, VANISH, GONE, HURT };

    explicit CNpc(const std::string& name) : CBaseObject(name) {}
    ~CNpc() override;

    // ---- Slots of the scene-object base
    void Release() override;
    int32_t GetObjectType() const override {
        if (m_nKind == 3 || m_nKind == 4) return 200;
        return m_nKind == 2 ? 300 : 0;
    }
    void Update(float dt) override;
    void Check(float dt) override;
    void PreReadSkill(int32_t skillId, int32_t option) override;
    void UseSkill(int32_t skillId, int32_t stage) override;
    void OnHit(std::weak_ptr<CBaseObject> attacker) override;
    void UpdateIdle(float dt) override;
    void UpdateHeadBars() override;
    CEGUI::String& GetNameTagText() override;

    // ---- Monsters
    // Places a monster from its record and starts it. False (with a warning, nothing changed) when a grid value of
    // the record is not a grid value.
    bool UpdateEnemyInfo(const monster_basedata* record);
    // False (with a warning) when the start column is not a grid value.
    bool SetPathTarget(const monster_action_change* record);
    int32_t GetAI() const { return m_nAIState; }
    void SetAI(int32_t state) { m_nAIState = state; }
    float GetMoveLeft() const { return m_fMoveLeft; }
    float GetMoveRight() const { return m_fMoveRight; }
    const monster_action_change* GetPath() const { return m_pPath.get(); }
    // The skill being run (the base's presentation record): its stages play one after another as motions end.
    const SkillShow* GetSkillRecord() const { return GetSkillShow(); }
    bool IsInMoveRange(float x, float y);

    // ---- Fight counts
    void AddFightCount(const FightCountInfo& info);
    int32_t SumDamageFrom(int32_t type) const;
    int32_t GetFightCountOf(int32_t serverId) const;
    const std::vector<FightCountInfo>& GetFightCounts() const { return m_vecFightCount; }

    // ---- Scene NPCs
    void SetTask(int32_t state);
    int32_t GetTaskState() const { return m_nTaskState; }
    // The quest-mark window, while it exists.
    CEGUI::Window* GetTaskWindow() const;
    void PlayClickSound();
    int32_t GetIdleState() const { return m_nIdleState; }
    float GetIdleTimer() const { return m_fIdleTimer; }
    void SubscribeClick(const char* windowName, bool (*handler)(CNpc* npc));

    void GetGridPosition(uint16_t& column, uint16_t& row);
    void GetPositionXY(float& x, float& y);

private:
    void StepPath();
    void UpdateMonster(float dt);
    void StepMonsterGround(float dt);
    void UpdateFightTargetEntry();
    void CheckMonster(float dt);
    void ContinueSkill();
    void UpdateSceneNpc();
    // The NPC's talk closes when the player stands more than 360 grid columns or 135 rows away.
    void CloseTalkWhenFar();
    void UpdateTaskMark();
    void PlayEnemySound(int kind);
    void DestroyTaskWindow();

    int32_t m_nAIState = IDLE;
    bool m_bTaskMarkSet = false;
    bool m_bMoving = false;
    int32_t m_nIdleState = 0;
    float m_fIdleTimer = 0.0f;
    float m_fIdleInterval = 15.0f;
    float m_fMoveLeft = 0.0f, m_fMoveRight = 0.0f;
    int32_t m_nTaskState = 0;
    std::unique_ptr<monster_action_change> m_pPath;
    Ogre::Vector3 m_vLastPos = Ogre::Vector3::ZERO;
    std::vector<FightCountInfo> m_vecFightCount;
    bool m_bTaskWindowMade = false;
};

// The model id column of an NPC's row, or -1 without a row.
int32_t GetNpcModelID(int32_t npcId);
