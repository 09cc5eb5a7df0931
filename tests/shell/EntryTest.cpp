/*
 * Checks how the window size at start-up follows from a size and a resolution text, and how text
 * is converted between the Chinese code page and UTF-8. ApplySizeRules changes width and height in
 * place, so each case begins again from 1024 × 768. The two converters return pointers into
 * buffers of their own and report the length through an optional output.
 */
#include "core/TextConv.h"
#include "shell/MainWnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Entry, SizeRules) {
    struct Case {
        int size;
        const char* resolution;
        int width;
        int height;
    };
    // The size gives the base: 800 means 800 × 600, while 640 leaves 1024 × 768. Numbers read from
    // the text then override it one by one, so "1280 *" replaces the width and keeps 768.
    const Case cases[] = {
        {1024, "", 1024, 768},         {800, "", 800, 600},
        {640, "", 1024, 768},          {800, "1024 * 768", 1024, 768},
        {1024, "1280", 1280, 768},     {1024, "1280 *", 1280, 768},
        {800, "abc", 800, 600},        {1024, "1600 x 900", 1600, 900},
        {1024, "1280 * y", 1280, 768},
    };
    for (const auto& c : cases) {
        int width = 1024, height = 768;
        ApplySizeRules(c.size, c.resolution, width, height);
        EXPECT_EQ(width, c.width) << c.size << " " << c.resolution;
        EXPECT_EQ(height, c.height) << c.size << " " << c.resolution;
    }
}

namespace {
std::string Chinese(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "\xC4\xE3"; // one GBK character, three bytes in UTF-8
    return s;
}
} // namespace

TEST(TextConversion, Limits) {
    int out = -1;
    EXPECT_STREQ(CodePageToUtf8("", -1, &out), "");
    EXPECT_EQ(out, 1); // the terminator

    CodePageToUtf8("A", -1, &out);
    EXPECT_EQ(out, 2);
    CodePageToUtf8("\xC4\xE3", -1, &out);
    EXPECT_EQ(out, 4);

    std::string fits(511, 'a');
    EXPECT_EQ(std::strlen(CodePageToUtf8(fits.c_str(), -1, &out)), 511u);
    // Texts past the old 512-unit buffers convert whole.
    std::string longer(513, 'a');
    EXPECT_EQ(std::strlen(CodePageToUtf8(longer.c_str(), -1, &out)), 513u);
    EXPECT_EQ(out, 514);
    std::string full = Chinese(512);
    EXPECT_EQ(std::strlen(CodePageToUtf8(full.c_str(), -1, &out)), 1536u);
    EXPECT_EQ(out, 1537);
    // With -1 the terminator is counted, giving 1537. An explicit length converts just those
    // bytes: 1024 bytes are 512 characters, or 1536 bytes in UTF-8.
    EXPECT_EQ(std::strlen(CodePageToUtf8(full.c_str(), 1024, &out)), 1536u);
    EXPECT_EQ(out, 1536);
    std::string utf8;
    for (int i = 0; i < 513; ++i)
        utf8 += "\xE4\xBD\xA0";
    EXPECT_EQ(std::strlen(Utf8ToCodePage(utf8.c_str(), -1, &out)), 1026u);
    EXPECT_EQ(out, 1027);
    EXPECT_STREQ(CodePageToUtf8("abc", 3, nullptr), "abc");
}

TEST(TextConversion, ResultsLiveUntilTheNextCallOfTheSameFunction) {
    const char* first = CodePageToUtf8("\xC4\xE3", -1, nullptr);
    std::string copy = first;
    const char* other = Utf8ToCodePage("xyz", -1, nullptr);
    EXPECT_EQ(std::string(first), copy); // the other function has its own buffer
    EXPECT_STREQ(other, "xyz");
    CodePageToUtf8("b", -1, nullptr);
    // The old pointer now shows the new text, so a result must be copied before the same function
    // is called again.
    EXPECT_STREQ(first, "b");
}
