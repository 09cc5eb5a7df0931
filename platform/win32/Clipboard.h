// The text clipboard (CF_TEXT in movable global memory) over SDL2's clipboard. The bytes put on it are what comes
// back; SDL's clipboard holds UTF-8, which is what the client writes.
#pragma once

#include "platform/win32/Windows.h"

#include <cstddef>

using HGLOBAL = HANDLE;

enum : UINT { CF_TEXT = 1 };
enum : UINT { GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040, GHND = 0x0042 };

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);
size_t GlobalSize(HGLOBAL memory);

// One opener at a time, as on Windows; the data given to SetClipboardData belongs to the clipboard from then on.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// Valid until the clipboard is closed.
HANDLE GetClipboardData(UINT format);
HANDLE SetClipboardData(UINT format, HANDLE data);
