/*
 * Carries out GDI-style drawing calls with cairo for shapes and blits, Pango for text, and SDL for
 * windows and bitmap files. A device context points at the objects selected into it and at a
 * target surface that the drawing calls write to. For a window the target is a private surface
 * made by GetDC, which Present copies to the window right after a blit or otherwise at ReleaseDC;
 * a memory context borrows the surface of its selected bitmap. DIB sections have no cairo surface,
 * only rows of bytes, so only the pixel-by-pixel blit reaches them. Bitmaps, fonts, pens and
 * brushes stay the caller's to delete, and must outlive their use by a context or brush.
 */
#include "platform/gdi/Gdi.h"

#include "platform/files/FileResolver.h"
#include "platform/win32/SdlWindow.h"

#include "platform/text/Iconv.h"

#include <SDL2/SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// One type serves bitmaps, fonts and pens, and kind tells SelectObject which slot to fill. There
// is no destructor: DeleteObject releases the surface and the font, so a copy must not be made of
// an object that holds either.
struct GdiObject {
    enum Kind { Bitmap, Font, Pen } kind = Bitmap;
    cairo_surface_t* surface = nullptr;   // bitmaps: an RGB24 image surface (null for a DIB section)
    // A DIB section: 24-bit rows the caller writes.
    std::vector<uint8_t> dib;
    // The height is kept positive; the row order is in dibTopDown alone.
    int dibWidth = 0;
    int dibHeight = 0;
    // Bytes from one row to the next, with the padding to a multiple of four.
    int dibStride = 0;
    bool dibTopDown = false;
    // Fonts.
    PangoFontDescription* font = nullptr;
    // Pens.
    COLORREF colour = 0;
    int penWidth = 1;
};

// Not a GdiObject, so it cannot be selected: it is handed straight to the fill calls and has its
// own DeleteObject overload.
struct BrushObject {
    COLORREF colour = 0;
    HBITMAP pattern = nullptr;            // a pattern brush's bitmap (not owned)
};

struct DeviceContextObject {
    HWND window = nullptr;                // set for a window's device context
    // Null in a memory context until a bitmap with a surface is selected; the drawing calls then
    // return 0 or FALSE.
    cairo_surface_t* target = nullptr;    // what drawing goes into
    HGDIOBJ selected = nullptr;           // the selected bitmap
    HFONT font = nullptr;
    HPEN pen = nullptr;
    COLORREF textColour = 0;
    int backgroundMode = OPAQUE;
    // Where the next LineTo starts, set by MoveToEx and by LineTo itself.
    POINT position;
    int stretchMode = BLACKONWHITE;
    // True only for the surface GetDC makes; a borrowed bitmap surface must survive DeleteDC.
    bool ownsTarget = false;
    bool display = false;                 // the screen's device context of "DISPLAY"
    bool drawn = false;                   // a window's device context drawn into since it was last shown
};

namespace {

// Sizes below one are raised to one, so an empty client area still gives a surface that can be
// drawn into. New image surfaces start out black.
cairo_surface_t* NewSurface(int width, int height) {
    return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width > 0 ? width : 1, height > 0 ? height : 1);
}

void Present(HDC dc) {
    SDL_Window* sdl = platform::win32::SdlWindowOf(dc->window);
    if (!sdl || !dc->target) return;
    // Cleared here so that ReleaseDC does not show the same picture again after a blit has already
    // shown it.
    dc->drawn = false;
    SDL_Surface* screen = SDL_GetWindowSurface(sdl);
    if (!screen) return;
    // cairo may hold back drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(dc->target);
    int width = cairo_image_surface_get_width(dc->target);
    int height = cairo_image_surface_get_height(dc->target);
    // The view copies nothing: cairo's RGB24 and this SDL format share the same 32-bit layout, so
    // SDL reads cairo's memory in place. Freeing the view leaves that memory alone.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(dc->target), width, height, 32,
                                                           cairo_image_surface_get_stride(dc->target),
                                                           SDL_PIXELFORMAT_RGB888);
    if (view) {
        SDL_BlitSurface(view, nullptr, screen, nullptr);
        SDL_FreeSurface(view);
        SDL_UpdateWindowSurface(sdl);
    }
}

// The pixels behind a device context: a DIB section's 24-bit rows or a surface's 32-bit ones, blue first.
struct PixelView {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bytesPerPixel = 4;
    bool topDown = true;
    cairo_surface_t* surface = nullptr;
    // Callers check the range first. With height 10 and bottom-up rows, y 0 is stored row 9; with
    // 3 bytes a pixel, x 2 is 6 bytes into the row.
    uint8_t* At(int x, int y) const {
        const int row = topDown ? y : height - 1 - y;
        return data + size_t(row) * size_t(stride) + size_t(x) * size_t(bytesPerPixel);
    }
};

bool ViewOf(HDC dc, PixelView& view) {
    if (!dc) return false;
    HGDIOBJ bitmap = dc->selected;
    // A DIB section is looked for before the target, which is null while one is selected in a
    // memory context. A window's context is left out because it draws into its own surface
    // whatever is selected.
    if (bitmap && !bitmap->dib.empty() && !dc->window) {
        view.data = bitmap->dib.data();
        view.width = bitmap->dibWidth;
        view.height = bitmap->dibHeight;
        view.stride = bitmap->dibStride;
        view.bytesPerPixel = 3;
        view.topDown = bitmap->dibTopDown;
        return true;
    }
    if (!dc->target) return false;
    cairo_surface_flush(dc->target);
    view.surface = dc->target;
    view.data = cairo_image_surface_get_data(dc->target);
    view.width = cairo_image_surface_get_width(dc->target);
    view.height = cairo_image_surface_get_height(dc->target);
    view.stride = cairo_image_surface_get_stride(dc->target);
    return view.data != nullptr;
}

// Copies with a raster operation pixel by pixel (the masked blits of the chat window).
BOOL RasterBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    PixelView to, from;
    if (!ViewOf(destination, to) || !ViewOf(source, from)) return FALSE;
    for (int row = 0; row < height; ++row) {
        const int ty = y + row, sy = sourceY + row;
        // Points outside either side are skipped while both positions keep stepping together, so
        // clipping does not shift the picture. With x at -2, columns 0 and 1 are dropped and
        // column 2 writes pixel 0 from sourceX + 2.
        if (ty < 0 || ty >= to.height || sy < 0 || sy >= from.height) continue;
        for (int column = 0; column < width; ++column) {
            const int tx = x + column, sx = sourceX + column;
            if (tx < 0 || tx >= to.width || sx < 0 || sx >= from.width) continue;
            uint8_t* d = to.At(tx, ty);
            const uint8_t* s = from.At(sx, sy);
            // Only the three colour bytes are touched, which lets 24-bit and 32-bit sides be
            // mixed. In a masked blit, AND with 255 keeps the destination and AND with 0 clears
            // it; a following OR then puts the picture into the cleared pixels. Other operations
            // copy.
            for (int c = 0; c < 3; ++c)
                d[c] = rop == SRCAND ? uint8_t(d[c] & s[c]) : rop == SRCPAINT ? uint8_t(d[c] | s[c]) : s[c];
        }
    }
    // Tells cairo that its pixels were changed behind its back; a DIB section has no surface to
    // tell.
    if (to.surface) cairo_surface_mark_dirty(to.surface);
    if (destination->window) Present(destination);
    return TRUE;
}

void SetSourceColour(cairo_t* cr, COLORREF colour) {
    cairo_set_source_rgb(cr, (colour & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0, ((colour >> 16) & 0xff) / 255.0);
}

// The range of first bytes of two-byte GBK characters; everything else counts as a single byte.
bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// GBK text as UTF-8, with the GBK byte where each UTF-8 character starts and ends.
struct ConvertedText {
    std::string utf8;
    std::vector<int> gbkEnd;   // per character: the GBK byte after it
    std::vector<int> utf8End;  // per character: the UTF-8 byte after it
};

// Builds two lists of equal length that link byte positions in both encodings. For the letter A
// followed by one two-byte character that takes three bytes in UTF-8, gbkEnd is 1, 3 and utf8End
// is 1, 4. Null or empty text gives empty lists.
ConvertedText ConvertText(const char* text, int count) {
    ConvertedText out;
    if (!text || count <= 0) return out;
    const std::string gbk(text, size_t(count));
    out.utf8 = platform::text::GbkToUtf8(gbk);
    // Each GBK character (one byte, or a lead byte with its trail) becomes one character.
    std::vector<int> ends;
    for (int i = 0; i < count;) {
        // A lead byte at the very end has no trail, so it counts as one byte and the walk never
        // passes count.
        i += IsLeadByte(static_cast<unsigned char>(gbk[size_t(i)])) && i + 1 < count ? 2 : 1;
        ends.push_back(i);
    }
    // Pairs the characters in order and stops when either side runs out, so the lists stay equally
    // long even if the conversion yields fewer characters.
    size_t u = 0;
    for (size_t k = 0; k < ends.size() && u < out.utf8.size(); ++k) {
        ++u;
        // Bytes of the form 10xxxxxx continue the current UTF-8 character.
        while (u < out.utf8.size() && (static_cast<unsigned char>(out.utf8[u]) & 0xC0) == 0x80)
            ++u;
        out.gbkEnd.push_back(ends[k]);
        out.utf8End.push_back(int(u));
    }
    return out;
}

// Built at the first use and shared from then on, so callers must not free or change it. The
// absolute size makes it 12 pixels whatever the screen's resolution.
PangoFontDescription* DefaultFont() {
    static PangoFontDescription* font = [] {
        PangoFontDescription* description = pango_font_description_from_string(platform::gdi::FontFamilyFor(nullptr));
        pango_font_description_set_absolute_size(description, 12 * PANGO_SCALE);
        return description;
    }();
    return font;
}

// A layout of the text in the device context's font; measuring without a target uses a scratch surface.
PangoLayout* MakeLayout(HDC dc, cairo_t* cr, const std::string& utf8) {
    // The caller owns the returned layout and releases it with g_object_unref.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, dc && dc->font && dc->font->font ? dc->font->font : DefaultFont());
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    return layout;
}

// Text can be measured without a real target; this one-pixel surface and its context are made once
// and kept.
cairo_t* MeasureContext() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

} // namespace

// The surface has the size of the client area at this moment. It is marked as drawn from the
// start, so ReleaseDC shows it even if no drawing call follows. Each call makes a new context,
// which ReleaseDC must end.
HDC GetDC(HWND window) {
    RECT rect;
    if (!GetClientRect(window, &rect)) return nullptr;
    auto* dc = new DeviceContextObject;
    dc->window = window;
    dc->drawn = true;
    dc->target = NewSurface(rect.right, rect.bottom);
    dc->ownsTarget = true;
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    // Must come before DeleteDC, which frees the surface being shown.
    if (dc->drawn) Present(dc);
    DeleteDC(dc);
    return 1;
}

// The model context is not looked at; the new one has nothing to draw into until a bitmap is
// selected.
HDC CreateCompatibleDC(HDC) { return new DeviceContextObject; }

BOOL DeleteDC(HDC dc) {
    if (!dc) return FALSE;
    if (dc->ownsTarget && dc->target) cairo_surface_destroy(dc->target);
    delete dc;
    return TRUE;
}

// Returns what was selected before in the slot of that kind. The first selection returns null,
// since a new context holds no stock objects, and passing that null back later leaves the
// selection as it is.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    // Nothing to select is no selection: the device context keeps what it has.
    if (!dc || !object) return nullptr;
    if (object && object->kind == GdiObject::Font) {
        HGDIOBJ previous = dc->font;
        dc->font = object;
        return previous;
    }
    if (object && object->kind == GdiObject::Pen) {
        HGDIOBJ previous = dc->pen;
        dc->pen = object;
        return previous;
    }
    HGDIOBJ previous = dc->selected;
    dc->selected = object;
    // A window keeps its own surface. For a DIB section the target becomes null, so text, lines
    // and fills do nothing there and only BitBlt can read or write it.
    if (!dc->window) dc->target = object ? object->surface : nullptr;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    // The stock pens are static objects and must never reach delete.
    if (!object || object == GetStockObject(BLACK_PEN) || object == GetStockObject(WHITE_PEN)) return FALSE;
    if (object->surface) cairo_surface_destroy(object->surface);
    if (object->font) pango_font_description_free(object->font);
    delete object;
    return TRUE;
}

// Answers for bitmaps only; fonts and pens have neither rows nor a surface and give 0. The bits
// pointer leads to the live pixels and ends with the bitmap.
int GetObjectA(HGDIOBJ object, int size, void* out) {
    if (!object || !out || size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP info;
    if (!object->dib.empty()) {
        info.bmWidth = object->dibWidth;
        info.bmHeight = object->dibHeight;
        info.bmWidthBytes = object->dibStride;
        info.bmBitsPixel = 24;
        info.bmBits = object->dib.data();
        std::memcpy(out, &info, sizeof info);
        return sizeof info;
    }
    if (!object->surface) return 0;
    info.bmWidth = cairo_image_surface_get_width(object->surface);
    info.bmHeight = cairo_image_surface_get_height(object->surface);
    info.bmWidthBytes = cairo_image_surface_get_stride(object->surface);
    info.bmBits = cairo_image_surface_get_data(object->surface);
    std::memcpy(out, &info, sizeof info);
    return sizeof info;
}

// Only HALFTONE makes a difference, and StretchBlt reads the mode from the destination context.
int SetStretchBltMode(HDC dc, int mode) {
    if (!dc) return 0;
    int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD) {
    if (!destination || !source || !destination->target || !source->target) return FALSE;
    // Nothing to copy counts as success, and the scale below must not divide by zero.
    if (sourceWidth == 0 || sourceHeight == 0 || width == 0 || height == 0) return TRUE;
    cairo_t* cr = cairo_create(destination->target);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    // The order matters: after the move and the scale, the source offset is in source pixels.
    // Copying 100 columns from sourceX 5 to 200 columns at x 10 scales by 2, so source column 5
    // lands at 10 and column 6 at 12.
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
    cairo_set_source_surface(cr, source->target, -sourceX, -sourceY);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             destination->stretchMode == HALFTONE ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Replaces the destination instead of blending; the clip set above keeps the paint inside the
    // rectangle.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (destination->window) Present(destination);
    return TRUE;
}

// Plain copies between surfaces go through cairo. A DIB section on either side, or another raster
// operation, needs the pixel loop.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    const bool dib = (destination && destination->selected && !destination->selected->dib.empty()) ||
                     (source && source->selected && !source->selected->dib.empty());
    if (rop == SRCCOPY && !dib)
        return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
    return RasterBlt(destination, x, y, width, height, source, sourceX, sourceY, rop);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    auto* bitmap = new GdiObject;
    bitmap->surface = NewSurface(width, height);
    return bitmap;
}

namespace platform::gdi {

// The caller owns the returned bitmap; a file that cannot be read as a BMP gives null.
HBITMAP LoadBitmapFile(const char* path) {
    if (!path) return nullptr;
    std::string resolved = platform::files::Resolve(path);
    SDL_Surface* loaded = SDL_LoadBMP(resolved.c_str());
    if (!loaded) return nullptr;
    // Brings every depth of BMP to the 32-bit layout of the cairo surface, so that rows can be
    // copied as they are.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return nullptr;
    auto* bitmap = new GdiObject;
    bitmap->surface = NewSurface(rgb->w, rgb->h);
    cairo_surface_flush(bitmap->surface);
    unsigned char* data = cairo_image_surface_get_data(bitmap->surface);
    int stride = cairo_image_surface_get_stride(bitmap->surface);
    SDL_LockSurface(rgb);
    // Row by row, because the two surfaces may pad their rows differently.
    for (int row = 0; row < rgb->h; ++row)
        std::memcpy(data + row * stride, static_cast<unsigned char*>(rgb->pixels) + row * rgb->pitch, rgb->w * 4);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    cairo_surface_mark_dirty(bitmap->surface);
    return bitmap;
}

// Returns red in the highest of the three bytes, so pure red is 0xFF0000, unlike a COLORREF. The
// mask keeps real pixels from ever equalling the -1 given for a point outside, or for a bitmap
// without a surface.
long GetBitmapPixel(HBITMAP bitmap, int x, int y) {
    if (!bitmap || !bitmap->surface) return -1;
    int width = cairo_image_surface_get_width(bitmap->surface);
    int height = cairo_image_surface_get_height(bitmap->surface);
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    cairo_surface_flush(bitmap->surface);
    const unsigned char* row =
        cairo_image_surface_get_data(bitmap->surface) + y * cairo_image_surface_get_stride(bitmap->surface);
    uint32_t pixel;
    std::memcpy(&pixel, row + x * 4, 4);
    return static_cast<long>(pixel & 0xffffff);
}

} // namespace platform::gdi

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, const char* face) {
    auto* font = new GdiObject;
    font->kind = GdiObject::Font;
    font->font = pango_font_description_from_string(platform::gdi::FontFamilyFor(face));
    // The cell height less its leading gives the glyph size; a mono face of it is about half as wide.
    const int cell = std::max(1, std::abs(height));
    // Takes five sixths of the height, rounded to a whole pixel: 12 gives 63 / 6 = 10 and 16 gives
    // 83 / 6 = 13. The sign of the height is ignored, and height 0 still gives one pixel.
    pango_font_description_set_absolute_size(font->font, (cell * 5 + 3) / 6 * PANGO_SCALE);
    pango_font_description_set_weight(font->font, weight >= FW_BOLD ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    if (italic) pango_font_description_set_style(font->font, PANGO_STYLE_ITALIC);
    return font;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    if (!dc) return 0;
    const COLORREF previous = dc->textColour;
    dc->textColour = colour;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    if (!dc) return 0;
    const int previous = dc->backgroundMode;
    dc->backgroundMode = mode;
    return previous;
}

// Measures through the same layout as the drawing, but reports in GBK bytes. For a 6-pixel letter
// followed by a 12-pixel two-byte character, extents are 6, 18, 18; a maxExtent of 10 fits 1 byte
// and 18 fits 3, so a character is never split.
BOOL GetTextExtentExPointA(HDC dc, const char* text, int count, int maxExtent, int* fit, int* extents, SIZE* size) {
    if (!text || count < 0) return FALSE;
    const ConvertedText converted = ConvertText(text, count);
    PangoLayout* layout = MakeLayout(dc, MeasureContext(), converted.utf8);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    if (height == 0) {
        // The height of an empty text is the font's line height.
        pango_layout_set_text(layout, " ", 1);
        pango_layout_get_pixel_size(layout, nullptr, &height);
    }
    int fitting = 0, previousEnd = 0;
    for (size_t k = 0; k < converted.gbkEnd.size(); ++k) {
        PangoRectangle position;
        // A character starts at the UTF-8 byte where the one before it ended.
        const int index = k == 0 ? 0 : converted.utf8End[k - 1];
        pango_layout_index_to_pos(layout, index, &position);
        const int end = PANGO_PIXELS(position.x + position.width);
        // A negative maxExtent sets no limit to test against, and the fit stays 0.
        if (maxExtent >= 0 && end <= maxExtent) fitting = converted.gbkEnd[k];
        if (extents)
            for (int b = previousEnd; b < converted.gbkEnd[k] && b < count; ++b)
                extents[b] = end;
        previousEnd = converted.gbkEnd[k];
    }
    g_object_unref(layout);
    if (fit) {
        // Characters, counted in bytes as the extents are.
        *fit = fitting;
    }
    if (size) *size = SIZE {LONG(width), LONG(height)};
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
    return GetTextExtentExPointA(dc, text, count, -1, nullptr, nullptr, size);
}

// Draws from the top left corner of the rectangle and returns the text's height in pixels. Of the
// format bits only DT_NOCLIP is read.
int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format) {
    if (!dc || !text || !rect || !dc->target) return 0;
    dc->drawn = true;
    // A negative count means the text ends at its zero byte; it has to be resolved first, because
    // ConvertText takes such a count as empty.
    if (count < 0) count = int(std::strlen(text));
    const ConvertedText converted = ConvertText(text, count);
    cairo_t* cr = cairo_create(dc->target);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        cairo_clip(cr);
    }
    PangoLayout* layout = MakeLayout(dc, cr, converted.utf8);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // The white box covers the measured text, not the whole rectangle, and must be painted before
    // the text goes on top.
    if (dc->backgroundMode == OPAQUE) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, rect->left, rect->top, width, height);
        cairo_fill(cr);
    }
    SetSourceColour(cr, dc->textColour);
    cairo_move_to(cr, rect->left, rect->top);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    return height;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
    // Only the corner counts: with DT_NOCLIP the far edges are never used.
    RECT rect {x, y, x + 4096, y + 4096};
    return DrawTextA(dc, text, count, &rect, DT_NOCLIP) > 0 ? TRUE : FALSE;
}

// The style is not looked at, so lines are solid; a width of 0 becomes one pixel.
HPEN CreatePen(int, int width, COLORREF colour) {
    auto* pen = new GdiObject;
    pen->kind = GdiObject::Pen;
    pen->penWidth = std::max(1, width);
    pen->colour = colour;
    return pen;
}

// Returns the same address at each call, which DeleteObject relies on to recognise the stock pens.
// Other indexes give null, which SelectObject ignores.
HGDIOBJ GetStockObject(int index) {
    static GdiObject black = [] {
        GdiObject pen;
        pen.kind = GdiObject::Pen;
        return pen;
    }();
    static GdiObject white = [] {
        GdiObject pen;
        pen.kind = GdiObject::Pen;
        pen.colour = RGB(255, 255, 255);
        return pen;
    }();
    switch (index) {
    case BLACK_PEN: return &black;
    case WHITE_PEN: return &white;
    default: return nullptr;
    }
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* brush = new BrushObject;
    brush->colour = colour;
    return brush;
}

// Keeps only a pointer, so the bitmap must live as long as the brush. A DIB section is refused
// because it has no surface to tile from.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    if (!bitmap || !bitmap->surface) return nullptr;
    auto* brush = new BrushObject;
    brush->pattern = bitmap;
    return brush;
}

// Leaves a pattern's bitmap to the caller.
BOOL DeleteObject(HBRUSH brush) {
    if (!brush) return FALSE;
    delete brush;
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = POINT {x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    if (!dc || !dc->target) return FALSE;
    dc->drawn = true;
    cairo_t* cr = cairo_create(dc->target);
    // Without a selected pen the line is black and one pixel wide.
    SetSourceColour(cr, dc->pen ? dc->pen->colour : 0);
    const double width = dc->pen ? dc->pen->penWidth : 1;
    cairo_set_line_width(cr, width);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Pixel centres: a one-pixel line covers exactly its row or column.
    cairo_move_to(cr, dc->position.x + 0.5, dc->position.y + 0.5);
    cairo_line_to(cr, x + 0.5, y + 0.5);
    cairo_stroke(cr);
    cairo_destroy(cr);
    // The end becomes the next start, so successive calls draw a connected path.
    dc->position = POINT {x, y};
    return TRUE;
}

// The right and bottom edges are not filled: left 10 and right 20 cover columns 10 to 19.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!dc || !rect || !brush || !dc->target) return 0;
    dc->drawn = true;
    cairo_t* cr = cairo_create(dc->target);
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (brush->pattern && brush->pattern->surface) {
        // The pattern is anchored at the target's origin, not at the rectangle, so neighbouring
        // fills join without a seam.
        cairo_set_source_surface(cr, brush->pattern->surface, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    } else {
        SetSourceColour(cr, brush->colour);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!dc || !rect || !brush) return 0;
    // Four strips one pixel thick, all inside the rectangle: for 10, 10, 20, 20 they are rows 10
    // and 19 and columns 10 and 19.
    const RECT sides[] = {{rect->left, rect->top, rect->right, rect->top + 1},
                          {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                          {rect->left, rect->top, rect->left + 1, rect->bottom},
                          {rect->right - 1, rect->top, rect->right, rect->bottom}};
    for (const RECT& side : sides)
        FillRect(dc, &side, brush);
    return 1;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    // Set first, so that each refusal below leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    if (!info || info->bmiHeader.biBitCount != 24 || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0)
        return nullptr;
    const int width = info->bmiHeader.biWidth, height = std::abs(info->bmiHeader.biHeight);
    // Keeps the row and size arithmetic within range and bounds the memory one call can ask for.
    if (width > 16384 || height > 16384) return nullptr;
    auto* bitmap = new GdiObject;
    bitmap->dibWidth = width;
    bitmap->dibHeight = height;
    // Rounds the row up to a multiple of four bytes: 5 pixels take 15 bytes and get 16, while 4
    // pixels take exactly 12.
    bitmap->dibStride = (width * 3 + 3) / 4 * 4;
    // A negative height in the header means that the first row in memory is the top one.
    bitmap->dibTopDown = info->bmiHeader.biHeight < 0;
    // Must not be resized afterwards, as the caller keeps a pointer into it.
    bitmap->dib.assign(size_t(bitmap->dibStride) * size_t(height), 0);
    if (bits) *bits = bitmap->dib.data();
    return bitmap;
}

// Such a context has no target, so it serves for asking the screen size and measuring text, not
// for drawing.
HDC CreateDCA(const char* driver, const char*, const char*, const void*) {
    if (!driver || std::strcmp(driver, "DISPLAY") != 0) return nullptr;
    auto* dc = new DeviceContextObject;
    dc->display = true;
    return dc;
}

int GetDeviceCaps(HDC dc, int index) {
    if (!dc) return 0;
    switch (index) {
    case HORZRES: return dc->display ? GetSystemMetrics(SM_CXSCREEN) : 0;
    case VERTRES: return dc->display ? GetSystemMetrics(SM_CYSCREEN) : 0;
    case BITSPIXEL: return 32;
    default: return 0;
    }
}

WORD GetSystemDefaultLangID() {
    const char* locale = nullptr;
    // Takes the first of these variables that is set and not empty, in this order of precedence.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if ((locale = std::getenv(name)) && *locale) break;
    const std::string value = locale ? locale : "";
    // The longer prefixes must be tested before plain zh, which would match them too: zh_TW.UTF-8
    // gives 1028, while zh_CN.UTF-8 falls through to 2052. An unset or other locale ends at 1033.
    if (value.rfind("zh_TW", 0) == 0) return 1028;
    if (value.rfind("zh_HK", 0) == 0) return 3076;
    if (value.rfind("zh", 0) == 0) return 2052;
    if (value.rfind("ja", 0) == 0) return 1041;
    if (value.rfind("th", 0) == 0) return 1054;
    return 1033;
}

namespace platform::gdi {

// Writes to the path exactly as given, whereas loading resolves it first. A DIB section is not
// saved and gives false.
bool SaveBitmapFile(HBITMAP bitmap, const char* path) {
    if (!bitmap || !bitmap->surface || !path) return false;
    cairo_surface_flush(bitmap->surface);
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(bitmap->surface), cairo_image_surface_get_width(bitmap->surface),
        cairo_image_surface_get_height(bitmap->surface), 32, cairo_image_surface_get_stride(bitmap->surface),
        SDL_PIXELFORMAT_RGB888);
    if (!view) return false;
    const bool saved = SDL_SaveBMP(view, path) == 0;
    SDL_FreeSurface(view);
    return saved;
}

int BitmapFileDepth(const char* path) {
    if (!path) return 0;
    SDL_RWops* file = SDL_RWFromFile(platform::files::Resolve(path).c_str(), "rb");
    if (!file) return 0;
    unsigned char header[30] = {};
    const size_t read = SDL_RWread(file, header, 1, sizeof header);
    SDL_RWclose(file);
    // A file too short for the header, or without the BM mark, has depth 0, the same answer as for
    // a missing file.
    if (read < sizeof header || header[0] != 'B' || header[1] != 'M') return 0;
    // The depth is stored low byte first: bytes 24 and 0 give 24.
    return header[28] | (header[29] << 8);
}

// The argument is not read, so null is accepted. The result is a constant that callers must not
// free.
const char* FontFamilyFor(const char*) {
    // One fixed-pitch family with CJK glyphs serves every face the programs name; fontconfig fills gaps.
    return "WenQuanYi Micro Hei Mono, Noto Sans Mono CJK SC, Noto Sans Mono, monospace";
}

} // namespace platform::gdi
