// The friend window: five lists of the related players (friends, blacklist, slaves, master, enemies) built from the
// controller's friend list, their tabs, the add, delete and blacklist actions and the right-click menus.
#pragma once

#include "core/Utility.h"

#include <CEGUI/Colour.h>
#include <CEGUI/String.h>
#include <CEGUI/Vector.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace CEGUI {
class MultiColumnList;
}
struct FriendRecord;
class CPlayer;

enum FriendTab : int32_t { kTabFriends = 0, kTabBlacklist = 1, kTabSlaves = 2, kTabMaster = 3, kTabEnemies = 4 };

// Built once by the interface start-up: lists and their columns, the handlers, the window hidden on the friends tab.
// False when "DLG/JU" does not exist.
bool InitFriendUI();
// Rebuilds the lists while the window is shown (and refills the friend chooser while it is shown).
void RefreshFriendWindow();
// The return to the login screen: empties the five lists (the controller's reset empties the friend list itself);
// false when the friend window does not exist.
bool ResetFriendData();
// The player id of the selected row of the current tab's list, 0 when none.
int32_t GetSelectedFriendId();
// The GBK name of the listed friend with that id (its 17-byte field, always terminated), or null.
const char* GetFriendName(int32_t id);
// One row of a record: name (carrying the id), level, job, price and, with a map, "map(line<text>)".
void FillFriendList(CEGUI::MultiColumnList* list, const FriendRecord& record, const CEGUI::Colour& colour, int row);
// The current tab's menu at a position in pixels.
void ShowFriendPopup(const CEGUI::Vector2f& position);
void HideFriendPopups();
void SelectFriendTab(int32_t tab);
int32_t GetFriendTab();
// The source the next "add friend" takes its player from: 1 name box, 2 id box, 3 player menu, 4 team member menu,
// 5 friend menu.
void AddFriendFrom(int32_t source);

// ---- Texts shared by the friend and slavery handlers and panels

// A GBK text of a fixed field as UTF-8 (the field need not end with a zero).
std::string FieldUtf8(const char* field, size_t size);
// The player of that id in the scene, or null (he keeps living while the scene holds him).
CPlayer* FindScenePlayer(int32_t playerId);
// The local player's id (his object, or the chosen role before it exists) and GBK name.
int32_t MyPlayerId();
std::string MyPlayerName();
// Text id looked up, formatted through the checked formatter, cut to limit bytes and added to the chat with the
// text's own position and class.
void AddFriendChatText(int32_t textId, std::initializer_list<TextArg> args, size_t limit = 255);
