// What the panels ask of the interface systems above them: the chat box, the system menu and the NPC talk. The
// shell sets every entry when the client starts.
#pragma once

#include "core/Hook.h"

#include <cstdint>
#include <string>

struct PanelServices {
    // A line of the client's own in the chat box (AddChatMessage: display flags, chat type).
    Hook<void(const std::string& text, int flags, int type)> AddChatMessage{"PanelServices.AddChatMessage"};
    // The system menu shows (false) or hides (true).
    Hook<void(bool hide)> ToggleSystemMenu{"PanelServices.ToggleSystemMenu"};
    // The NPC talk closes (0: whichever NPC it is with).
    Hook<void(int32_t npcId)> CloseNpcTalk{"PanelServices.CloseNpcTalk"};
};

extern PanelServices gPanelServices;
