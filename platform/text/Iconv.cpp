#include "platform/text/Iconv.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <string>

namespace platform::text {
namespace {

// How an undecodable or unconvertible spot of the input is stepped over: one replacement for each whole unit.
enum class Source { Bytes, Gbk, Utf8, Utf16, Wide };

struct Converter {
    iconv_t handle = reinterpret_cast<iconv_t>(-1);
    std::string replacement; // '?' in the target encoding
    Source source = Source::Bytes;
    size_t inputUnit = 1;   // bytes of one input unit
    bool bigEndian = false; // of a UTF-16 or UTF-32 source
    bool gbkTarget = false; // private-use characters go back to code page 936's user-defined pairs
};

bool StartsWith(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

Source SourceOf(const std::string& encoding, size_t& unit) {
    unit = 1;
    if (StartsWith(encoding, "UCS-2") || StartsWith(encoding, "UTF-16")) {
        unit = 2;
        return Source::Utf16;
    }
    if (StartsWith(encoding, "UCS-4") || StartsWith(encoding, "UTF-32")) {
        unit = 4;
        return Source::Wide;
    }
    if (StartsWith(encoding, "UTF-8") || StartsWith(encoding, "UTF8")) return Source::Utf8;
    if (StartsWith(encoding, "GBK") || StartsWith(encoding, "CP936") || StartsWith(encoding, "GB2312"))
        return Source::Gbk;
    return Source::Bytes;
}

// One converter per pair of encodings and thread, closed when the thread ends.
struct ConverterCache {
    std::map<std::string, Converter> converters;
    ~ConverterCache() {
        for (auto& entry : converters)
            if (entry.second.handle != reinterpret_cast<iconv_t>(-1)) iconv_close(entry.second.handle);
    }
};

Converter* Get(const char* from, const char* to) {
    thread_local ConverterCache holder;
    auto& cache = holder.converters;
    std::string key = std::string(from) + ">" + to;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.handle == reinterpret_cast<iconv_t>(-1) ? nullptr : &it->second;
    Converter c;
    c.handle = iconv_open(to, from);
    c.source = SourceOf(from, c.inputUnit);
    c.bigEndian = std::string(from).find("BE") != std::string::npos;
    size_t unused = 0;
    c.gbkTarget = SourceOf(to, unused) == Source::Gbk;
    if (c.handle != reinterpret_cast<iconv_t>(-1)) {
        iconv_t ascii = iconv_open(to, "ASCII");
        char q = '?';
        char out[8];
        char* in = &q;
        size_t inLeft = 1, outLeft = sizeof out;
        char* outPtr = out;
        if (ascii != reinterpret_cast<iconv_t>(-1)) {
            iconv(ascii, &in, &inLeft, &outPtr, &outLeft);
            iconv(ascii, nullptr, nullptr, &outPtr, &outLeft);
            iconv_close(ascii);
        }
        c.replacement.assign(out, outPtr);
        if (c.replacement.empty()) c.replacement = "?";
    }
    auto& stored = cache[key] = c;
    return stored.handle == reinterpret_cast<iconv_t>(-1) ? nullptr : &stored;
}

// Code page 936 beside GBK: the euro sign at 0x80 and the user-defined pairs, which map to private-use characters.
// 0 for a pair that neither holds.
uint32_t Cp936Extra(const unsigned char* in, size_t left) {
    if (in[0] == 0x80) return 0x20AC;
    if (left < 2) return 0;
    const unsigned lead = in[0], trail = in[1];
    if (trail >= 0xA1 && trail <= 0xFE) {
        if (lead >= 0xAA && lead <= 0xAF) return 0xE000 + (lead - 0xAA) * 94 + (trail - 0xA1);
        if (lead >= 0xF8 && lead <= 0xFE) return 0xE234 + (lead - 0xF8) * 94 + (trail - 0xA1);
    }
    if (lead >= 0xA1 && lead <= 0xA7 && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F)
        return 0xE4C6 + (lead - 0xA1) * 96 + (trail < 0x7F ? trail - 0x40 : trail - 0x41);
    return 0;
}

// Bytes of the input unit at in that could not be converted: a GBK pair, a whole UTF-8 sequence (as far as its
// continuation bytes go), a UTF-16 surrogate pair; otherwise one unit.
size_t BadUnitLength(const Converter& c, const unsigned char* in, size_t left) {
    switch (c.source) {
    case Source::Gbk:
        if (in[0] >= 0x81 && in[0] <= 0xFE && left >= 2 && in[1] >= 0x40 && in[1] <= 0xFE && in[1] != 0x7F) return 2;
        return 1;
    case Source::Utf8: {
        const size_t wanted = in[0] >= 0xF0 ? 4 : in[0] >= 0xE0 ? 3 : in[0] >= 0xC0 ? 2 : 1;
        size_t n = 1;
        while (n < wanted && n < left && (in[n] & 0xC0) == 0x80)
            ++n;
        return n;
    }
    case Source::Utf16: {
        if (left < 4) return std::min<size_t>(2, left);
        // Either byte order: a high surrogate followed by a low one is one character.
        const bool little = (in[1] & 0xFC) == 0xD8 && (in[3] & 0xFC) == 0xDC;
        const bool big = (in[0] & 0xFC) == 0xD8 && (in[2] & 0xFC) == 0xDC;
        return little || big ? 4 : 2;
    }
    default:
        return std::min(c.inputUnit, left);
    }
}

// The user-defined pair of code page 936 for a private-use character; empty outside its three areas.
std::string Cp936Pair(uint32_t codePoint) {
    auto pair = [](unsigned lead, unsigned trail) { return std::string{char(lead), char(trail)}; };
    if (codePoint >= 0xE000 && codePoint < 0xE234)
        return pair(0xAA + (codePoint - 0xE000) / 94, 0xA1 + (codePoint - 0xE000) % 94);
    if (codePoint >= 0xE234 && codePoint < 0xE4C6)
        return pair(0xF8 + (codePoint - 0xE234) / 94, 0xA1 + (codePoint - 0xE234) % 94);
    if (codePoint >= 0xE4C6 && codePoint <= 0xE765) {
        const unsigned column = (codePoint - 0xE4C6) % 96;
        return pair(0xA1 + (codePoint - 0xE4C6) / 96, column < 63 ? 0x40 + column : 0x41 + column);
    }
    return std::string();
}

// The character at in of a Unicode source (0 when it cannot be read there).
uint32_t DecodeAt(const Converter& c, const unsigned char* in, size_t left) {
    switch (c.source) {
    case Source::Utf8:
        if (left >= 3 && (in[0] & 0xF0) == 0xE0 && (in[1] & 0xC0) == 0x80 && (in[2] & 0xC0) == 0x80)
            return uint32_t(in[0] & 0x0F) << 12 | uint32_t(in[1] & 0x3F) << 6 | uint32_t(in[2] & 0x3F);
        return 0;
    case Source::Utf16:
        if (left < 2) return 0;
        return c.bigEndian ? uint32_t(in[0]) << 8 | in[1] : uint32_t(in[1]) << 8 | in[0];
    case Source::Wide:
        if (left < 4) return 0;
        return c.bigEndian ? uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3]
                           : uint32_t(in[3]) << 24 | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
    default:
        return 0;
    }
}

// The code point in the target encoding; empty when the target has no such character.
std::string Encode(const char* to, uint32_t codePoint) {
    Converter* wide = Get("UTF-32LE", to);
    if (!wide) return std::string();
    iconv(wide->handle, nullptr, nullptr, nullptr, nullptr);
    char bytes[4];
    std::memcpy(bytes, &codePoint, 4);
    char out[16];
    char* in = bytes;
    char* outPtr = out;
    size_t inLeft = 4, outLeft = sizeof out;
    if (iconv(wide->handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return std::string();
    return std::string(out, outPtr);
}

} // namespace

long Convert(const char* from, const char* to, const void* input, size_t length, void* output, size_t capacity) {
    if (!output) {
        // The size the result needs: no output unit is longer than four bytes per input byte, and no replacement.
        std::string scratch(length * 4 + 16, '\0');
        return Convert(from, to, input, length, scratch.data(), scratch.size());
    }
    Converter* c = Get(from, to);
    if (!c) return -1;
    iconv(c->handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(static_cast<const char*>(input));
    size_t inLeft = length;
    char* out = static_cast<char*>(output);
    size_t outLeft = capacity;
    auto put = [&](const std::string& bytes) {
        if (outLeft < bytes.size()) return false;
        std::memcpy(out, bytes.data(), bytes.size());
        out += bytes.size();
        outLeft -= bytes.size();
        return true;
    };
    while (inLeft > 0) {
        size_t rc = iconv(c->handle, &in, &inLeft, &out, &outLeft);
        if (rc != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) return -1;
        const auto* at = reinterpret_cast<const unsigned char*>(in);
        std::string instead;
        size_t skip = BadUnitLength(*c, at, inLeft);
        if (c->source == Source::Gbk) {
            if (const uint32_t extra = Cp936Extra(at, inLeft)) {
                instead = Encode(to, extra);
                skip = extra == 0x20AC ? 1 : 2;
            }
        } else if (c->gbkTarget) {
            instead = Cp936Pair(DecodeAt(*c, at, inLeft));
        }
        // Undecodable, unconvertible or cut-off input: one replacement character for the whole unit.
        if (!put(instead.empty() ? c->replacement : instead)) return -1;
        in += skip;
        inLeft -= skip;
        iconv(c->handle, nullptr, nullptr, nullptr, nullptr);
    }
    if (iconv(c->handle, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return -1;
    return static_cast<long>(capacity - outLeft);
}

namespace {
std::string Grow(const char* from, const char* to, const std::string& text) {
    std::string out(text.size() * 4 + 16, '\0');
    long n = Convert(from, to, text.data(), text.size(), out.data(), out.size());
    if (n < 0) return std::string();
    out.resize(static_cast<size_t>(n));
    return out;
}
} // namespace

std::string GbkToUtf8(const std::string& gbk) { return Grow("GBK", "UTF-8", gbk); }
std::string Utf8ToGbk(const std::string& utf8) { return Grow("UTF-8", "GBK", utf8); }

} // namespace platform::text
