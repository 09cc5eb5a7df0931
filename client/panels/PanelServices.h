// What the panels ask of the interface systems above them: the chat box, the system menu, the NPC talk and the
// friend lists. The shell sets every entry when the client starts.
#pragma once

#include "core/Hook.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <string>

namespace CEGUI {
class Colour;
class MultiColumnList;
class Window;
} // namespace CEGUI
struct FriendRecord;

struct PanelServices {
    // A line of the client's own in the chat box (AddChatMessage: display flags, chat type).
    Hook<void(const std::string& text, int flags, int type)> AddChatMessage{"PanelServices.AddChatMessage"};
    // The system menu shows (false) or hides (true).
    Hook<void(bool hide)> ToggleSystemMenu{"PanelServices.ToggleSystemMenu"};
    // The character window closes (true) or toggles (false).
    Hook<void(bool force)> ToggleCharacterWindow{"PanelServices.ToggleCharacterWindow"};
    // The robot's weapon skill on the target and its pick-up of the nearest item (the key map's).
    Hook<void()> RobotWeaponSkill{"PanelServices.RobotWeaponSkill"};
    Hook<void()> RobotPickUp{"PanelServices.RobotPickUp"};
    // The NPC talk closes (0: whichever NPC it is with).
    Hook<void(int32_t npcId)> CloseNpcTalk{"PanelServices.CloseNpcTalk"};
    // The chat's submit of a typed line from an edit box whose user data names its channel; it empties the box when
    // the line went out.
    Hook<bool(CEGUI::Window* edit, const CEGUI::String& text)> SubmitChatText{"PanelServices.SubmitChatText"};
    // One row of a friend list from a friend record; the row's items carry the friend id.
    Hook<void(CEGUI::MultiColumnList* list, const FriendRecord& record, const CEGUI::Colour& colour, int row)>
        FillFriendRow{"PanelServices.FillFriendRow"};
};

extern PanelServices gPanelServices;
