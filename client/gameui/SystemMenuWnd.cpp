// The system menu "SYSTEM/TOP" of the game interface: opened by Escape, it leads back to the game, to the login
// screen, to the key configuration and out of the game.
#include "gameui/GameUIWnd.h"

#include "shell/GameControl.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "ui/ModuleBases.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"

#include <CEGUI/Window.h>

namespace {

const char* const kMenu = "SYSTEM/TOP";

UIModule* FindModule(const char* name) {
    for (UIModule* module : UIModuleManager::Modules())
        if (module && module->GetName() == name) return module;
    return nullptr;
}

// Hides the menu without touching the open-window stack (the stack's own Escape removes the entry).
void HideMenuWindow() {
    if (CEGUI::Window* menu = ui::FindWindow(kMenu)) {
        menu->hide();
        menu->setAlwaysOnTop(false);
    }
    if (gpGameUIWnd) gpGameUIWnd->m_bMenuOpen = false;
}

bool OnCloseMenu(const CEGUI::EventArgs&) {
    if (gpGameUIWnd) gpGameUIWnd->ToggleSystemMenu(true);
    return true;
}

bool OnAdventure(const CEGUI::EventArgs&) {
    if (UIModule* adventure = FindModule("Adventure")) adventure->Toggle();
    return true;
}

bool OnNothing(const CEGUI::EventArgs&) {
    return true;
}

bool OnBackToLogin(const CEGUI::EventArgs&) {
    // The skill panel starts on its first page again after the next login.
    if (auto* skills = dynamic_cast<UITabMod*>(FindModule("DLG/SKILL"))) {
        const CEGUI::String caption = GetErrorText(2010029);
        for (const TabRecord& tab : skills->GetTabs()) {
            if (tab.button && tab.button->getText() == caption) {
                skills->SelectTab(tab);
                break;
            }
        }
    }
    CGameControl::ReturnToLogin();
    return true;
}

bool OnLeaveGame(const CEGUI::EventArgs&) {
    CGameControl::RequestLeaveGame();
    return true;
}

} // namespace

bool CGameUIWnd::InitSystemMenu() {
    CEGUI::Window* menu = ui::FindWindow(kMenu);
    if (!menu) return false;
    SubscribeCloseClicked(menu, CEGUI::Event::Subscriber(&OnCloseMenu));
    const struct {
        const char* name;
        bool (*handler)(const CEGUI::EventArgs&);
    } buttons[] = {
        {"BTN/SYS/XT", OnCloseMenu},      {"BTN/SYS/HC", OnAdventure},        {"BTN/SYSTEM/XX", OnNothing},
        {"BTN/SYSTEM/FHYX", OnCloseMenu}, {"BTN/SYSTEM/FHDL", OnBackToLogin}, {"BTN/SYSTEM/ZXXZ", OnNothing},
        {"BTN/SYSTEM/LKYX", OnLeaveGame},
    };
    for (const auto& button : buttons)
        if (CEGUI::Window* window = ui::FindWindow(button.name))
            SubscribeClicked(window, CEGUI::Event::Subscriber(button.handler));
    menu->hide();
    menu->setUserString("cur_select_btn", "BTN/SYSTEM/XX");
    return true;
}

bool CGameUIWnd::ToggleSystemMenu(bool hide) {
    CEGUI::Window* menu = ui::FindWindow(kMenu);
    if (!menu) return false;
    if (hide || menu->isVisible()) {
        HideMenuWindow();
        UIModuleManager::RemoveWindow(menu);
        return true;
    }
    // The character window closes when the menu opens; it joins here with its panel.
    menu->show();
    menu->setAlwaysOnTop(true);
    const CEGUI::Sizef size = menu->getPixelSize();
    menu->setPosition(CEGUI::UVector2(CEGUI::UDim(0.5f, -size.d_width / 2), CEGUI::UDim(0.5f, -size.d_height / 2)));
    menu->activate();
    UIModuleManager::PushWindow(menu, &HideMenuWindow);
    return true;
}
