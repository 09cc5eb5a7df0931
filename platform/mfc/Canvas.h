// Drawing for the dialog layer: pictures with a transparent key colour, fills and text (pango, CJK-capable fonts),
// into a retained back buffer that the window shows. Texts are UTF-8.
#pragma once

#include "platform/gdi/Gdi.h"

#include <memory>
#include <string>

namespace platform::mfc {

// A picture loaded from a bitmap file. The pixels of the key colour are drawn as holes.
class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Load(const std::string& path, COLORREF key = RGB(0, 0, 255));
    void Free();
    bool IsLoaded() const { return m_bitmap != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    HBITMAP Bitmap() const { return m_bitmap; }
    // The keyed surface (cairo_surface_t*), built on load.
    void* Surface() const { return m_keyed; }

private:
    HBITMAP m_bitmap = nullptr;
    void* m_keyed = nullptr;
    int m_width = 0;
    int m_height = 0;
};

struct TextStyle {
    std::string font = "Sans 9"; // pango description
    COLORREF color = RGB(255, 255, 255);
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Draws the part (sourceX, sourceY, width, height) of the picture at (x, y); width or height below 0 take the
    // picture's own. The key colour stays what lies below.
    void DrawPicture(const Picture& picture, int x, int y, int width = -1, int height = -1, int sourceX = 0,
                     int sourceY = 0);
    // The same part copied with its key colour as it is (restoring a strip of a background).
    void CopyPicture(const Picture& picture, int x, int y, int width, int height, int sourceX, int sourceY);
    void FillRect(int x, int y, int width, int height, COLORREF color);
    void Clear();
    // Text with its top-left at (x, y), transparent background.
    void TextOut(int x, int y, const std::string& utf8, const TextStyle& style = TextStyle());
    // Pixel size of a text.
    void TextExtent(const std::string& utf8, const TextStyle& style, int* width, int* height) const;

    // The pixel at (x, y) as 0x00RRGGBB (for tests), -1 outside.
    long Pixel(int x, int y) const;
    bool SavePng(const std::string& path) const;
    // cairo_surface_t* of the back buffer.
    void* Surface() const { return m_surface; }

private:
    void* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace platform::mfc
