// NPCs and monsters: kind 2 monsters, kinds 3 and 4 the NPCs placed with a scene.
#pragma once

#include "world/BaseObject.h"

class CNpc : public CBaseObject {
public:
    enum AIState : int32_t { IDLE = 0, MOVE, ATTACK, ATTACK_END, DEAD, DYING, VANISH, GONE, HURT };

    explicit CNpc(const std::string& name) : CBaseObject(name) {}
    int32_t GetAI() const { return m_nAIState; }
    void SetAI(int32_t state) { m_nAIState = state; }
    // Whether a player at (x, y) may attack the monster; every place until the monsters' ranges land.
    bool IsInMoveRange(float x, float y) { return true; }

    int32_t GetObjectType() const override {
        if (m_nKind == 3 || m_nKind == 4) return 200;
        return m_nKind == 2 ? 300 : 0;
    }
    void Update(float) override {}

private:
    int32_t m_nAIState = IDLE;
};
