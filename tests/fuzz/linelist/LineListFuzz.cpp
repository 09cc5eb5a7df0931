// A line-list reply body from any bytes: the table of game server lines and the archive behind it. A body that passes
// must describe itself exactly; every byte the parser hands on is touched, so that an overread shows.
#include "updater/ui/LineList.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept on the heap at its exact size, so that a read past the body is caught.
    const std::string body(reinterpret_cast<const char*>(data), size);
    LineRecord lines[kMaxLines + 1];
    std::memset(lines, 0x5a, sizeof lines); // the spare record shows a write past the table
    int count = -7;
    size_t offset = 0, length = 0;
    const int result = ParseLineListBody(body, lines, &count, &offset, &length);
    if (result != 0) {
        if (result != kLineListBadTable && result != kLineListBadArchive) __builtin_trap();
        if (count != -7) __builtin_trap(); // nothing is handed on from a refused body
        return 0;
    }
    if (count < 1 || count > kMaxLines) __builtin_trap();
    if (length == 0 || offset != 4 + sizeof(LineRecord) * size_t(count) + 4 || offset + length != body.size())
        __builtin_trap();
    for (unsigned char c : std::string(reinterpret_cast<const char*>(&lines[kMaxLines]), sizeof(LineRecord)))
        if (c != 0x5a) __builtin_trap();
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += std::strlen(lines[i].name) + lines[i].port; // names are always terminated
    for (size_t k = 0; k < length; ++k)
        total += static_cast<unsigned char>(body[offset + k]);
    return total == SIZE_MAX ? 1 : 0;
}
