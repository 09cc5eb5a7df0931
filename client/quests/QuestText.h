// Quest texts: the variables of held quests with their live counts, the markup of the quest tables' texts turned
// into list rows, the counter updates of the server, and the title and description view of the type-4 task list.
#pragma once

#include "ui/RichTextItem.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <map>
#include <vector>

class CDcDatabase;
class FlagListItem;
namespace CEGUI {
class Listbox;
}

// One condition of a held quest: var type 1 counts kills of monster var id, 2 items of item var id.
struct QuestVar {
    int32_t nTaskId = 0;
    int32_t nVarType = 0;
    int32_t nVarId = 0;
    int32_t nNeed = 0;
    int32_t nCount = 0;
};

namespace QuestText {
void AddQuestVar(const QuestVar& var);
QuestVar* FindQuestVar(int32_t task, int32_t varType, int32_t varId);
// Gives the task's variables the values in load order; false when the task has more variables than values (the
// values given still stand).
bool SetVarsFromTaskList(int32_t task, const int32_t* values, int32_t len);
void RemoveQuestVars(int32_t task);
void ClearQuestVars();
const std::vector<QuestVar>& QuestVars();
// Appends the text to out; with "#VAR" only the part before it, its "%N" replaced by a blank and the N-th
// variable's count.
void ExpandVarText(int32_t task, const CEGUI::String& text, CEGUI::String& out);
} // namespace QuestText

// One text to be turned into rows of a list; callers keep it over several texts of one view.
struct QuestTextRows {
    CEGUI::String text;
    CEGUI::Listbox* list = nullptr;
    bool bExpandVars = false;
    bool bAnswersStarted = false;
    int32_t nRowKind = 0; // 0 plain rows, 1 quest-text rows
    int32_t nTaskId = 0;
};

// An empty row of 1 x 8 pixels between the sections of a quest view.
class SpacerListItem : public CEGUIListboxRichTextItem {
public:
    explicit SpacerListItem(CEGUI::uint id) : CEGUIListboxRichTextItem("", id) { setDisabled(true); }
    CEGUI::Sizef getPixelSize() const override { return CEGUI::Sizef(1.0f, 8.0f); }
    void draw(CEGUI::GeometryBuffer&, const CEGUI::Rectf&, float, const CEGUI::Rectf*) const override {}
};

// A heading of the quest views in the "hei9" font, light on the views' dark lists.
class QuestHeadingItem : public Hei9ListItem {
public:
    using Hei9ListItem::Hei9ListItem;
    CEGUI::ColourRect TextColours() const override { return CEGUI::ColourRect(CEGUI::Colour(0xFFFFD860)); }
};

namespace Quset {
void BuildQuestDescription(QuestTextRows& rows);
// Past a leading "#TIM" and its number (digits and points); that number, 0 without the prefix.
double SkipTimePrefix(const char*& text);
// A spacer row; the list's row count after it.
size_t AddEmptyListRow(CEGUI::Listbox* list);
// A heading row: an image heading ("#...") plain, any other text in the "hei9" font; null for an empty text.
CEGUIListboxRichTextItem* AddListText(CEGUI::Listbox* list, const CEGUI::String& text);
} // namespace Quset

// The server's counter of a quest variable; the views are redrawn and the progress shown on the notice board.
void UpdateTaskConditionCount(int32_t task, int32_t varType, int32_t varId, int32_t count);
void GetPlayerQuestArg(const QuestVar& var);
// The progress line "Title:name(count/need)" of a held quest's variable; empty when it has none.
CEGUI::String QuestProgressLine(const QuestVar& var);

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
