// The close request that a signal (SIGTERM, SIGINT) makes: the session around the program ends.
#pragma once

#include "platform/win32/Windows.h"

namespace platform::win32 {

// WM_CLOSE carries this as its wParam when the session ends: the program closes without a dialog that waits for an
// answer. A close from the window's box carries 0.
constexpr WPARAM kCloseEndsSession = 1;

} // namespace platform::win32
