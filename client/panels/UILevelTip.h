// The level tip panel: what the level-up handler tells it.
#pragma once

namespace UILevelTip {
// A new level reached; the tip panel shows what it brings once it exists.
inline void OnLevelUp() {}
} // namespace UILevelTip
