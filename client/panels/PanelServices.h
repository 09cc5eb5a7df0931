// What the panels ask of the interface systems above them: the chat box, the system menu, the NPC talk and the
// friend lists. The shell sets every entry when the client starts.
#pragma once

#include "core/Hook.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <string>

namespace CEGUI {
class Colour;
class ColourRect;
class ListboxItem;
class MultiColumnList;
class Window;
} // namespace CEGUI
struct FriendRecord;
namespace SDK {
struct SnapArgument;
}
struct ItemVariable;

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
    // The chat's line append to a named list: a chat line item in one colour, at most 51 lines, scrolled along.
    Hook<void(const CEGUI::String& listName, const CEGUI::String& text, const CEGUI::ColourRect& colour)>
        AppendChatListLine{"PanelServices.AppendChatListLine"};
    // A new chat line item (the chat box's row class, with its player links) in one colour, for a list the caller
    // fills; null colour keeps the item's own.
    Hook<CEGUI::ListboxItem*(const CEGUI::String& text, unsigned id, const CEGUI::ColourRect* colour)> NewChatListItem{
        "PanelServices.NewChatListItem"};
    // A server tip by text id in the chat (no argument).
    Hook<void(int32_t textId)> ShowServerTip{"PanelServices.ShowServerTip"};
    // The number the server sent with 0x100021 at login.
    Hook<int32_t()> GetServerValue{"PanelServices.GetServerValue"};
    // The local player's model rendered into a texture shown in the window (the character window's framing).
    Hook<void(SDK::SnapArgument& args, const char* window, const char* texture, const char* image)> RenderRoleSnapshot{
        "PanelServices.RenderRoleSnapshot"};
    // The first two rates (hit, critical) of the character window's rate rule for a level and three values.
    Hook<void(int32_t level, int32_t first, int32_t second, int32_t third, float& firstRate, float& secondRate)>
        ComputeStatRates{"PanelServices.ComputeStatRates"};
    // The item record an item of that id starts with (MsgLogin::ApplyItemBaseData); false for an unknown item.
    Hook<bool(int32_t itemId, ItemVariable* variable)> ApplyItemBaseData{"PanelServices.ApplyItemBaseData"};
    // The chat: the whisper target, a channel bit on or off (8 the guild's).
    Hook<void(int32_t id, const CEGUI::String& name)> SetWhisperTarget{"PanelServices.SetWhisperTarget"};
    Hook<void(uint32_t channel, bool enabled)> SetChatChannelEnabled{"PanelServices.SetChatChannelEnabled"};
    // A panel opens over the game interface: the opening flag cleared and every right-click menu closed.
    Hook<void()> HideAllPopupMenus{"PanelServices.HideAllPopupMenus"};
    // The name of a map by its index (empty when unknown).
    Hook<void(int32_t mapIndex, std::string& name)> GetMapNameByIndex{"PanelServices.GetMapNameByIndex"};
    // The pet head frame's HP threshold slider, 0 to 1.
    Hook<float()> GetPetHpSliderPos{"PanelServices.GetPetHpSliderPos"};
    // A line on the notice board (UTF-8 text, a colour rectangle text).
    Hook<void(const std::string& text, const char* colour)> ShowNotice{"PanelServices.ShowNotice"};
};

extern PanelServices gPanelServices;

// A question with OK and cancel (modal), over every panel: the mail panel stays on top of the interface. The answer
// goes to the callback (0 OK); null when the interface is not up.
CEGUI::Window* AskOverPanels(const CEGUI::String& text, void (*callback)(int32_t answer, CEGUI::Window*, void*));
