#include "shell/KeyMap.h"

void KeyMapDispatch(unsigned int, int) {}
