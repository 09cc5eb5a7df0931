/*
 * Lays out chat text with "#" tags into placed elements and draws them with GDI, including
 * animated emoticons and blinking text. Text goes from UTF-8 or GBK bytes as given through UTF-16,
 * where tags and line breaks are handled, and back to GBK for measuring and drawing. Layouts wait
 * in three queues: PresentQueued paints the third, while EndFrame passes over the first two with
 * painting switched off. Both then empty their queues, and both move the clock that emoticons and
 * blinking share. Init has to succeed before layouts hold anything.
 */
#include "gameui/chatwindow/ChatRichText.h"

#include "platform/text/Iconv.h"
#include "platform/tier/Tier.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Conversion buffers: at most this much text is laid out, and at most this much of a run is drawn.
constexpr size_t kLayoutInput = 2047;
// Counted in GBK bytes, not characters.
constexpr size_t kDrawnRun = 256;
constexpr int32_t kScratchWidth = 128;
constexpr int32_t kScratchHeight = 64;
// Wide and high enough to hold the whole scratch image, so its rows can be copied over without
// another check.
constexpr int32_t kMaskSide = 128;
constexpr uint64_t kFrameStep = 100;
// Flashing text shows for 1000 ms and is hidden for the other 500 ms of each cycle.
constexpr int32_t kBlinkShown = 1000;
constexpr int32_t kBlinkCycle = 1500;

// Null counts as empty text, and so does a failed conversion. One GBK byte yields at most one
// UTF-16 unit, so length + 1 units are enough room.
std::u16string ToUtf16(const char* text) {
    const size_t length = text ? strnlen(text, kLayoutInput) : 0;
    std::u16string out(length + 1, u'\0');
    const long bytes = platform::text::Convert("GBK", "UTF-16LE", text, length, out.data(), out.size() * 2);
    out.resize(bytes > 0 ? size_t(bytes) / 2 : 0);
    return out;
}

// One UTF-16 text in the game code page, with the GBK bytes each of its code units ends at.
std::string ToCodePage(const std::u16string& text, std::vector<int>* ends = nullptr, size_t limit = SIZE_MAX) {
    std::string out;
    for (char16_t unit : text) {
        char bytes[8];
        long length = 1;
        if (unit < 0x80) {
            bytes[0] = char(unit);
        } else {
            // Each unit is converted alone so that its end can be recorded: a letter followed by a
            // Chinese character gives the ends 1 and 3. A unit that does not convert becomes one
            // "?", which keeps one entry per unit.
            length = platform::text::Convert("UTF-16LE", "GBK", &unit, 2, bytes, sizeof bytes);
            if (length <= 0) bytes[0] = '?', length = 1;
        }
        // Tested before appending, so a two-byte character is never cut in half: with 255 bytes
        // written and a limit of 256, it is left out.
        if (out.size() + size_t(length) > limit) break;
        out.append(bytes, size_t(length));
        if (ends) ends->push_back(int(out.size()));
    }
    return out;
}

bool IsLatinLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The fixed colours of the tags, by their letter or their CJK character.
bool FixedColour(char16_t c, uint16_t& colour) {
    // The colours are in 5-6-5 form, five bits of red, six of green and five of blue, so 0xF800 is
    // full red.
    switch (c) {
    case u'B': case u'b': case 0x85CD: colour = 0x001F; return true;
    case u'G': case u'g': case 0x7DA0: colour = 0x07E0; return true;
    case u'K': case u'k': case 0x9ED1: colour = 0x0000; return true;
    case u'P': case u'p': case 0x7C89: colour = 0xF81F; return true;
    case u'R': case u'r': case 0x7D05: colour = 0xF800; return true;
    case u'W': case u'w': case 0x767D: colour = 0xFFFF; return true;
    case u'Y': case u'y': case 0x78FA: colour = 0xFFE0; return true;
    default: return false;
    }
}

// Lays one text out: elements line by line, then the lines stacked from the box's top.
class Layouter {
public:
    Layouter(const RECT& box, HDC dc, const std::map<std::string, EmoticonInfo>& emoticons)
        : m_box(box), m_dc(dc), m_emoticons(emoticons), m_width(box.right - box.left) {}

    // Goes through the text once. Tags change the state that later elements copy, and the text
    // between tags becomes runs. Colour, underline and flashing therefore last across line breaks
    // until another tag changes them.
    ChatLayout Run(const std::u16string& text) {
        if (text.find(u'#') == std::u16string::npos) {
            AddRun(text);
            return Finish();
        }
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] != u'#') {
                // Without a further "#", find returns npos, and the minimum turns that into the
                // end of the text.
                const size_t next = std::min(text.find(u'#', i), text.size());
                AddRun(text.substr(i, next - i));
                m_lastWasCentre = false;
                i = next;
                continue;
            }
            if (i + 1 >= text.size()) break; // a "#" at the end is dropped
            const char16_t tag = text[i + 1];
            i += 2;
            // Any other tag between two "#M" breaks the pair, so Centre sees only directly
            // adjacent ones as a repeat.
            if (tag != u'M' && tag != u'm') m_lastWasCentre = false;
            uint16_t colour = 0;
            if (tag >= u'0' && tag <= u'9') {
                // Takes up to three digits and pads the code to three: "#7" gives "007", while
                // "#1234" gives the emoticon "123" followed by the text "4".
                int value = tag - u'0';
                for (int digits = 1; digits < 3 && i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++digits)
                    value = value * 10 + (text[i++] - u'0');
                char code[8];
                std::snprintf(code, sizeof code, "%03d", value);
                AddEmoticon(code);
            } else if (tag == u'#') {
                AddRun(u"#");
            } else if (FixedColour(tag, colour)) {
                m_colour = colour;
            } else if (tag == u'C' || tag == u'c') {
                if (text.size() - i < 8) break;
                uint32_t rgb = 0;
                size_t digits = 0;
                // Stops at the first character that is no hex digit, so "F0" before a blank is
                // read as 0x0000F0.
                for (; digits < 6 && HexValue(text[i + digits]) >= 0; ++digits)
                    rgb = rgb * 16 + uint32_t(HexValue(text[i + digits]));
                i += digits;
                m_colour = ChatColourFrom888(rgb);
            } else if (tag == u'E' || tag == u'e') {
                EndLine();
            } else if (tag == u'M' || tag == u'm') {
                Centre();
            } else if (tag == u'N' || tag == u'n') {
                // Puts colour, underline and flashing back to their defaults; centred mode is not
                // affected.
                m_colour = kChatWhite;
                m_underline = m_flashing = false;
            } else if (tag == u'S' || tag == u's' || tag == 0x9583) {
                m_flashing = !m_flashing;
            } else if (tag == u'U' || tag == u'u') {
                m_underline = !m_underline;
            }
            // Any other character: the tag and it are dropped.
        }
        return Finish();
    }

private:
    // An element can have no width, such as an emoticon with an unknown code, so m_x alone does
    // not show whether the line is empty.
    bool LineHoldsAnything() const { return m_x > 0 || LineHasElements(m_line); }
    bool LineHasElements(int32_t line) const {
        return std::any_of(m_layout.elements.begin(), m_layout.elements.end(),
                           [line](const ChatElement& e) { return e.line == line; });
    }
    // An empty line is not ended, so two "#E" in a row make one break. The emplace keeps a height
    // the line already has.
    void EndLine() {
        if (!LineHoldsAnything()) return;
        m_layout.lineHeights.emplace(m_line, 0);
        ++m_line;
        m_x = 0;
    }

    void Centre() {
        // Two "#M" in a row turn centred mode on once: the second of such a pair is not taken.
        if (m_lastWasCentre && (m_centresTaken + 1) % 2 == 0) return;
        // Only tags that take effect are counted. In "#Ma#M#Mb#M" the second tag makes the count
        // 2, so the third, although adjacent to it, is taken and opens a new centred part. In
        // "#M#Ma" the second is skipped because the count stands at 1.
        ++m_centresTaken;
        m_lastWasCentre = true;
        // Saved first, because EndLine sets m_x back to 0.
        const int32_t reached = m_x;
        EndLine();
        m_centred = !m_centred;
        if (m_centred) return;
        // On leaving centred mode the line just ended moves right by half its free space: a box
        // 200 wide and a line of 80 give 60. Lines wrapped earlier in the same part stay at the
        // left.
        const int32_t shift = (m_width - reached) / 2;
        for (ChatElement& e : m_layout.elements) {
            if (e.line != m_line - 1) continue;
            e.rect.left += shift;
            e.rect.right += shift;
        }
    }

    // Stores the rectangle relative to the box's left edge and the line's bottom, hence the
    // negative top. The line's final height is unknown until all its elements are placed; Finish
    // turns the values into real positions.
    void Place(ChatElement element, int32_t width, int32_t height) {
        element.line = m_line;
        element.rect = RECT {m_x, -height, m_x + width, 0};
        element.colour = m_colour;
        element.underline = m_underline;
        element.flashing = m_flashing;
        int32_t& lineHeight = m_layout.lineHeights[m_line];
        // The tallest element sets the height of the line.
        lineHeight = std::max(lineHeight, height);
        m_x += width;
        m_layout.elements.push_back(std::move(element));
    }

    void AddEmoticon(const std::string& code) {
        const auto found = m_emoticons.find(code);
        const int32_t width = found == m_emoticons.end() ? 0 : found->second.width;
        const int32_t height = found == m_emoticons.end() ? 0 : found->second.height;
        // An emoticon that does not fit goes to the next line, unless it is already at the start
        // of one; there it is placed even if it is too wide.
        if (m_x > 0 && m_x + width > m_width) EndLine();
        ChatElement element;
        element.kind = ChatElement::Emoticon;
        element.code = code;
        Place(std::move(element), width, height);
    }

    // Breaks one run over as many lines as it needs; the rest is measured again for each line.
    // Each pass either removes at least one unit or moves from a partly filled line to an empty
    // one, so the loop ends.
    void AddRun(std::u16string run) {
        while (!run.empty()) {
            std::vector<int> ends;
            const std::string bytes = ToCodePage(run, &ends);
            std::vector<int> extents(bytes.size() + 1, 0);
            SIZE size;
            // With no pointer for the fitting count, GDI ignores the maximum width and fills in
            // the running width after every byte of the run.
            GetTextExtentExPointA(m_dc, bytes.c_str(), int(bytes.size()), -1, nullptr, extents.data(), &size);
            const int32_t height = size.cy + 6;
            // Width of the first units of the run, read at the last byte of the last unit. With
            // the ends 1 and 3, two units look up entry 2; counting units instead of bytes would
            // go wrong after the first Chinese character.
            auto extentOf = [&](size_t units) { return units == 0 ? 0 : extents[size_t(ends[units - 1] - 1)]; };
            size_t fit = 0;
            while (fit < run.size() && m_x + extentOf(fit + 1) <= m_width)
                ++fit;
            if (fit == run.size()) {
                ChatElement element;
                element.text = std::move(run);
                Place(std::move(element), extentOf(fit), height);
                return;
            }
            // A Latin word is not cut: it moves whole to the next line unless it alone fills this one.
            if (fit > 0 && IsLatinLetter(run[fit]) && IsLatinLetter(run[fit - 1])) {
                size_t start = fit;
                while (start > 0 && IsLatinLetter(run[start - 1]))
                    --start;
                // In "ab hello" with room for five units, the break goes back from 5 to 3, so
                // "hello" starts the next line. A word that starts the run on a partly filled line
                // gives fit 0 and moves whole; on an empty line it is cut where the room ends.
                if (start > 0 || m_x > 0) fit = start;
            }
            if (fit == 0 && m_x == 0) fit = 1; // a character wider than the box stands alone
            if (fit > 0) {
                ChatElement element;
                element.text = run.substr(0, fit);
                Place(std::move(element), extentOf(fit), height);
            }
            run.erase(0, fit);
            m_layout.lineHeights.emplace(m_line, 0);
            ++m_line;
            m_x = 0;
        }
    }

    // With the box's top at 100 and line heights of 18 and 24, the lines start at 100 and 118. An
    // 18 high element on the second line then spans 124 to 142, level with the bottom of its
    // taller neighbour.
    ChatLayout Finish() {
        // Lines follow each other top-down from the box's top; each element sits on its line's bottom.
        std::map<int32_t, int32_t> tops;
        int32_t y = m_box.top;
        for (const auto& [line, height] : m_layout.lineHeights) {
            tops[line] = y;
            y += height;
        }
        bool first = true;
        for (ChatElement& e : m_layout.elements) {
            const int32_t bottom = tops[e.line] + m_layout.lineHeights[e.line];
            e.rect = RECT {m_box.left + e.rect.left, bottom + e.rect.top, m_box.left + e.rect.right, bottom};
            if (first) {
                m_layout.bounds = e.rect;
                first = false;
            } else {
                m_layout.bounds.left = std::min(m_layout.bounds.left, e.rect.left);
                m_layout.bounds.top = std::min(m_layout.bounds.top, e.rect.top);
                m_layout.bounds.right = std::max(m_layout.bounds.right, e.rect.right);
                m_layout.bounds.bottom = std::max(m_layout.bounds.bottom, e.rect.bottom);
            }
        }
        // Without elements the bounds are an empty rectangle at the box's top left corner.
        if (first) m_layout.bounds = RECT {m_box.left, m_box.top, m_box.left, m_box.top};
        // The layout is moved out, so a Layouter serves for one Run only.
        return std::move(m_layout);
    }

    RECT m_box;
    HDC m_dc;
    const std::map<std::string, EmoticonInfo>& m_emoticons;
    int32_t m_width;
    ChatLayout m_layout;
    // The next free position on the line, counted from the box's left edge.
    int32_t m_x = 0;
    int32_t m_line = 1;
    uint16_t m_colour = kChatWhite;
    bool m_underline = false;
    bool m_flashing = false;
    bool m_centred = false;
    bool m_lastWasCentre = false;
    int32_t m_centresTaken = 0;
};

// Only a DIB section reports a pointer to its pixels. For any other bitmap, or none, pixels stays
// null and the callers draw without a background.
MediaBackground BackgroundOf(HBITMAP bitmap) {
    MediaBackground background;
    BITMAP info;
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != int(sizeof info) || !info.bmBits) return background;
    background.pixels = static_cast<const uint8_t*>(info.bmBits);
    background.width = info.bmWidth;
    background.height = info.bmHeight;
    background.stride = info.bmWidthBytes;
    background.bytesPerPixel = info.bmBitsPixel / 8;
    return background;
}

} // namespace

// Drops the low bits of each channel: 0xFF8000 gives 31, 32 and 0, packed as 0xFC00.
uint16_t ChatColourFrom888(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The dropped bits come back as zeros, so 0xFC00 becomes red 0xF8, green 0x80, blue 0, and white
// comes out slightly below 255 in each channel.
COLORREF ChatColourToGdi(uint16_t v) {
    return RGB((v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8);
}

void ChatLayout::Offset(int32_t dx, int32_t dy) {
    for (ChatElement& e : elements)
        e.rect = RECT {e.rect.left + dx, e.rect.top + dy, e.rect.right + dx, e.rect.bottom + dy};
    bounds = RECT {bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy};
}

ChatRichText::ChatRichText() : m_clock(&Plat_MSTime) {}

ChatRichText::~ChatRichText() {
    Shutdown();
}

// Starts with Shutdown, so it can be called again. When a pack fails to load, the engine flag
// stays false and LayOut returns empty layouts; the GDI objects made so far remain until the next
// Shutdown.
HRESULT ChatRichText::Init(const char* folder, int height) {
    Shutdown();
    m_scratch = CreateMediaPixelBuffer(kScratchWidth, kScratchHeight);
    m_previousFrame = m_currentFrame = m_clock();
    m_underlinePen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    BITMAPINFO info;
    info.bmiHeader.biWidth = kMaskSide;
    // A negative height makes the bitmap top-down, so row 0 comes first in memory, as DrawMasked
    // expects.
    info.bmiHeader.biHeight = -kMaskSide;
    void* bits = nullptr;
    m_maskBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_maskBits = static_cast<uint8_t*>(bits);
    m_maskDc = CreateCompatibleDC(nullptr);
    SelectObject(m_maskDc, m_maskBitmap);

    const std::string base = folder ? folder : ".";
    if (LoadMediaFile((base + "/phiz.mda").c_str(), m_emoticonPack) != 0) return E_FAIL;
    for (int32_t i = 0; i < m_emoticonPack.groupCount; ++i) {
        char group[32], code[8];
        std::snprintf(group, sizeof group, "MainCommand%d", i);
        const int number = FindMediaGroup(group, m_emoticonPack);
        // Numbers without a group are skipped, but the code still follows the number:
        // MainCommand12 is always "012", whatever is missing before it.
        if (number < 0) continue;
        EmoticonInfo info;
        info.group = group;
        info.frames = m_emoticonPack.groupFrameCounts[size_t(number)];
        GetMediaFrameSize(m_emoticonPack, group, 0, info.width, info.height);
        std::snprintf(code, sizeof code, "%03d", i);
        m_emoticons[code] = info;
    }
    if (LoadMediaFile((base + "/c1meu030.mda").c_str(), m_buttonPack) != 0) return E_FAIL;
    m_bLayoutEngine = true;
    m_nHeight = height;
    return S_OK;
}

// Also run by Init and the destructor, possibly with nothing created yet; clearing the handles
// makes a second call harmless.
void ChatRichText::Shutdown() {
    FreeMediaFile(m_emoticonPack);
    FreeMediaFile(m_buttonPack);
    m_emoticons.clear();
    m_bLayoutEngine = false;
    for (auto& queue : m_queues)
        queue.clear();
    // The device context goes first, since GDI does not delete a bitmap that is still selected
    // into one.
    if (m_maskDc) DeleteDC(m_maskDc);
    if (m_maskBitmap) DeleteObject(m_maskBitmap);
    if (m_underlinePen) DeleteObject(m_underlinePen);
    m_maskDc = nullptr;
    m_maskBitmap = nullptr;
    m_maskBits = nullptr;
    m_underlinePen = nullptr;
    m_scratch.reset();
}

ChatLayout ChatRichText::LayOut(const char* text, const RECT& box, HDC dc) const {
    if (!m_bLayoutEngine) return ChatLayout();
    return Layouter(box, dc, m_emoticons).Run(ToUtf16(text));
}

// Lays the text out, replaces the caller's box with the space really used and returns the first
// line's height less 19. A box under 20 pixels either way gives E_FAIL and changes nothing. The
// painting itself is not done here; the draw flag only sets the mode and the target for later
// calls.
int ChatRichText::DrawLine(const char* text, RECT* rect, bool queue, HDC dc, bool draw) {
    if (!rect || rect->right - rect->left < 20 || rect->bottom - rect->top < 20) return E_FAIL;
    m_bDrawing = draw;
    if (draw) m_target = dc;
    ChatLayout layout = LayOut(text, *rect, dc);
    *rect = layout.bounds;
    const int first = layout.FirstLineHeight() - 19;
    // Comes last, because the layout is moved into the queue and its bounds and first line height
    // are needed before that.
    if (queue) m_queues[0][m_nSequence++] = Queued {text ? text : "", std::move(layout)};
    return first;
}

void ChatRichText::RemoveQueued(int32_t sequence) {
    m_queues[0].erase(sequence);
}

void ChatRichText::ClearQueued() {
    m_queues[0].clear();
}

void ChatRichText::QueueText(int x, int y, int width, int height, const char* text) {
    // Measured with the target kept from an earlier call, since this function gets no device
    // context of its own.
    m_queues[1][m_nSequence++] = Queued {text ? text : "", LayOut(text, RECT {x, y, x + width, y + height}, m_target)};
}

void ChatRichText::QueueTextForPresent(int x, int y, int width, int height, const char* text, HDC dc) {
    m_queues[2][m_nSequence++] = Queued {text ? text : "", LayOut(text, RECT {x, y, x + width, y + height}, dc)};
}

void ChatRichText::QueueLayoutForPresent(const ChatLayout& layout, int x, int y) {
    Queued entry {"", layout};
    // Shifts the copy so that its bounds start at x, y: bounds from 10 and an x of 50 move
    // everything by 40. The caller's layout is unchanged.
    entry.layout.Offset(x - layout.bounds.left, y - layout.bounds.top);
    m_queues[2][m_nSequence++] = std::move(entry);
}

// Opens a new animation step: every emoticon may advance once more, and the blink position moves
// by the time passed. At 1400 with 200 ms gone it becomes 1600 % 1500 = 100, so flashing text is
// visible again.
void ChatRichText::NewAnimationFrame() {
    for (auto& [code, info] : m_emoticons)
        info.advanced = false;
    m_previousFrame = m_currentFrame;
    m_currentFrame = m_clock();
    const uint64_t elapsed = m_currentFrame - m_previousFrame;
    m_nBlink = int32_t((uint64_t(m_nBlink) + elapsed) % kBlinkCycle);
}

void ChatRichText::PresentQueued(HDC dc, HBITMAP background) {
    m_bDrawing = true;
    m_target = dc;
    for (const auto& [sequence, entry] : m_queues[2])
        DrawLayout(entry.layout, dc, background);
    m_queues[2].clear();
    NewAnimationFrame();
}

void ChatRichText::EndFrame(HWND) {
    NewAnimationFrame();
    const bool drawing = m_bDrawing;
    // With the flag off, DrawLayout skips text and DrawEmoticon only advances its frame, so this
    // pass keeps emoticons moving without painting. The former value is put back afterwards.
    m_bDrawing = false;
    for (int q = 0; q < 2; ++q) {
        for (const auto& [sequence, entry] : m_queues[q])
            DrawLayout(entry.layout, m_target, nullptr);
        m_queues[q].clear();
    }
    m_bDrawing = drawing;
}

void ChatRichText::DrawLayout(const ChatLayout& layout, HDC dc, HBITMAP backgroundBitmap) {
    const MediaBackground background = BackgroundOf(backgroundBitmap);
    const int32_t boxBottom = layout.bounds.bottom;
    SetBkMode(dc, TRANSPARENT);
    for (const ChatElement& e : layout.elements) {
        if (e.rect.bottom > boxBottom) continue;
        if (e.kind == ChatElement::Emoticon) {
            DrawEmoticon(e, dc, background.pixels ? &background : nullptr);
            continue;
        }
        // Flashing text is left out from 1000 ms to the end of the blink cycle; emoticons are
        // handled above and do not blink.
        if (!m_bDrawing || (e.flashing && m_nBlink >= kBlinkShown)) continue;
        const COLORREF colour = ChatColourToGdi(e.colour);
        const std::string bytes = ToCodePage(e.text, nullptr, kDrawnRun);
        RECT rect {e.rect.left, e.rect.top + 2, e.rect.right, e.rect.bottom + 2};
        SetTextColor(dc, colour);
        DrawTextA(dc, bytes.c_str(), int(bytes.size()), &rect, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
        if (e.underline) {
            HPEN pen = CreatePen(PS_SOLID, 1, colour);
            HGDIOBJ previous = SelectObject(dc, pen);
            MoveToEx(dc, e.rect.left, e.rect.bottom - 1, nullptr);
            LineTo(dc, e.rect.right, e.rect.bottom - 1);
            // The pen must be out of the device context before it can be deleted.
            SelectObject(dc, previous ? previous : GetStockObject(BLACK_PEN));
            DeleteObject(pen);
        }
    }
}

void ChatRichText::DrawMasked(const MediaPack& pack, const char* group, int32_t frame, HDC dc, int x, int y,
                              const MediaBackground* background) {
    if (!m_scratch || !m_maskBits || !dc) return;
    MediaRect rect;
    // A result of 0 means there is no image to copy, so the target stays as it is.
    if (DrawMediaFrame(pack, group, frame, m_scratch.get(), background, rect, x, y) == 0) return;
    // The copy loops read the scratch image row by row, so a larger frame is cut to its size.
    const int32_t width = std::clamp(rect.width, 0, kScratchWidth);
    const int32_t height = std::clamp(rect.height, 0, kScratchHeight);
    if (width > 0 && height > 0) {
        // Black pixels of the image are transparent: a white mask there keeps the target under the AND.
        constexpr int32_t kMaskStride = (kMaskSide * 3 + 3) / 4 * 4;
        for (int32_t row = 0; row < height; ++row) {
            const uint8_t* from = m_scratch->Row(row);
            uint8_t* to = m_maskBits + size_t(row) * kMaskStride;
            for (int32_t column = 0; column < width; ++column) {
                const uint8_t* p = from + column * 3;
                const uint8_t value = (p[0] | p[1] | p[2]) ? 0 : 0xFF;
                std::memset(to + column * 3, value, 3);
            }
        }
        // First half of the masked copy: the target is kept under black image pixels and blackened
        // under all others. The OR that follows adds the image, so a target byte 0x40 stays 0x40
        // under black and becomes 0xC0 under an image byte 0xC0.
        BitBlt(dc, x, y, width, height, m_maskDc, 0, 0, SRCAND);
        // The mask has done its work, so its bitmap is reused to carry the image for the second
        // half.
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(m_maskBits + size_t(row) * kMaskStride, m_scratch->Row(row), size_t(width) * 3);
        BitBlt(dc, x, y, width, height, m_maskDc, 0, 0, SRCPAINT);
    }
    // Emptied for the next image, which shares this buffer.
    m_scratch->Clear();
}

void ChatRichText::DrawEmoticon(const ChatElement& element, HDC dc, const MediaBackground* background) {
    auto found = m_emoticons.find(element.code.substr(0, 3));
    if (found == m_emoticons.end()) return;
    EmoticonInfo& info = found->second;
    // The frame may have stepped past the last one at the previous call, so it wraps here before
    // it is used.
    if (info.frame >= info.frames) info.frame = 0;
    if (m_bDrawing)
        DrawMasked(m_emoticonPack, info.group.c_str(), info.frame, dc, element.rect.left, element.rect.top, background);
    // The frame number belongs to the emoticon's code, not to one place in the chat. The advanced
    // flag lets it step once per animation frame however often the emoticon occurs, and only after
    // more than 100 ms.
    if (m_currentFrame - info.lastChange > kFrameStep && !info.advanced) {
        ++info.frame;
        info.lastChange = m_currentFrame;
    }
    info.advanced = true;
}

// Draws into the target of the last drawing call and does nothing without one. Here x is the place
// of the extra image alone, with 0 meaning none; the other pieces have fixed positions.
void ChatRichText::DrawButtons(int x, int y, int, int, int image, bool blink, bool lock, HBITMAP backgroundBitmap) {
    if (!m_target) return;
    const MediaBackground background = BackgroundOf(backgroundBitmap);
    const MediaBackground* under = background.pixels ? &background : nullptr;
    char group[32];
    auto draw = [&](int number, int at) {
        std::snprintf(group, sizeof group, "MainCommand%d", number);
        DrawMasked(m_buttonPack, group, 0, m_target, at, y, under);
    };
    draw(0, 0);
    if (blink) {
        // Counts calls, not time, from 1 to 11 and round again; the piece shows on counts 6 to 9,
        // four calls out of eleven.
        m_nButtonBlink = m_nButtonBlink % 11 + 1;
        if (m_nButtonBlink >= 6 && m_nButtonBlink <= 9) draw(7, 64);
    }
    if (lock) draw(3, 16);
    if (x != 0) draw(image, x);
}
