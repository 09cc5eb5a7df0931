/*
 * Defines the shared hook table and a question dialog that goes always-on-top itself, so that
 * other always-on-top panels do not cover it.
 */
#include "panels/PanelServices.h"

#include "core/Utility.h"
#include "ui/OgreCegui.h"

#include <CEGUI/Window.h>

PanelServices gPanelServices;

CEGUI::Window* AskOverPanels(const CEGUI::String& text, void (*callback)(int32_t answer, CEGUI::Window*, void*)) {
    CEGUI::Window* dialog =
        gpGUI ? gpGUI->ShowCommonDialog(text, GetErrorText(3000001), callback, true, true, nullptr, false) : nullptr;
    if (dialog) dialog->setAlwaysOnTop(true);
    return dialog;
}
