// What the panels ask of the interface systems above them: the chat box, the system menu and the NPC talk. The
// shell sets every entry when the client starts.
#pragma once

#include <cstdint>
#include <string>

struct PanelServices {
    // A line of the client's own in the chat box (AddChatMessage: display flags, chat type).
    void (*AddChatMessage)(const std::string& text, int flags, int type) = nullptr;
    // The system menu shows (false) or hides (true).
    void (*ToggleSystemMenu)(bool hide) = nullptr;
    // The NPC talk closes (0: whichever NPC it is with).
    void (*CloseNpcTalk)(int32_t npcId) = nullptr;
};

extern PanelServices gPanelServices;
