// The chat's text markup: what received player text may carry, and the plain form the side chat window shows.
// Commands, the input history and the send path join here with the chat input.
#pragma once

#include <string>

// One pass over a received chat text (UTF-8): "|c" loses its colour meaning ("lc"), "#ITM" not followed by "s"
// becomes "#itm" (item and item-icon elements from players show as text; item names and equipment links stay).
std::string SanitizeReceivedChatText(const std::string& text);

// The side window's plain form of a marked-up text: a player element "#PLR" + digits + "[" + name + "]" becomes the
// name alone; everything else stays as it is for now.
std::string ParseChatMarkup(const std::string& text);

// The chat list's plain form: a player element keeps its bracketed name ("[name]"), the marker goes.
std::string ChatListPlainText(const std::string& text);
