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
struct ItemVariable;

struct PanelServices {
    // A line of the client's own in the chat box (AddChatMessage: display flags, chat type).
    Hook<void(const std::string& text, int flags, int type)> AddChatMessage{"PanelServices.AddChatMessage"};
    // The system menu shows (false) or hides (true).
    Hook<void(bool hide)> ToggleSystemMenu{"PanelServices.ToggleSystemMenu"};
    // The NPC talk closes (0: whichever NPC it is with).
    Hook<void(int32_t npcId)> CloseNpcTalk{"PanelServices.CloseNpcTalk"};
    // The chat's submit of a typed line from an edit box whose user data names its channel; it empties the box when
    // the line went out.
    Hook<bool(CEGUI::Window* edit, const CEGUI::String& text)> SubmitChatText{"PanelServices.SubmitChatText"};
    // One row of a friend list from a friend record; the row's items carry the friend id.
    Hook<void(CEGUI::MultiColumnList* list, const FriendRecord& record, const CEGUI::Colour& colour, int row)>
        FillFriendRow{"PanelServices.FillFriendRow"};
    // The item record an item of that id starts with (MsgLogin::ApplyItemBaseData); false for an unknown item.
    Hook<bool(int32_t itemId, ItemVariable* variable)> ApplyItemBaseData{"PanelServices.ApplyItemBaseData"};
};

extern PanelServices gPanelServices;
