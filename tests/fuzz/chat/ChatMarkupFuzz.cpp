// Received chat text from any bytes: the sanitiser and the plain forms never read outside the text, the sanitiser
// keeps the length and leaves no colour code, and neither plain form grows the text.
#include "gameui/ChatMarkup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string clean = text;
    SanitizeReceivedChatText(clean);
    if (clean.size() != text.size()) std::abort();
    if (clean.find("#PLR") != std::string::npos) std::abort();
    if (clean.find("|c") != std::string::npos) std::abort();
    const std::string side = ParseChatMarkup(clean);
    const std::string listed = ChatListPlainText(clean);
    if (side.size() > clean.size() || listed.size() > clean.size()) std::abort();
    return 0;
}
