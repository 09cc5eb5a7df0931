// The animated-cursor file (RIFF "ACON"): its frames as 32-bit pixels with their hot spots, and the steps that show
// them. Cursor files arrive by patch, so every count and size is checked against the bytes that are really there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::win32 {

struct AniFrame {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> argb; // width * height pixels, rows top down, 0xAARRGGBB
};

struct AniStep {
    int frame = 0;        // index into frames
    uint32_t jiffies = 0; // how long the step shows, in 1/60 s
};

struct AniCursor {
    std::vector<AniFrame> frames;
    std::vector<AniStep> steps; // at least one when the file parsed
    uint32_t TotalJiffies() const;
    // The step shown after elapsedMs milliseconds of a looping animation.
    size_t StepAt(uint64_t elapsedMs) const;
};

// Limits of what the reader accepts; larger counts are lies or no cursor of ours.
inline constexpr int kMaxAniFrames = 256;
inline constexpr int kMaxAniSteps = 1024;
inline constexpr int kMaxAniSide = 256;

// Nothing when the bytes are no animated cursor: wrong tags, counts or sizes beyond the data, frames that are no
// 32-, 24- or 8-bit icon or cursor image, steps that name a missing frame. error (when given) says why.
std::optional<AniCursor> ParseAniCursor(const uint8_t* data, size_t size, std::string* error = nullptr);

// One icon or cursor image (".cur"/".ico"): its first image only.
std::optional<AniFrame> ParseIconImage(const uint8_t* data, size_t size, std::string* error = nullptr);

} // namespace platform::win32
