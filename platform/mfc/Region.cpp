/*
 * Turns a picture into rectangles covering the pixels outside a key colour range, and answers hit
 * and area questions on the result. BitmapToRegion scans the rows from the top, gathers the opaque
 * runs of a row, and either stretches the rectangles of the row above or starts new ones. Contains
 * and Area then walk that list from front to back, so their cost grows with the number of
 * rectangles.
 */
#include "platform/mfc/Region.h"

#include <algorithm>
#include <cstring>

namespace platform::mfc {

bool Region::Contains(int x, int y) const {
    for (const RECT& r : m_rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

long Region::Area() const {
    long area = 0;
    for (const RECT& r : m_rects)
        area += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
    return area;
}

bool BitmapToRegion(HBITMAP picture, COLORREF key, COLORREF tolerance, Region* region) {
    BITMAP info;
    if (!picture || !region || GetObjectA(picture, sizeof info, &info) == 0 || !info.bmBits) return false;
    *region = Region();
    // Key in memory order blue, green, red; each range capped at 255.
    const int low[3] = {static_cast<int>((key >> 16) & 0xff), static_cast<int>((key >> 8) & 0xff),
                        static_cast<int>(key & 0xff)};
    const int span[3] = {static_cast<int>((tolerance >> 16) & 0xff), static_cast<int>((tolerance >> 8) & 0xff),
                         static_cast<int>(tolerance & 0xff)};
    // The upper bound is inclusive: a key component of 250 with a tolerance of 20 accepts 250 to
    // 255.
    int high[3];
    for (int i = 0; i < 3; ++i)
        high[i] = std::min(255, low[i] + span[i]);
    auto transparent = [&](const uint8_t* p) {
        for (int i = 0; i < 3; ++i)
            if (p[i] < low[i] || p[i] > high[i]) return false;
        return true;
    };

    // Runs of a row that repeat the row above only grow the rectangles of that row: a skin with straight edges
    // becomes a few hundred rectangles instead of one per row and run.
    std::vector<std::pair<int, int>> previousRuns, runs;
    std::vector<size_t> previousIndex;
    std::vector<RECT> rects;
    const auto* bits = static_cast<const uint8_t*>(info.bmBits);
    for (int y = 0; y < info.bmHeight; ++y) {
        const uint8_t* row = bits + static_cast<size_t>(y) * info.bmWidthBytes;
        runs.clear();
        // Runs are half-open like RECT. In a row 8 wide with key pixels at 0 to 2 and at 5, the
        // runs are (3,5) and (6,8).
        for (int x = 0; x < info.bmWidth;) {
            while (x < info.bmWidth && transparent(row + x * 4))
                ++x;
            int start = x;
            while (x < info.bmWidth && !transparent(row + x * 4))
                ++x;
            if (x > start) runs.emplace_back(start, x);
        }
        // previousIndex stays untouched here, so a run (3,5) on rows 10 to 12 ends as one
        // rectangle with top 10 and bottom 13. A blank row clears the remembered runs, so equal
        // rows on both sides of a gap are not joined.
        if (!runs.empty() && runs == previousRuns) {
            for (size_t index : previousIndex)
                rects[index].bottom = y + 1;
            continue;
        }
        previousIndex.clear();
        for (const auto& run : runs) {
            previousIndex.push_back(rects.size());
            rects.push_back(RECT{run.first, y, run.second, y + 1});
        }
        previousRuns.swap(runs);
    }
    for (const RECT& r : rects)
        region->AddRect(r);
    return true;
}

} // namespace platform::mfc
