// Received chat text from any bytes: the sanitiser keeps the length and leaves no colour code and no player element;
// the side window's form of it, in the game code page, lays out inside its box from the box's top.
#include "gameui/ChatMarkup.h"
#include "gameui/chatwindow/ChatRichText.h"

#include "platform/text/Iconv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Engine {
    ChatRichText text;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(nullptr, 240, 120);
    Engine() {
        text.Init("media/chat", 1600);
        SelectObject(dc, target);
        SelectObject(dc, CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                     FIXED_PITCH | FF_MODERN, "Lucida Console"));
        GetChatMarkupNames().itemName = [](int32_t id, std::string& out) {
            out = "item" + std::to_string(id);
            return true;
        };
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string clean = text;
    SanitizeReceivedChatText(clean);
    if (clean.size() != text.size()) std::abort();
    if (clean.find("|c") != std::string::npos || clean.find("#PLR") != std::string::npos) std::abort();
    const std::string listed = ChatListPlainText(clean);
    if (listed.size() > clean.size()) std::abort();

    const std::string side = platform::text::Utf8ToGbk(ParseChatMarkup(clean));
    const RECT box {40, 10, 220, 110};
    const ChatLayout layout = engine.text.LayOut(side.c_str(), box, engine.dc);
    if (!layout.elements.empty() && layout.bounds.top != box.top) std::abort();
    for (const ChatElement& element : layout.elements)
        if (element.rect.left < box.left || element.rect.top < box.top) std::abort();
    engine.text.QueueLayoutForPresent(layout, 40, 10);
    engine.text.PresentQueued(engine.dc, nullptr);
    return 0;
}
