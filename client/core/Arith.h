// Arithmetic on values that come from the network or the data files: sums and products saturate at the bounds of
// int32_t instead of overflowing, and a floating value becomes an int32_t only within its range (NaN becomes 0).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t SaturateToInt32(int64_t value) {
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    return SaturateToInt32(int64_t(a) + b);
}

inline int32_t SaturatingSub(int32_t a, int32_t b) {
    return SaturateToInt32(int64_t(a) - b);
}

inline int32_t SaturatingMul(int32_t a, int32_t b) {
    return SaturateToInt32(int64_t(a) * b);
}

inline int32_t ClampToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}
