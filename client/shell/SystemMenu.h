// The system menu and the leave-game operations.
#pragma once

// The exit panel in quit mode, the leave request to the server, the panel shown.
void LeaveGame();
// Closes every right-click pop-up menu.
void HideAllPopupMenus();
