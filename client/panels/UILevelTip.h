// The level tip panel: what the level-up handler and the LevelUpTip setting tell it.
#pragma once

#include <cstdint>

namespace UILevelTip {
// 1: the tip of a new level opens at once; 0: its button blinks until clicked. Written by the LevelUpTip setting.
inline uint8_t byShowAtOnce = 1;
// A new level reached; the tip panel shows what it brings once it exists.
inline void OnLevelUp() {}
} // namespace UILevelTip
