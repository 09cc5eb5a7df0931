// The screen as a person sees it, for the window tests under Xvfb: a picture of the whole screen, one pixel, and
// mouse moves and clicks injected through the X test extension (as if a real mouse did them).
#pragma once

#include <string>

namespace platform::mfc::probe {

// 0x00RRGGBB of the screen pixel, -1 when no display is open or outside the screen.
long ScreenPixel(int x, int y);
bool SaveScreen(const std::string& pngPath);
// Moves the pointer there, then presses and releases the left button. False when the test extension is missing.
bool Click(int x, int y);
bool MoveMouse(int x, int y);

} // namespace platform::mfc::probe
