// Turning SDL events into window messages; kept apart so that the mapping can be tested without a display.
#pragma once

#include "platform/win32/Windows.h"

#include <SDL2/SDL.h>
#include <vector>

namespace platform::win32 {

// Bits 25 to 28 of a key message's lParam, which Windows leaves reserved: the modifiers when the key was struck, so
// that TranslateMessage types the key's character by them and not by those of the moment it runs (a quick Shift is
// already up by then). A key message that code posts has no such bits: the present state counts.
constexpr LPARAM kKeyStateKnown = LPARAM(1) << 25, kKeyStateShift = LPARAM(1) << 26, kKeyStateControl = LPARAM(1) << 27,
                 kKeyStateCapital = LPARAM(1) << 28;

// The Windows virtual-key code of an SDL key; 0 when the key has none.
UINT VirtualKeyFromKeycode(SDL_Keycode key);

// The messages one SDL event becomes for window (mouse coordinates are client coordinates). screenX/screenY give the
// client origin on the screen for messages that carry screen coordinates (the wheel).
std::vector<MSG> TranslateSdlEvent(const SDL_Event& event, HWND window, int screenX, int screenY, bool doubleClicks);

// A UTF-8 text typed into the window: one WM_CHAR per byte of its game code-page (GBK) form.
std::vector<MSG> CharMessagesFromText(const char* utf8, HWND window);

} // namespace platform::win32
