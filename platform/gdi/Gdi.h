// The small drawing subset of GDI the programs use (device contexts, bitmaps, stretched copies, fills, text), over
// cairo. Window device contexts draw into the window's surface.
#pragma once

#include "platform/win32/Windows.h"

struct DeviceContextObject;
using HDC = DeviceContextObject*;
using COLORREF = DWORD;

inline COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}

enum : DWORD { SRCCOPY = 0x00CC0020 };
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectA(HGDIOBJ object, int size, void* out);
int SetStretchBltMode(HDC dc, int mode);
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

namespace platform::gdi {

// Loads a Windows bitmap file; null when it is missing or unreadable.
HBITMAP LoadBitmapFile(const char* path);

// Reads one pixel of a bitmap (for tests): 0x00RRGGBB, or -1 outside.
long GetBitmapPixel(HBITMAP bitmap, int x, int y);

} // namespace platform::gdi
