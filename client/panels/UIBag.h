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
    // The bag sort runs in batches of moves, each answered by 0x14002c; the sort itself comes with the bag panel.
    static bool IsSorting() { return s_bSorting; }
    static void SendSort() { s_bSorting = false; }
    // The global slot number of the first bag item (in slot order) whose item record has the property, else -1.
    static int32_t FindSlotOfItemWithProperty(int32_t property);

private:
    static int32_t s_nShownPane;
    static bool s_bSorting;
};
