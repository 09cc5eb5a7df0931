// A media pack from any bytes: it loads or is refused, and every frame of every group it names decodes within the
// target buffer.
#include "gameui/chatwindow/MediaFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MediaPack pack;
    if (LoadMediaMemory(data, size, pack) != 0) return 0;
    auto target = CreateMediaPixelBuffer(32, 24);
    const uint8_t under[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const MediaBackground background{under, 2, 2, 6, 3};
    for (const MediaIndexRow& group : pack.groups) {
        // A group without a name cannot be drawn by name; a pack of many such groups would make this loop square.
        if (!group.name[0]) continue;
        const int number = FindMediaGroup(group.name, pack);
        if (number < 0) continue;
        for (int32_t frame = 0; frame <= pack.groupFrameCounts[size_t(number)]; ++frame) {
            MediaRect rect{int32_t(frame) - 3, 2, 0, 0};
            DrawMediaFrame(pack, group.name, frame, target.get(), &background, rect, 7, -5);
            int32_t width = 0, height = 0;
            GetMediaFrameSize(pack, group.name, frame, width, height);
        }
    }
    if (target->pixels.size() != size_t(target->stride) * 24) std::abort();
    return 0;
}
