#include "platform/mfc/Region.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using platform::mfc::BitmapToRegion;
using platform::mfc::Region;

namespace {

// A synthetic picture: colour(x, y) as 0x00RRGGBB for every pixel.
HBITMAP MakePicture(int width, int height, const std::function<uint32_t(int, int)>& colour) {
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = colour(x, y);
            std::memcpy(static_cast<uint8_t*>(info.bmBits) + y * info.bmWidthBytes + x * 4, &pixel, 4);
        }
    return bitmap;
}

constexpr uint32_t kBlue = 0x0000ff;
const COLORREF kKey = RGB(0, 0, 255);

TEST(BitmapToRegion, AllBlueGivesAnEmptyRegion) {
    HBITMAP picture = MakePicture(40, 30, [](int, int) { return kBlue; });
    Region region;
    ASSERT_TRUE(BitmapToRegion(picture, kKey, 0, &region));
    EXPECT_TRUE(region.IsEmpty());
    DeleteObject(picture);
}

TEST(BitmapToRegion, BlueFrameAndCornersFallThrough) {
    // A window-sized skin with a 10-pixel blue frame and a blue notch in its body.
    HBITMAP picture = MakePicture(1040, 740, [](int x, int y) -> uint32_t {
        bool frame = x < 10 || y < 10 || x >= 1030 || y >= 730;
        bool notch = x >= 500 && x < 520 && y >= 10 && y < 40;
        return frame || notch ? kBlue : 0x203040;
    });
    Region region;
    ASSERT_TRUE(BitmapToRegion(picture, kKey, 0, &region));
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{0, 0, false},    {1039, 739, false}, {9, 400, false}, {10, 10, true}, {1029, 729, true},
                          {510, 20, false}, {510, 40, true},    {499, 20, true}, {520, 20, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, region.Contains(c.x, c.y)) << c.x << "," << c.y;
    EXPECT_EQ(1020L * 720 - 20 * 30, region.Area());
    // Rows that repeat the one above share rectangles.
    EXPECT_LT(region.Rects().size(), 10u);
    DeleteObject(picture);
}

TEST(BitmapToRegion, ToleranceWidensTheKeyPerComponent) {
    // Columns: pure blue, blue with a little green, blue with a little red, almost blue (254).
    const uint32_t columns[] = {0x0000ff, 0x0003ff, 0x030000 | 0xff, 0x0000fe};
    HBITMAP picture = MakePicture(4, 1, [&](int x, int) { return columns[x]; });
    Region exact, wide;
    ASSERT_TRUE(BitmapToRegion(picture, kKey, 0, &exact));
    ASSERT_TRUE(BitmapToRegion(picture, kKey, RGB(4, 4, 0), &wide));
    const bool exactInside[] = {false, true, true, true};
    // The blue range is capped at 255 and does not reach down to 254.
    const bool wideInside[] = {false, false, false, true};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(exactInside[x], exact.Contains(x, 0)) << x;
        EXPECT_EQ(wideInside[x], wide.Contains(x, 0)) << x;
    }
    DeleteObject(picture);
}

TEST(BitmapToRegion, NoPictureNoRegion) {
    Region region;
    EXPECT_FALSE(BitmapToRegion(nullptr, kKey, 0, &region));
}

} // namespace
