// The side chat window's media packs ("phiz.mda", "c1meu030.mda"): a table of named entries, an index that groups
// entries into animations, and 256-colour run-length images decoded into 24-bit pixel buffers. Packs come with
// patches, so every count, offset and length is checked against the file before it is used.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A row of the index tables: a group number (or an id) and a name of at most 18 characters (empty when longer).
struct MediaIndexRow {
    int32_t key = 0;
    char name[20] = {};
};

struct MediaEntry {
    char name[33] = {};
    int32_t offset = 0;
};

struct MediaPack {
    std::string path;
    std::vector<uint8_t> file;
    std::vector<MediaEntry> entries;
    int32_t groupCount = 0;
    std::vector<MediaIndexRow> groups; // {group number, name}
    std::vector<MediaIndexRow> frames; // {group number, entry name or script word}, in file order
    std::vector<MediaIndexRow> others; // {group * 10000 + frames so far - 1, name}
    std::vector<int32_t> groupFrameCounts;
};

// Blue, green, red bytes; rows of (width rounded up to 4) * 3 bytes, top-down, zero-filled.
struct MediaPixelBuffer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    std::vector<uint8_t> pixels;
    uint8_t* Row(int32_t y) { return pixels.data() + size_t(y) * size_t(stride); }
    const uint8_t* Row(int32_t y) const { return pixels.data() + size_t(y) * size_t(stride); }
    void Clear() { std::fill(pixels.begin(), pixels.end(), uint8_t(0)); }
};

// A background picture that semi-transparent pixels are blended with, tiled: rows top-down, blue, green, red at
// the start of each pixel of bytesPerPixel bytes.
struct MediaBackground {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t bytesPerPixel = 3;
};

// Where an image is drawn in its target; DrawMediaFrame gives back where it landed (moved by minus its origin) and
// its size.
struct MediaRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// 0 when the file's first 40 bytes hold the pack's magic text (any case), -1 otherwise or when it cannot be read.
int ReadMediaFileHeader(const char* path);
// 0, or -1 for an empty path, a file that cannot be read, a wrong magic or a pack whose tables, index or frame
// images do not lie within the file; what was read stays in the pack until FreeMediaFile.
int LoadMediaFile(const char* path, MediaPack& pack);
// The same for a pack already in memory (tests, fuzzing).
int LoadMediaMemory(const uint8_t* data, size_t size, MediaPack& pack);
void FreeMediaFile(MediaPack& pack);

int FindMediaGroup(const char* name, const MediaPack& pack);
// False when the group or its frame does not exist.
bool GetGroupFrameName(int32_t group, int32_t frame, const MediaPack& pack, std::string& out);
int FindMediaEntry(const char* name, const MediaPack& pack);
// The size of a frame's image; false when there is none.
bool GetMediaFrameSize(const MediaPack& pack, const char* group, int32_t frame, int32_t& width, int32_t& height);

std::unique_ptr<MediaPixelBuffer> CreateMediaPixelBuffer(int32_t width, int32_t height);

// Draws a frame of a group into the target at rect's position; the background is tiled from (backgroundX,
// backgroundY) plus the pixel's place in the target. 0 when the group is missing, else 2 for frame 0 and 1 for others.
int DrawMediaFrame(const MediaPack& pack, const char* group, int32_t frame, MediaPixelBuffer* target,
                   const MediaBackground* background, MediaRect& rect, int32_t backgroundX = 0,
                   int32_t backgroundY = 0);
