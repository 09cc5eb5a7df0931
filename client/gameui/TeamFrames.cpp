#include "gameui/TeamFrames.h"

#include "ui/OgreCegui.h"

#include <CEGUI/Window.h>

void InitTeamFrames() {}

void HideSquadPopups() {
    if (CEGUI::Window* menu = ui::FindWindow("DZ/POPUP")) menu->hide();
}

void OpenMemberPopup(int32_t, const CEGUI::Vector2f&) {}

void ShowTeamMemberPopup(int32_t, const CEGUI::String&, const CEGUI::Vector2f&, bool) {}
