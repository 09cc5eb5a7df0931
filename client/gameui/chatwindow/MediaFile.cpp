/*
 * Loads packs of palette images into memory and draws single frames of them into 24-bit pixel
 * buffers. Loading copies the whole file into the pack, then builds the entry table and, when the
 * header announces one, the index of groups and frames. Drawing goes from group name to group
 * number, to the name of its n-th frame, to the entry of that name, and decodes that entry's
 * run-length stream. Image views point into the pack's file bytes, so they hold only while the
 * pack is left unchanged. Offsets from the file are range-checked before they are followed.
 */
#include "gameui/chatwindow/MediaFile.h"

#include "core/Arith.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr char kPackMagic[] = "ZIDI MEDIA FILE";
constexpr size_t kPackHeaderSize = 40;
constexpr size_t kEntrySize = 40;
constexpr size_t kEntryNameSize = 32;
constexpr size_t kImageHeaderSize = 808;
constexpr size_t kPaletteOffset = 36;

// Copies the bytes instead of casting the pointer, because index records have odd lengths and a
// value may sit at an unaligned address.
int32_t ReadInt32(const uint8_t* at) {
    int32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

int16_t ReadInt16(const uint8_t* at) {
    int16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint16_t ReadUint16(const uint8_t* at) {
    uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The first 40 bytes as a C string (stopping at a zero or at 40), compared ignoring case.
bool HasPackMagic(const uint8_t* data, size_t size) {
    const size_t length = strnlen(reinterpret_cast<const char*>(data), std::min<size_t>(size, kPackHeaderSize));
    return length == sizeof kPackMagic - 1 &&
           strncasecmp(reinterpret_cast<const char*>(data), kPackMagic, sizeof kPackMagic - 1) == 0;
}

// [offset, offset + length) inside [0, size).
bool Within(int64_t offset, int64_t length, size_t size) {
    // Subtracts rather than adding offset and length, so huge values cannot overflow. With size
    // 100, offset 90 takes length 10 but not 11; length 0 at offset 100 passes.
    return offset >= 0 && length >= 0 && offset <= int64_t(size) && length <= int64_t(size) - offset;
}

// The text needs no terminator, as capacity bounds it. None is written either, so the row's name
// must arrive zeroed.
void CopyName(MediaIndexRow& row, const char* text, size_t capacity) {
    const size_t length = strnlen(text, capacity);
    // Names of 19 characters or more do not fit the row: it keeps an empty name.
    if (length < sizeof row.name - 1) std::memcpy(row.name, text, length);
}

// The header of one image inside the file: its geometry, palette and pixel stream, all checked.
struct ImageView {
    int32_t width = 0;
    int32_t height = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    const uint8_t* palette = nullptr;
    const uint8_t* stream = nullptr;
    size_t streamLength = 0;
};

// On false the view may be partly filled and must not be used.
bool ViewImage(const MediaPack& pack, int32_t offset, ImageView& view) {
    const size_t size = pack.file.size();
    if (!Within(offset, kImageHeaderSize, size)) return false;
    const uint8_t* image = pack.file.data() + offset;
    view.width = ReadInt16(image + 20);
    view.height = ReadInt16(image + 22);
    view.originX = ReadInt16(image + 28);
    view.originY = ReadInt16(image + 30);
    const int32_t length = ReadInt32(image + 32);
    // The pixel offset counts from the start of the image, not of the file; the check below
    // therefore adds the two in 64 bits.
    const int32_t pixels = ReadInt32(image + 804);
    if (view.width < 0 || view.height < 0 || length < 0 || pixels < 0) return false;
    if (!Within(int64_t(offset) + pixels, length, size)) return false;
    // The palette is 256 colours of 3 bytes, 768 in all, from byte 36 up to 804. It lies inside
    // the header checked above, so any one-byte index from the stream stays in range.
    view.palette = image + kPaletteOffset;
    view.stream = image + pixels;
    view.streamLength = size_t(length);
    return true;
}

// Parses the index block: the three tables and the frames of each group. False when a record lies about its length.
bool ReadIndex(MediaPack& pack, int32_t indexOffset) {
    const size_t size = pack.file.size();
    if (!Within(indexOffset, 4, size)) return false;
    const int32_t bytes = ReadInt32(pack.file.data() + indexOffset);
    // The stored byte count leaves out its own 4 bytes.
    if (!Within(int64_t(indexOffset) + 4, bytes, size)) return false;
    const uint8_t* at = pack.file.data() + indexOffset + 4;
    const uint8_t* end = at + bytes;
    int32_t group = -1;
    while (at < end) {
        if (end - at < 2) return false;
        const uint8_t type = at[0];
        const uint8_t length = at[1];
        // A record's length includes its type and length bytes: 12 means at most 10 bytes of text.
        // Refusing less than 2 also guarantees that the loop moves on.
        if (length < 2 || length > end - at) return false;
        const char* text = reinterpret_cast<const char*>(at + 2);
        const size_t capacity = size_t(length) - 2;
        MediaIndexRow row;
        switch (type) {
        case 1:
            // A group's key is its position in the file, which is also its index in
            // groupFrameCounts; both vectors must grow together.
            group = int32_t(pack.groups.size());
            row.key = group;
            CopyName(row, text, capacity);
            pack.groups.push_back(row);
            pack.groupFrameCounts.push_back(0);
            break;
        case 2:
            if (group < 0) break; // a frame before any group belongs to none
            row.key = group;
            CopyName(row, text, capacity);
            pack.frames.push_back(row);
            pack.groupFrameCounts[size_t(group)] = SaturatingAdd(pack.groupFrameCounts[size_t(group)], 1);
            break;
        case 3:
        case 4:
            if (group < 0) break;
            {
                // Group and frame number in one key, computed wide: a pack with more groups than the key holds
                // drops the rows it cannot name.
                const int64_t key = int64_t(group) * 10000 + pack.groupFrameCounts[size_t(group)] - 1;
                if (key != int64_t(SaturateToInt32(key))) break;
                // Ties the row to the latest frame of its group: in group 2 after three frames the
                // key is 2 * 10000 + 3 - 1 = 20002.
                row.key = int32_t(key);
            }
            CopyName(row, text, capacity);
            pack.others.push_back(row);
            break;
        default:
            break;
        }
        // Unknown types and records ahead of the first group are stepped over by their own length,
        // not treated as errors.
        at += length;
    }
    pack.groupCount = int32_t(pack.groups.size());
    return true;
}

// Every frame that names an entry must find that entry's image within the file.
bool FrameImagesWithin(const MediaPack& pack) {
    for (const MediaIndexRow& frame : pack.frames) {
        const int entry = FindMediaEntry(frame.name, pack);
        ImageView view;
        // A name without an entry is accepted here, since it may be a script line; only a found
        // entry with a bad image fails the pack.
        if (entry >= 0 && !ViewImage(pack, pack.entries[size_t(entry)].offset, view)) return false;
    }
    return true;
}

// A frame name that is no entry is a line of the authoring tool's scripts: its known words are recognised and have
// no effect here. Gives how many it holds.
int CountScriptWords(const char* text) {
    static const char* const kWords[] = {"attack", "goto", "front", "magic"};
    int known = 0;
    std::string word;
    // The loop also handles the terminating zero as a separator, so the last word is counted
    // before returning. "attack, goto 5" gives 2; the empty word between comma and space matches
    // nothing.
    for (const char* p = text + std::strspn(text, " \t");; ++p) {
        if (*p && !std::strchr(" ,=", *p)) {
            word += *p;
            continue;
        }
        known += int(std::count(std::begin(kWords), std::end(kWords), word));
        word.clear();
        if (!*p) return known;
    }
}

void PutPixel(MediaPixelBuffer& target, int32_t x, int32_t y, const uint8_t* rgb, uint8_t alpha,
              const MediaBackground* background, int32_t backgroundX, int32_t backgroundY) {
    // Alpha below 50 draws nothing, 50 to 200 blends, and above 200 is opaque. Without a usable
    // background everything from 50 up is opaque.
    if (alpha < 50 || x < 0 || y < 0 || x >= target.width || y >= target.height) return;
    uint8_t colour[3] = {rgb[0], rgb[1], rgb[2]};
    // Black means transparent to the masked blit: a black pixel of the image is drawn as (1, 1, 1).
    if (!colour[0] && !colour[1] && !colour[2]) colour[0] = colour[1] = colour[2] = 1;
    uint8_t* out = target.Row(y) + size_t(x) * 3;
    if (alpha > 200 || !background || !background->pixels || background->width <= 0 || background->height <= 0) {
        out[0] = colour[2], out[1] = colour[1], out[2] = colour[0];
        return;
    }
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: -1 with width 64 becomes 63. The background thus repeats in both directions.
    auto wrap = [](int64_t v, int32_t n) { return int32_t(((v % n) + n) % n); };
    const int32_t bx = wrap(int64_t(x) + backgroundX, background->width);
    const int32_t by = wrap(int64_t(y) + backgroundY, background->height);
    const uint8_t* under =
        background->pixels + size_t(by) * size_t(background->stride) + size_t(bx) * size_t(background->bytesPerPixel);
    for (int c = 0; c < 3; ++c) {
        const int base = under[c];
        // Blends with the background picture, not with what the target already holds. Base 100,
        // colour 200 and alpha 102 give 100 + 100 * 102 / 255 = 140. The background's first three
        // bytes per pixel must be in the target's channel order.
        out[c] = uint8_t(base + (int(colour[2 - c]) - base) * alpha / 255);
    }
}

// Stream codes: 253 starts the next row, 254 skips a 16-bit count of pixels, 255 draws a counted
// run of palette index and alpha pairs; other bytes are ignored. A skip of 3 and then a run of 2
// draws at left + 3 and left + 4. A cut-off stream ends the drawing and keeps the pixels already
// set.
void DecodeImage(const ImageView& view, MediaPixelBuffer& target, const MediaBackground* background, int32_t left,
                 int32_t top, int32_t backgroundX, int32_t backgroundY) {
    size_t at = 0;
    int32_t row = 0;
    // Kept in 64 bits because repeated skips may add up past the 32-bit range.
    int64_t x = left;
    while (at < view.streamLength && row < view.height) {
        const uint8_t code = view.stream[at++];
        if (code == 253) {
            ++row;
            x = left;
        } else if (code == 254 || code == 255) {
            if (view.streamLength - at < 2) return;
            const uint16_t count = ReadUint16(view.stream + at);
            at += 2;
            if (code == 254) {
                x += count;
                continue;
            }
            // The whole run must be present before its first pixel is drawn.
            if ((view.streamLength - at) / 2 < count) return;
            for (uint16_t i = 0; i < count; ++i, ++x, at += 2) {
                if (x > 0x7FFFFFFF) continue;
                PutPixel(target, int32_t(x), top + row, view.palette + size_t(view.stream[at]) * 3, view.stream[at + 1],
                         background, backgroundX, backgroundY);
            }
        }
    }
}

} // namespace

int ReadMediaFileHeader(const char* path) {
    if (!path || !*path) return -1;
    std::ifstream in(path, std::ios::binary);
    uint8_t header[kPackHeaderSize] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return -1;
    return HasPackMagic(header, sizeof header) ? 0 : -1;
}

int LoadMediaFile(const char* path, MediaPack& pack) {
    if (!path || !*path || ReadMediaFileHeader(path) != 0) return -1;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly and leave its state alone, so this catches a
    // file that did not open.
    if (!in.good() && !in.eof()) return -1;
    const int result = LoadMediaMemory(file.data(), file.size(), pack);
    // The path is set even when parsing failed, and the pack may then be partly filled.
    pack.path = path;
    return result;
}

// Expects an empty pack, because index rows are appended to what is there. The data must not lie
// inside pack.file, which is overwritten first.
int LoadMediaMemory(const uint8_t* data, size_t size, MediaPack& pack) {
    if (!data || size < kPackHeaderSize || !HasPackMagic(data, size)) return -1;
    pack.file.assign(data, data + size);
    const int32_t count = ReadInt32(data + 24);
    const int32_t indexPresent = ReadInt32(data + 28);
    const int32_t indexOffset = ReadInt32(data + 36);
    // Checked before the resize, so a false count cannot request more entries than the file has
    // room for: 3 entries need the bytes from 40 to 160.
    if (count < 0 || !Within(kPackHeaderSize, int64_t(count) * kEntrySize, size)) return -1;
    pack.entries.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + kPackHeaderSize + size_t(i) * kEntrySize;
        MediaEntry& out = pack.entries[size_t(i)];
        std::memcpy(out.name, entry, strnlen(reinterpret_cast<const char*>(entry), kEntryNameSize));
        out.offset = ReadInt32(entry + kEntryNameSize);
    }
    if (indexPresent > 0 && !ReadIndex(pack, indexOffset)) return -1;
    return FrameImagesWithin(pack) ? 0 : -1;
}

void FreeMediaFile(MediaPack& pack) {
    pack = MediaPack();
}

// The first match wins, ignoring case. Rows whose name was too long are stored empty and are never
// found.
int FindMediaGroup(const char* name, const MediaPack& pack) {
    if (!name) return -1;
    for (const MediaIndexRow& row : pack.groups)
        if (row.name[0] && strcasecmp(row.name, name) == 0) return row.key;
    return -1;
}

// Frames count from 0 in file order within their group. Group -1 matches no row, so a failed group
// lookup can be passed straight in.
bool GetGroupFrameName(int32_t group, int32_t frame, const MediaPack& pack, std::string& out) {
    int32_t seen = 0;
    for (const MediaIndexRow& row : pack.frames) {
        if (row.key != group) continue;
        if (seen++ == frame) {
            out = row.name;
            return true;
        }
    }
    return false;
}

int FindMediaEntry(const char* name, const MediaPack& pack) {
    if (!name || !*name) return -1;
    for (size_t i = 0; i < pack.entries.size(); ++i)
        if (strcasecmp(pack.entries[i].name, name) == 0) return int(i);
    return -1;
}

// Width and height stay untouched on false.
bool GetMediaFrameSize(const MediaPack& pack, const char* group, int32_t frame, int32_t& width, int32_t& height) {
    std::string name;
    const int entry =
        GetGroupFrameName(FindMediaGroup(group, pack), frame, pack, name) ? FindMediaEntry(name.c_str(), pack) : -1;
    ImageView view;
    if (entry < 0 || !ViewImage(pack, pack.entries[size_t(entry)].offset, view)) return false;
    width = view.width;
    height = view.height;
    return true;
}

std::unique_ptr<MediaPixelBuffer> CreateMediaPixelBuffer(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    auto buffer = std::make_unique<MediaPixelBuffer>();
    buffer->width = width;
    buffer->height = height;
    // Rounds the width up to a multiple of 4 pixels, which keeps rows 4-byte aligned: width 5
    // gives 8 * 3 = 24 bytes.
    buffer->stride = (width + 3) / 4 * 4 * 3;
    buffer->pixels.assign(size_t(buffer->stride) * size_t(height), 0);
    return buffer;
}

// Returns 0 for an unknown group, otherwise 2 for frame 0 and 1 for other frames, even when
// nothing was drawn or the frame does not exist.
int DrawMediaFrame(const MediaPack& pack, const char* group, int32_t frame, MediaPixelBuffer* target,
                   const MediaBackground* background, MediaRect& rect, int32_t backgroundX, int32_t backgroundY) {
    const int32_t number = FindMediaGroup(group, pack);
    if (number < 0) return 0;
    const int result = frame == 0 ? 2 : 1;
    std::string name;
    if (!GetGroupFrameName(number, frame, pack, name)) return result;
    const int entry = FindMediaEntry(name.c_str(), pack);
    if (entry < 0) {
        CountScriptWords(name.c_str());
        return result;
    }
    ImageView view;
    if (!target || !ViewImage(pack, pack.entries[size_t(entry)].offset, view)) return result;
    rect.width = view.width;
    rect.height = view.height;
    // On entry rect holds the anchor point, on return the image's top left corner: x 100 with
    // origin 12 becomes 88. Set it anew before each call, or the origin is subtracted again.
    rect.x -= view.originX;
    rect.y -= view.originY;
    DecodeImage(view, *target, background, rect.x, rect.y, backgroundX, backgroundY);
    return result;
}
