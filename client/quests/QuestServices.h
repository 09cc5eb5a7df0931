// What the quest code needs from the floors above it (the notice board, the chat, the NPC dialog of the interface
// object, the guild). The shell fills these in at start-up.
#pragma once

#include "core/Hook.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <string>
#include <vector>

class CBaseObject;
struct ItemVariable;

struct QuestServices {
    // A short centred notice in a colour-rect text.
    Hook<void(const CEGUI::String& text, const CEGUI::String& colour)> showNotice{"QuestServices.showNotice"};
    // A chat line with the text table's display flags and class.
    Hook<void(const std::string& text, int flags, int type)> addChatMessage{"QuestServices.addChatMessage"};
    // A server tip by text id (to the chat).
    Hook<void(int32_t textId)> showServerTip{"QuestServices.showServerTip"};
    // The NPC dialog opens with the NPC's quest ids.
    Hook<void(int32_t npcId, const std::vector<int32_t>& ids)> openNpcTalk{"QuestServices.openNpcTalk"};
    // The target head frame shows the object.
    Hook<void(CBaseObject* object)> showSelectedObjectIcon{"QuestServices.showSelectedObjectIcon"};
    // The NPC dialog's list selection and its OK button (the hot keys act through them).
    Hook<bool()> npcListSelection{"QuestServices.npcListSelection"};
    Hook<bool()> confirmNpcOption{"QuestServices.confirmNpcOption"};
    // An item instance's defaults from the item's base data.
    Hook<void(int32_t itemId, ItemVariable* variable)> applyItemBaseData{"QuestServices.applyItemBaseData"};
    // The guild the player belongs to; 0 for none.
    Hook<int32_t()> guildId{"QuestServices.guildId"};
};

extern QuestServices gQuestServices;
