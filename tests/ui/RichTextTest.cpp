// The text markup, the rich-text list item's layout, hover and font rules, and the window help texts, over the null
// renderer with the game's interface files.
#include "GuiTest.h"

#include "ui/RTStringUtil.h"
#include "ui/RichTextItem.h"
#include "ui/Tooltips.h"
#include "ui/TxtWndInfo.h"
#include "ui/UIServices.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/Font.h>
#include <CEGUI/FontGlyph.h>
#include <CEGUI/XMLSerializer.h>

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

using uitest::GuiTest;

// The test's literals are UTF-8 bytes. Cast to CEGUI::utf8*, they take the String constructor that
// decodes them; the plain char constructor would turn each byte of "村长" into a character of its
// own.
CEGUI::String U(const char* text) {
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text));
}

// c_str() gives CEGUI's UTF-8 form of the string, and copying it into a std::string lets the
// result outlive the argument, so comparisons and failure messages work on plain bytes.
std::string Utf8(const CEGUI::String& text) {
    return text.c_str();
}

// Every printable ASCII character 8 pixels wide (9 with the layout's pixel of spacing), lines 14 pixels apart.
class FixedFont : public CEGUI::Font {
public:
    // Fills the glyph map by hand for codes 32 to 126, with no font file behind it, so the layout
    // tests can count in whole pixels. Changing the advance, or the height of 14 (11 above the
    // baseline, 3 below), changes the expected widths and heights in
    // LinesBreakAtTheAvailableWidth.
    FixedFont() : CEGUI::Font("rt_fixed", "Fixed", "", "", CEGUI::ASM_Disabled, CEGUI::Sizef(1024, 768)) {
        d_height = 14.0f;
        d_ascender = 11.0f;
        d_descender = -3.0f;
        setMaxCodepoint(127);
        for (CEGUI::utf32 c = 32; c < 127; ++c) {
            auto* image = new CEGUI::BasicImage("rt_fixed_glyph_" + CEGUI::PropertyHelper<int>::toString(int(c)));
            image->setArea(CEGUI::Rectf(0, 0, 8, 10));
            // The font owns the images here, because a FontGlyph keeps only the bare pointer it is
            // given.
            m_images.emplace_back(image);
            d_cp_map[c] = CEGUI::FontGlyph(8.0f, image, true);
        }
    }

private:
    void updateFont() override {}
    void writeXMLToStream_impl(CEGUI::XMLSerializer&) const override {}
    std::vector<std::unique_ptr<CEGUI::BasicImage>> m_images;
};

// The local static puts construction off until the first call, which comes from inside a test
// body, after the fixture's SetUp. All callers share the one instance.
const FixedFont& Fixed() {
    static FixedFont font;
    return font;
}

// A picture of a given width, 20 pixels high, named as an item icon imageset would be.
struct TestPicture {
    explicit TestPicture(float width, const char* name = "rt_pic") : image(CEGUI::String(name) + "/0.0") {
        image.setArea(CEGUI::Rectf(0, 0, width, 20));
    }
    CEGUI::BasicImage image;
};

// The neighbours' lookups, as their owners install them.
struct Neighbours {
    // These are static because the lookups below are lambdas without captures and can reach
    // nothing else.
    static inline int requests = 0;
    // A test that parses item icon markup sets this first, and the picture must stay alive as long
    // as the elements parsed with it.
    static inline const CEGUI::Image* icon = nullptr;

    // Saves the whole service table before overwriting parts of it, so the destructor can put
    // everything back, including a lookup that a test replaces later. Hiding the tooltips keeps
    // one left by an earlier test from affecting the visibility checks.
    Neighbours() {
        RichTextServices& s = GetRichTextServices();
        saved = s;
        requests = 0;
        HideTooltips();
        // Only two ids have names. A refusal shows in the markup: "#ITMstr99" finds no name and
        // stays plain text, while "#ITMstr21000" becomes a link.
        s.itemName = [](int32_t id, CEGUI::String& out) {
            if (id != 21000 && id != 21001) return false;
            out = id == 21000 ? U("青锋剑") : U("Staff");
            return true;
        };
        s.acquireItemIcon = [](int32_t id) { return id == 21000 ? icon : nullptr; };
        // The pictures belong to the tests, so there is nothing to give back here.
        s.releaseItemIcon = [](const CEGUI::Image*) {};
        s.mapName = [](int32_t index, CEGUI::String& out) {
            if (index != 101) return false;
            out = U("青石村");
            return true;
        };
        // Every id gets a description made from its number, so a tooltip's text tells which link
        // was hovered: "item 21001" can only come from id 21001.
        s.itemDescription = [](int32_t id, CEGUI::String& out) {
            out = "item " + CEGUI::PropertyHelper<int>::toString(id);
            return true;
        };
        // Counts the calls and accepts each one without ever delivering a reply, so an item that
        // has asked stays in its waiting state for the rest of the test.
        s.requestItemShowOther = [](int32_t, int32_t, int32_t) {
            ++requests;
            return true;
        };
    }
    ~Neighbours() {
        GetRichTextServices() = saved;
        HideTooltips();
    }
    RichTextServices saved;
};

class RichTextTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        InitIdRanges();
        // NPC names come from the utility object's npc.dc lookups.
        if (!CUtility::GetInstancePtr()) static CUtility utility;
        CUtility::SetTableFolder(uitest::MediaRoot().c_str());
        // This is called on the class and not on an item: the state it resets is shared by items
        // and would otherwise carry over from one test to the next.
        CEGUIListboxRichTextItem::ResetOwnerWidthsForTest();
    }
    void TearDown() override {
        CUtility::SetTableFolder(nullptr);
        GuiTest::TearDown();
    }

    // "General" points at a folder with the picture "7.dds" (emoticons come through the engine's resources: the
    // integration test shows them).
    void BringPictures() {
        // Only picture 7 exists in the new folder. The parser can therefore turn "#PIC7" into an
        // element with the text "7.dds", while "#PIC8" finds no file and stays text.
        const std::string folder = uitest::MakeTempFolder();
        uitest::WritePng(folder + "/7.dds", 48, 24);
        uitest::WritePng(folder + "/EmptyPic.png", 32, 32);
        static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider())
            ->setResourceGroupDirectory("General", folder + "/");
    }

    // Writes each element as "[kind:text]" and adds the value in hexadecimal when it is not zero,
    // so one string comparison covers a whole parse. "#PLR42[Ann]" gives "[1:Ann:2A]", as 42 is
    // 2A, and NPC 46001 shows as B3B1. A zero value leaves no trace in the output.
    static std::string Describe(const RTStringUtil& elements) {
        std::string out;
        for (size_t i = 0; i < elements.Size(); ++i) {
            const RTElement& e = elements[i];
            char value[16];
            std::snprintf(value, sizeof value, "%X", e.value);
            out += "[" + std::to_string(e.kind) + ":" + Utf8(e.text) + (e.value ? std::string(":") + value : "") + "]";
        }
        return out;
    }
};

TEST_F(RichTextTest, ParseGivesTheElementsOfEachMarkup) {
    Neighbours neighbours;
    BringPictures();
    struct Case {
        const char* markup;
        const char* elements;
    };
    // Markup that is not complete, or whose lookup fails, must come back unchanged as plain text
    // of kind 0. A colour needs six hex digits and some text: "|cFF00 short" stops at the blank
    // and "|c00FF00|" has an empty run, so both stay as typed. A run without its closing bar goes
    // on to the end of the text. Six digits are stored with full opacity, FF0000 as FFFF0000.
    const Case cases[] = {
        {"Hello |cFF0000world| !", "[0:Hello ][0:world:FFFF0000][0: !]"},
        {"|cFF00 short", "[0:|cFF00 short]"},
        {"|cFFG000x|", "[0:|cFFG000x|]"},
        {"|c00FF00|", "[0:|c00FF00|]"},
        {"|c00FF00open to the end", "[0:open to the end:FF00FF00]"},
        {"a%1b", "[0:a][10:][0:b]"},
        {"100%x", "[0:100%x]"},
        {"#6 none", "[0:#6 none]"},
        {"#PLR42[Ann] waves", "[1:Ann:2A][0: waves]"},
        {"#PLR42 Ann", "[0:#PLR42 Ann]"},
        {"#PLR42[Ann", "[0:#PLR42[Ann]"},
        {"talk to #NPC46001", "[0:talk to ][2:村长:B3B1]"},
        {"#NPC12 no", "[0:#NPC12 no]"},
        {"go to #SCE101.", "[0:go to ][3:青石村:65][0:.]"},
        {"#SCE0", "[0:#SCE0]"},
        {"#ITMstr21000 sold", "[7:[青锋剑]:5208][0: sold]"},
        {"#ITMstr99", "[0:#ITMstr99]"},
        {"#ITM21000", "[6::5208]"},
        {"#ITMpic21001", "[0:#ITMpic21001]"},
        {"#EQP21000.7.3.4 x", "[8:[青锋剑]][0: x]"},
        {"#PIC7!", "[4:7.dds][0:!]"},
        {"#PIC8", "[0:#PIC8]"},
        {"#", "[0:#]"},
        {"", ""},
    };
    // The icon must be in place before the loop, since parsing "#ITM21000" asks for it. It is
    // declared outside the loop so that it outlives the elements of each round.
    TestPicture icon(32, "Item21000.FI");
    Neighbours::icon = &icon.image;
    for (const Case& c : cases) {
        RTStringUtil elements;
        // A length of -1 means the text runs to its terminating zero; the bounded form is tested
        // in the next test.
        elements.Parse(c.markup, -1, nullptr);
        EXPECT_EQ(Describe(elements), c.elements) << c.markup;
    }
}

TEST_F(RichTextTest, EquipmentLinksSlotsAndTheBoundOfTheText) {
    Neighbours neighbours;
    RTStringUtil elements;
    elements.Parse("#EQP21000.7.3.4 and #EQP21001", -1, nullptr);
    ASSERT_EQ(elements.Size(), 3u);
    // The record does not keep the order of the markup. In "#EQP21000.7.3.4" the item id comes
    // first, but it is stored second: numbers holds 7, 21000, 3, 4.
    const RTEquipRecord& full = *elements[0].equip;
    EXPECT_EQ(full.numbers[0], 7);
    EXPECT_EQ(full.numbers[1], 21000);
    EXPECT_EQ(full.numbers[2], 3);
    EXPECT_EQ(full.numbers[3], 4);
    EXPECT_EQ(full.state, 0);
    const RTEquipRecord& bare = *elements[2].equip;
    // With no numbers after the id, the first field is -1 and not 0, which keeps "not given" apart
    // from a written zero.
    EXPECT_EQ(bare.numbers[0], -1);
    EXPECT_EQ(bare.ItemId(), 21001);
    EXPECT_EQ(Utf8(elements[2].text), "[Staff]");

    // Text slots are filled by key.
    RTStringUtil slots;
    slots.Parse("%1 and %2 and %1", -1, nullptr);
    // One call fills both "%1" slots, since they share the key 1. Nothing is set for "%2", so it
    // is written as empty text and leaves two blanks side by side in the result.
    slots.SetLinkText(1, "one");
    CEGUI::String markup;
    slots.ToMarkup(markup);
    EXPECT_EQ(Utf8(markup), "one and  and one");

    // A buffer without a terminating zero is read only as far as its length, also inside a colour run, a player
    // name or a multi-byte character cut in half.
    struct Case {
        const char* bytes;
        int32_t length;
        const char* elements;
    };
    // Each expected text is what remains after the cut. Ten bytes of the colour case are the eight
    // of "|cFF0000" plus "re", so the run ends open but valid. Eight bytes of the player link lose
    // the "]", so it is text again. Two bytes of a three-byte character give two replacement
    // characters, one per byte, and a zero inside the length still ends the text.
    const Case cases[] = {
        {"ab|cFF0000red|XYZ", 5, "[0:ab|cF]"},
        {"|cFF0000redXYZ", 10, "[0:re:FFFF0000]"},
        {"#PLR7[Bob]", 8, "[0:#PLR7[Bo]"},
        {"#NPC46001", 6, "[0:#NPC46]"},
        {"\xe6\x9d\x91", 2, "[0:\xef\xbf\xbd\xef\xbf\xbd]"},
        {"a\0b", 3, "[0:a]"},
    };
    for (const Case& c : cases) {
        // A buffer of exactly this size makes a read of even one byte too many go out of bounds,
        // where a memory checker can catch it; the literal itself would hide it behind its
        // remaining bytes.
        std::vector<char> buffer(c.bytes, c.bytes + c.length); // exactly length bytes, no terminator
        RTStringUtil cut;
        cut.Parse(buffer.data(), c.length, nullptr);
        EXPECT_EQ(Describe(cut), c.elements) << c.bytes;
    }
}

TEST_F(RichTextTest, SplitLinesFindSubstringAndToMarkup) {
    struct Split {
        const char* text;
        std::vector<std::pair<int32_t, int32_t>> runs;
    };
    // Runs are pairs of offset and length, with the two bytes of "#E" in neither. In
    // "ab#Ecd#E#Eef" the separators stand at 2, 6 and 8, so the empty line between the last two is
    // {8, 0}. A separator at the end opens no further line, but "#E" alone still gives one empty
    // line, and an empty text gives none.
    const Split splits[] = {
        {"ab#Ecd#E#Eef", {{0, 2}, {4, 2}, {8, 0}, {10, 2}}},
        {"ab#E", {{0, 2}}},
        {"#E", {{0, 0}}},
        {"plain", {{0, 5}}},
        {"", {}},
        {"#", {{0, 1}}},
    };
    for (const Split& s : splits) {
        std::vector<std::pair<int32_t, int32_t>> runs;
        RTStringUtil::SplitLines(s.text, runs);
        EXPECT_EQ(runs, s.runs) << s.text;
    }

    struct Find {
        const char* text;
        const char* pattern;
        int32_t index;
    };
    const Find finds[] = {
        {"hello world", "world", 6}, {"hello world", "o", 4}, {"abcabcabd", "abd", 6},
        {"aaaa", "aab", -1},         {"", "a", -1},           {"short", "longer", -1},
        {"xyzxyz", "zx", 2},         {"needle", "needle", 0},
    };
    for (const Find& f : finds)
        EXPECT_EQ(FindSubstring(f.text, -1, f.pattern, -1), f.index) << f.text << " / " << f.pattern;
    // "de" starts at offset 3, just behind the three bytes the search may see, so it must not be
    // found although it is there in memory.
    EXPECT_EQ(FindSubstring("abcdef", 3, "de", 2), -1) << "the text's length bounds the search";
    // Against the standard search on random texts of a small alphabet (many partial matches).
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 40, 'a');
        // Patterns have at least one character, so the comparison with std::string::find never
        // touches the empty pattern, for which find returns 0.
        std::string pattern(1 + random() % 4, 'a');
        for (char& c : text)
            c = static_cast<char>('a' + random() % 3);
        for (char& c : pattern)
            c = static_cast<char>('a' + random() % 3);
        const size_t expected = text.find(pattern);
        EXPECT_EQ(FindSubstring(text.c_str(), -1, pattern.c_str(), -1),
                  expected == std::string::npos ? -1 : static_cast<int32_t>(expected))
            << text << " / " << pattern;
    }
    // Texts longer than a block of sixteen places, patterns up to 24 bytes, matches at the last place the bound
    // allows and across it.
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 120, 'a');
        std::string pattern(2 + random() % 23, 'a');
        for (char& c : text)
            c = static_cast<char>('a' + random() % 2);
        for (char& c : pattern)
            c = static_cast<char>('a' + random() % 2);
        // Long patterns seldom occur by chance, so every third round appends the pattern to make
        // sure there is a match, often right at the end.
        if (round % 3 == 0) text += pattern;
        // Every fifth round hides the last byte. When the round also divides by 15, that byte
        // belongs to the appended pattern, so a search that ran past the bound would report a
        // match that the expected value, taken from the shortened copy, may not have.
        const int32_t bound = round % 5 == 0 && !text.empty() ? int32_t(text.size()) - 1 : int32_t(text.size());
        const size_t expected = text.substr(0, size_t(bound)).find(pattern);
        EXPECT_EQ(FindSubstring(text.c_str(), bound, pattern.c_str(), -1),
                  expected == std::string::npos ? -1 : static_cast<int32_t>(expected))
            << text << " / " << pattern << " / " << bound;
    }

    // An item icon from the imageset "Item123..." writes its number with six digits.
    Neighbours neighbours;
    // The imageset's number differs from the item id on purpose: the markup asks for 21000, but
    // the expected output says 000123, which shows that ToMarkup takes the number from the
    // picture's imageset.
    ui::Imageset* set = ui::ImagesetManager::Create(
        "Item123.FI", CEGUI::System::getSingleton().getRenderer()->createTexture("rt_icon_tex"));
    set->defineImage("0.0", CEGUI::Vector2f(0, 0), CEGUI::Sizef(32, 32), CEGUI::Vector2f(0, 0));
    Neighbours::icon = set->getImage("0.0");
    RTStringUtil elements;
    elements.Parse("take #ITM21000 now", -1, nullptr);
    CEGUI::String markup;
    elements.ToMarkup(markup);
    EXPECT_EQ(Utf8(markup), "take [#ITM000123] now");
    ui::ImagesetManager::Destroy(set);
}

TEST_F(RichTextTest, LinesBreakAtTheAvailableWidth) {
    Neighbours neighbours;
    // Eleven 9-pixel characters fill 99 of 100 pixels; the twelfth starts the next line.
    CEGUIListboxRichTextItem letters("abcdefghijklmn");
    letters.FormatGlyphs(&Fixed(), 100);
    ASSERT_EQ(letters.Lines().size(), 2u);
    EXPECT_EQ(letters.Lines()[0].width, 99.0f);
    // skip is the distance in pixels into the line's first element at which the line begins. The
    // element is not divided: both lines refer to the same 14 letters, the second from pixel 99
    // on, with 3 x 9 = 27 left.
    EXPECT_EQ(letters.Lines()[1].skip, 99.0f);
    EXPECT_EQ(letters.Lines()[1].width, 27.0f);
    EXPECT_EQ(letters.LayoutWidth(), 99.0f);
    EXPECT_EQ(letters.LayoutHeight(), 28.0f);

    // At a blank, the word that follows moves on when it does not fit; a word at an element's start that does not
    // fit moves the element on.
    struct Wrap {
        const char* text;
        std::vector<float> widths;
    };
    // The blank at a break counts on the new line: "aaaa bbbb" is 9 x 9 = 81 and " cccc" is 5 x 9
    // = 45. In the second text the lines hold 11, 9 and 3 characters. The third has no blank to
    // break at, so it is cut wherever the width runs out.
    const Wrap wraps[] = {
        {"aaaa bbbb cccc", {81, 45}},
        {"aa bb cc dd ee ff gg hh", {99, 81, 27}},
        {"aaaaaaaaaaaaaaaaaaaaaaa", {99, 99, 9}},
    };
    for (const Wrap& w : wraps) {
        CEGUIListboxRichTextItem item(w.text);
        item.FormatGlyphs(&Fixed(), 100);
        std::vector<float> widths;
        for (const auto& line : item.Lines())
            widths.push_back(line.width);
        EXPECT_EQ(widths, w.widths) << w.text;
    }
    // 72 pixels are taken and the coloured word needs 36, so 108 would pass the limit. Three of
    // its letters would still fit, but the word is kept whole, hence first is 1 with a skip of 0.
    CEGUIListboxRichTextItem moved("aaaaaaaa|cFF0000bbbb|");
    moved.FormatGlyphs(&Fixed(), 100);
    ASSERT_EQ(moved.Lines().size(), 2u);
    EXPECT_EQ(moved.Lines()[0].width, 72.0f) << "the coloured word starts the next line";
    EXPECT_EQ(moved.Lines()[1].first, 1);
    EXPECT_EQ(moved.Lines()[1].skip, 0.0f);
    EXPECT_EQ(moved.Lines()[1].width, 36.0f);

    // A picture 40 wide at x = 70 moves to the next line; one that ends exactly at 100 stays and the next element
    // starts a new line.
    TestPicture picture(40);
    Neighbours::icon = &picture.image;
    // Any id now gives the current icon, so the short id 1 will do. The change lasts until
    // Neighbours restores the saved table.
    GetRichTextServices().acquireItemIcon = [](int32_t) { return Neighbours::icon; };
    CEGUIListboxRichTextItem moves("abcdefg#ITMpic1x"); // 7 x 9 = 63, then the picture
    moves.FormatGlyphs(&Fixed(), 100);
    ASSERT_EQ(moves.Lines().size(), 2u);
    // last is the index of the last element on the line, itself included, so 0 means the text
    // alone. The picture would end at 63 + 40 = 103. The line it moves to takes the picture's
    // height of 20 instead of the font's 14.
    EXPECT_EQ(moves.Lines()[0].last, 0);
    EXPECT_EQ(moves.Lines()[0].width, 63.0f);
    EXPECT_EQ(moves.Lines()[1].first, 1);
    EXPECT_EQ(moves.Lines()[1].height, 20.0f);

    TestPicture sixty(37); // 7 x 9 + 37 = 100
    Neighbours::icon = &sixty.image;
    CEGUIListboxRichTextItem stays("abcdefg#ITMpic1x");
    stays.FormatGlyphs(&Fixed(), 100);
    ASSERT_EQ(stays.Lines().size(), 2u);
    // The limit is inclusive: a line may end at exactly 100, but then even the 9 pixels of "x"
    // have to go to the next one.
    EXPECT_EQ(stays.Lines()[0].last, 1);
    EXPECT_EQ(stays.Lines()[0].width, 100.0f);
    EXPECT_EQ(stays.Lines()[1].first, 2);
    EXPECT_EQ(stays.Lines()[1].width, 9.0f);

    // Nothing to lay out, or no room.
    CEGUIListboxRichTextItem empty("");
    empty.FormatGlyphs(&Fixed(), 0);
    EXPECT_TRUE(empty.Lines().empty());
}

TEST_F(RichTextTest, SizeRulesOwnersAndFonts) {
    // A list narrower than 21 pixels lays its items out for 300.
    auto* narrow = static_cast<CEGUI::Listbox*>(uitest::MakeWindow("GameUI2/Listbox", "RT/Narrow"));
    // The offsets 10 and 25 give a width of 15, which is under the limit of 21.
    narrow->setArea(CEGUI::URect(CEGUI::UDim(0, 10), CEGUI::UDim(0, 10), CEGUI::UDim(0, 25), CEGUI::UDim(0, 300)));
    auto* item = new CEGUIListboxRichTextItem("FONT:hei9|" + CEGUI::String(40, 'w'));
    narrow->addItem(item);
    EXPECT_EQ(item->GetFont(), &CEGUI::FontManager::getSingleton().get("hei9"));
    item->getPixelSize();
    // A width above 200 can't come from a layout for the list's own 15 pixels, so these two bounds
    // together show that the 300 was used.
    EXPECT_GT(item->LayoutWidth(), 200.0f);
    EXPECT_LE(item->LayoutWidth(), 300.0f);
    ASSERT_EQ(item->Elements().Size(), 1u);
    EXPECT_EQ(Utf8(item->Elements()[0].text), std::string(40, 'w')) << "the prefix is not shown";

    // A font that does not exist leaves the owner's font; a prefix without its "|" names a font and shows nothing.
    auto* wide = static_cast<CEGUI::Listbox*>(uitest::MakeWindow("GameUI2/Listbox", "RT/Wide"));
    wide->setArea(CEGUI::URect(CEGUI::UDim(0, 40), CEGUI::UDim(0, 10), CEGUI::UDim(0, 440), CEGUI::UDim(0, 300)));
    wide->setFont("GameFont");
    auto* unknown = new CEGUIListboxRichTextItem("FONT:NoSuchFont|hello");
    auto* open = new CEGUIListboxRichTextItem("FONT:hei9 hello");
    wide->addItem(unknown);
    wide->addItem(open);
    EXPECT_EQ(unknown->GetFont(), &CEGUI::FontManager::getSingleton().get("GameFont"));
    EXPECT_EQ(Utf8(unknown->Elements()[0].text), "hello");
    EXPECT_EQ(open->Elements().Size(), 0u);
    // A font name in item text is only data, so an unknown one must not end up as a fatal error.
    EXPECT_FALSE(pErrorReporter->IsFatal());

    // Only the first item laid out in a list gets the extra line; every height carries the 3 + 1 pixels.
    const CEGUI::Sizef first = unknown->getPixelSize();
    auto* second = new CEGUIListboxRichTextItem("hello");
    wide->addItem(second);
    const CEGUI::Sizef later = second->getPixelSize();
    // Both texts fit on one line, so the height is one line spacing, rounded to whole pixels, plus
    // the 4 extra ones. The item measured before it must come to the same height.
    EXPECT_EQ(later.d_height, std::round(CEGUI::FontManager::getSingleton().get("GameFont").getLineSpacing()) + 4.0f);
    EXPECT_EQ(first.d_height, later.d_height);
}

// The colour each element is drawn in, by kind; equipment by its quality.
template <typename Base> struct ColourProbe : Base {
    using Base::Base;
    // this-> is needed because the members come from a base that depends on the template
    // parameter. Reading one corner is enough to identify a colour that is the same over the whole
    // element.
    CEGUI::argb_t Of(size_t index) const { return this->ElementColours(this->Elements()[index]).d_top_left.getARGB(); }
};

TEST_F(RichTextTest, ElementsAreDrawnInTheColoursOfTheirKind) {
    Neighbours neighbours;
    // The pieces join into one markup of twelve elements, in the order of the expected colours.
    // For equipment the last number is the quality: 2 to 5 each have a colour, and 7, which has
    // none, falls back to white.
    ColourProbe<CEGUIListboxRichTextItem> item("plain|c102030own|#PLR1[Ann]#NPC46001#SCE101#ITMstr21000"
                                               "#EQP21000.0.0.2#EQP21000.0.0.3#EQP21000.0.0.4#EQP21000.0.0.5"
                                               "#EQP21000.0.0.7%1");
    const CEGUI::argb_t expected[] = {0xFFFFFFFF, 0xFF102030, 0xFFFFFFFF, 0xFF00FFFF, 0xFFFFFF00, 0xFFFF00FF,
                                      0xFF00FF00, 0xFF3366FF, 0xFFED00ED, 0xFFFFA200, 0xFFFFFFFF, 0xFFFFFFFF};
    // This has to be an ASSERT, as the loop below indexes the elements by the length of the
    // expected list.
    ASSERT_EQ(item.Elements().Size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(item.Of(i), expected[i]) << "element " << i << " kind " << item.Elements()[i].kind;
    // The panels' items change the plain text's colour only.
    ColourProbe<Hei9ListItem> light("plain#NPC46001");
    EXPECT_EQ(light.Of(0), 0xFF000000u);
    EXPECT_EQ(light.Of(1), 0xFF00FFFFu);
    ColourProbe<IdListItem> ids("plain");
    EXPECT_EQ(ids.Of(0), 0xFF11BBFFu);
}

TEST_F(RichTextTest, HoveringAnEquipmentLinkAsksOnceAndTheItemLetsGoOfTheOwner) {
    Neighbours neighbours;
    auto* list = static_cast<CEGUI::Listbox*>(uitest::MakeWindow("GameUI2/Listbox", "RT/Chat"));
    list->setArea(CEGUI::URect(CEGUI::UDim(0, 100), CEGUI::UDim(0, 100), CEGUI::UDim(0, 500), CEGUI::UDim(0, 400)));
    auto* item = new CEGUIListboxRichTextItem("#EQP21000.7.3.4 and #ITMstr21001");
    list->addItem(item);
    item->getPixelSize();
    const CEGUI::Vector2f origin = list->getUnclippedOuterRect().get().getPosition();

    item->OnHover(true, origin + CEGUI::Vector2f(3, 5));
    ASSERT_NE(item->HoveredElement(), nullptr);
    EXPECT_EQ(item->HoveredElement()->kind, RT_EQUIPMENT);
    EXPECT_EQ(Neighbours::requests, 1);
    // The list's user data points into the item's own elements. That is why the item has to clear
    // it when it leaves the list; otherwise the list would keep a pointer to an element that may
    // be gone.
    EXPECT_EQ(list->getUserData(), item->HoveredElement());
    item->OnHover(true, origin + CEGUI::Vector2f(4, 5));
    EXPECT_EQ(Neighbours::requests, 1) << "waiting for the reply";

    // The item name link further right shows its description.
    const float linkX = item->Lines()[0].width - 5;
    item->OnHover(true, origin + CEGUI::Vector2f(linkX, 5));
    ASSERT_NE(item->HoveredElement(), nullptr);
    EXPECT_EQ(item->HoveredElement()->kind, RT_ITEM_NAME);
    EXPECT_EQ(Utf8(GetTooltipText()), "item 21001");
    EXPECT_TRUE(gpGUI->GetWindow("RTS/WND")->isVisible());

    // The chat drops the line while the reply is on its way.
    list->removeItem(item);
    // Only the list is looked at from here on, because removing an item may also delete it.
    EXPECT_EQ(list->getUserData(), nullptr);
}

TEST_F(RichTextTest, AnyListShowingRichTextRoutesTheMouseAndReportsWhenItLeaves) {
    Neighbours neighbours;
    // A list of some panel, not the chat's: drawing a rich-text item hooks it up.
    auto* list = static_cast<CEGUI::Listbox*>(uitest::MakeWindow("GameUI2/Listbox", "RT/Panel"));
    list->setArea(CEGUI::URect(CEGUI::UDim(0, 100), CEGUI::UDim(0, 100), CEGUI::UDim(0, 500), CEGUI::UDim(0, 400)));
    auto* item = new CEGUIListboxRichTextItem("#ITMstr21001");
    list->addItem(item);
    item->getPixelSize();
    // The hooks are installed while the item is drawn, so without this pass the list would not yet
    // forward mouse moves and the events below would reach nobody.
    CEGUI::System::getSingleton().renderAllGUIContexts();
    ASSERT_TRUE(list->isUserStringDefined("ListItemHooks"));
    const CEGUI::Rectf inner = list->getListRenderArea();
    CEGUI::MouseEventArgs move(list);
    // Event positions are in screen pixels. The render area's offset is added so that the point
    // falls on the item and not on the list's frame.
    move.position = list->getUnclippedOuterRect().get().getPosition() + inner.getPosition() + CEGUI::Vector2f(3, 5);
    list->fireEvent(CEGUI::Window::EventMouseMove, move, CEGUI::Window::EventNamespace);
    ASSERT_NE(item->HoveredElement(), nullptr);
    EXPECT_TRUE(gpGUI->GetWindow("RTS/WND")->isVisible());
    // Out of the list: the item hears it, and its tooltip goes.
    CEGUI::WindowEventArgs leave(list);
    list->fireEvent(CEGUI::Window::EventMouseLeavesArea, leave, CEGUI::Window::EventNamespace);
    EXPECT_FALSE(gpGUI->GetWindow("RTS/WND")->isVisible());
    // An item taken out of the list after a hover is not told anything (it may be gone).
    list->fireEvent(CEGUI::Window::EventMouseMove, move, CEGUI::Window::EventNamespace);
    // After this call the item pointer must not be used. The leave event that follows has no
    // expectation of its own: the test passes if handling it does not touch the removed item.
    list->removeItem(item);
    list->fireEvent(CEGUI::Window::EventMouseLeavesArea, leave, CEGUI::Window::EventNamespace);
}

// ---- help texts

class HelpTextTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m_folder = uitest::MakeTempFolder();
    }
    // The help database and the mutex registry are shared by the whole program, so both are let go
    // here, whatever the test opened, before the GUI is taken down.
    void TearDown() override {
        TxtWndInfoDb().Close();
        WndMutexRegistry::SetDatabase(nullptr);
        GuiTest::TearDown();
    }
    // A help database whose rows name the windows "HT/<rowid>"; returns its path.
    std::string MakeDatabase(const std::vector<int>& rowIds) {
        const std::string path = m_folder + "/TxtWndInfo.dc";
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE TxtWndInfo (WndName TEXT, Describe TEXT); CREATE TABLE WndMutex (WndType "
                     "INTEGER, MutexList TEXT); INSERT INTO WndMutex VALUES (5, '6,7');",
                     nullptr, nullptr, nullptr);
        for (int id : rowIds) {
            // Rows are written with explicit row ids, which lets a test leave a gap: with {5, 7}
            // there is no row 6. Left to itself, SQLite would number them without one.
            const std::string sql = "INSERT INTO TxtWndInfo (rowid, WndName, Describe) VALUES (" + std::to_string(id) +
                                    ", 'HT/" + std::to_string(id) + "', 'help " + std::to_string(id) + "')";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        return path;
    }
    // Closes what an earlier call left open, then opens the file and hooks the windows its rows
    // name. The tests create those windows before calling this, so that there is something to
    // hook.
    bool Open(const std::string& path) {
        TxtWndInfoDb().Close();
        if (!TxtWndInfoDb().Open(path.c_str(), DC_OPEN_READONLY, true)) return false;
        HookWndInfoWindows();
        return true;
    }
    std::string m_folder;
};

TEST_F(HelpTextTest, RowsAreHookedUpToTheFirstGapAndAtMost150) {
    struct Case {
        std::vector<int> rows;
        int hooked;
    };
    std::vector<int> gap = {1, 2, 3, 4, 5, 7, 8};
    std::vector<int> many;
    for (int i = 1; i <= 200; ++i)
        many.push_back(i);
    // In the first case windows 7 and 8 exist and have rows, yet only 1 to 5 count, as row 6 is
    // missing. The second has 200 rows without a gap, so the upper limit decides.
    const Case cases[] = {{gap, 5}, {many, 150}};
    for (const Case& c : cases) {
        std::vector<CEGUI::Window*> windows;
        for (int id : c.rows)
            windows.push_back(uitest::MakeWindow("DefaultWindow", ("HT/" + std::to_string(id)).c_str()));
        ASSERT_TRUE(Open(MakeDatabase(c.rows)));
        int hooked = 0;
        for (CEGUI::Window* window : windows)
            hooked += ui::HasEventSubscriber(window, CEGUI::Window::EventMouseMove) ? 1 : 0;
        EXPECT_EQ(hooked, c.hooked) << c.rows.size() << " rows";
        for (CEGUI::Window* window : windows)
            CEGUI::WindowManager::getSingleton().destroyWindow(window);
        // destroyWindow only moves a window to the dead pool; this frees it. The next case then
        // starts with fresh windows of the same names.
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        TxtWndInfoDb().Close();
        // Both cases use the same path. With the old file still there, the tables would already
        // exist and the row ids would collide. The database is closed first because an open file
        // can't be deleted on every platform.
        std::filesystem::remove(m_folder + "/TxtWndInfo.dc");
    }
}

TEST_F(HelpTextTest, TheTooltipShowsTheDescriptionUnlessThePanelHasTheEvent) {
    Neighbours neighbours;
    CEGUI::Window* plain = uitest::MakeWindow("DefaultWindow", "HT/1");
    CEGUI::Window* busy = uitest::MakeWindow("DefaultWindow", "HT/2");
    plain->setArea(CEGUI::URect(CEGUI::UDim(0, 200), CEGUI::UDim(0, 300), CEGUI::UDim(0, 260), CEGUI::UDim(0, 330)));
    int panelMoves = 0;
    // Subscribed before the database is opened, so the hooking finds a mouse-move handler already
    // in place and must leave this window alone: its own handler runs once and no tooltip appears.
    busy->subscribeEvent(CEGUI::Window::EventMouseMove, [&](const CEGUI::EventArgs&) {
        ++panelMoves;
        return true;
    });
    ASSERT_TRUE(Open(MakeDatabase({1, 2})));
    CEGUI::String text;
    ASSERT_TRUE(GetWndDescribe("HT/1", text));
    EXPECT_EQ(Utf8(text), "help 1");
    EXPECT_TRUE(GetWndDescribe("HT/none", text)) << "a missing row is no failure";

    uitest::FireEvent(plain, CEGUI::Window::EventMouseMove, CEGUI::Window::EventNamespace);
    EXPECT_EQ(Utf8(GetTooltipText()), "help 1");
    EXPECT_TRUE(gpGUI->GetWindow("RTS/WND")->isVisible());
    // Takes down the first window's tooltip; otherwise the check that the second window shows none
    // would see the old one.
    HideTooltips();
    uitest::FireEvent(busy, CEGUI::Window::EventMouseMove, CEGUI::Window::EventNamespace);
    EXPECT_EQ(panelMoves, 1);
    EXPECT_FALSE(gpGUI->GetWindow("RTS/WND")->isVisible());

    // Without a database nothing is hooked and lookups fail.
    TxtWndInfoDb().Close();
    EXPECT_FALSE(GetWndDescribe("HT/1", text));
    EXPECT_FALSE(GetWndNameByRowId(1, text));
}

TEST_F(HelpTextTest, TheShippedDatabaseDescribesTheSystemMenuAndFeedsTheMutexLists) {
    // Opened without hooking: the shipped layouts' windows stay as the other tests expect them.
    ASSERT_TRUE(TxtWndInfoDb().Open((uitest::MediaRoot() + "/TxtWndInfo.dc").c_str(), DC_OPEN_READONLY, true));
    // The registry gets the handle of the open help database, not a connection of its own, so it
    // can be used only while that database stays open.
    WndMutexRegistry::SetDatabase(TxtWndInfoDb().Handle());
    CEGUI::Window* button = gpGUI->GetWindow("BTN/SYSTEM/XX");
    ASSERT_NE(button, nullptr);
    CEGUI::String text;
    ASSERT_TRUE(GetWndDescribe(button->getName(), text));
    EXPECT_FALSE(text.empty());
    std::vector<int32_t> list;
    WndMutexRegistry::LoadMutexList(1001, list);
    EXPECT_EQ(list, std::vector<int32_t>{1002});
}

} // namespace

// ---- tooltips

class TooltipTest : public GuiTest {
protected:
    void TearDown() override {
        HideTooltips();
        GuiTest::TearDown();
    }
    static CEGUI::Window* First() { return gpGUI->GetWindow("RTS/WND"); }
    static CEGUI::Window* Second() { return gpGUI->GetWindow("RTS/WND2"); }
    // The unclipped rectangle gives the window's real edges in screen pixels, even where a parent
    // or the screen's border would cut it off.
    static CEGUI::Rectf Screen(CEGUI::Window* window) { return window->getUnclippedOuterRect().get(); }
};

TEST_F(TooltipTest, LinesWidthsAndTheSideOfThePoint) {
    // "#E" gives a row each; a short text narrows the window, a long one wraps inside 160 pixels.
    struct Case {
        const char* text;
        size_t rows;
        bool wraps;
    };
    // Rows and wrapping are separate things: "#E" makes new list rows, while the long text stays
    // one row whose item is laid out in several lines.
    const Case cases[] = {{"one#Etwo#Ethree", 3, false},
                          {"a long help text that cannot stand on one line of a small tooltip window", 1, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SetTooltipText(c.text));
        ShowTooltipAt(Root(), CEGUI::Vector2f(100, 100), false);
        auto* list = static_cast<CEGUI::Listbox*>(gpGUI->GetWindow("RTS/List"));
        ASSERT_EQ(list->getItemCount(), c.rows) << c.text;
        EXPECT_TRUE(First()->isVisible());
        const auto* row = static_cast<const CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(0));
        EXPECT_EQ(row->Lines().size() > 1, c.wraps) << c.text;
        EXPECT_LE(First()->getPixelSize().d_width, 160.0f);
        if (!c.wraps) EXPECT_LT(First()->getPixelSize().d_width, 100.0f);
        HideTooltips();
    }

    // Right of and below the point, or left of and above it near the screen's right and bottom edges.
    struct Side {
        CEGUI::Vector2f point;
        bool left;
        bool above;
    };
    // The points leave 20 pixels to the right edge and very little to the bottom one, less than
    // the tooltip needs. Each comparison below has to match its flag both ways, so a tooltip
    // flipped without need fails too.
    const Side sides[] = {{{100, 100}, false, false}, {{1004, 100}, true, false}, {{100, 760}, false, true}};
    for (const Side& side : sides) {
        ASSERT_TRUE(SetTooltipText("help#Etext"));
        ShowTooltipAt(Root(), side.point, false);
        const CEGUI::Rectf area = Screen(First());
        EXPECT_EQ(area.right() <= side.point.d_x, side.left) << side.point.d_x;
        EXPECT_EQ(area.bottom() <= side.point.d_y, side.above) << side.point.d_y;
        EXPECT_LE(area.right(), 1024.0f);
        HideTooltips();
    }

    // The second text stands beside the first, on its left when the right has no room.
    SetTooltipText("this item");
    SetTooltipText2("the worn item");
    ShowTooltipAt(Root(), CEGUI::Vector2f(100, 100), false);
    ASSERT_TRUE(Second()->isVisible());
    EXPECT_EQ(Screen(Second()).left(), Screen(First()).right());
    SetTooltipText("this item");
    SetTooltipText2("the worn item");
    // From x = 900 only 124 pixels are left on the right, too few for both windows, so the second
    // one's right edge has to touch the first one's left.
    ShowTooltipAt(Root(), CEGUI::Vector2f(900, 100), false);
    EXPECT_EQ(Screen(Second()).right(), Screen(First()).left());
    HideTooltips();
    EXPECT_FALSE(Second()->isVisible());
    EXPECT_TRUE(GetTooltipText2().empty());
}

TEST_F(TooltipTest, IconTooltipsAndTheWindowThatAsks) {
    // The same NPC icon again leaves the shown tooltip as it is; a hide starts afresh.
    EXPECT_FALSE(SetTooltipIconText(0, "x"));
    ASSERT_TRUE(SetTooltipIconText(46001, U("村长")));
    EXPECT_EQ(Utf8(GetTooltipText()), "#PIC46001 村长");
    ShowTooltipAt(Root(), CEGUI::Vector2f(100, 100), false);
    const CEGUI::Rectf shown = Screen(First());
    // The call succeeds but leaves the pending text empty, since there is nothing new to build.
    // The show that follows asks for (300, 300), yet the rectangle must still be the one from
    // (100, 100).
    EXPECT_TRUE(SetTooltipIconText(46001, U("村长")));
    EXPECT_TRUE(GetTooltipText().empty());
    ShowTooltipAt(Root(), CEGUI::Vector2f(300, 300), false);
    EXPECT_EQ(Screen(First()), shown) << "not rebuilt";
    HideTooltips();
    // After the hide the same id is accepted again and its text is built anew. The blank at the
    // start of this name is not doubled: one blank stands between the picture and the name.
    ASSERT_TRUE(SetTooltipIconText(46001, U(" 村长")));
    EXPECT_EQ(Utf8(GetTooltipText()), "#PIC46001 村长");

    // Shown for a panel, the tooltip moves under it; the panel's end does not end the tooltip, and hiding brings it
    // back to its layout's sheet.
    CEGUI::Window* home = First()->getParent();
    CEGUI::Window* panel = uitest::MakeWindow("DefaultWindow", "TT/Panel");
    panel->setArea(CEGUI::URect(CEGUI::UDim(0, 200), CEGUI::UDim(0, 200), CEGUI::UDim(0, 500), CEGUI::UDim(0, 500)));
    SetTooltipText("panel help");
    ShowTooltipAt(panel, CEGUI::Vector2f(10, 10), false);
    EXPECT_EQ(First()->getParent(), panel);
    // The point counts from the panel's corner, not the screen's: the panel starts at 200, and for
    // a point at 10 the tooltip begins 46 pixels inside it.
    EXPECT_EQ(Screen(First()).left(), 200.0f + 46.0f);
    // CEGUI normally destroys a window's children along with it, so the tooltip has to leave the
    // panel in time. Emptying the dead pool makes sure that the panel is really gone before the
    // lookup.
    CEGUI::WindowManager::getSingleton().destroyWindow(panel);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    ASSERT_NE(gpGUI->GetWindow("RTS/WND"), nullptr);
    HideTooltips();
    EXPECT_EQ(First()->getParent(), home);
    EXPECT_FALSE(First()->isVisible());
}

TEST_F(TooltipTest, SkillTooltipsFromTheSkillTable) {
    struct Case {
        int32_t skill;
        int64_t key;
        int32_t level;
        std::vector<std::string> parts; // in this order
    };
    // At level 0 the text names no current level and gives the level required instead. Skill 1234
    // has no entry to show, but the call still succeeds, with a plain line made from the number
    // and the level.
    const Case cases[] = {
        {10300, 10010300, 2, {"火球术#E", "等级 2", "主动技能", "#E消耗法力 16", "#E冷却 5", " 秒"}},
        {10351, 30010351, 1, {"坚守#E", "等级 1", "被动技能"}},
        {10300, 10010300, 0, {"火球术#E主动技能#E需要等级 1"}},
        {1234, 10001234, 3, {"skill 1234 lvl 3"}},
    };
    for (const Case& c : cases) {
        CEGUI::String text;
        ASSERT_TRUE(GetSkillTooltipText(c.skill, c.key, c.level, text));
        const std::string shown = Utf8(text);
        size_t at = 0;
        for (const std::string& part : c.parts) {
            // Each search starts behind the previous match, so the parts must appear in the listed
            // order. A part that is not found leaves the position alone, and the remaining parts
            // are still checked properly.
            const size_t found = shown.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << " in " << shown;
            if (found != std::string::npos) at = found + part.size();
        }
    }
}
