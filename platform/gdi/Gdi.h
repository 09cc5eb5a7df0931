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

enum : DWORD { SRCCOPY = 0x00CC0020, SRCAND = 0x008800C6, SRCPAINT = 0x00EE0086 };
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

using HFONT = GdiObject*;
using HPEN = GdiObject*;

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// Fonts: faces map to installed fonts with CJK glyphs; the height is the cell height in pixels.
enum : DWORD { DEFAULT_CHARSET = 1, SHIFTJIS_CHARSET = 128, GB2312_CHARSET = 134, CHINESEBIG5_CHARSET = 136,
               THAI_CHARSET = 222 };
enum : DWORD { OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0, DEFAULT_QUALITY = 0 };
enum : DWORD { FIXED_PITCH = 1, FF_MODERN = 0x30 };
enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face);

// Text in the game code page (GBK), laid out with Pango in the selected font.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
COLORREF SetTextColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
// Extents per byte (a double-byte character's two bytes share its end), the characters that fit maxExtent.
BOOL GetTextExtentExPointA(HDC dc, const char* text, int count, int maxExtent, int* fit, int* extents, SIZE* size);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
enum : UINT { DT_LEFT = 0, DT_TOP = 0, DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100 };
int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);

// Pens, brushes and shapes.
enum : int { PS_SOLID = 0 };
HPEN CreatePen(int style, int width, COLORREF colour);
// Pens that are never deleted; a device context starts with the black one.
enum : int { WHITE_PEN = 6, BLACK_PEN = 7 };
HGDIOBJ GetStockObject(int index);
HBRUSH CreateSolidBrush(COLORREF colour);
BOOL DeleteObject(HBRUSH brush);
// Tiles the bitmap from the device context's origin.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);

// Device-independent bitmaps: 24 bits a pixel, rows padded to 4 bytes, bottom-up (or top-down with a negative
// height) as the header says; the caller writes the bits.
enum : WORD { BI_RGB = 0 };
enum : UINT { DIB_RGB_COLORS = 0 };
struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 24;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
};
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// "DISPLAY" gives a device context of the screen, whose capabilities are its size.
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* mode);
enum : int { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12 };
int GetDeviceCaps(HDC dc, int index);

// The interface language from the locale (LC_ALL, LC_MESSAGES, LANG): 2052 zh_CN/zh_SG, 1028 zh_TW, 3076 zh_HK,
// 1041 ja, 1054 th, 1033 otherwise.
WORD GetSystemDefaultLangID();

namespace platform::gdi {

// Loads a Windows bitmap file; null when it is missing or unreadable.
HBITMAP LoadBitmapFile(const char* path);

// Reads one pixel of a bitmap (for tests): 0x00RRGGBB, or -1 outside.
long GetBitmapPixel(HBITMAP bitmap, int x, int y);

// Writes a bitmap as a Windows bitmap file (tests and pictures of the side window); false when it cannot.
bool SaveBitmapFile(HBITMAP bitmap, const char* path);

// A Windows bitmap file's bits per pixel (24 for the chat backgrounds), 0 when it is no readable bitmap.
int BitmapFileDepth(const char* path);

// The font face a Windows face name is drawn with.
const char* FontFamilyFor(const char* face);

} // namespace platform::gdi
