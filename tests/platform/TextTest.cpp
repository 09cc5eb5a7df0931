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
