// Game text (GBK) to interface text (UTF-8) and back, through fixed buffers: a result lives until the next call of
// the same function, so callers copy it at once. A text that does not fit converts to the empty text.
#pragma once

// length: source bytes, or -1 for everything up to and including the terminating zero. outLength (may be null)
// receives the bytes produced (counting the terminator when it was converted), 0 on failure.
const char* CodePageToUtf8(const char* text, int length, int* outLength);
const char* Utf8ToCodePage(const char* text, int length, int* outLength);
// Clears what the last Utf8ToCodePage left in its buffers (the code-page result and the UCS-2 step between), after
// a secret went through them.
void WipeCodePageBuffers();

constexpr int Max_UCS2_len = 512;
constexpr int Max_UTF8_len = 1536;
constexpr int Max_CP_len = 1024;
