#include "core/XmlText.h"

#include <tinyxml.h>

#include <cstring>
#include <vector>

namespace {
// Longer than TinyXML's longest step (a four-byte sequence) plus its look-ahead for a byte order mark.
constexpr size_t kZeroPadding = 16;
} // namespace

bool ParseXmlText(TiXmlDocument& document, const char* text, size_t size) {
    std::vector<char> padded(size + kZeroPadding, '\0');
    if (size) std::memcpy(padded.data(), text, size);
    document.Parse(padded.data());
    return !document.Error();
}
