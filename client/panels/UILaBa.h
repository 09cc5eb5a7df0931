// The loudspeaker window "LaBaWnd": one line sent to the whole world on the loudspeaker channel, paid with a
// loudspeaker item of the bag (the one the server named when it opened the window, else the first in the bag).
#pragma once

#include "panels/ItemSlotPanel.h"

#include <cstdint>

class UILaBa : public UIItemSlotPanel {
public:
    static constexpr int32_t kEditId = 100;
    static constexpr uint32_t kChannel = 256;

    UILaBa() : UIItemSlotPanel("LaBaWnd") {}

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;

    // The line of the edit box through the chat's submit on the loudspeaker channel; false for an empty line.
    bool OnSend();
    // The slot number of the loudspeaker to pay with: the remembered slot while it holds a usable loudspeaker, else
    // the bag's first; -1 without one.
    int32_t CheckLaBaItem() const;
};

extern UILaBa gUILaBa;
