// The chat's text markup: the cleaning of received player text, the side chat window's form of a chat line, and the
// chat list's plain form. Names that the markup shows come through ChatMarkupNames, so the parsers stand alone.
#pragma once

#include "core/Hook.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

// The names an element shows (UTF-8); false when there is none. The chat box sets them when it is built.
struct ChatMarkupNames {
    Hook<bool(int32_t itemId, std::string& out)> itemName{"ChatMarkupNames.itemName"};
    // NPCs by the NPC table, monsters by the enemy cache.
    Hook<bool(int32_t npcId, std::string& out)> npcName{"ChatMarkupNames.npcName"};
};
ChatMarkupNames& GetChatMarkupNames();

// One pass over a received chat text (UTF-8), in place and keeping its length: "|c" loses its colour meaning ("lc"),
// "#ITM" not followed by "s" becomes "#itm" (item and item-icon elements from players show as text; item names and
// equipment links stay), and "#PLR" becomes "#plr": the client writes the speaker's own name element after
// cleaning, so no player can make a name that leads to another player's id.
void SanitizeReceivedChatText(std::string& text);

// Appends the side window's form of a chat line (UTF-8) to the stream: variable places and references are removed,
// colours become "#c" + RRGGBB, items, NPCs, equipment links and player elements become their names; everything
// else, the side window's own "#" tags among it, stays as it is. The whole text is scanned whatever the limit.
void ParseChatMarkup(const std::string& text, size_t lengthLimit, std::ostream& out);
std::string ParseChatMarkup(const std::string& text);

// The chat list's plain form: a player element keeps its bracketed name ("[name]"), the marker goes.
std::string ChatListPlainText(const std::string& text);
