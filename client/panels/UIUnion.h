// The guild panel's state that other systems read. The panel itself comes with the guild screens; until then the
// player's guild is 0 (none) unless the guild handlers set it.
#pragma once

#include <cstdint>

class UIUnion {
public:
    int32_t GetUnionId() const { return m_nUnionId; }
    void SetUnionId(int32_t id) { m_nUnionId = id; }

private:
    int32_t m_nUnionId = 0;
};

inline UIUnion gUIUnion;
