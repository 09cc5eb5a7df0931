/*
 * Builds the grid of walkable cells and tests straight lines across it. Build fills the cells and
 * ends in MarkBorder, which closes the outer edge; LineWalkable relies on both and only reads.
 * Changing the cells also drops the cached step and snap plans, which would otherwise describe the
 * old grid.
 */
#include "world/WalkGrid.h"

#include <cstdlib>
#include <utility>

int NavGrid::Build(int32_t w, int32_t h, int32_t cw, int32_t ch, const uint8_t* source) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    cellWidth = cw;
    cellHeight = ch;
    // Widened before multiplying so large dimensions do not overflow int32_t. A non-null source
    // must hold this many bytes, row by row; a null one leaves the interior open.
    m_cells.assign(size_t(width) * size_t(height), 0);
    if (source)
        for (size_t i = 0; i < m_cells.size(); ++i)
            if (source[i] & 1) m_cells[i] = kBlocked;
    MarkBorder();
    return 0;
}

void NavGrid::MarkBorder() {
    ForgetPlans();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (y == 0 || y == height - 1 || x == 0 || x == width - 1)
                At(x, y) |= kBorder;
            else
                At(x, y) &= uint8_t(~kMark);
        }
    }
}

void NavGrid::Free() {
    ForgetPlans();
    m_cells.clear();
    m_cells.shrink_to_fit();
    width = height = cellWidth = cellHeight = 0;
}

int NavGrid::LineWalkable(int x0, int y0, int x1, int y1) const {
    if (!HasGrid()) return -1;
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    if (dx > dy) {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const double slope = double(dy) / double(dx);
        // Starting at one half rounds to the nearest row. From (1,1) to (5,3) the slope is 0.5 and
        // the cells tested are (1,1), (2,2), (3,2), (4,3), (5,3).
        double acc = 0.5;
        int k = 0;
        const bool up = y0 < y1;
        if (up ? (x0 < 0 || y0 < 0) : (x0 < 0 || y0 >= height)) return -1;
        int y = y0;
        for (int x = x0; x <= x1; ++x) {
            if (x >= width) return 0;
            if (up ? y > y1 : y < y1) return 0;
            if (up ? y >= height : y < 0) return 0;
            if (Cell(x, y) & kBlocked) return -1;
            acc += slope;
            if (int(acc) > k) {
                ++k;
                y += up ? 1 : -1;
            }
        }
        return 0;
    }
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // dy is zero here only when both ends are the same cell; the zero slope avoids dividing by
    // zero and that one cell is tested.
    const double slope = dy == 0 ? 0.0 : double(dx) / double(dy);
    double acc = 0.5;
    int k = 0;
    const bool right = x0 < x1;
    if (right ? (y0 < 0 || x0 < 0) : (y0 < 0 || x0 >= width)) return -1;
    int x = x0;
    for (int y = y0; y <= y1; ++y) {
        if (y >= height) return 0;
        if (right ? x > x1 : x < x1) return 0;
        if (right ? x >= width : x < 0) return 0;
        if (Cell(x, y) & kBlocked) return -1;
        acc += slope;
        if (int(acc) > k) {
            ++k;
            x += right ? 1 : -1;
        }
    }
    return 0;
}
