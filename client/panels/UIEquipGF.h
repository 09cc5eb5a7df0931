// The forge dialog's experience and level, which the server keeps current.
#pragma once

#include <cstdint>

class UIEquipGF {
public:
    void SetExpAndLevel(int32_t exp, int32_t level) {
        m_nExp = exp;
        m_nLevel = level;
    }
    int32_t GetExp() const { return m_nExp; }
    int32_t GetLevel() const { return m_nLevel; }

private:
    int32_t m_nExp = 0;
    int32_t m_nLevel = 0;
};

extern UIEquipGF gUIEquipGF;

namespace EquipGFCompose {
// The forge's costs of the dialog's level; nothing until the forge dialog exists.
inline void LoadLevelCosts() {}
} // namespace EquipGFCompose
