// The reputation panel: what the character-value handler tells it before a value changes.
#pragma once

#include <cstdint>

namespace UIRepute {
// Values 111..118 are reputations; the panel compares with the old value once it exists.
inline void OnReputeChange(int32_t, int32_t) {}
} // namespace UIRepute
