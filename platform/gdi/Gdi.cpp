#include "platform/gdi/Gdi.h"

#include "platform/files/FileResolver.h"
#include "platform/win32/SdlWindow.h"

#include <cairo.h>

#include <cstring>

struct GdiObject {
    cairo_surface_t* surface = nullptr;   // bitmaps: an RGB24 image surface
};

struct DeviceContextObject {
    HWND window = nullptr;                // set for a window's device context
    cairo_surface_t* target = nullptr;    // what drawing goes into
    HGDIOBJ selected = nullptr;
    int stretchMode = BLACKONWHITE;
    bool ownsTarget = false;
};

namespace {

cairo_surface_t* NewSurface(int width, int height) {
    return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width > 0 ? width : 1, height > 0 ? height : 1);
}

void Present(HDC dc) {
    SDL_Window* sdl = platform::win32::SdlWindowOf(dc->window);
    if (!sdl || !dc->target) return;
    SDL_Surface* screen = SDL_GetWindowSurface(sdl);
    if (!screen) return;
    cairo_surface_flush(dc->target);
    int width = cairo_image_surface_get_width(dc->target);
    int height = cairo_image_surface_get_height(dc->target);
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(dc->target), width, height, 32,
                                                           cairo_image_surface_get_stride(dc->target),
                                                           SDL_PIXELFORMAT_RGB888);
    if (view) {
        SDL_BlitSurface(view, nullptr, screen, nullptr);
        SDL_FreeSurface(view);
        SDL_UpdateWindowSurface(sdl);
    }
}

} // namespace

HDC GetDC(HWND window) {
    RECT rect;
    if (!GetClientRect(window, &rect)) return nullptr;
    auto* dc = new DeviceContextObject;
    dc->window = window;
    dc->target = NewSurface(rect.right, rect.bottom);
    dc->ownsTarget = true;
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    Present(dc);
    DeleteDC(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC) { return new DeviceContextObject; }

BOOL DeleteDC(HDC dc) {
    if (!dc) return FALSE;
    if (dc->ownsTarget && dc->target) cairo_surface_destroy(dc->target);
    delete dc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc) return nullptr;
    HGDIOBJ previous = dc->selected;
    dc->selected = object;
    if (!dc->window) dc->target = object ? object->surface : nullptr;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object) return FALSE;
    if (object->surface) cairo_surface_destroy(object->surface);
    delete object;
    return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
    if (!object || !object->surface || !out || size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP info;
    info.bmWidth = cairo_image_surface_get_width(object->surface);
    info.bmHeight = cairo_image_surface_get_height(object->surface);
    info.bmWidthBytes = cairo_image_surface_get_stride(object->surface);
    info.bmBits = cairo_image_surface_get_data(object->surface);
    std::memcpy(out, &info, sizeof info);
    return sizeof info;
}

int SetStretchBltMode(HDC dc, int mode) {
    if (!dc) return 0;
    int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD) {
    if (!destination || !source || !destination->target || !source->target) return FALSE;
    if (sourceWidth == 0 || sourceHeight == 0 || width == 0 || height == 0) return TRUE;
    cairo_t* cr = cairo_create(destination->target);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
    cairo_set_source_surface(cr, source->target, -sourceX, -sourceY);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             destination->stretchMode == HALFTONE ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (destination->window) Present(destination);
    return TRUE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    auto* bitmap = new GdiObject;
    bitmap->surface = NewSurface(width, height);
    return bitmap;
}

namespace platform::gdi {

HBITMAP LoadBitmapFile(const char* path) {
    if (!path) return nullptr;
    std::string resolved = platform::files::Resolve(path);
    SDL_Surface* loaded = SDL_LoadBMP(resolved.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return nullptr;
    auto* bitmap = new GdiObject;
    bitmap->surface = NewSurface(rgb->w, rgb->h);
    cairo_surface_flush(bitmap->surface);
    unsigned char* data = cairo_image_surface_get_data(bitmap->surface);
    int stride = cairo_image_surface_get_stride(bitmap->surface);
    SDL_LockSurface(rgb);
    for (int row = 0; row < rgb->h; ++row)
        std::memcpy(data + row * stride, static_cast<unsigned char*>(rgb->pixels) + row * rgb->pitch, rgb->w * 4);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    cairo_surface_mark_dirty(bitmap->surface);
    return bitmap;
}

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
