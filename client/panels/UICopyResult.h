// The dungeon result panel's service to the item slots: the reward slot windows under "CopyResult/Gain".
#pragma once

#include <cstdint>

namespace CEGUI {
class Window;
}

class UICopyResult {
public:
    // Adds a reward slot window under "CopyResult/Gain" at x = 75 + 76 x index, y = 12.
    static void AddGainIcon(CEGUI::Window* window, int32_t index);
};
