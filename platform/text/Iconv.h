// Bounded code conversion over iconv. A conversion that does not fit its output fails whole rather than truncating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::text {

// Converts input (length bytes) from one encoding to another into output (capacity bytes). Returns the bytes
// written, or -1 when the result does not fit. Undecodable input is replaced by the replacement character of the
// target ('?'), never an error.
long Convert(const char* from, const char* to, const void* input, size_t length, void* output, size_t capacity);

// Convenience forms that grow their result; for tools and tests, not for per-frame paths.
std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);

} // namespace platform::text
