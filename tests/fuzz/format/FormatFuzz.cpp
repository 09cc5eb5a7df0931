// Text-table formats from any bytes, formatted with arguments of kinds the input chooses (as a text from data may be
// given the wrong arguments). Input: one byte with the argument count (0 to 6), one kind byte per argument, then the
// format text. The formatter must never read an argument it was not given, nor past a text.
#include "core/Utility.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Format(const std::string& format, const std::vector<TextArg>& a) {
    switch (a.size()) {
    case 0:
        return FormatText(format, {});
    case 1:
        return FormatText(format, {a[0]});
    case 2:
        return FormatText(format, {a[0], a[1]});
    case 3:
        return FormatText(format, {a[0], a[1], a[2]});
    case 4:
        return FormatText(format, {a[0], a[1], a[2], a[3]});
    case 5:
        return FormatText(format, {a[0], a[1], a[2], a[3], a[4]});
    default:
        return FormatText(format, {a[0], a[1], a[2], a[3], a[4], a[5]});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t count = data[0] % 7;
    if (size < 1 + count) return 0;
    // Texts live in their own exact-size buffers, so that a read past one shows.
    static const char* const pool[] = {"", "x", "Harbor", "a rather longer name that fills more than a line of chat"};
    std::vector<std::vector<char>> texts;
    texts.reserve(count);
    std::vector<TextArg> args;
    static const double reals[] = {0.0, -1.5, 3.14159, 1e300, -1e-300, __builtin_inf(), __builtin_nan("")};
    static const long long integers[] = {0, 1, -1, 65, 2147483647, -2147483648LL, 9223372036854775807LL};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t kind = data[1 + i];
        switch (kind % 3) {
        case 0:
            args.emplace_back(integers[(kind / 3) % 7]);
            break;
        case 1:
            args.emplace_back(reals[(kind / 3) % 7]);
            break;
        default: {
            const char* text = pool[(kind / 3) % 4];
            texts.emplace_back(text, text + std::strlen(text) + 1);
            args.emplace_back(static_cast<const char*>(texts.back().data()));
            break;
        }
        }
    }
    const std::string format(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);
    const std::string out = Format(format, args);
    // Each conversion writes at most its buffer or its whole text; literal bytes pass one for one.
    size_t bound = format.size();
    for (const auto& t : texts)
        bound += t.size();
    bound += 512 * count;
    if (out.size() > bound) __builtin_trap();
    return 0;
}
