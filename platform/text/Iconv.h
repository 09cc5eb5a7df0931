// Bounded code conversion over iconv. A conversion that does not fit its output fails whole rather than truncating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::text {

// Converts input (length bytes) from one encoding to another into output (capacity bytes). Returns the bytes
// written, or -1 when the result does not fit; with no output, the bytes the result needs. Undecodable input, and a
// character the target lacks, becomes one replacement character of the target ('?') per character, never an error.
// GBK is decoded as code page 936 is: its user-defined pairs are private-use characters, 0x80 the euro sign.
long Convert(const char* from, const char* to, const void* input, size_t length, void* output, size_t capacity);

// Convenience forms that grow their result; for tools and tests, not for per-frame paths.
std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);

} // namespace platform::text
