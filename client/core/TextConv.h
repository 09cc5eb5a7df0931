// Game text (GBK) to interface text (UTF-8) and back, through buffers of each direction that grow with the text: a
// result lives until the next call of the same function, so callers copy it at once.
#pragma once

// length: source bytes, or -1 for everything up to and including the terminating zero. outLength (may be null)
// receives the bytes produced (counting the terminator when it was converted), 0 on failure.
const char* CodePageToUtf8(const char* text, int length, int* outLength);
const char* Utf8ToCodePage(const char* text, int length, int* outLength);
// Clears what the last Utf8ToCodePage left in its buffers (the code-page result and the UCS-2 step between), after
// a secret went through them.
void WipeCodePageBuffers();

#include <cstddef>
#include <string>

// The GBK text cut to at most limit bytes without splitting a double-byte character (a lead byte is 0x81..0xFE).
std::string CutCodePageText(const std::string& text, size_t limit);
// The UTF-8 text cut to at most limit bytes without splitting a character.
std::string CutUtf8(std::string text, size_t limit);
