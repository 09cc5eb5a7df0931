/*
 * Decodes animated cursor files and single icon or cursor images into top-down 0xAARRGGBB pixels,
 * with the timed steps that play them. ParseAniCursor walks the RIFF chunks in file order and
 * gives each icon chunk to ParseIconImage, which finds the first image and its hot spot and passes
 * both to ParseDib for the pixels. The header chunk must come before the step lists, as its step
 * count says how long they are; the steps are built after the last chunk. A failure at any depth
 * ends the whole parse with an empty result.
 */
#include "platform/win32/AniCursor.h"

#include <cstring>

namespace platform::win32 {

namespace {

// Puts the value together low byte first, so host byte order and alignment of p do not matter:
// bytes 34 12 give 0x1234. The caller must know that two bytes are there.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// Lets a parser store its reason and return empty in one statement. T is named at each call
// because no argument reveals it.
template <typename T> std::optional<T> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

// The bitmap of an icon directory entry: BITMAPINFOHEADER with the doubled height, colours, XOR rows, AND rows.
std::optional<AniFrame> ParseDib(const uint8_t* data, size_t size, int hotX, int hotY, std::string* error) {
    if (size < 40) return Fail<AniFrame>(error, "icon bitmap header cut short");
    const uint32_t headerSize = U32(data);
    const int32_t width = static_cast<int32_t>(U32(data + 4));
    const int32_t doubledHeight = static_cast<int32_t>(U32(data + 8));
    const uint16_t bits = U16(data + 14);
    const uint32_t compression = U32(data + 16);
    uint32_t colours = U32(data + 32);
    // The palette is found through headerSize, so a header longer than 40 bytes is skipped whole;
    // a shorter one would not hold the fields just read.
    if (headerSize < 40 || headerSize > size) return Fail<AniFrame>(error, "icon bitmap header size");
    if (compression != 0) return Fail<AniFrame>(error, "compressed icon bitmap");
    // The height counts colour and mask rows together: 64 stands for a 32-pixel image. The side
    // limit also keeps the size sums below small.
    if (width <= 0 || width > kMaxAniSide || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
        doubledHeight / 2 > kMaxAniSide)
        return Fail<AniFrame>(error, "icon bitmap size");
    const int height = doubledHeight / 2;
    if (bits != 32 && bits != 24 && bits != 8) return Fail<AniFrame>(error, "icon bit depth");
    // Zero colours in an 8-bit image means the full palette of 256 entries.
    if (bits == 8 && (colours == 0 || colours > 256)) colours = 256;
    if (bits != 8) colours = 0;
    const size_t paletteBytes = static_cast<size_t>(colours) * 4;
    // Rows are padded to four bytes. A width of 33 at 24 bits is 792 bits, (792 + 31) / 32 = 25
    // words, so 100 bytes; its mask row takes 8.
    const size_t xorStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t needed = headerSize + paletteBytes + xorStride * height + andStride * height;
    // Some writers leave the AND mask out of 32-bit images; the alpha channel stands on its own then.
    const bool hasMask = needed <= size;
    if (!hasMask && (bits != 32 || headerSize + paletteBytes + xorStride * height > size))
        return Fail<AniFrame>(error, "icon bitmap rows beyond the data");
    const uint8_t* palette = data + headerSize;
    const uint8_t* rows = palette + paletteBytes;
    const uint8_t* mask = rows + xorStride * height;

    AniFrame frame;
    frame.width = width;
    frame.height = height;
    // A hot spot outside the image falls back to 0, for each axis by itself.
    frame.hotX = hotX < width ? hotX : 0;
    frame.hotY = hotY < height ? hotY : 0;
    frame.argb.resize(static_cast<size_t>(width) * height);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows + xorStride * (height - 1 - y); // bottom-up
        for (int x = 0; x < width; ++x) {
            uint32_t b = 0, g = 0, r = 0, a = 255;
            if (bits == 32) {
                b = row[x * 4];
                g = row[x * 4 + 1];
                r = row[x * 4 + 2];
                a = row[x * 4 + 3];
                // One pixel with alpha is enough to take the channel as real. If all are zero the
                // mask decides, or the whole image would be invisible.
                anyAlpha = anyAlpha || a != 0;
            } else if (bits == 24) {
                b = row[x * 3];
                g = row[x * 3 + 1];
                r = row[x * 3 + 2];
            } else {
                const uint8_t index = row[x];
                if (index >= colours) return Fail<AniFrame>(error, "icon colour index beyond the palette");
                b = palette[index * 4];
                g = palette[index * 4 + 1];
                r = palette[index * 4 + 2];
            }
            frame.argb[static_cast<size_t>(y) * width + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Without alpha the AND mask tells which pixels are transparent.
    if ((bits != 32 || !anyAlpha) && hasMask) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = mask + andStride * (height - 1 - y);
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
                uint32_t& pixel = frame.argb[static_cast<size_t>(y) * width + x];
                pixel = transparent ? 0u : (pixel | 0xff000000u);
            }
        }
    }
    return frame;
}

} // namespace

uint32_t AniCursor::TotalJiffies() const {
    uint32_t total = 0;
    for (const AniStep& step : steps)
        total += step.jiffies;
    return total;
}

// Turns the time into 1/60 s, wraps it to one round and subtracts step lengths until the rest
// falls inside a step. With steps of 10 and 20, 700 ms is 42, wrapped to 12; 12 - 10 = 2 lies in
// step 1. Fewer than two steps, or a zero total, give 0 before the division.
size_t AniCursor::StepAt(uint64_t elapsedMs) const {
    const uint32_t total = TotalJiffies();
    if (steps.size() < 2 || total == 0) return 0;
    uint64_t jiffy = (elapsedMs * 60 / 1000) % total;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (jiffy < steps[i].jiffies) return i;
        jiffy -= steps[i].jiffies;
    }
    return steps.size() - 1;
}

std::optional<AniFrame> ParseIconImage(const uint8_t* data, size_t size, std::string* error) {
    if (!data || size < 6 + 16) return Fail<AniFrame>(error, "icon directory cut short");
    const uint16_t type = U16(data + 2);
    const uint16_t count = U16(data + 4);
    if (U16(data) != 0 || (type != 1 && type != 2) || count == 0) return Fail<AniFrame>(error, "no icon directory");
    const uint8_t* entry = data + 6;
    // Cursors keep the hot spot where icons keep planes and bit count.
    const int hotX = type == 2 ? U16(entry + 4) : 0;
    const int hotY = type == 2 ? U16(entry + 6) : 0;
    const uint32_t length = U32(entry + 8);
    const uint32_t offset = U32(entry + 12);
    // Comparing with size - offset cannot overflow as offset + length could: with 100 bytes and
    // offset 90, a length of 20 exceeds the 10 left.
    if (offset > size || length > size - offset) return Fail<AniFrame>(error, "icon image beyond the data");
    if (length >= 8 && std::memcmp(data + offset, "\x89PNG", 4) == 0)
        return Fail<AniFrame>(error, "PNG icon images are not read");
    return ParseDib(data + offset, length, hotX, hotY, error);
}

std::optional<AniCursor> ParseAniCursor(const uint8_t* data, size_t size, std::string* error) {
    if (!data || size < 12 || !Tag(data, "RIFF") || !Tag(data + 8, "ACON"))
        return Fail<AniCursor>(error, "no RIFF ACON file");
    // The RIFF length may lie either way: the chunks are read as far as the bytes go.
    size_t end = size;
    const uint32_t riffLength = U32(data + 4);
    // The RIFF length leaves out its own first 8 bytes: 500 in a 1000-byte file ends the reading
    // at 508. A length past the data is ignored.
    if (riffLength >= 4 && static_cast<size_t>(riffLength) + 8 < end) end = static_cast<size_t>(riffLength) + 8;

    bool haveHeader = false;
    uint32_t frameCount = 0, stepCount = 0, defaultRate = 0, flags = 0;
    std::vector<uint32_t> rates, sequence;
    AniCursor cursor;

    // Appends to cursor.frames, so several frame lists add up. It fills error itself, and the
    // caller only passes the failure on.
    auto readList = [&](const uint8_t* p, size_t length) -> bool {
        // Inside LIST "fram": one "icon" chunk per frame.
        size_t at = 0;
        while (at + 8 <= length) {
            const uint32_t chunk = U32(p + at + 4);
            if (chunk > length - at - 8) {
                if (error) *error = "frame chunk beyond its list";
                return false;
            }
            if (Tag(p + at, "icon")) {
                if (static_cast<int>(cursor.frames.size()) >= kMaxAniFrames) {
                    if (error) *error = "too many frames";
                    return false;
                }
                // Each chunk is a complete icon file with its own directory. A bad frame fails the
                // file, since leaving it out would shift the indices that steps use.
                std::optional<AniFrame> frame = ParseIconImage(p + at + 8, chunk, error);
                if (!frame) return false;
                cursor.frames.push_back(std::move(*frame));
            }
            // Chunks start at even offsets and the pad byte is not in the length: a 5-byte chunk
            // advances 8 + 5 + 1 = 14.
            at += 8 + static_cast<size_t>(chunk) + (chunk & 1);
        }
        return true;
    };

    size_t at = 12;
    while (at + 8 <= end) {
        const uint8_t* chunk = data + at;
        const uint32_t length = U32(chunk + 4);
        if (length > end - at - 8) return Fail<AniCursor>(error, "chunk beyond the file");
        const uint8_t* body = chunk + 8;
        if (Tag(chunk, "anih")) {
            if (length < 36) return Fail<AniCursor>(error, "anih cut short");
            frameCount = U32(body + 4);
            stepCount = U32(body + 8);
            defaultRate = U32(body + 28);
            flags = U32(body + 32);
            haveHeader = true;
            if (frameCount == 0 || frameCount > kMaxAniFrames || stepCount > kMaxAniSteps)
                return Fail<AniCursor>(error, "anih counts");
            if (!(flags & 1)) return Fail<AniCursor>(error, "raw frames are not read");
        } else if (Tag(chunk, "rate") || Tag(chunk, "seq ")) {
            if (!haveHeader) return Fail<AniCursor>(error, "steps before anih");
            if (length < static_cast<uint64_t>(stepCount) * 4) return Fail<AniCursor>(error, "step list cut short");
            std::vector<uint32_t>& list = Tag(chunk, "rate") ? rates : sequence;
            // A repeated chunk replaces the earlier list instead of extending it.
            list.clear();
            for (uint32_t i = 0; i < stepCount; ++i)
                list.push_back(U32(body + i * 4));
        } else if (Tag(chunk, "LIST") && length >= 4 && Tag(body, "fram")) {
            if (!readList(body + 4, length - 4)) return std::nullopt;
        }
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    if (!haveHeader) return Fail<AniCursor>(error, "no anih");
    if (cursor.frames.size() != frameCount) return Fail<AniCursor>(error, "frame count differs from anih");
    // No step count means one step per frame. Both lists are then empty, so the steps take the
    // frames in order at the default rate.
    if (stepCount == 0) stepCount = frameCount;
    if (stepCount > kMaxAniSteps) return Fail<AniCursor>(error, "too many steps");
    if (!(flags & 2)) sequence.clear();
    for (uint32_t i = 0; i < stepCount; ++i) {
        AniStep step;
        // A sequence number too large for int turns negative here, which the test below also
        // catches.
        step.frame = static_cast<int>(i < sequence.size() ? sequence[i] : i);
        if (step.frame < 0 || step.frame >= static_cast<int>(frameCount)) {
            if (i >= sequence.size()) break; // more steps than frames without a sequence: the frames in order
            return Fail<AniCursor>(error, "step names a missing frame");
        }
        step.jiffies = i < rates.size() ? rates[i] : defaultRate;
        // A step of zero length would never be shown, and a total of zero would leave StepAt
        // nothing to divide by.
        if (step.jiffies == 0) step.jiffies = 1;
        cursor.steps.push_back(step);
    }
    if (cursor.steps.empty()) return Fail<AniCursor>(error, "no steps");
    return cursor;
}

} // namespace platform::win32
