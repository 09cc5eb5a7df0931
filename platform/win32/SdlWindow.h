// For the other platform layers only: the SDL window behind a window handle.
#pragma once

#include "platform/win32/Windows.h"

#include <SDL2/SDL.h>

namespace platform::win32 {
SDL_Window* SdlWindowOf(HWND window);
}
