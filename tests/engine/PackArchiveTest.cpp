// The ".pack" reader: lookups by base name, streams, and packs that are cut short or lie about their contents.
#include "engine/PackArchive.h"
#include "core/DebugLog.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct File {
    std::string name;
    std::string data;
};

// A pack image: header, count, the given directory text padded to count x 64, then the data.
std::string PackBytes(uint32_t count, const std::string& directory, const std::string& data) {
    std::string bytes(32, 'H');
    // The count is stored lowest byte first, so 3 becomes 03 00 00 00 whatever the byte order of
    // the machine.
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((count >> (8 * i)) & 0xff);
    std::string area = directory;
    area.resize(std::max<size_t>(area.size(), size_t(count) * 64), '\0');
    area.resize(size_t(count) * 64);
    return bytes + area + data;
}

// Builds a well-formed pack with the real directory writer, so these tests also check that writer
// and reader agree. The directory holds sizes but no offsets, so the data has to be joined in the
// same order as the entries.
std::string PackOf(const std::vector<File>& files) {
    std::vector<std::pair<std::string, uint64_t>> entries;
    std::string data;
    for (const File& file : files) {
        entries.emplace_back(file.name, file.data.size());
        data += file.data;
    }
    std::string area;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // helper returns a string.
    EXPECT_TRUE(pack::WriteDirectory(entries, area));
    return PackBytes(static_cast<uint32_t>(files.size()), area, data);
}

class PackArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders apart when cases run at the same time
        // in separate processes.
        m_folder = fs::temp_directory_path() /
                   ("packtest_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        // The reporter is shared by all tests and some of them provoke fatal reports on purpose,
        // so it is reset both before and after each one.
        pErrorReporter->ResetForTest();
    }
    void TearDown() override {
        fs::remove_all(m_folder);
        pErrorReporter->ResetForTest();
    }

    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // an archive can open it at once. Writing again under the same name replaces the old contents,
    // which the loop over broken packs relies on.
    std::string Write(const std::string& bytes, const char* name = "test.pack") {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    static std::string ReadAll(const Ogre::DataStreamPtr& stream) {
        std::string text(stream->size(), '\0');
        // Shrinks the text to the bytes really read, so a short read shows up as a shorter string
        // and not as trailing zeros.
        text.resize(stream->read(text.data(), text.size()));
        return text;
    }

    fs::path m_folder;
};

} // namespace

TEST_F(PackArchiveTest, OpensEntriesByBaseNameIgnoringCase) {
    CPackArchive archive(
        Write(PackOf({{"ui/logo.png", "LOGO"}, {"readme.txt", "hello"}, {"other/logo.png", "SECOND"}})), "Pack");
    archive.load();
    ASSERT_TRUE(archive.IsOpen());
    ASSERT_EQ(archive.Entries().size(), 3u);

    EXPECT_EQ(ReadAll(archive.open("README.TXT")), "hello");
    // A folder in the asked name does not matter, and the first of two equal base names wins.
    EXPECT_EQ(ReadAll(archive.open("other/logo.png")), "LOGO");
    EXPECT_EQ(ReadAll(archive.open("media\\x\\Logo.PNG")), "LOGO");

    EXPECT_TRUE(archive.exists("LOGO.png"));
    EXPECT_FALSE(archive.exists("ui/logo.png")); // exists compares base names with the whole argument
    // Unlike open, a pattern with a folder in it tells the two logo.png entries apart; the bare
    // "*.PNG" below matches both.
    EXPECT_EQ(archive.find("*/ui/logo.png")->size(), 1u);
    EXPECT_EQ(archive.find("*.PNG")->size(), 2u);
    const Ogre::FileInfoListPtr infos = archive.findFileInfo("readme.txt");
    ASSERT_EQ(infos->size(), 1u);
    EXPECT_EQ((*infos)[0].basename, "readme.txt");
    // The reported filename is the pack's folder joined with the entry name, although no such file
    // exists on disk.
    EXPECT_EQ((*infos)[0].filename, (m_folder / "readme.txt").string());
    EXPECT_EQ((*infos)[0].uncompressedSize, 5u);
    EXPECT_EQ(archive.listFileInfo()->size(), 3u);
}

// A count of zero is a valid pack of just 36 bytes. Asking a loaded pack for an unknown name
// throws, whereas an archive that never loaded answers open with null, as the missing-pack test
// shows.
TEST_F(PackArchiveTest, EmptyPackLoadsAndEveryOpenIsAFatalReport) {
    CPackArchive archive(Write(PackBytes(0, "", "")), "Pack");
    archive.load();
    EXPECT_TRUE(archive.IsOpen());
    EXPECT_TRUE(archive.Entries().empty());
    EXPECT_THROW(archive.open("a.txt"), FatalReport);
    EXPECT_TRUE(pErrorReporter->IsFatal());
}

TEST_F(PackArchiveTest, MissingPackThrowsNotFound) {
    CPackArchive archive((m_folder / "absent.pack").string(), "Pack");
    try {
        archive.load();
        FAIL() << "no exception";
    } catch (const Ogre::ItemIdentityException& error) {
        EXPECT_EQ(error.getDescription(), "Pack file not find.");
    }
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_EQ(archive.open("a.txt"), nullptr);
}

TEST_F(PackArchiveTest, DirectoryWithoutClosingBarOrTerminatorStillReads) {
    // The last entry lacks its "|", and the text fills the whole area of three entries: no terminating zero.
    const std::string last = "c" + std::string(192 - 16 - 2 - 1, 'x') + ",1";
    const std::string directory = "a.txt,3|b.txt,2|" + last;
    ASSERT_EQ(directory.size(), 192u);
    const std::string bytes = PackBytes(3, directory, "AAABBC");
    CPackArchive archive(Write(bytes), "Pack");
    archive.load();
    ASSERT_TRUE(archive.IsOpen());
    ASSERT_EQ(archive.Entries().size(), 3u);
    EXPECT_EQ(ReadAll(archive.open("b.txt")), "BB");
}

TEST_F(PackArchiveTest, StreamsKeepTheirOwnPositionAndStopAtTheirEntry) {
    CPackArchive archive(Write(PackOf({{"one.bin", "0123456789"}, {"two.bin", "abcdef"}})), "Pack");
    archive.load();
    Ogre::DataStreamPtr one = archive.open("one.bin");
    Ogre::DataStreamPtr two = archive.open("two.bin");
    char buffer[32] = {};
    EXPECT_EQ(one->read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(two->read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    // The other stream's read did not move this one; a read past the entry's end gives what is left, not the next
    // entry's bytes.
    EXPECT_EQ(one->read(buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_TRUE(one->eof());
    EXPECT_EQ(one->read(buffer, 4), 0u);
    // Seeking back works after the end was reached. The skip of -100 from position 8 then stops at
    // 0 instead of going below the start.
    one->seek(8);
    EXPECT_EQ(one->tell(), 8u);
    one->skip(-100);
    EXPECT_EQ(one->tell(), 0u);
    one->skip(3);
    EXPECT_EQ(one->read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], '3');
    EXPECT_EQ(two->read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
}

TEST_F(PackArchiveTest, TruncatedOrLyingPacksAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        pack::Error error;
    };
    const std::string good = PackOf({{"a.txt", "aaaa"}, {"b.txt", "bb"}});
    // Each image breaks one rule. Of the two huge sizes, 9999999999999999999 still fits 64 bits
    // and fails only against the pack's length, while 18446744073709551617 is 2^64 + 1: wrapped,
    // it would read as 1 and match the single data byte, so it has to be refused as a number. In
    // "sizes add up past the end" either 3 fits the 5 data bytes alone, but the sum of 6 does not.
    const Case cases[] = {
        {"empty file", "", pack::Error::Truncated},
        {"header only", std::string(32, 'H'), pack::Error::Truncated},
        {"count past the directory", PackBytes(2, "a.txt,1|", "x").substr(0, 36 + 64), pack::Error::CountTooLarge},
        {"huge count", PackBytes(0, "", "").replace(32, 4, "\xff\xff\xff\xff", 4), pack::Error::CountTooLarge},
        {"fewer entries than count", PackBytes(2, "a.txt,1|", "x"), pack::Error::CountMismatch},
        {"more entries than count", PackBytes(1, "a,1|b,1|", "xy"), pack::Error::CountMismatch},
        {"piece without comma", PackBytes(2, "a.txt,1|junk|", "x"), pack::Error::CountMismatch},
        {"size past the end", PackBytes(1, "a.txt,100|", "short"), pack::Error::PastEnd},
        {"sizes add up past the end", PackBytes(2, "a,3|b,3|", "12345"), pack::Error::PastEnd},
        {"size near overflow", PackBytes(1, "a,9999999999999999999|", "x"), pack::Error::PastEnd},
        {"size overflow", PackBytes(1, "a,18446744073709551617|", "x"), pack::Error::BadSize},
        {"negative size", PackBytes(1, "a,-1|", "x"), pack::Error::BadSize},
        {"size not a number", PackBytes(1, "a,12ab|", "x"), pack::Error::BadSize},
        {"data cut short", good.substr(0, good.size() - 1), pack::Error::PastEnd},
    };
    for (const Case& c : cases) {
        std::vector<pack::Entry> entries;
        const auto* head = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(pack::ParseDirectory(head, c.bytes.size(), c.bytes.size(), entries), c.error) << c.what;
        // A refused directory leaves no partial list behind, even when its first entries were
        // good.
        EXPECT_TRUE(entries.empty()) << c.what;

        pErrorReporter->ResetForTest();
        CPackArchive archive(Write(c.bytes), "Pack");
        EXPECT_THROW(archive.load(), FatalReport) << c.what;
        EXPECT_FALSE(archive.IsOpen()) << c.what;
        // After a failed load, open returns null and does not raise a second fatal report.
        EXPECT_EQ(archive.open("a.txt"), nullptr) << c.what;
    }
    std::vector<pack::Entry> entries;
    EXPECT_EQ(pack::ParseDirectory(reinterpret_cast<const uint8_t*>(good.data()), good.size(), good.size(), entries),
              pack::Error::None);
    ASSERT_EQ(entries.size(), 2u);
    // 36 bytes of header and count, 2 x 64 of directory, then the 4 bytes of a.txt: the second
    // entry starts at 168.
    EXPECT_EQ(entries[1].offset, 36u + 128u + 4u);
}

TEST(PackDirectory, WriterRefusesWhatTheFormatCannotHold) {
    std::string area;
    EXPECT_FALSE(pack::WriteDirectory({{"a|b", 1}}, area));
    EXPECT_FALSE(pack::WriteDirectory({{"a,b", 1}}, area));
    // The name plus ",1|" makes 73 characters, too many for the 64 of a single entry. With a
    // second entry the area is 128, and 73 + 4 = 77 fits.
    EXPECT_FALSE(pack::WriteDirectory({{std::string(70, 'n'), 1}}, area));
    EXPECT_TRUE(pack::WriteDirectory({{std::string(70, 'n'), 1}, {"b", 2}}, area)); // names share the area
    EXPECT_EQ(area.size(), 128u);
    EXPECT_EQ(pack::BaseName("a\\b/c.txt"), "c.txt");
}
