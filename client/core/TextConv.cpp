#include "core/TextConv.h"

#include "core/DebugLog.h"

#include "platform/dbghelp/DbgHelp.h"
#include "platform/text/Iconv.h"

#include <cstdint>
#include <cstring>

namespace {

uint16_t g_ucs2[Max_UCS2_len + 1];
char g_utf8[Max_UTF8_len + 1];
char g_codePage[Max_CP_len + 1];

// Units produced into the UCS-2 buffer; 0 when the text does not fit or cannot be converted.
int ToUcs2(const char* encoding, const char* text, int length) {
    if (!text) return 0;
    size_t bytes = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    if (bytes == 0) return 0;
    long n = platform::text::Convert(encoding, "UCS-2LE", text, bytes, g_ucs2, Max_UCS2_len * sizeof(uint16_t));
    return n < 0 ? 0 : static_cast<int>(n / 2);
}

int FromUcs2(const char* encoding, int units, char* out, int capacity) {
    if (units <= 0) return 0;
    long n = platform::text::Convert("UCS-2LE", encoding, g_ucs2, static_cast<size_t>(units) * 2, out, capacity);
    return n < 0 ? 0 : static_cast<int>(n);
}

// Both directions: the source to UCS-2 (at most 512 units), then UCS-2 to the target into its fixed buffer.
const char* ConvertThroughUcs2(const char* from, const char* to, const char* text, int length, int* outLength,
                               char* out, int capacity, const char* targetCheck) {
    if (outLength) *outLength = 0;
    int n = ToUcs2(from, text, length);
    if (n > Max_UCS2_len) {
        pErrorReporter->ReportAssert("actual_UCS2_len<=Max_UCS2_len", __FILE__, __LINE__, true);
        n = 0;
    }
    g_ucs2[n] = 0;
    int m = FromUcs2(to, n, out, capacity);
    if (m > capacity) {
        pErrorReporter->ReportAssert(targetCheck, __FILE__, __LINE__, true);
        m = 0;
    }
    out[m] = '\0';
    if (outLength) *outLength = m;
    return out;
}

} // namespace

const char* CodePageToUtf8(const char* text, int length, int* outLength) {
    return ConvertThroughUcs2("GBK", "UTF-8", text, length, outLength, g_utf8, Max_UTF8_len,
                              "actual_UTF8_len<=Max_UTF8_len");
}

const char* Utf8ToCodePage(const char* text, int length, int* outLength) {
    return ConvertThroughUcs2("UTF-8", "GBK", text, length, outLength, g_codePage, Max_CP_len,
                              "actual_CP_len<=Max_CP_len");
}

void WipeCodePageBuffers() {
    platform::dbghelp::WipeSecret(g_ucs2, sizeof g_ucs2);
    platform::dbghelp::WipeSecret(g_codePage, sizeof g_codePage);
}
