// A panel the server opens for an item of the bag (the loudspeaker, the friend chooser): it keeps the slot number
// the server named and the window types that close when it opens.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <vector>

class UIItemSlotPanel : public UIModule {
public:
    using UIModule::UIModule;

    // The slot the server named (a bag slot number, checked where it is used), or -1.
    void SetItemSlot(int32_t slot) { m_nItemSlot = slot; }
    int32_t GetItemSlot() const { return m_nItemSlot; }

protected:
    std::vector<int32_t> m_vecExclusions;
    int32_t m_nItemSlot = -1;
};
