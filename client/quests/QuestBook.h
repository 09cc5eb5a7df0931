// The quest book: the quests the player has accepted. Least form: it files a quest's id and whether it is complete;
// the quest log, its texts and the tracking panel read it when they land.
#pragma once

#include <cstdint>
#include <map>

// Files an accepted quest (complete 1 when done); loadVariables asks for the quest's variables to be read too.
void AddQuest(int32_t id, int32_t complete, int32_t loadVariables);

namespace Quset {
// The filed quests: id -> complete.
const std::map<int32_t, bool>& QuestBook();
void ClearQuestBook();
} // namespace Quset
