// The gathering panel: the player's gathering level.
#pragma once

#include <cstdint>

class UICollection {
public:
    void SetLevel(int32_t level) { m_nLevel = level; }
    int32_t GetLevel() const { return m_nLevel; }

private:
    int32_t m_nLevel = 0;
};

extern UICollection gUICollection;
