/*
 * Turns chat markup into a list of elements (text, pictures, emoticons, item icons, names, slots)
 * and back into plain text, and holds the byte searches that go with it. Parse walks the bytes
 * once, and every code it recognises first flushes the plain text before it, so elements keep the
 * order of the input. Names and icons come from the shared services object, pictures from gpGUI
 * and emoticons from the animator manager. Parse takes image references that Clear gives back, so
 * Clear has to run before the elements are dropped. SetLinkText fills the slots between Parse and
 * ToMarkup.
 */
#include "ui/RTStringUtil.h"

#include "ui/CeguiLayer.h"
#include "ui/ImageAnimator.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"

#include <CEGUI/Image.h>
#include <CEGUI/ResourceProvider.h>
#include <CEGUI/System.h>

#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The same object is returned on each call, built on the first one, so what is set through the
// reference is what later Parse and Clear calls use.
RichTextServices& GetRichTextServices() {
    static RichTextServices services;
    return services;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length is compared before the bytes, so a code cut off by end is a plain mismatch and
// nothing past end is read.
bool HasCode(const char* p, const char* end, const char* code) {
    const size_t length = std::strlen(code);
    return static_cast<size_t>(end - p) >= length && std::memcmp(p, code, length) == 0;
}

// The digits at p as a number (saturating: chat text may carry any run of digits); p moves past them. False when
// there is no digit.
bool ReadNumber(const char*& p, const char* end, int32_t& value) {
    // On false neither p nor value changes; the #EQP parsing relies on this to keep -1 for absent
    // numbers.
    if (p >= end || !IsDigit(*p)) return false;
    int64_t number = 0;
    // Once the number reaches INT32_MAX it stops growing, but the remaining digits are still
    // consumed. The 64-bit type leaves room for the last multiplication: 99999999999 comes out as
    // 2147483647, with p after the last digit.
    for (; p < end && IsDigit(*p); ++p)
        if (number < INT32_MAX) number = number * 10 + (*p - '0');
    value = number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
    return true;
}

// UTF-8 bytes to interface text without reading past end; a broken sequence becomes U+FFFD.
CEGUI::String DecodeUtf8(const char* begin, const char* end) {
    CEGUI::String out;
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* stop = reinterpret_cast<const unsigned char*>(end);
    while (p < stop) {
        const unsigned char lead = *p++;
        if (lead < 0x80) {
            out += static_cast<CEGUI::utf32>(lead);
            continue;
        }
        int more = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
        // The lead byte gives the top bits and each following byte adds six. E4 BD A0 starts at 4,
        // becomes 0x13D, then 0x4F60, which is U+4F60.
        CEGUI::utf32 cp = more == 3 ? lead & 0x07 : more == 2 ? lead & 0x0F : lead & 0x1F;
        // The remaining length is checked before the loop, so p[i] stays below stop.
        bool ok = more > 0 && stop - p >= more;
        for (int i = 0; ok && i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Surrogates and values above 0x10FFFF are refused even when the bytes are well formed.
        // Only the lead byte has been consumed here, so the next bytes are read afresh: E4 41
        // gives U+FFFD and then "A".
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += static_cast<CEGUI::utf32>(0xFFFD);
            continue;
        }
        p += more;
        out += cp;
    }
    return out;
}

CEGUI::String NumberText(int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

// The file name serves as the search pattern within the "General" group, so existence means at
// least one match. Without a CEGUI system or resource provider the answer is false.
bool ResourceExists(const CEGUI::String& file) {
    auto* system = CEGUI::System::getSingletonPtr();
    if (!system || !system->getResourceProvider()) return false;
    std::vector<CEGUI::String> names;
    return system->getResourceProvider()->getResourceGroupFileNames(names, file, "General") > 0;
}

// A picture file as a 1 x 1 grid imageset (one reference more); null when it is missing.
const CEGUI::Image* LoadPicture(const CEGUI::String& file) {
    // Existence is tested first, so a number typed in chat that has no picture never reaches
    // LoadImageset. Each success adds a reference, which Clear returns through UnloadImageset with
    // the same file name.
    if (!gpGUI || !ResourceExists(file)) return nullptr;
    ui::Imageset* set = gpGUI->LoadImageset(file, 1, 1);
    return set ? set->getImage(ui::GridCellName(0, 0)) : nullptr;
}

// The NPC table has priority; a row with an empty name counts as not found and the enemy table is
// tried next. Enemy names are converted from the code page to interface text. On false the markup
// stays visible as typed.
bool NpcName(int32_t id, CEGUI::String& name) {
    if (!IsValidId(3, id)) return false;
    CUtility* utility = CUtility::GetInstancePtr();
    if (!utility) return false;
    NpcInfoRow row;
    if (utility->GetNpcInfo(id, row) && !row.strName.empty()) {
        name = row.strName;
        return true;
    }
    EnemyInfo* enemy = nullptr;
    if (utility->FindEnemy(id, enemy) && enemy) {
        name = ui::CodePageString(enemy->szName.c_str());
        return !name.empty();
    }
    return false;
}

CEGUI::String Bracketed(const CEGUI::String& name) {
    return "[" + name + "]";
}

} // namespace

const CEGUI::Image* AcquireEmoticonImage(const CEGUI::String& name, CEGUIListboxRichTextItem* item) {
    // Animated for the item that shows it, as "smilies.cfg" gives its frames.
    return GetAnimatorImageManager().SetAnimationImage(name.c_str(), item, -1, -1);
}

void ReleaseEmoticonImage(const CEGUI::Image* image) {
    GetAnimatorImageManager().Release(image);
}

// Elements are allocated one by one, so the returned reference stays valid while the vector grows,
// until Clear.
RTElement& RTStringUtil::Add(int32_t kind) {
    m_elements.push_back(std::make_unique<RTElement>());
    m_elements.back()->kind = kind;
    return *m_elements.back();
}

void RTStringUtil::FlushRun(const char* start, const char* end) {
    if (end <= start) return;
    Add(RT_TEXT).text = DecodeUtf8(start, end);
}

// Elements are appended to those already present, so call Clear first when reusing the object. A
// code that is malformed, or whose name or image cannot be found, is left in the run and shown as
// typed.
void RTStringUtil::Parse(const char* text, int32_t length, CEGUIListboxRichTextItem* item) {
    m_pItem = item;
    if (!text) return;
    // Chat markup is outside input: the scan stops at the given length or at the terminating zero, whichever comes
    // first, and never reads beyond either.
    const char* end = text + (length < 0 ? std::strlen(text) : static_cast<size_t>(length));
    if (const void* zero = std::memchr(text, 0, end - text)) end = static_cast<const char*>(zero);
    RichTextServices& services = GetRichTextServices();

    const char* run = text;
    const char* p = text;
    // Call this only after the lookup has succeeded: it flushes the text before p and then moves
    // both p and run to resume, so the code itself cannot be shown as text any more. The flush
    // must come before Add to keep the order.
    auto element = [&](int32_t kind, const char* resume) -> RTElement& {
        FlushRun(run, p);
        p = run = resume;
        return Add(kind);
    };

    while (p < end) {
        const char c = *p;
        // Just one digit belongs to the slot: "%12" is slot 1 followed by the text "2". The key is
        // stored as the number 1, not as the character.
        if (c == '%' && p + 1 < end && IsDigit(p[1])) {
            const uint8_t key = static_cast<uint8_t>(p[1] - '0');
            RTElement& slot = element(RT_TEXT_SLOT, p + 2);
            slot.slot = std::make_unique<RTSlotRecord>();
            slot.slot->key = key;
            continue;
        }
        // Six hex digits follow "|c", hence the eight bytes. "|cFF0000Hi|" gives the text "Hi"
        // with value 0xFFFF0000, and the closing bar is swallowed.
        if (c == '|' && p + 1 < end && p[1] == 'c' && end - p >= 8) {
            uint32_t colour = 0;
            bool hex = true;
            for (int i = 2; i < 8 && hex; ++i) {
                const int digit = HexValue(p[i]);
                hex = digit >= 0;
                colour = colour << 4 | static_cast<uint32_t>(digit);
            }
            if (hex) {
                const char* start = p + 8;
                const char* close = static_cast<const char*>(std::memchr(start, '|', end - start));
                // Without a closing bar the colour runs to the end of the input. Everything up to
                // the bar is literal, so a "#" code inside coloured text is not interpreted.
                const char* stop = close ? close : end;
                if (stop > start) {
                    const CEGUI::String coloured = DecodeUtf8(start, stop);
                    RTElement& e = element(RT_TEXT, close ? close + 1 : end);
                    e.text = coloured;
                    e.value = 0xFF000000u | colour;
                    continue;
                }
            }
        }
        // At least four bytes must remain, so that q = p + 4 does not pass end. Shorter tails are
        // handled by the last branch.
        if (c == '#' && end - p > 3) {
            const char* q = p + 4;
            int32_t id = 0;
            if (HasCode(p, end, "#PIC")) {
                if (ReadNumber(q, end, id)) {
                    // The name is rebuilt from the number, so leading zeros vanish: "#PIC007"
                    // loads "7.dds".
                    const CEGUI::String file = NumberText(id) + ".dds";
                    if (const CEGUI::Image* image = LoadPicture(file)) {
                        RTElement& e = element(RT_PICTURE, q);
                        e.image = image;
                        // Clear needs the file name to give the reference back, so it is kept
                        // apart from the text.
                        e.text = e.file = file;
                        continue;
                    }
                }
            } else if (HasCode(p, end, "#NPC")) {
                CEGUI::String name;
                if (ReadNumber(q, end, id) && NpcName(id, name)) {
                    RTElement& e = element(RT_NPC, q);
                    e.text = name;
                    e.value = static_cast<uint32_t>(id);
                    continue;
                }
            } else if (HasCode(p, end, "#SCE")) {
                CEGUI::String name;
                if (ReadNumber(q, end, id) && id != 0 && services.mapName(id, name)) {
                    RTElement& e = element(RT_SCENE, q);
                    e.text = name;
                    e.value = static_cast<uint32_t>(id);
                    continue;
                }
            } else if (HasCode(p, end, "#ITM")) {
                int32_t kind = RT_ITEM_ICON;
                // The longer codes share the "#ITM" prefix, so they are told apart here and q is
                // moved past all seven bytes before the number is read.
                if (HasCode(p, end, "#ITMstr")) {
                    kind = RT_ITEM_NAME;
                    q = p + 7;
                } else if (HasCode(p, end, "#ITMpic")) {
                    kind = RT_ITEM_PICTURE;
                    q = p + 7;
                }
                if (ReadNumber(q, end, id)) {
                    if (kind == RT_ITEM_NAME) {
                        CEGUI::String name;
                        if (services.itemName(id, name)) {
                            RTElement& e = element(kind, q);
                            e.text = Bracketed(name);
                            e.value = static_cast<uint32_t>(id);
                            continue;
                        }
                    } else if (const CEGUI::Image* icon = services.acquireItemIcon(id)) {
                        RTElement& e = element(kind, q);
                        e.image = icon;
                        e.value = static_cast<uint32_t>(id);
                        continue;
                    }
                }
            } else if (HasCode(p, end, "#EQP")) {
                // Numbers are separated by dots, and those left out stay -1. A dot without a digit
                // after it ends the list, because q moves on only after a successful read.
                int32_t numbers[4] = {-1, -1, -1, -1};
                for (int i = 0; i < 4; ++i) {
                    if (i > 0 && !(q < end && *q == '.')) break;
                    const char* digits = i > 0 ? q + 1 : q;
                    if (!ReadNumber(digits, end, numbers[i])) break;
                    q = digits;
                }
                // Surplus digits and dots are swallowed with the code, so "#EQP1.2.3.4.5" leaves
                // no ".5" in the text.
                while (q < end && (IsDigit(*q) || *q == '.'))
                    ++q;
                CEGUI::String name;
                services.itemName(numbers[0], name);
                RTElement& e = element(RT_EQUIPMENT, q);
                e.text = Bracketed(name);
                e.equip = std::make_unique<RTEquipRecord>();
                // The first two numbers trade places in the record: "#EQP12.3.4" is stored as 3,
                // 12, 4, -1.
                e.equip->numbers[0] = numbers[1];
                e.equip->numbers[1] = numbers[0];
                e.equip->numbers[2] = numbers[2];
                e.equip->numbers[3] = numbers[3];
                continue;
            } else if (HasCode(p, end, "#PLR")) {
                // Both the number and a closed bracket are required: "#PLR7[Bob]" gives the text
                // "Bob", without brackets, and value 7.
                if (ReadNumber(q, end, id) && q < end && *q == '[') {
                    const char* close = static_cast<const char*>(std::memchr(q + 1, ']', end - q - 1));
                    if (close) {
                        const CEGUI::String name = DecodeUtf8(q + 1, close);
                        RTElement& e = element(RT_PLAYER, close + 1);
                        e.text = name;
                        e.value = static_cast<uint32_t>(id);
                        continue;
                    }
                }
            } else if (IsDigit(p[1])) {
                q = p + 1;
                ReadNumber(q, end, id);
                // ReadNumber only finds where the digits end; the emoticon is looked up by the
                // digits as typed, leading zeros included.
                const CEGUI::String name(p + 1, q - p - 1);
                if (const CEGUI::Image* image = AcquireEmoticonImage(name, item)) {
                    element(RT_EMOTICON, q).image = image;
                    continue;
                }
            }
        } else if (c == '#' && p + 1 < end && IsDigit(p[1])) {
            const char* q = p + 1;
            int32_t id = 0;
            ReadNumber(q, end, id);
            const CEGUI::String name(p + 1, q - p - 1);
            if (const CEGUI::Image* image = AcquireEmoticonImage(name, item)) {
                element(RT_EMOTICON, q).image = image;
                continue;
            }
        }
        ++p;
    }
    FlushRun(run, end);
}

// Each kind gives its image back the way it was taken: pictures by file name, emoticons to the
// animator manager, item icons to the services. This must happen before the vector is emptied,
// since the elements hold the only record of what to release here.
void RTStringUtil::Clear() {
    RichTextServices& services = GetRichTextServices();
    for (auto& element : m_elements) {
        switch (element->kind) {
        case RT_PICTURE:
            if (gpGUI && !element->file.empty()) gpGUI->UnloadImageset(element->file);
            element->image = nullptr;
            break;
        case RT_EMOTICON:
            ReleaseEmoticonImage(element->image);
            element->image = nullptr;
            break;
        case RT_ITEM_ICON:
        case RT_ITEM_PICTURE:
            if (element->image) services.releaseItemIcon(element->image);
            element->image = nullptr;
            break;
        default:
            break;
        }
    }
    m_elements.clear();
}

// Image elements become bracketed codes and the rest contribute their text, so colours and ids are
// not written out. A slot contributes whatever SetLinkText last gave it.
void RTStringUtil::ToMarkup(CEGUI::String& out) const {
    out.clear();
    for (const auto& element : m_elements) {
        switch (element->kind) {
        case RT_PICTURE:
        case RT_EMOTICON:
        case RT_ITEM_PICTURE: {
            const ui::Imageset* set = ui::ImagesetManager::OfImage(element->image);
            out += "[#" + (set ? set->getName().substr(0, 2) : CEGUI::String()) + "]";
            break;
        }
        case RT_ITEM_ICON: {
            const ui::Imageset* set = ui::ImagesetManager::OfImage(element->image);
            const CEGUI::String name = set ? set->getName() : CEGUI::String();
            char digits[16];
            // The item number is read from the fifth character of the imageset name onward and
            // padded to six digits: 123 there gives "[#ITM000123]". A name of four characters or
            // fewer gives 000000.
            std::snprintf(digits, sizeof digits, "%06d", name.length() > 4 ? std::atoi(name.substr(4).c_str()) : 0);
            out += CEGUI::String("[#ITM") + digits + "]";
            break;
        }
        case RT_TEXT_SLOT:
            if (element->slot) out += element->slot->text;
            break;
        case RT_INVALID:
            pErrorReporter->ReportAssert("false", __FILE__, __LINE__, true);
            break;
        default:
            out += element->text;
            break;
        }
    }
}

// Every slot with this key is filled, so a key used twice in the markup shows the same text in
// both places. The key is the digit's value, 0 to 9.
void RTStringUtil::SetLinkText(uint8_t key, const CEGUI::String& text) {
    for (auto& element : m_elements)
        if (element->kind == RT_TEXT_SLOT && element->slot && element->slot->key == key) element->slot->text = text;
}

// Appends byte offset and length pairs, leaving the "#E" marks out: "ab#Ecd" gives (0, 2) and (4,
// 2). Two marks in a row yield an empty line, but a mark at the very end adds none after it.
void RTStringUtil::SplitLines(const char* text, std::vector<std::pair<int32_t, int32_t>>& out) {
    if (!text || !*text) return;
    int32_t start = 0;
    int32_t i = 0;
    for (; text[i]; ++i) {
        if (text[i] == '#' && text[i + 1] == 'E') {
            out.emplace_back(start, i - start);
            start = i + 2;
            ++i;
        }
    }
    if (i > start) out.emplace_back(start, i - start);
}

namespace {

// The candidates are the places where both the pattern's first and last bytes match, sixteen places tested at once;
// only those are compared whole. Chat patterns ("#EQP", a name in brackets) rarely match both ends by chance, so the
// search runs at the speed of the two loads.
int32_t SearchFirstLast(const char* text, int32_t n, const char* pattern, int32_t m) {
    const char first = pattern[0], last = pattern[m - 1];
    const int32_t starts = n - m + 1; // candidate starts lie in [0, starts)
    int32_t at = 0;
#if defined(__SSE2__)
    const __m128i firsts = _mm_set1_epi8(first), lasts = _mm_set1_epi8(last);
    // Both loads end at most at text[n - 1]: at + 15 < starts. Two blocks a turn with one branch for both: on long
    // texts the loop runs at the pace of the loads.
    auto candidates = [&](int32_t from) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from + m - 1));
        return _mm_and_si128(_mm_cmpeq_epi8(heads, firsts), _mm_cmpeq_epi8(tails, lasts));
    };
    for (; at + 32 <= starts; at += 32) {
        const __m128i low = candidates(at), high = candidates(at + 16);
        if (__builtin_expect(_mm_movemask_epi8(_mm_or_si128(low, high)) == 0, 1)) continue;
        // The low block fills bits 0 to 15 and the high block bits 16 to 31, so the lowest set bit
        // is the earliest candidate. Clearing that bit after a failed comparison moves on to the
        // next one.
        uint32_t mask = uint32_t(_mm_movemask_epi8(low)) | (uint32_t(_mm_movemask_epi8(high)) << 16);
        while (mask) {
            const int32_t candidate = at + __builtin_ctz(mask);
            if (m <= 2 || std::memcmp(text + candidate + 1, pattern + 1, size_t(m - 2)) == 0) return candidate;
            mask &= mask - 1;
        }
    }
    // Fewer than 32 starts remain, so this runs at most once. With n = 40 and m = 4 there are 37
    // starts: the first loop covers 0 to 31, this one is skipped and the byte loop tests 32 to 36.
    for (; at + 16 <= starts; at += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m - 1));
        unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, firsts), _mm_cmpeq_epi8(tails, lasts))));
        while (mask) {
            const int32_t candidate = at + __builtin_ctz(mask);
            if (m <= 2 || std::memcmp(text + candidate + 1, pattern + 1, size_t(m - 2)) == 0) return candidate;
            mask &= mask - 1;
        }
    }
#endif
    // Takes the starts too few for a full block, or the whole search when SSE2 is not available.
    for (; at < starts; ++at)
        if (text[at] == first && text[at + m - 1] == last &&
            (m <= 2 || std::memcmp(text + at + 1, pattern + 1, size_t(m - 2)) == 0))
            return at;
    return -1;
}

} // namespace

// A negative length means the string is zero-terminated and gets measured. The result is a byte
// offset, or -1 for no match or a null argument.
int32_t FindSubstring(const char* text, int32_t textLength, const char* pattern, int32_t patternLength) {
    if (!text || !pattern) return -1;
    const int32_t n = textLength < 0 ? static_cast<int32_t>(std::strlen(text)) : textLength;
    const int32_t m = patternLength < 0 ? static_cast<int32_t>(std::strlen(pattern)) : patternLength;
    // An empty pattern is found at 0, except in an empty text, where the result is -1.
    if (m == 0) return n > 0 ? 0 : -1;
    if (n < m) return -1;
    if (m == 1) {
        const void* found = std::memchr(text, pattern[0], size_t(n));
        return found ? int32_t(static_cast<const char*>(found) - text) : -1;
    }
    return SearchFirstLast(text, n, pattern, m);
}
