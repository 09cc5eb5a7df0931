// The workshop menu "DLG/GF": five buttons, each opening or closing one crafting panel and closing the menu.
#pragma once

#include "ui/UIModule.h"

class UIWorkshopMenu : public UIModule {
public:
    UIWorkshopMenu() : UIModule("DLG/GF") {}

    bool OnCreate() override;
    void OnShow() override;

    // The crafting panel a button opens, by the panel's root window name.
    static const char* PanelOfButton(const CEGUI::String& button);

private:
    bool OnButtonClicked(const CEGUI::EventArgs& args);
};

extern UIWorkshopMenu gUIWorkshopMenu;
