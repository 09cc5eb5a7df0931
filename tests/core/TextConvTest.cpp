// The client's conversions through UCS-2: a character outside the BMP, or one the code page lacks, is one '?', and a
// user-defined pair of the code page comes out as its private-use character and goes back as the same pair.
#include "core/TextConv.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextConvThroughUcs2, OneReplacementPerCharacter) {
    EXPECT_STREQ(Utf8ToCodePage("a\xF0\x9F\x98\x80"
                                "b",
                                -1, nullptr),
                 "a?b");
    EXPECT_STREQ(Utf8ToCodePage("\xEA\xB0\x80\xE4\xBD\xA0", -1, nullptr), "?\xC4\xE3");
    EXPECT_STREQ(CodePageToUtf8("\xF8\xA1\xC4\xE3\xBA\xC3", -1, nullptr), "\xEE\x88\xB4\xE4\xBD\xA0\xE5\xA5\xBD");
    // And back: the private-use character returns to its pair.
    EXPECT_STREQ(Utf8ToCodePage("\xEE\x88\xB4\xEE\x80\x80\xEE\x9D\xA5", -1, nullptr), "\xF8\xA1\xAA\xA1\xA7\xA0");
}

TEST(TextConvThroughUcs2, LongTextsConvertWhole) {
    const std::string gbkChar = "\xC4\xE3", utf8Char = "\xE4\xBD\xA0";
    for (int count : {511, 512, 513, 600, 3000}) {
        std::string gbk, utf8;
        for (int i = 0; i < count; ++i) {
            gbk += gbkChar;
            utf8 += utf8Char;
        }
        int produced = 0;
        EXPECT_EQ(std::string(CodePageToUtf8(gbk.c_str(), -1, &produced)), utf8) << count;
        EXPECT_EQ(produced, int(utf8.size()) + 1) << "the terminator counts: " << count;
        EXPECT_EQ(std::string(Utf8ToCodePage(utf8.c_str(), int(utf8.size()), &produced)), gbk) << count;
        EXPECT_EQ(produced, int(gbk.size())) << count;
    }
}
