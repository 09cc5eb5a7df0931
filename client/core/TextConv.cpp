#include "core/TextConv.h"

#include "core/DebugLog.h"

#include "platform/dbghelp/DbgHelp.h"
#include "platform/text/Iconv.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Grown to the longest text converted so far: a long chat line converts whole.
std::vector<uint16_t> g_ucs2(1);
std::vector<char> g_utf8(1);
std::vector<char> g_codePage(1);

// Units produced into the UCS-2 buffer; 0 when the text cannot be converted.
int ToUcs2(const char* encoding, const char* text, int length) {
    if (!text) return 0;
    size_t bytes = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    if (bytes == 0) return 0;
    // Every unit takes at least one byte of the source.
    if (g_ucs2.size() < bytes + 1) g_ucs2.resize(bytes + 1);
    long n = platform::text::Convert(encoding, "UCS-2LE", text, bytes, g_ucs2.data(), bytes * sizeof(uint16_t));
    return n < 0 ? 0 : static_cast<int>(n / 2);
}

// Bytes produced into out (grown to the result and its terminator); 0 when nothing converts.
int FromUcs2(const char* encoding, int units, std::vector<char>& out) {
    if (units <= 0) return 0;
    const size_t source = static_cast<size_t>(units) * 2;
    const long needed = platform::text::Convert("UCS-2LE", encoding, g_ucs2.data(), source, nullptr, 0);
    if (needed < 0) return 0;
    if (out.size() < static_cast<size_t>(needed) + 1) out.resize(static_cast<size_t>(needed) + 1);
    long n = platform::text::Convert("UCS-2LE", encoding, g_ucs2.data(), source, out.data(), out.size() - 1);
    return n < 0 ? 0 : static_cast<int>(n);
}

// Both directions: the source to UCS-2, then UCS-2 to the target.
const char* ConvertThroughUcs2(const char* from, const char* to, const char* text, int length, int* outLength,
                               std::vector<char>& out) {
    if (outLength) *outLength = 0;
    const int n = ToUcs2(from, text, length);
    const int m = FromUcs2(to, n, out);
    out[size_t(m)] = '\0';
    if (outLength) *outLength = m;
    return out.data();
}

} // namespace

const char* CodePageToUtf8(const char* text, int length, int* outLength) {
    return ConvertThroughUcs2("GBK", "UTF-8", text, length, outLength, g_utf8);
}

const char* Utf8ToCodePage(const char* text, int length, int* outLength) {
    return ConvertThroughUcs2("UTF-8", "GBK", text, length, outLength, g_codePage);
}

void WipeCodePageBuffers() {
    platform::dbghelp::WipeSecret(g_ucs2.data(), g_ucs2.size() * sizeof(uint16_t));
    platform::dbghelp::WipeSecret(g_codePage.data(), g_codePage.size());
}

std::string CutUtf8(std::string text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

std::string CutCodePageText(const std::string& text, size_t limit) {
    size_t end = 0;
    while (end < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[end]);
        const size_t width = byte >= 0x81 && byte <= 0xFE && end + 1 < text.size() ? 2 : 1;
        if (end + width > limit) break;
        end += width;
    }
    return text.substr(0, end);
}
