#include "gameui/ChatMarkup.h"

#include <cctype>

namespace {

// At text[at]: "#PLR", digits, "[", a name, "]". Gives the positions of the name; false when the element is not whole.
bool MatchPlayerElement(const std::string& text, size_t at, size_t& nameBegin, size_t& nameEnd) {
    if (text.compare(at, 4, "#PLR") != 0) return false;
    size_t i = at + 4;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == digits || i >= text.size() || text[i] != '[') return false;
    const size_t close = text.find(']', i + 1);
    if (close == std::string::npos) return false;
    nameBegin = i + 1;
    nameEnd = close;
    return true;
}

// Copies the text with every whole player element replaced by its name, bracketed or not.
std::string ReplacePlayerElements(const std::string& text, bool keepBrackets) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t nameBegin = 0, nameEnd = 0;
        if (MatchPlayerElement(text, i, nameBegin, nameEnd)) {
            if (keepBrackets) out += '[';
            out.append(text, nameBegin, nameEnd - nameBegin);
            if (keepBrackets) out += ']';
            i = nameEnd + 1;
            continue;
        }
        out += text[i++];
    }
    return out;
}

} // namespace

std::string SanitizeReceivedChatText(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '|' && out[i + 1] == 'c') out[i] = 'l';
        if (out.compare(i, 4, "#ITM") == 0 && (i + 4 >= out.size() || out[i + 4] != 's')) out.replace(i, 4, "#itm");
    }
    return out;
}

std::string ParseChatMarkup(const std::string& text) {
    return ReplacePlayerElements(text, false);
}

std::string ChatListPlainText(const std::string& text) {
    return ReplacePlayerElements(text, true);
}
