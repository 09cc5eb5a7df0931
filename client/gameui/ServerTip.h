// The server's tips: a text of the text table, by id, shown where its row says (system list, chat list, notice board)
// with its class, and with an optional text argument filled into it.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>

// Also the handler of 0x10010 (parameter = text id, payload = the argument in the game code page, or none). The
// argument is read within length bytes. Always 0.
int ShowServerTip(int32_t textId, const char* argument, int32_t length);

// Result types 13, 14 and 15 of a player-property change show the server tips 3000341, 3000342 and 3000343.
void ShowResultTypeText(int32_t type);

namespace MsgLogin {
// The row of a text id: its text, class and display flags; true when the id has a row. Without one, "Error code is "
// and the id go to the notice board and the answer is false.
bool GetServerTipText(int textId, CEGUI::String& text, int& type, int& flags);
} // namespace MsgLogin
