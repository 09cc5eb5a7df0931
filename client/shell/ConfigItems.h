// The client's settings items and what applying them changes in the running client.
#pragma once

#include "ui/ConfigItem.h"

#include <cstdint>

// Draws interface theme n (1 to 3) into the interface textures; 0 does nothing. The first theme after start is only
// recorded: ReapplyUITheme draws it when the scene is entered.
void ApplyUITheme(int32_t theme);
void ReapplyUITheme();
int32_t GetUITheme();
