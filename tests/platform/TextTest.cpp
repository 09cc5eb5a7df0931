#include "platform/files/FileResolver.h"
#include "platform/text/Iconv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

TEST(Iconv, RoundTripAndFailureOnOverflow) {
    const std::string utf8 = "\xE4\xBD\xA0\xE5\xA5\xBD abc";   // two Chinese characters and ASCII
    std::string gbk = platform::text::Utf8ToGbk(utf8);
    EXPECT_EQ(gbk, "\xC4\xE3\xBA\xC3 abc");
    EXPECT_EQ(platform::text::GbkToUtf8(gbk), utf8);

    char small[3];
    EXPECT_EQ(platform::text::Convert("UTF-8", "GBK", utf8.data(), utf8.size(), small, sizeof small), -1);
    // An undecodable byte becomes '?', not an error.
    const char broken[] = "a\xFF" "b";
    char out[16];
    long n = platform::text::Convert("GBK", "UTF-8", broken, 3, out, sizeof out);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(out, n), "a?b");
}

TEST(Iconv, GbkDecodesAsCodePage936) {
    struct Case {
        const char* gbk;
        const char* utf8;
    };
    // 你好 after each: the pair before it never takes their bytes.
    const Case cases[] = {
        {"\xF8\xA1\xC4\xE3\xBA\xC3", "\xEE\x88\xB4\xE4\xBD\xA0\xE5\xA5\xBD"}, // user-defined: U+E234
        {"\xAA\xA1\xC4\xE3", "\xEE\x80\x80\xE4\xBD\xA0"},                     // U+E000
        {"\xFE\xFE\xC4\xE3", "\xEE\x93\x85\xE4\xBD\xA0"},                     // U+E4C5
        {"\xA1\x40\xA7\xA0", "\xEE\x93\x86\xEE\x9D\xA5"},                     // U+E4C6, U+E765
        {"\x80\xC4\xE3", "\xE2\x82\xAC\xE4\xBD\xA0"},                         // the euro sign
        {"\xA2\xAB\xC4\xE3\xBA\xC3", "?\xE4\xBD\xA0\xE5\xA5\xBD"},            // a pair that maps to nothing
        {"a\xC4", "a?"},                                                      // cut off
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::text::GbkToUtf8(c.gbk), c.utf8) << c.gbk;
}

TEST(Iconv, OneReplacementPerCharacterTheTargetLacks) {
    struct Case {
        const char* from;
        const char* to;
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {"UTF-8", "GBK", std::string("a\xF0\x9F\x98\x80") + "b", "a?b"}, // outside the BMP
        {"UTF-8", "GBK", "\xEA\xB0\x80\xE4\xBD\xA0", "?\xC4\xE3"}, // a Korean syllable, then 你
        {"UTF-8", "UCS-2LE", "\xF0\x9F\x98\x80", std::string("?\0", 2)},
        {"UTF-16LE", "GBK", std::string("\x3D\xD8\x00\xDE" "a", 6), "?a"}, // a surrogate pair
        {"UTF-8", "GBK", "\xE4\xBD", "?"}, // cut off
    };
    for (const Case& c : cases) {
        char out[32];
        const long n = platform::text::Convert(c.from, c.to, c.input.data(), c.input.size(), out, sizeof out);
        ASSERT_GE(n, 0) << c.input;
        EXPECT_EQ(std::string(out, size_t(n)), c.output) << c.from << " " << c.input;
        // Without an output buffer: the size the result needs.
        EXPECT_EQ(platform::text::Convert(c.from, c.to, c.input.data(), c.input.size(), nullptr, 0), n) << c.input;
    }
}

TEST(FileResolver, BackslashesAndCaseInsensitiveMatch) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("resolver-" + std::to_string(::getpid()));
    fs::create_directories(root / "Media" / "Sub");
    std::ofstream(root / "Media" / "Sub" / "Data.dc") << "x";
    std::string base = root.string();
    EXPECT_EQ(platform::files::Resolve(base + "\\media\\sub\\data.DC"), base + "/Media/Sub/Data.dc");
    EXPECT_EQ(platform::files::Resolve(base + "/Media/Sub/Data.dc"), base + "/Media/Sub/Data.dc");
    EXPECT_TRUE(platform::files::Exists(base + "/MEDIA/sub/DATA.dc"));
    // Nothing matches: the normalised path comes back, so opening it fails clearly.
    EXPECT_EQ(platform::files::Resolve(base + "\\media\\none.dc"), base + "/media/none.dc");
    EXPECT_FALSE(platform::files::Exists(base + "/media/none.dc"));
    fs::remove_all(root);
}

TEST(FileResolver, ModuleNamesMapBesideTheProgram) {
    std::string folder = platform::files::ProgramFolder();
    EXPECT_EQ(platform::files::ModuleFile("main.exe"), folder + "main");
    EXPECT_EQ(platform::files::ModuleFile("\"update.exe\""), folder + "update");
    // No libswapstub.so exists, so the .dll name maps to the program.
    EXPECT_EQ(platform::files::ModuleFile("swapstub.dll"), folder + "swapstub");
}
