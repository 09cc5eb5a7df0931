// The main HUD of the world: the chat box, the head frames, the maps and the bars. This form builds the chat box
// and shows it with the world; the rest joins with the HUD.
#pragma once

#include <cstdint>

// Builds the HUD's systems once, the chat box first.
void InitMainUI();
// The PK mode buttons show mode 1..3 as the current one.
void SetPKModeButtons(int32_t mode);
int32_t GetPKModeButtons();
