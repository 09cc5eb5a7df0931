// The rename dialog "PetName" of the pet list panel: the name typed for the selected pet goes to the server.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

class UIPetName : public UIModule {
public:
    static constexpr uint32_t kRenameMsg = 0x160007;

    UIPetName() : UIModule("PetName") {}
    bool OnCreate() override;
    // Sends the typed name (1 to 16 GBK bytes, no banned word) for the selected pet; false when nothing was sent.
    bool OnOkClicked();
};

extern UIPetName gUIPetName;
