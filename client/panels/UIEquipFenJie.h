// The equipment dismantling dialog's level and experience, which the server keeps current.
#pragma once

#include <cstdint>

class UIEquipFenJie {
public:
    void SetLevel(int32_t level) { m_nLevel = level; }
    void SetExp(int32_t exp) { m_nExp = exp; }
    int32_t GetLevel() const { return m_nLevel; }
    int32_t GetExp() const { return m_nExp; }
    // Reloads the level's table and redraws; nothing until the dismantling dialog exists.
    void ReloadAndRefresh() {}

private:
    int32_t m_nLevel = 0;
    int32_t m_nExp = 0;
};

extern UIEquipFenJie gUIEquipFenJie;
