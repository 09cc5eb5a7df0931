// Texts handed to TinyXML. Its UTF-8 handling steps over the terminating zero when a text ends inside a multi-byte
// sequence and reads on from there; a copy followed by a run of zeros keeps every such step inside the buffer.
#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

// Parses size bytes of text (which need not end in a zero) into document; false when TinyXML reports an error.
bool ParseXmlText(TiXmlDocument& document, const char* text, size_t size);
inline bool ParseXmlText(TiXmlDocument& document, const std::string& text) {
    return ParseXmlText(document, text.data(), text.size());
}
