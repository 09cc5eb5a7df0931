// Quest texts of table Task of Object.dc: a task's title and description, the task description list of the quest
// window, and the list items of the tasks of type 4.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <map>

class CDcDatabase;
class FlagListItem;

// Both texts stay as they are when the task has no row or the quest data is not open.
void GetTaskTitleAndDescribe(int32_t taskId, CEGUI::String& title, CEGUI::String& describe);
// Fills "RWXX/DESC" with the task's title and description when the list is shown; false without the list.
bool ShowTaskDescription(int32_t taskId);

// The quest windows' items of the tasks of type 4, by task id; the entries own their items.
struct TaskListEntry {
    int32_t nType = 0;
    FlagListItem* pItem = nullptr;
};
std::map<int32_t, TaskListEntry>& GetTaskItemMap();
void FillType4TaskList(CDcDatabase& database);
