// The chat media packs: the magic in any case, the index and its tables, names within their fields, the decoder's
// black, alpha and origin rules, and packs whose counts, offsets and lengths lie about the file.
#include "gameui/chatwindow/MediaFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the value in the machine's own byte order and checks no bounds, so the string must
// already hold four bytes from at onward.
void Put32(std::string& out, size_t at, int32_t value) {
    std::memcpy(&out[at], &value, 4);
}

// A 256-colour image: width x height, origin, palette entries 1 (red), 2 (black), 3 (grey); rows of runs.
std::string Image(int16_t width, int16_t height, int16_t originX, int16_t originY, const std::string& stream) {
    // Builds a header of 808 bytes with the pixel stream straight after it. The palette begins at
    // 36 and takes 256 entries of 3 bytes, which ends it at 804, where the stream's offset is
    // kept.
    std::string image(808, '\0');
    std::memcpy(&image[0], "ZIDI IMG256 FILE", 16);
    std::memcpy(&image[20], &width, 2);
    std::memcpy(&image[22], &height, 2);
    std::memcpy(&image[28], &originX, 2);
    std::memcpy(&image[30], &originY, 2);
    // The stored length is the stream's true size here. The refusal test overwrites this field and
    // the one at 804 afterwards.
    Put32(image, 32, int32_t(stream.size()));
    const unsigned char palette[] = {0, 0, 0, 255, 0, 0, 0, 0, 0, 100, 100, 100};
    std::memcpy(&image[36], palette, sizeof palette);
    // The offset counts from the start of the image, not of the pack, so 808 is right wherever
    // Pack places the image.
    Put32(image, 804, 808);
    return image + stream;
}

// A run is the byte 255, a 16-bit pixel count with its low byte first, then an index and an alpha
// byte for each pixel. Two pixels give 255, 2, 0 and four more bytes.
std::string PixelRun(std::vector<std::pair<uint8_t, uint8_t>> pixels) {
    std::string out = {char(255), char(pixels.size() & 0xFF), char(pixels.size() >> 8)};
    for (auto [index, alpha] : pixels)
        out += {char(index), char(alpha)};
    return out;
}

// In the index, type 1 opens a group and type 2 adds a frame to the group opened last. Type 3 goes
// to the pack's others.
struct Record {
    uint8_t type;
    std::string text;
};

// A pack of named images with an index of records; header fields can be set afterwards to lie.
std::string Pack(const std::vector<std::pair<std::string, std::string>>& entries, const std::vector<Record>& index,
                 const char* magic = "ZIDI MEDIA FILE", int32_t indexFlag = 1) {
    // The records are built first because the image offsets depend on their total size.
    std::string records;
    for (const Record& r : index) {
        records += char(r.type);
        // The length byte covers the whole record: type, length, text and closing zero. "face"
        // gives 4 + 3 = 7. Text of more than 252 characters would overflow the byte.
        records += char(r.text.size() + 3);
        records += r.text;
        records += '\0';
    }
    std::string out(40, '\0');
    std::memcpy(&out[0], magic, std::strlen(magic));
    Put32(out, 24, int32_t(entries.size()));
    Put32(out, 28, indexFlag);
    // The file runs header (40), entry table (40 for each entry), index length (4), records,
    // images. With one entry the index stands at 80 and the first image at 84 plus the size of the
    // records.
    const size_t indexAt = 40 + 40 * entries.size();
    Put32(out, 36, int32_t(indexAt));
    size_t dataAt = indexAt + 4 + records.size();
    for (const auto& [name, data] : entries) {
        std::string entry(40, '\0');
        // The name field has 32 bytes and the image offset follows at 32, so a longer name is cut.
        // A name of exactly 32 bytes has no closing zero.
        std::memcpy(&entry[0], name.data(), std::min<size_t>(name.size(), 32));
        Put32(entry, 32, int32_t(dataAt));
        // The offsets are right only while the images are appended in the same order as the
        // entries, as the last loop does.
        dataAt += data.size();
        out += entry;
    }
    std::string count(4, '\0');
    // The index length counts the records alone, without its own four bytes.
    Put32(count, 0, int32_t(records.size()));
    out += count + records;
    for (const auto& entry : entries)
        out += entry.second;
    return out;
}

// Gives 0 for a pack that loads and -1 for one that is refused. The tests pass temporary strings
// and draw from the pack later, so they rely on the pack not pointing into the caller's bytes.
int Load(const std::string& file, MediaPack& pack) {
    return LoadMediaMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), pack);
}

// Row 0 is opaque red and opaque black; row 1 is grey at alpha 120 and red at alpha 30. The byte
// 0xFD closes each row.
const std::string kFace = Image(2, 2, 0, 0, PixelRun({{1, 255}, {2, 255}}) + "\xFD" + PixelRun({{3, 120}, {1, 30}}) + "\xFD");
// Only "face" has an image in the packs built with this index. The second frame's name has no
// entry, and that must not stop the pack from loading.
const std::vector<Record> kIndex = {{1, "MainCommand0"}, {2, "face"}, {2, "attack, goto=3"}, {3, "x"}, {1, "Other"}};

TEST(MediaFile, ThePackLoadsItsGroupsFramesAndOthersAndIgnoresTheMagicsCase) {
    for (const char* magic : {"ZIDI MEDIA FILE", "zidi media file"}) {
        MediaPack pack;
        ASSERT_EQ(Load(Pack({{"face", kFace}}, kIndex, magic), pack), 0) << magic;
        EXPECT_EQ(pack.groupCount, 2);
        EXPECT_EQ(FindMediaGroup("maincommand0", pack), 0);
        EXPECT_EQ(FindMediaGroup("Other", pack), 1);
        EXPECT_EQ(FindMediaGroup("None", pack), -1);
        ASSERT_EQ(pack.groupFrameCounts.size(), 2u);
        EXPECT_EQ(pack.groupFrameCounts[0], 2);
        std::string name;
        ASSERT_TRUE(GetGroupFrameName(0, 1, pack, name));
        EXPECT_EQ(name, "attack, goto=3");
        ASSERT_EQ(pack.others.size(), 1u);
        EXPECT_EQ(pack.others[0].key, 1) << "group 0, two frames seen";
        EXPECT_EQ(FindMediaEntry("FACE", pack), 0);
    }
    MediaPack wrong;
    // One letter short leaves a zero byte where the magic's last letter belongs, and the pack is
    // refused.
    EXPECT_EQ(Load(Pack({{"face", kFace}}, kIndex, "ZIDI MEDIA FIL"), wrong), -1);
    EXPECT_EQ(ReadMediaFileHeader("/no/such/pack.mda"), -1);
    EXPECT_EQ(LoadMediaFile("", wrong), -1);
}

TEST(MediaFile, IndexFlagZeroAndLongFrameNamesFindNothing) {
    MediaPack none;
    // With the flag at 0 the pack still loads, but its groups can't be found, so the draw gives 0
    // although it gets no target.
    ASSERT_EQ(Load(Pack({{"face", kFace}}, kIndex, "ZIDI MEDIA FILE", 0), none), 0);
    EXPECT_EQ(FindMediaGroup("MainCommand0", none), -1);
    MediaRect rect;
    EXPECT_EQ(DrawMediaFrame(none, "MainCommand0", 0, nullptr, nullptr, rect), 0);

    // The name fits the 32 bytes of the entry table, so it is the shorter limit on frame names, 18
    // characters, that is tested here.
    const std::string longName(19, 'n');
    MediaPack pack;
    ASSERT_EQ(Load(Pack({{longName, kFace}}, {{1, "G"}, {2, longName}, {2, std::string(18, 'n')}}), pack), 0);
    std::string name;
    ASSERT_TRUE(GetGroupFrameName(0, 0, pack, name));
    EXPECT_EQ(name, "") << "a name of 19 characters leaves the row's name empty";
    ASSERT_TRUE(GetGroupFrameName(0, 1, pack, name));
    EXPECT_EQ(name, std::string(18, 'n'));
    auto target = CreateMediaPixelBuffer(4, 4);
    // The result is 2 although nothing is written, so it can't be read as proof that pixels were
    // drawn.
    EXPECT_EQ(DrawMediaFrame(pack, "G", 0, target.get(), nullptr, rect), 2) << "the group exists, its frame is empty";
    for (uint8_t byte : target->pixels)
        EXPECT_EQ(byte, 0);
}

TEST(MediaFile, DecodingKeepsBlackApartBlendsHalfAlphaAndHonoursTheOrigin) {
    MediaPack pack;
    ASSERT_EQ(Load(Pack({{"face", kFace}, {"moved", Image(1, 1, 4, 8, PixelRun({{1, 255}}))}},
                        {{1, "G"}, {2, "face"}, {2, "moved"}}),
                   pack),
              0);
    auto target = CreateMediaPixelBuffer(16, 16);
    ASSERT_NE(target, nullptr);
    // 16 pixels of 3 bytes make 48.
    EXPECT_EQ(target->stride, 48);
    // A 1 x 1 background of (blue 10, green 20, red 200) tiled under the half-transparent pixel.
    const uint8_t under[3] = {10, 20, 200};
    MediaBackground background {under, 1, 1, 3, 3};
    // The caller gives the position; the draw fills in the width and height of the image.
    MediaRect rect {1, 1, 0, 0};
    EXPECT_EQ(DrawMediaFrame(pack, "G", 0, target.get(), &background, rect), 2);
    EXPECT_EQ(rect.width, 2);
    EXPECT_EQ(rect.height, 2);
    // The buffer keeps blue, green, red; the lambda turns them round so that the expected values
    // read as red, green, blue.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = target->Row(y) + x * 3;
        return std::vector<int> {p[2], p[1], p[0]}; // red, green, blue
    };
    EXPECT_EQ(pixel(1, 1), (std::vector<int> {255, 0, 0}));
    EXPECT_EQ(pixel(2, 1), (std::vector<int> {1, 1, 1})) << "black is drawn as (1, 1, 1)";
    // The grey is blended with the background, not with what the target held. The division cuts
    // towards zero: red 200 - 47 = 153, green 20 + 37 = 57, blue 10 + 42 = 52.
    EXPECT_EQ(pixel(1, 2), (std::vector<int> {200 + (100 - 200) * 120 / 255, 20 + (100 - 20) * 120 / 255,
                                              10 + (100 - 10) * 120 / 255}));
    EXPECT_EQ(pixel(2, 2), (std::vector<int> {0, 0, 0})) << "alpha below 50 is not written";

    // The origin is taken off the position and the rectangle is changed in place: 10 - 4 = 6 and
    // 10 - 8 = 2.
    MediaRect moved {10, 10, 0, 0};
    EXPECT_EQ(DrawMediaFrame(pack, "G", 1, target.get(), nullptr, moved), 1);
    EXPECT_EQ(moved.x, 6);
    EXPECT_EQ(moved.y, 2);
    EXPECT_EQ(pixel(6, 2), (std::vector<int> {255, 0, 0}));
}

TEST(MediaFile, PacksThatLieAboutTheFileAreRefused) {
    const std::string good = Pack({{"face", kFace}}, kIndex);
    MediaPack check;
    ASSERT_EQ(Load(good, check), 0);
    const size_t index = 80; // one entry: the index follows the header and the entry table
    struct Lie {
        const char* what;
        size_t at;
        int32_t value;
    };
    // The image's place is read from the sound pack, because it depends on the size of the
    // records.
    const size_t imageAt = size_t(check.entries[0].offset);
    // Each row spoils one field at a fixed offset. Some values still point into the file: size -
    // 100 leaves only 100 bytes for an image header of 808.
    const Lie lies[] = {
        {"entry count past the file", 24, 1000000},
        {"negative entry count", 24, -1},
        {"index offset past the file", 36, int32_t(good.size())},
        {"index length past the file", index, 100000},
        {"frame image past the file", 40 + 32, int32_t(good.size() - 100)},
        {"pixel stream past the file", imageAt + 32, 100000},
        {"pixel offset past the file", imageAt + 804, 1 << 30},
        {"negative pixel length", imageAt + 32, -5},
    };
    for (const Lie& lie : lies) {
        // A new copy for each lie, so that a refusal is due to that one field.
        std::string file = good;
        Put32(file, lie.at, lie.value);
        MediaPack pack;
        EXPECT_EQ(Load(file, pack), -1) << lie.what;
    }
    // A record shorter than its own two bytes.
    std::string shortRecord = good;
    // The first record starts after the index length at 84, so its length byte is at 85. It held
    // 15 for "MainCommand0".
    shortRecord[index + 4 + 1] = 1;
    MediaPack pack;
    EXPECT_EQ(Load(shortRecord, pack), -1);
    // A truncated file.
    EXPECT_EQ(Load(good.substr(0, good.size() - 3), pack), -1);
    // Runs that pass the stream's end stop the decoding; nothing outside the target is written.
    MediaPack runs;
    // The stream announces nine pixels but holds one. Its length is given as 5 because the text
    // contains a zero byte, which would otherwise end it after two. The stored length is honest,
    // so the pack loads and the fault shows only when drawing.
    ASSERT_EQ(Load(Pack({{"r", Image(4, 1, 0, 0, std::string("\xFF\x09\x00\x01\xFF", 5))}}, {{1, "G"}, {2, "r"}}),
                   runs),
              0);
    auto target = CreateMediaPixelBuffer(2, 2);
    MediaRect rect;
    // The check that follows wants no byte written, not even for the one complete pixel.
    EXPECT_EQ(DrawMediaFrame(runs, "G", 0, target.get(), nullptr, rect), 2);
    for (uint8_t byte : target->pixels)
        EXPECT_EQ(byte, 0);
}

TEST(MediaFile, TheGeneratedPacksHoldTheEmoticonsAndTheButtons) {
    MediaPack faces, buttons;
    // The path is relative, so the test has to run from the directory that holds media.
    ASSERT_EQ(LoadMediaFile("media/chat/phiz.mda", faces), 0);
    EXPECT_EQ(faces.groupCount, 81);
    EXPECT_EQ(FindMediaGroup("MainCommand80", faces), 80);
    ASSERT_EQ(LoadMediaFile("media/chat/c1meu030.mda", buttons), 0);
    for (int n : {0, 3, 4, 5, 6, 7, 8})
        EXPECT_GE(FindMediaGroup(("MainCommand" + std::to_string(n)).c_str(), buttons), 0) << n;
    FreeMediaFile(faces);
    EXPECT_TRUE(faces.file.empty());
}

} // namespace
