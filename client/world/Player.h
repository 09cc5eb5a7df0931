// A player in the world: the local one and the others in view. The body (part 0) shows now; equipment, movement,
// combat and the network state of players build on this class.
#pragma once

#include "world/BaseObject.h"

#include <deque>

// One queued move of a player: {x, y, z, direction, state, message id}.
struct MoveRecord {
    float x = 0, y = 0, z = 0;
    int32_t nDirection = 0;
    int32_t nState = 0;
    int32_t nMsgId = 0;
};
static_assert(sizeof(MoveRecord) == 24);

class CPlayer : public CBaseObject {
public:
    explicit CPlayer(const std::string& name) : CBaseObject(name) {}

    // 100 + the phyle value, 500 while transformed.
    int32_t GetObjectType() const override { return m_bTransformed ? 500 : 100 + m_nPhyle; }
    void Update(float) override {}

    // 0 male, 1 female.
    void SetSex(int32_t sex) { m_nSex = sex; }
    int32_t GetSex() const { return m_nSex; }
    void SetPhyle(int32_t phyle) { m_nPhyle = phyle; }
    int32_t GetPhyle() const { return m_nPhyle; }
    void SetLevel(int32_t level) { m_nLevel = level; }
    int32_t GetLevel() const { return m_nLevel; }
    void SetSearchRange(float range) { m_fSearchRange = range; }
    void SetEquipPartState(int32_t part, int32_t state);
    // Shows mesh file as body part index; false when the entity or the mesh is missing.
    bool SetPart(int32_t index, const char* meshFile);
    // The equipment parts of a record; the body is part 0, set at creation.
    void SetAllParts(const void* record) { (void)record; }
    // The move state (1..7) at scene entry and after each move.
    void SetType(int32_t type) { m_nType = type; }
    int32_t GetType() const { return m_nType; }
    void StopMove(int32_t state) { m_nType = state; }
    bool GetIsAtLadder() const { return m_bAtLadder; }
    bool GetIsJump() const { return m_bJumping; }
    bool IsBelowJumpStart() const { return true; }
    void ResetAction() {}
    // The key map's moves (directions 1 up, 2 down, 3 towards -X, 4 towards +X; turn mode 0 ends a turn); they take
    // effect with the player's movement.
    void MoveByKey(int32_t direction) {}
    void SetTurnMode(int32_t direction) {}
    void StartJump() {}
    void SetJumpKey() {}
    // The in-scene step of the local player: the camera follows it.
    void UpdateInScene(float seconds);
    void PushMoveRecord(const MoveRecord& record) { m_queMoves.push_back(record); }
    const std::deque<MoveRecord>& GetMoveRecords() const { return m_queMoves; }
    void RideMount(int32_t mountId, int32_t option);
    void SetPartWindow(const CEGUI::String& text, int32_t part, bool show);
    const CEGUI::String& GetPartWindowText(int32_t part) const { return m_strPartWindows[part & 3]; }
    void ReSetNameWithPkTitle(int32_t title) { m_nPkTitle = title; }
    void LoadPlayerBuffInfo(const void*) {}
    // The pet that follows this player (empty when none is out).
    std::weak_ptr<CBaseObject>& GetFollowPetRef() { return m_wpFollowPet; }

    int32_t m_nPendingMountId = 0;
    int32_t m_nMountId = 0;
    float m_fIdleDelay = 0.0f;
    float m_fIdleDelayMax = 0.0f;

private:
    int32_t m_nSex = 0;
    int32_t m_nPhyle = 0;
    int32_t m_nLevel = 0;
    int32_t m_nType = 0;
    int32_t m_nPkTitle = 0;
    float m_fSearchRange = 0.0f;
    bool m_bAtLadder = false;
    bool m_bJumping = false;
    std::deque<MoveRecord> m_queMoves;
    CEGUI::String m_strPartWindows[4];
    std::weak_ptr<CBaseObject> m_wpFollowPet;
};
