// The server's tips: a text of the text table, by id, shown in the chat window with an optional "%s" argument.
#pragma once

#include <cstdint>

// Handles 0x10010 (parameter = text id, payload = argument text or none).
void ShowServerTip(int32_t textId, const char* argument, int32_t length);
