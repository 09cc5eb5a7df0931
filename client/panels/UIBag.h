// The bag panel's services to the item slots: its pane windows, its page set-up and the global slot numbers.
#pragma once

#include <cstdint>

namespace CEGUI {
class Window;
}

// The global slot number of a position: kind 3 below 10 -> index, kind 1 below 20 -> 10 + index, kind 2 below 100
// -> 30 + index, kind 4 below 100 -> 130 + index; -1 otherwise (bag index 100 has none).
int32_t ContainerSlotId(int32_t kind, int32_t index);

class UIBag {
public:
    // "BaG/Pane<n>" with the bag drop handler subscribed; null when absent.
    static CEGUI::Window* GetPaneWindow(int32_t n);
    // The page set-up before the bag grids are built (2 the bag, 0 the extra pane).
    static void ShowPane(int32_t n);
    static int32_t GetShownPane() { return s_nShownPane; }

private:
    static int32_t s_nShownPane;
};
