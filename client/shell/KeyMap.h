// The key map: dispatches a virtual key to its bound action.
#pragma once

// up is 0 for a press, 1 for a release.
void KeyMapDispatch(unsigned int virtualKey, int up);
