// The settings panel "CFG": shows the settings items, applies and stores them, restores their defaults, and asks
// through "CFG/NS" before it closes with changes that were not applied.
#pragma once

#include "ui/UIModule.h"

class UIConfig : public UIModule {
public:
    UIConfig() : UIModule("CFG") {}

    bool OnCreate() override;
    void OnShow() override;
    bool CanHide() override;

    // The options and stored values of every item from the settings database, then every item applied.
    void LoadSettings();
    // Every item's value into its row of Setting, in one transaction; false when nothing was stored.
    bool SaveSettings();
    // The tabs again from the server's settings block; the server-kept tabs come with the settings panel's pages.
    void InitTabs() {}

    bool OnSystemSettingsClicked(const CEGUI::EventArgs& args);
    bool OnOkClicked(const CEGUI::EventArgs& args);
    bool OnDefaultClicked(const CEGUI::EventArgs& args);
    bool OnDiscardConfirmed(const CEGUI::EventArgs& args);
    bool OnDiscardCancelled(const CEGUI::EventArgs& args);
};

extern UIConfig gUIConfig;
