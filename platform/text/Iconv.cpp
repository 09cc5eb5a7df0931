#include "platform/text/Iconv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <string>

namespace platform::text {
namespace {

struct Converter {
    iconv_t handle = reinterpret_cast<iconv_t>(-1);
    std::string replacement;   // '?' in the target encoding
    size_t inputUnit = 1;      // bytes to skip over an undecodable input unit
};

size_t UnitOf(const std::string& encoding) {
    if (encoding.rfind("UCS-2", 0) == 0 || encoding.rfind("UTF-16", 0) == 0) return 2;
    if (encoding.rfind("UCS-4", 0) == 0 || encoding.rfind("UTF-32", 0) == 0) return 4;
    return 1;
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
    c.inputUnit = UnitOf(from);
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

} // namespace

long Convert(const char* from, const char* to, const void* input, size_t length, void* output, size_t capacity) {
    Converter* c = Get(from, to);
    if (!c) return -1;
    iconv(c->handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(static_cast<const char*>(input));
    size_t inLeft = length;
    char* out = static_cast<char*>(output);
    size_t outLeft = capacity;
    while (inLeft > 0) {
        size_t rc = iconv(c->handle, &in, &inLeft, &out, &outLeft);
        if (rc != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) return -1;
        // Undecodable or cut-off input: the replacement character stands for one input unit.
        if (outLeft < c->replacement.size()) return -1;
        std::memcpy(out, c->replacement.data(), c->replacement.size());
        out += c->replacement.size();
        outLeft -= c->replacement.size();
        size_t skip = std::min(c->inputUnit, inLeft);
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
