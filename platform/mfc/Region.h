// Window regions cut from pictures: the updater's window takes the outline of its skin, and the key colour (pure
// blue) is neither drawn nor hit.
#pragma once

#include "platform/gdi/Gdi.h"

#include <vector>

namespace platform::mfc {

// A union of rectangles, kept as row runs (one row high each, or merged when the rows below match).
class Region {
public:
    void AddRect(const RECT& rect) { m_rects.push_back(rect); }
    bool Contains(int x, int y) const;
    bool IsEmpty() const { return m_rects.empty(); }
    // Number of pixels covered (rectangles never overlap when built by BitmapToRegion).
    long Area() const;
    const std::vector<RECT>& Rects() const { return m_rects; }

private:
    std::vector<RECT> m_rects;
};

// Covers every pixel of the picture whose colour is outside [key, key + tolerance] per component (capped at 255),
// components tested in memory order blue, green, red. False when there is no picture.
bool BitmapToRegion(HBITMAP picture, COLORREF key, COLORREF tolerance, Region* region);

} // namespace platform::mfc
