/*
 * Turns the markup in chat lines into readable text and makes some elements in received text
 * inert. ParseChatMarkup walks a line once and offers a "#" to ParseHashElement, which either
 * consumes one whole element or leaves position and stream untouched, so that the "#" is copied as
 * plain text. Item and NPC names come from the hooks in the one shared GetChatMarkupNames object.
 * ChatListPlainText is a separate pass that changes player elements alone, and
 * SanitizeReceivedChatText edits its text in place.
 */
#include "gameui/ChatMarkup.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The decimal number at text[at]; false without a digit. at moves past the digits.
bool ReadNumber(const std::string& text, size_t& at, int32_t& value) {
    const size_t begin = at;
    // The sum has 64 bits and stops growing once it reaches 0x7FFFFFFF, so a long run of digits
    // cannot overflow: the last step gives at most 2147483646 * 10 + 9. The digits after that are
    // still skipped, and the result is cut to 0x7FFFFFFF.
    int64_t number = 0;
    while (at < text.size() && IsDigit(text[at])) {
        if (number < 0x7FFFFFFF) number = number * 10 + (text[at] - '0');
        ++at;
    }
    value = static_cast<int32_t>(number > 0x7FFFFFFF ? 0x7FFFFFFF : number);
    return at > begin;
}

// At text[at]: "#PLR", digits, "[", a name, "]". Gives the positions of the name; false when the element is not whole.
bool MatchPlayerElement(const std::string& text, size_t at, size_t& nameBegin, size_t& nameEnd) {
    if (text.compare(at, 4, "#PLR") != 0) return false;
    size_t i = at + 4;
    int32_t id = 0;
    if (!ReadNumber(text, i, id) || i >= text.size() || text[i] != '[') return false;
    const size_t close = text.find(']', i + 1);
    if (close == std::string::npos) return false;
    nameBegin = i + 1;
    nameEnd = close;
    return true;
}

// A text that ends before the tag does compares as different, so the caller needs no length check;
// at must not lie past the end, where compare throws.
bool StartsWith(const std::string& text, size_t at, const char* tag) {
    return text.compare(at, std::char_traits<char>::length(tag), tag) == 0;
}

void WriteItemName(std::ostream& out, int32_t id) {
    std::string name;
    GetChatMarkupNames().itemName(id, name);
    out << '[' << name << ']';
}

// One "#" element at text[at] (at least three characters follow the "#"); false when it is literal text. at moves
// past what was consumed.
bool ParseHashElement(const std::string& text, size_t& at, std::ostream& out) {
    size_t i = at;
    int32_t number = 0;
    // The longer item tags first: "#ITMstr" and "#ITMpic" begin like "#ITM".
    for (const char* tag : {"#ITMstr", "#ITMpic", "#ITM", "#PIC"}) {
        if (!StartsWith(text, at, tag)) continue;
        i = at + std::char_traits<char>::length(tag);
        // A matching tag without a number ends the search, so "#ITMstr" with no digit behind it
        // stays literal text.
        if (!ReadNumber(text, i, number)) return false;
        WriteItemName(out, number);
        at = i;
        return true;
    }
    if (StartsWith(text, at, "#SCE")) {
        i = at + 4;
        if (!ReadNumber(text, i, number)) return false;
        at = i;
        return true;
    }
    if (StartsWith(text, at, "#NPC")) {
        i = at + 4;
        std::string name;
        // Failing before anything is written matters: the caller then copies the "#" itself, and
        // an NPC without a name keeps its raw element.
        if (!ReadNumber(text, i, number) || !GetChatMarkupNames().npcName(number, name) || name.empty()) return false;
        out << name;
        at = i;
        return true;
    }
    if (StartsWith(text, at, "#EQP")) {
        i = at + 4;
        int32_t item = -1;
        ReadNumber(text, i, item);
        // ReadNumber stores 0 when it finds no digit, so the -1 has to be set again. The loop
        // below then drops the rest of the link: "#EQP12.3.4" shows the name of item 12 and
        // nothing of ".3.4".
        if (i == at + 4) item = -1;
        while (i < text.size() && (IsDigit(text[i]) || text[i] == '.'))
            ++i;
        WriteItemName(out, item);
        at = i;
        return true;
    }
    size_t nameBegin = 0, nameEnd = 0;
    if (MatchPlayerElement(text, at, nameBegin, nameEnd)) {
        out.write(text.data() + nameBegin, std::streamsize(nameEnd - nameBegin));
        at = nameEnd + 1;
        return true;
    }
    return false;
}

// Copies the text with every whole player element replaced by its bracketed name.
std::string ReplacePlayerElements(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t nameBegin = 0, nameEnd = 0;
        if (MatchPlayerElement(text, i, nameBegin, nameEnd)) {
            out += '[';
            out.append(text, nameBegin, nameEnd - nameBegin);
            out += ']';
            i = nameEnd + 1;
            continue;
        }
        out += text[i++];
    }
    return out;
}

} // namespace

ChatMarkupNames& GetChatMarkupNames() {
    static ChatMarkupNames names;
    return names;
}

void SanitizeReceivedChatText(std::string& text) {
    // Each replacement is as long as what it replaces, so i stays valid. Writing i + 1 on the left
    // also keeps an empty text out of the loop, where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '|' && text[i + 1] == 'c') text[i] = 'l';
        if (text.compare(i, 4, "#ITM") == 0 && (i + 4 >= text.size() || text[i + 4] != 's')) text.replace(i, 4, "#itm");
        if (text.compare(i, 4, "#PLR") == 0) text.replace(i, 4, "#plr");
    }
}

void ParseChatMarkup(const std::string& text, size_t, std::ostream& out) {
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && IsDigit(text[i + 1])) {
            // One digit belongs to the place: "%12" loses "%1" and keeps the "2".
            i += 2;
            continue;
        }
        // The whole form takes 8 characters, "|c" and six hex digits: "|cff0000Hi" becomes
        // "#cff0000Hi". With fewer characters or another letter among the six, the "|" is copied
        // as text.
        if (c == '|' && i + 1 < text.size() && text[i + 1] == 'c' && i + 8 <= text.size()) {
            bool colour = true;
            for (size_t k = i + 2; k < i + 8; ++k)
                colour = colour && IsHexDigit(text[k]);
            if (colour) {
                out << "#c";
                out.write(text.data() + i + 2, 6);
                i += 8;
                continue;
            }
        }
        if (c == '#' && i + 3 < text.size() && ParseHashElement(text, i, out)) continue;
        out << c;
        ++i;
    }
}

std::string ParseChatMarkup(const std::string& text) {
    std::ostringstream out;
    ParseChatMarkup(text, 0, out);
    return out.str();
}

std::string ChatListPlainText(const std::string& text) {
    return ReplacePlayerElements(text);
}
