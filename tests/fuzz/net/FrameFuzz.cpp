// The frame parser against any byte stream, cut into chunks by the input itself.
#include "wirelink/Frame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte picks a small limit now and then, so that the limit check is reached without megabytes.
    uint32_t limit = data[0] & 1 ? 64u : wirelink::kDefaultMaxPayload;
    size_t chunk = 1 + data[1] % 32;
    data += 2;
    size -= 2;
    wirelink::FrameReader reader(limit);
    size_t total = 0;
    for (size_t at = 0; at < size; at += chunk) {
        reader.Append(reinterpret_cast<const char*>(data + at), size - at < chunk ? size - at : chunk);
        wirelink::FrameView frame;
        for (;;) {
            auto r = reader.Next(frame);
            if (r != wirelink::FrameReader::Result::Frame) break;
            if (frame.length > limit) __builtin_trap();
            // Touch every payload byte: an overread shows under AddressSanitizer.
            for (uint32_t k = 0; k < frame.length; ++k)
                total += static_cast<unsigned char>(frame.data[k]);
        }
        if (reader.HasError()) break;
    }
    return total == 0xffffffffffffull ? 1 : 0;
}
