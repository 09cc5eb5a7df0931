// Animated-cursor files from any bytes: a parsed cursor keeps every promise its reader makes.
#include "platform/win32/AniCursor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::win32;
    auto cursor = ParseAniCursor(data, size);
    if (!cursor) {
        // Bytes refused as a cursor are tried as a single icon image. The result is ignored, as
        // only a crash or a sanitizer report counts.
        ParseIconImage(data, size);
        return 0;
    }
    if (cursor->frames.empty() || cursor->frames.size() > kMaxAniFrames) __builtin_trap();
    if (cursor->steps.empty() || cursor->steps.size() > kMaxAniSteps) __builtin_trap();
    for (const AniFrame& frame : cursor->frames) {
        if (frame.width <= 0 || frame.width > kMaxAniSide || frame.height <= 0 || frame.height > kMaxAniSide)
            __builtin_trap();
        // The width is widened first, so the product is not computed in int.
        if (frame.argb.size() != static_cast<size_t>(frame.width) * frame.height) __builtin_trap();
        if (frame.hotX < 0 || frame.hotX >= frame.width || frame.hotY < 0 || frame.hotY >= frame.height)
            __builtin_trap();
    }
    for (const AniStep& step : cursor->steps)
        if (step.frame < 0 || step.frame >= static_cast<int>(cursor->frames.size()) || step.jiffies == 0)
            __builtin_trap();
    // The last time is about 34 hours in: however long the cursor has been shown, StepAt must
    // return a valid index into steps.
    for (uint64_t ms : {0ull, 17ull, 1000ull, 123456789ull})
        if (cursor->StepAt(ms) >= cursor->steps.size()) __builtin_trap();
    return 0;
}
