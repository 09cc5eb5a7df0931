#include "gameui/MainUI.h"

#include "gameui/GameUIWnd.h"
#include "gameui/SystemChat.h"

#include "ui/OgreCegui.h"

#include <CEGUI/Window.h>

namespace {

int32_t gPKMode = 1;

// The HUD's windows that come and go with the world.
const char* const kHudWindows[] = {"CHT/"};

} // namespace

void InitMainUI() {
    InitChat();
}

void SetPKModeButtons(int32_t mode) {
    gPKMode = mode;
}

int32_t GetPKModeButtons() {
    return gPKMode;
}

void CGameUIWnd::ShowMainHud() {
    for (const char* name : kHudWindows)
        if (CEGUI::Window* window = ui::FindWindow(name)) window->show();
}

void CGameUIWnd::HideMainHud() {
    for (const char* name : kHudWindows)
        if (CEGUI::Window* window = ui::FindWindow(name)) window->hide();
}
