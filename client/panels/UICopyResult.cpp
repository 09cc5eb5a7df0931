#include "panels/UICopyResult.h"

#include "items/SlotServices.h"

#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

void UICopyResult::AddGainIcon(CEGUI::Window* window, int32_t index) {
    CEGUI::Window* gain = ui::FindWindow("CopyResult/Gain");
    if (!window || !gain) return;
    gain->addChild(window);
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 75.0f + 76.0f * index), CEGUI::UDim(0, 12)));
}

void slotservices::AddCopyGainIcon(CEGUI::Window* window, int32_t index) {
    UICopyResult::AddGainIcon(window, index);
}
