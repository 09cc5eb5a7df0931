// The settings panel "CFG": shows the settings items on three pages, applies and stores them, restores their
// defaults, and asks through "CFG/NS" before it closes with changes that were not applied.
#pragma once

#include "ui/ModuleBases.h"

class UIConfig : public UITabMod {
public:
    static constexpr int kTabTexts[3] = {3003100, 3003101, 3003102};

    UIConfig() : UITabMod("CFG") {}

    bool OnCreate() override;
    // Before the server's settings block has added the tabs, the panel opens on its first page.
    bool Show() override;
    // The return to login: pending changes are dropped first, so that no question comes up over the login screen.
    void Reset() override;
    void OnShow() override;
    bool CanHide() override;

    // The options and stored values of every item from the settings database, then every item applied.
    void LoadSettings();
    // Every item's value into its row of Setting, in one transaction; false when nothing was stored.
    bool SaveSettings();
    // The three tab pages, once the server's settings block arrives; a tab that exists is not added again.
    void InitTabs();
    // Reverts every pending change and closes the panel without asking.
    void DiscardAndHide();

    bool OnSystemSettingsClicked(const CEGUI::EventArgs& args);
    bool OnOkClicked(const CEGUI::EventArgs& args);
    bool OnDefaultClicked(const CEGUI::EventArgs& args);
    bool OnDiscardConfirmed(const CEGUI::EventArgs& args);
    bool OnDiscardCancelled(const CEGUI::EventArgs& args);
};

extern UIConfig gUIConfig;
