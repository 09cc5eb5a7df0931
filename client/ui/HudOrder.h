// The HUD's place in the window order: above the scene's texts, below every open panel.
#pragma once

#include <CEGUI/String.h>

#include <vector>

namespace ui {

// The root's children that form the HUD. After any of the root's children rose (a click, an activation by code, a
// panel shown), every one of them that stands over an open panel goes back behind the rearmost one at the next
// interface update, so the HUD never covers a panel.
void SetHudWindows(std::vector<CEGUI::String> names);
void KeepHudBehindPanels();

} // namespace ui
