/*
 * Keeps an image in memory and draws pictures, rectangles and text into it with cairo and pango. A
 * Picture holds two forms of one loaded bitmap: the plain pixels, which CopyPicture uses, and a
 * copy with alpha in which the key colour is transparent, which DrawPicture uses. Each drawing
 * method opens a short-lived cairo context on the canvas surface, so clips and colours don't carry
 * over from one call to the next.
 */
#include "platform/mfc/Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>

namespace platform::mfc {

namespace {

cairo_surface_t* AsSurface(void* p) {
    return static_cast<cairo_surface_t*>(p);
}

void SetColor(cairo_t* cr, COLORREF color) {
    // COLORREF keeps red in the low byte: RGB(255, 128, 0) is 0x0080FF and gives about 1.0, 0.5
    // and 0.0.
    cairo_set_source_rgb(cr, (color & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0, ((color >> 16) & 0xff) / 255.0);
}

// The caller owns the returned layout and has to unref it. The layout copies the font description,
// so the local one is freed here.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(style.font.c_str());
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, utf8.c_str(), -1); // pango replaces invalid UTF-8 itself
    return layout;
}

} // namespace

Picture::~Picture() {
    Free();
}

void Picture::Free() {
    if (m_keyed) cairo_surface_destroy(AsSurface(m_keyed));
    if (m_bitmap) DeleteObject(m_bitmap);
    m_keyed = nullptr;
    m_bitmap = nullptr;
    m_width = m_height = 0;
}

bool Picture::Load(const std::string& path, COLORREF key) {
    // The old picture goes first, so a failed load leaves the object empty.
    Free();
    m_bitmap = platform::gdi::LoadBitmapFile(path.c_str());
    BITMAP info;
    if (!m_bitmap || GetObjectA(m_bitmap, sizeof info, &info) == 0 || !info.bmBits) {
        Free();
        return false;
    }
    m_width = info.bmWidth;
    m_height = info.bmHeight;
    cairo_surface_t* keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
    cairo_surface_flush(keyed);
    uint8_t* out = cairo_image_surface_get_data(keyed);
    int stride = cairo_image_surface_get_stride(keyed);
    // Turns the key from COLORREF order into the 0x00RRGGBB order of the pixels: the default
    // RGB(0, 0, 255) is 0xFF0000 and becomes 0x0000FF.
    const uint32_t keyPixel = ((key & 0xff) << 16) | (key & 0xff00) | ((key >> 16) & 0xff);
    for (int y = 0; y < m_height; ++y) {
        const auto* in = static_cast<const uint8_t*>(info.bmBits) + static_cast<size_t>(y) * info.bmWidthBytes;
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * stride);
        for (int x = 0; x < m_width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, in + x * 4, 4);
            // The top byte is dropped so that it can't spoil the comparison with the key. A match
            // becomes 0, fully transparent; other pixels get alpha 0xff, so cairo's premultiplied
            // format needs no scaling of the colours.
            pixel &= 0xffffff;
            row[x] = pixel == keyPixel ? 0u : (0xff000000u | pixel);
        }
    }
    // Cairo has to be told that pixels were written directly, or it may go on using cached
    // contents.
    cairo_surface_mark_dirty(keyed);
    m_keyed = keyed;
    return true;
}

Canvas::Canvas(int width, int height) : m_width(width), m_height(height) {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width > 0 ? width : 1, height > 0 ? height : 1);
}

Canvas::~Canvas() {
    cairo_surface_destroy(AsSurface(m_surface));
}

void Canvas::DrawPicture(const Picture& picture, int x, int y, int width, int height, int sourceX, int sourceY) {
    if (!picture.IsLoaded()) return;
    if (width < 0) width = picture.Width();
    if (height < 0) height = picture.Height();
    if (width == 0 || height == 0) return;
    cairo_t* cr = cairo_create(AsSurface(m_surface));
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    // The source is shifted so that its (sourceX, sourceY) falls on (x, y): with x 100 and sourceX
    // 30 the picture's left edge lies at 70, and the clip hides the columns before 100.
    cairo_set_source_surface(cr, AsSurface(picture.Surface()), x - sourceX, y - sourceY);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void Canvas::CopyPicture(const Picture& picture, int x, int y, int width, int height, int sourceX, int sourceY) {
    if (!picture.IsLoaded() || width <= 0 || height <= 0) return;
    BITMAP info;
    GetObjectA(picture.Bitmap(), sizeof info, &info);
    // Wraps the bitmap's own pixels without copying them, so this surface must not outlive the
    // bitmap. RGB24 ignores the top byte, which is why the key colour comes out as an ordinary
    // colour.
    cairo_surface_t* plain = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(info.bmBits), CAIRO_FORMAT_RGB24, info.bmWidth, info.bmHeight, info.bmWidthBytes);
    cairo_t* cr = cairo_create(AsSurface(m_surface));
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, plain, x - sourceX, y - sourceY);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(plain);
}

void Canvas::FillRect(int x, int y, int width, int height, COLORREF color) {
    cairo_t* cr = cairo_create(AsSurface(m_surface));
    SetColor(cr, color);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_destroy(cr);
}

void Canvas::Clear() {
    FillRect(0, 0, m_width, m_height, RGB(0, 0, 0));
}

void Canvas::TextOut(int x, int y, const std::string& utf8, const TextStyle& style) {
    cairo_t* cr = cairo_create(AsSurface(m_surface));
    PangoLayout* layout = MakeLayout(cr, utf8, style);
    SetColor(cr, style.color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
}

// Lays the text out just as TextOut does, but draws nothing. Either result pointer may be null.
void Canvas::TextExtent(const std::string& utf8, const TextStyle& style, int* width, int* height) const {
    cairo_t* cr = cairo_create(AsSurface(m_surface));
    PangoLayout* layout = MakeLayout(cr, utf8, style);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
    g_object_unref(layout);
    cairo_destroy(cr);
}

long Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return -1;
    // Finishes pending drawing before the memory is read directly.
    cairo_surface_flush(AsSurface(m_surface));
    const uint8_t* row = cairo_image_surface_get_data(AsSurface(m_surface)) +
                         static_cast<size_t>(y) * cairo_image_surface_get_stride(AsSurface(m_surface));
    uint32_t pixel;
    std::memcpy(&pixel, row + x * 4, 4);
    return static_cast<long>(pixel & 0xffffff);
}

bool Canvas::SavePng(const std::string& path) const {
    return cairo_surface_write_to_png(AsSurface(m_surface), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace platform::mfc
