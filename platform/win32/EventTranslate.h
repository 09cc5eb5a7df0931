// Turning SDL events into window messages; kept apart so that the mapping can be tested without a display.
#pragma once

#include "platform/win32/Windows.h"

#include <SDL2/SDL.h>
#include <vector>

namespace platform::win32 {

// The Windows virtual-key code of an SDL key; 0 when the key has none.
UINT VirtualKeyFromKeycode(SDL_Keycode key);

// The messages one SDL event becomes for window (mouse coordinates are client coordinates). screenX/screenY give the
// client origin on the screen for messages that carry screen coordinates (the wheel).
std::vector<MSG> TranslateSdlEvent(const SDL_Event& event, HWND window, int screenX, int screenY, bool doubleClicks);

// A UTF-8 text typed into the window: one WM_CHAR per byte of its game code-page (GBK) form.
std::vector<MSG> CharMessagesFromText(const char* utf8, HWND window);

} // namespace platform::win32
