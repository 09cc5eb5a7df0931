#include "quests/QuestBook.h"

#include "core/DebugLog.h"

namespace {

std::map<int32_t, bool>& Book() {
    static std::map<int32_t, bool> book;
    return book;
}

} // namespace

void AddQuest(int32_t id, int32_t complete, int32_t loadVariables) {
    if (id <= 0) return;
    Book()[id] = complete != 0;
    DebugPrint("quest %d filed%s%s\n", int(id), complete ? " (complete)" : "", loadVariables ? ", variables read" : "");
}

namespace Quset {

const std::map<int32_t, bool>& QuestBook() {
    return Book();
}

void ClearQuestBook() {
    Book().clear();
}

} // namespace Quset
