// The side window's rich text: emoticon codes, colour and style tags, line breaks of Latin and CJK text, stacking,
// centring, colours to 565 precision, blinking and the emoticons' animation.
#include "gameui/chatwindow/ChatRichText.h"

#include "platform/text/Iconv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the chat text engine in two ways: by the elements a layout holds (text, colour, line,
// rectangle) and by the pixels that reach a memory bitmap. The engine, device context, bitmap and
// font are made once for the suite, and the engine's time comes from gNow, which tests only move
// forward. Emoticon frames and the blink clock therefore carry over from test to test. Drawing
// takes two steps: QueueLayoutForPresent, then PresentQueued, which draws and also marks a new
// frame when nothing is queued.
uint64_t gNow = 10000;
uint64_t Now() {
    return gNow;
}

// Four output bytes per UTF-16 unit are more than UTF-8 needs, so the result fits. A failed or
// empty conversion gives an empty string, which then shows up as a differing piece.
std::string Utf8(const std::u16string& text) {
    std::string bytes(text.size() * 2, '\0');
    std::memcpy(bytes.data(), text.data(), bytes.size());
    std::string out(text.size() * 4 + 1, '\0');
    const long length = platform::text::Convert("UTF-16LE", "UTF-8", bytes.data(), bytes.size(), out.data(), out.size());
    out.resize(length > 0 ? size_t(length) : 0);
    return out;
}

class RichText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine = new ChatRichText();
        engine->SetClock(&Now);
        ASSERT_EQ(engine->Init("media/chat", 1600), S_OK);
        dc = CreateCompatibleDC(nullptr);
        target = CreateCompatibleBitmap(nullptr, 300, 100);
        // Puts the bitmap behind dc, so that what the engine draws can be read back from target.
        SelectObject(dc, target);
        font = CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN,
                           "Lucida Console");
        SelectObject(dc, font);
    }
    // The context goes first, because GDI objects should not be deleted while they are still
    // selected into one.
    static void TearDownTestSuite() {
        delete engine;
        DeleteDC(dc);
        DeleteObject(target);
        DeleteObject(font);
    }
    // The engine takes GBK, so the tests' UTF-8 is converted first. The box starts at 0,0, which
    // makes element rectangles direct offsets from its corner.
    static ChatLayout LayOut(const std::string& utf8, int width = 280) {
        return engine->LayOut(platform::text::Utf8ToGbk(utf8).c_str(), RECT {0, 0, width, 100}, dc);
    }
    // The elements as text: a run as its text, an emoticon as "<code>".
    static std::vector<std::string> Pieces(const ChatLayout& layout) {
        std::vector<std::string> pieces;
        for (const ChatElement& e : layout.elements)
            pieces.push_back(e.kind == ChatElement::Emoticon ? "<" + e.code + ">" : Utf8(e.text));
        return pieces;
    }
    // Measures with the same context and font as the layout, so box widths follow the font in use
    // instead of fixed pixel counts.
    static int Width(const std::string& utf8) {
        const std::string gbk = platform::text::Utf8ToGbk(utf8);
        SIZE size;
        GetTextExtentPoint32A(dc, gbk.c_str(), int(gbk.size()), &size);
        return size.cx;
    }
    // Counts what is not black, so it tells something about one frame only after ClearTarget.
    static size_t InkedPixels() {
        size_t inked = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x)
                inked += platform::gdi::GetBitmapPixel(target, x, y) != 0;
        return inked;
    }
    static void ClearTarget() {
        HBRUSH black = CreateSolidBrush(0);
        const RECT all {0, 0, 300, 100};
        FillRect(dc, &all, black);
        DeleteObject(black);
    }
    static ChatRichText* engine;
    static HDC dc;
    static HBITMAP target;
    static HFONT font;
};
ChatRichText* RichText::engine = nullptr;
HDC RichText::dc = nullptr;
HBITMAP RichText::target = nullptr;
HFONT RichText::font = nullptr;

// A 565 colour keeps the top 5, 6 and 5 bits of red, green and blue, and the lost low bits come
// back as zeros. 0x00DEFF thus draws as 00, DC, F8, and white as F8, FC, F8 rather than three
// times FF.
TEST_F(RichText, ColoursKeepEachChannelToItsOwnBits) {
    const struct {
        uint16_t colour;
        COLORREF drawn;
    } cases[] = {
        {ChatColourFrom888(0x00DEFF), RGB(0x00, 0xDC, 0xF8)},
        {0x07E0, RGB(0, 0xFC, 0)},
        {0xF800, RGB(0xF8, 0, 0)},
        {0x001F, RGB(0, 0, 0xF8)},
        {0xFFE0, RGB(0xF8, 0xFC, 0)},
        {0xFFFF, RGB(0xF8, 0xFC, 0xF8)},
        {ChatColourFrom888(0xFF9018), RGB(0xF8, 0x90, 0x18)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatColourToGdi(c.colour), c.drawn) << std::hex << c.colour;
}

TEST_F(RichText, TagsMakeEmoticonsColoursAndLiteralText) {
    const uint16_t kDeff = ChatColourFrom888(0x00DEFF);
    // A code takes up to three digits and is padded to three, so "#1234" is emoticon 123 and the
    // text "4". "#Cdeff" stops at the space and reads its four digits as 0x00DEFF. "##" gives a
    // "#" of its own, an unknown letter vanishes with its "#", and a tag with no text after it
    // makes no element.
    const struct {
        const char* text;
        std::vector<std::string> pieces;
        std::vector<uint16_t> colours;
    } cases[] = {
        {"#5", {"<005>"}, {kChatWhite}},
        {"#05", {"<005>"}, {kChatWhite}},
        {"#005", {"<005>"}, {kChatWhite}},
        {"#1234", {"<123>", "4"}, {kChatWhite, kChatWhite}},
        {"#Cdeff Bob", {" Bob"}, {kDeff}},
        {"#YAnn#N rest", {"Ann", " rest"}, {0xFFE0, kChatWhite}},
        {"#r红#G绿", {"红", "绿"}, {0xF800, 0x07E0}},
        {"a##b", {"a", "#", "b"}, {kChatWhite, kChatWhite, kChatWhite}},
        {"#Qgone", {"gone"}, {kChatWhite}},
        {"end#", {"end"}, {kChatWhite}},
        {"x#Cff", {"x"}, {kChatWhite}},
        {"plain", {"plain"}, {kChatWhite}},
    };
    for (const auto& c : cases) {
        const ChatLayout layout = LayOut(c.text);
        EXPECT_EQ(Pieces(layout), c.pieces) << c.text;
        // Bounded by both lists, because a mismatch in the pieces above does not end the test.
        for (size_t i = 0; i < layout.elements.size() && i < c.colours.size(); ++i)
            EXPECT_EQ(layout.elements[i].colour, c.colours[i]) << c.text << " " << i;
    }
    const ChatLayout styled = LayOut("#Sflash#S#Uline");
    ASSERT_EQ(styled.elements.size(), 2u);
    EXPECT_TRUE(styled.elements[0].flashing);
    EXPECT_FALSE(styled.elements[1].flashing);
    EXPECT_TRUE(styled.elements[1].underline);
    // An emoticon has its image's size; an unknown code none.
    const ChatLayout faces = LayOut("#80#999");
    EXPECT_EQ(faces.elements[0].rect.right - faces.elements[0].rect.left, 20);
    EXPECT_EQ(faces.elements[1].rect.right - faces.elements[1].rect.left, 0);
}

TEST_F(RichText, LatinWordsMoveWholeAndCjkBreaksAnywhere) {
    // Room for "hello wor" cuts into the second word, so the break moves back to the word's start
    // and the space stays on the first line. Lines count from 1.
    const int width = Width("hello wor");
    EXPECT_EQ(Pieces(LayOut("hello world", width)), (std::vector<std::string> {"hello ", "world"}));
    const ChatLayout wrapped = LayOut("hello world", width);
    EXPECT_EQ(wrapped.elements[1].line, 2);
    EXPECT_EQ(wrapped.elements[1].rect.left, 0);
    EXPECT_EQ(wrapped.elements[1].rect.top, wrapped.elements[0].rect.bottom) << "lines follow top-down";
    EXPECT_EQ(wrapped.elements[0].rect.top, 0) << "the block starts at the box's top";
    // A word alone on its line is cut where the line ends.
    EXPECT_EQ(Pieces(LayOut("abcdefgh", Width("abcde") + 1)), (std::vector<std::string> {"abcde", "fgh"}));
    // Two spare pixels are too few for a fourth character, so the break falls after the third.
    const int cjk = Width("世界你") + 2;
    EXPECT_EQ(Pieces(LayOut("世界你好呀", cjk)), (std::vector<std::string> {"世界你", "好呀"}));
    // An emoticon that does not fit starts the next line.
    const ChatLayout face = LayOut("abc#05", Width("abc") + 10);
    ASSERT_EQ(face.elements.size(), 2u);
    EXPECT_EQ(face.elements[1].line, 2);
    // "#E" ends a line that holds anything.
    EXPECT_EQ(LayOut("#Eone#Etwo").elements[1].line, 2);
}

TEST_F(RichText, DrawLineGivesTheBoundsAndRefusesTinyBoxes) {
    const std::string text = platform::text::Utf8ToGbk("first line of many words that wrap");
    RECT box {40, 10, 40 + Width("first line "), 300};
    const int first = engine->DrawLine(text.c_str(), &box, false, dc, false);
    // Uses a fresh rectangle with the starting values, since DrawLine got box by pointer to write
    // the bounds into it.
    const ChatLayout layout = engine->LayOut(text.c_str(), RECT {40, 10, 40 + Width("first line "), 300}, dc);
    EXPECT_EQ(first, layout.FirstLineHeight() - 19);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.left, 40);
    EXPECT_GT(box.bottom - box.top, 2 * layout.FirstLineHeight() - 1) << "several lines";
    RECT tiny {0, 0, 19, 100};
    EXPECT_EQ(engine->DrawLine(text.c_str(), &tiny, false, dc, false), E_FAIL);
}

TEST_F(RichText, ClosingCentreMovesTheLineItEnds) {
    const ChatLayout centred = LayOut("#Mmid#Mnext", 200);
    ASSERT_EQ(centred.elements.size(), 2u);
    // Half of the space left over: a text 18 pixels wide in the 200 pixel box would start at 91.
    const int shift = (200 - Width("mid")) / 2;
    EXPECT_EQ(centred.elements[0].rect.left, shift);
    EXPECT_EQ(centred.elements[1].line, 2);
    // Two in a row turn it on once: the text after them is still centred when the third ends it.
    const ChatLayout doubled = LayOut("#M#Mmid#M", 200);
    EXPECT_EQ(doubled.elements[0].rect.left, shift);
}

TEST_F(RichText, FlashingTextHidesForHalfASecondInEachOneAndAHalf) {
    const std::string text = "#SWWWW";
    const ChatLayout layout = LayOut(text);
    std::vector<bool> shown;
    // The frames fall at 0, 400, 1100, 1500 and 1900 ms. Text is hidden while the blink clock is
    // at 1000 or more, and the expected row hides the fourth frame, not the third: the jump past
    // 1000 shows one frame later. The clock is read before PresentQueued for that reason.
    for (uint64_t step : {0, 400, 700, 400, 400}) {
        gNow += step;
        ClearTarget();
        engine->QueueLayoutForPresent(layout, 10, 10);
        const int32_t blink = engine->BlinkClock();
        engine->PresentQueued(dc, nullptr);
        shown.push_back(InkedPixels() > 0);
        EXPECT_EQ(shown.back(), blink < 1000) << blink;
    }
    EXPECT_EQ(shown, (std::vector<bool> {true, true, true, false, true}));
}

TEST_F(RichText, AnEmoticonShownTwiceInAFrameAdvancesOnceAndNotBefore100Ms) {
    const ChatLayout layout = LayOut("#07#07");
    // Moves well past the 100 ms limit, whatever time an earlier test left the emoticon at.
    gNow += 1000;
    engine->PresentQueued(dc, nullptr); // a new frame
    const int32_t before = engine->Emoticons().at("007").frame;
    engine->QueueLayoutForPresent(layout, 0, 0);
    engine->PresentQueued(dc, nullptr);
    EXPECT_EQ(engine->Emoticons().at("007").frame, before + 1);
    gNow += 50;
    engine->PresentQueued(dc, nullptr);
    engine->QueueLayoutForPresent(layout, 0, 0);
    engine->PresentQueued(dc, nullptr);
    EXPECT_EQ(engine->Emoticons().at("007").frame, before + 1) << "not within 100 ms";
    gNow += 60;
    engine->PresentQueued(dc, nullptr); // frames are stamped when they start: this one at 110 ms
    engine->QueueLayoutForPresent(layout, 0, 0);
    engine->PresentQueued(dc, nullptr);
    // Compared modulo 3 because the animation may wrap: from frame 1, two steps lead to 0, and (1
    // + 2) % 3 is 0 too.
    EXPECT_EQ(engine->Emoticons().at("007").frame % 3, (before + 2) % 3);
    // Drawn with its black background transparent: the pixels around the face keep the target's.
    ClearTarget();
    // White, because on a black target an opaque black background would look the same as a
    // transparent one.
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all {0, 0, 300, 100};
    FillRect(dc, &all, white);
    DeleteObject(white);
    engine->QueueLayoutForPresent(LayOut("#07"), 0, 0);
    engine->PresentQueued(dc, nullptr);
    EXPECT_EQ(platform::gdi::GetBitmapPixel(target, 0, 0), 0xFFFFFF) << "a corner outside the round face";
    EXPECT_NE(platform::gdi::GetBitmapPixel(target, 10, 10), 0xFFFFFF) << "the face itself";
}

} // namespace
