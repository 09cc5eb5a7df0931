// What the panels ask of the interface systems above them (the chat, the friend lists). The shell fills the entries
// at start-up; an entry called while unset logs its name once and does nothing.
#pragma once

#include <CEGUI/String.h>

namespace CEGUI {
class Colour;
class MultiColumnList;
class Window;
} // namespace CEGUI
struct FriendRecord;

struct PanelServices {
    // The chat's submit of a typed line from an edit box whose user data names its channel; it empties the box when
    // the line went out.
    bool (*submitChatText)(CEGUI::Window* edit, const CEGUI::String& text) = nullptr;
    // One row of a friend list from a friend record; the row's items carry the friend id.
    void (*fillFriendRow)(CEGUI::MultiColumnList* list, const FriendRecord& record, const CEGUI::Colour& colour,
                          int row) = nullptr;
};

PanelServices& GetPanelServices();

// Logs "panel service <name> is not set" the first time it is called for that name.
void ReportUnsetPanelService(const char* name);
