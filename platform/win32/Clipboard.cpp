/*
 * Serves the Win32 text clipboard from SDL's, with heap blocks as global memory handles.
 * OpenClipboard must succeed before data is read, set or emptied. Text is copied in both
 * directions; the block of the last read stays in g_read until the next read or CloseClipboard
 * frees it.
 */
#include "platform/win32/Clipboard.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A block of global memory: its size in front of its bytes.
struct GlobalBlock {
    size_t size = 0;
    // The start of the caller's bytes, which run on past the struct: GlobalAlloc adds their number
    // to sizeof(GlobalBlock).
    unsigned char bytes[1];
};

bool g_open = false;
HGLOBAL g_read = nullptr; // what GetClipboardData gave out, freed at closing

GlobalBlock* Block(HGLOBAL memory) {
    return static_cast<GlobalBlock*>(memory);
}

// SDL's clipboard needs its video part; tests without a window get it here.
bool ClipboardReady() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    void* memory = (flags & GMEM_ZEROINIT) ? std::calloc(1, sizeof(GlobalBlock) + bytes)
                                           : std::malloc(sizeof(GlobalBlock) + bytes);
    if (!memory) return nullptr;
    Block(memory)->size = bytes;
    return memory;
}

void* GlobalLock(HGLOBAL memory) {
    return memory ? Block(memory)->bytes : nullptr;
}

BOOL GlobalUnlock(HGLOBAL memory) {
    return memory ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    std::free(memory);
    return nullptr;
}

size_t GlobalSize(HGLOBAL memory) {
    return memory ? Block(memory)->size : 0;
}

BOOL OpenClipboard(HWND) {
    if (g_open || !ClipboardReady()) return FALSE;
    g_open = true;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!g_open) return FALSE;
    g_open = false;
    GlobalFree(g_read);
    g_read = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!g_open) return FALSE;
    return SDL_SetClipboardText("") == 0 ? TRUE : FALSE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return format == CF_TEXT && ClipboardReady() && SDL_HasClipboardText() ? TRUE : FALSE;
}

HANDLE GetClipboardData(UINT format) {
    if (!g_open || format != CF_TEXT || !SDL_HasClipboardText()) return nullptr;
    char* text = SDL_GetClipboardText();
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    // A second read frees the block of the first, so its handle and pointer end here.
    GlobalFree(g_read);
    // The extra zeroed byte ends the text, as memcpy brings only length bytes.
    g_read = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (g_read) std::memcpy(GlobalLock(g_read), text, length);
    SDL_free(text);
    return g_read;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!g_open || format != CF_TEXT || !data) return nullptr;
    // The text ends at its first zero or at the block's end.
    const char* bytes = static_cast<const char*>(GlobalLock(data));
    // A block need not end in a zero, but SDL needs one: the copy is bounded by the block's size
    // and the string adds the terminator.
    const std::string text(bytes, strnlen(bytes, GlobalSize(data)));
    const bool set = SDL_SetClipboardText(text.c_str()) == 0;
    GlobalFree(data);
    return set ? data : nullptr;
}
