/*
 * Keeps the live counts of held quests' conditions in one shared list and turns marked-up quest
 * text into listbox rows. A text first gets the player's name, then if asked its counts, and is
 * cut into lines that become plain, quest-text or answer rows. QuestTextRows carries the answer
 * state from one text to the next, and answer rows draw on the shared hot-key counter, which
 * starts again at F1 only after a reset. A count from the server is stored first, then the views
 * are redrawn and the notice is shown.
 */
#include "quests/QuestText.h"

#include "quests/QuestBook.h"
#include "quests/QuestLog.h"
#include "quests/QuestServices.h"
#include "quests/Quset.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "items/ItemInfo.h"
#include "ui/OgreCegui.h"
#include "ui/RTStringUtil.h"
#include "ui/RichTextItem.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// The order of the entries matters: a task's N-th entry here is its "%N" in the texts and takes
// the N-th value of a task list.
std::vector<QuestVar>& Vars() {
    static std::vector<QuestVar> vars;
    return vars;
}

bool StartsWith(const CEGUI::String& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return text.length() >= length && text.compare(0, length, prefix) == 0;
}

} // namespace

namespace QuestText {

void AddQuestVar(const QuestVar& var) {
    Vars().push_back(var);
}

// The pointer leads into the vector, so it holds only until variables are next added or removed.
// Of equal entries the earliest is found.
QuestVar* FindQuestVar(int32_t task, int32_t varType, int32_t varId) {
    for (QuestVar& var : Vars())
        if (var.nTaskId == task && var.nVarType == varType && var.nVarId == varId) return &var;
    return nullptr;
}

// With three variables and the values {2, 5} the first two are set and the third gives false.
// Surplus values are ignored, and a task without variables gives true.
bool SetVarsFromTaskList(int32_t task, const int32_t* values, int32_t len) {
    int32_t i = 0;
    for (QuestVar& var : Vars()) {
        if (var.nTaskId != task) continue;
        if (i >= len) return false;
        var.nCount = values[i++];
    }
    return true;
}

// remove_if keeps the order of the entries that stay, so the numbering of the other tasks'
// variables is unchanged.
void RemoveQuestVars(int32_t task) {
    auto& vars = Vars();
    vars.erase(std::remove_if(vars.begin(), vars.end(), [task](const QuestVar& var) { return var.nTaskId == task; }),
               vars.end());
}

void ClearQuestVars() {
    Vars().clear();
}

const std::vector<QuestVar>& QuestVars() {
    return Vars();
}

// With a count of 3 for the task's first variable, "Wolves:%1/5#VAR" appends "Wolves: 3/5". A "%N"
// beyond the task's variables stays in the text as it is.
void ExpandVarText(int32_t task, const CEGUI::String& text, CEGUI::String& out) {
    const size_t marker = text.find("#VAR");
    if (marker == CEGUI::String::npos) {
        out += text;
        return;
    }
    const CEGUI::String before = text.substr(0, marker);
    DebugPrint("%s\n", before.c_str());
    std::set<int32_t> numbers;
    const std::string bytes = before.c_str();
    for (size_t at = bytes.find('%'); at != std::string::npos; at = bytes.find('%', at + 1)) {
        // atoi stops at the first non-digit, so "%2/5" gives 2; a "%" without a number gives 0 and
        // is passed over.
        const int32_t number = std::atoi(bytes.c_str() + at + 1);
        if (number != 0) numbers.insert(number);
    }
    std::string expanded = bytes;
    int32_t n = 0;
    for (const QuestVar& var : Vars()) {
        if (var.nTaskId != task) continue;
        ++n;
        // Only numbers that occur in the text are replaced. Without this test a text holding just
        // "%12" would have its "%1" taken for the first variable.
        if (!numbers.count(n)) continue;
        expanded = CUtility::ReplaceAll(expanded, "%" + std::to_string(n), " " + std::to_string(var.nCount));
    }
    out += ui::Utf8String(expanded.c_str());
}

} // namespace QuestText

namespace Quset {

// Rows are appended, so several texts can build up one view. A row kind other than 0 or 1 adds
// nothing except answer rows.
void BuildQuestDescription(QuestTextRows& r) {
    if (!r.list) return;
    CEGUI::String t = ReplaceMeMarker(r.text);
    if (r.bExpandVars) {
        CEGUI::String expanded;
        QuestText::ExpandVarText(r.nTaskId, t, expanded);
        t = expanded;
    }
    DebugPrint("35345\n");
    // The line offsets count UTF-8 bytes, so the lines are cut from the byte string and converted
    // afterwards.
    const std::string bytes = t.c_str();
    std::vector<std::pair<int32_t, int32_t>> runs;
    RTStringUtil::SplitLines(bytes.c_str(), runs);
    int32_t p = int32_t(r.list->getItemCount());
    int32_t answers = 0;
    for (const auto& [offset, length] : runs) {
        CEGUI::String line = ui::Utf8String(bytes.substr(size_t(offset), size_t(length)).c_str());
        const bool complete = GetQuestComplete(r.nTaskId);
        // "@#" opens an answer while the quest is not complete, "$#" once it is. The flag then
        // stays set for the following lines, and for the caller's next text unless the caller
        // clears it.
        if ((!complete && StartsWith(line, "@#")) || (complete && StartsWith(line, "$#"))) {
            ++answers;
            r.bAnswersStarted = true;
        }
        // The marker goes even when it opened no answer. "@#ANS1Yes" becomes "#ANS1Yes" here and
        // "Yes" below, where the tag and its one-character number are cut.
        if (StartsWith(line, "@") || StartsWith(line, "$#")) line.erase(0, 1);
        CEGUI::ListboxItem* row = nullptr;
        if (r.bAnswersStarted) {
            if (StartsWith(line, "#ANS")) line.erase(0, std::min<size_t>(5, line.length()));
            auto* answer = new AdventListItem("", CEGUI::uint(p + 10), true);
            // The row carries the number of the answer, counted from 1 in this text; a line
            // without a marker of its own shares the number of the answer above it.
            answer->setUserData(reinterpret_cast<void*>(intptr_t(answers)));
            answer->SetRichText(TakeAnswerHotKey(answer, false) + line);
            row = answer;
        } else if (r.nRowKind == 0) {
            auto* plain = new CEGUIListboxRichTextItem("", CEGUI::uint(p));
            plain->SetRichText(line);
            plain->setDisabled(true);
            row = plain;
        } else if (r.nRowKind == 1) {
            auto* text = new PopupWizardItem("", CEGUI::uint(p));
            text->SetRichText(line);
            text->setDisabled(true);
            row = text;
        }
        if (row) r.list->addItem(row);
        ++p;
    }
}

// "#TIM30.5Bring" gives 30.5 and leaves the pointer at "Bring". Without the prefix the pointer
// does not move; with the prefix but no number it moves past "#TIM" and the result is 0.
double SkipTimePrefix(const char*& text) {
    if (!text || std::strncmp(text, "#TIM", 4) != 0) return 0.0;
    const char* at = text + 4;
    const char* start = at;
    while ((*at >= '0' && *at <= '9') || *at == '.')
        ++at;
    const double value = std::atof(std::string(start, at).c_str());
    text = at;
    return value;
}

size_t AddEmptyListRow(CEGUI::Listbox* list) {
    if (!list) return 0;
    list->addItem(new SpacerListItem(CEGUI::uint(list->getItemCount())));
    return list->getItemCount();
}

CEGUIListboxRichTextItem* AddListText(CEGUI::Listbox* list, const CEGUI::String& text) {
    if (!list) return nullptr;
    if (text.empty()) {
        // An empty heading is a fault of the data; the view goes on without it.
        DebugPrint("warning: empty heading row not added\n");
        return nullptr;
    }
    // The id is the row's index in the list, taken before the row is added.
    const CEGUI::uint id = CEGUI::uint(list->getItemCount());
    CEGUIListboxRichTextItem* row = nullptr;
    if (text[0] == '#') {
        row = new CEGUIListboxRichTextItem("", id);
        row->setDisabled(true);
    } else {
        row = new QuestHeadingItem("", id, true);
        row->SetFont("hei9");
    }
    row->SetRichText(text);
    list->addItem(row);
    return row;
}

} // namespace Quset

// The count can arrive before the task's variables are loaded, so a miss loads them and looks once
// more. A condition still unknown is only logged.
void UpdateTaskConditionCount(int32_t task, int32_t varType, int32_t varId, int32_t count) {
    QuestVar* var = QuestText::FindQuestVar(task, varType, varId);
    if (!var) {
        Quset::LoadQuestVars(task);
        var = QuestText::FindQuestVar(task, varType, varId);
    }
    if (!var) {
        DebugPrint("UpdateTaskConditionCount task is %d\n ", int(task));
        return;
    }
    DebugPrint("the Task is Exsit!!\n");
    // Stored before the redraw, so that the views and the notice both read the new count.
    var->nCount = count;
    QuestLog::RefreshQuestViews();
    GetPlayerQuestArg(*var);
}

// A kill count of 3 out of 5 reads like "Hunt:Wolf(3/5)". An unknown quest, monster, item or
// variable type gives an empty line, which GetPlayerQuestArg takes as nothing to show.
CEGUI::String QuestProgressLine(const QuestVar& var) {
    const QuestInfo* quest = FindQuest(var.nTaskId);
    if (!quest) return CEGUI::String();
    CEGUI::String name;
    if (var.nVarType == 1) {
        EnemyInfo* enemy = nullptr;
        if (!pUtl || !pUtl->FindEnemy(var.nVarId, enemy) || !enemy) return CEGUI::String();
        name = ui::CodePageString(enemy->szName.c_str());
    } else if (var.nVarType == 2) {
        const std::string item = GetItemNameById(var.nVarId);
        if (item.empty()) return CEGUI::String();
        name = ui::CodePageString(item.c_str());
    } else {
        return CEGUI::String();
    }
    return quest->Title + ":" + name + "(" + CEGUI::PropertyHelper<int32_t>::toString(var.nCount) + "/" +
           CEGUI::PropertyHelper<int32_t>::toString(var.nNeed) + ")";
}

void GetPlayerQuestArg(const QuestVar& var) {
    DebugPrint("Exec GetPlayerQuestArg taskid is %d\n", int(var.nTaskId));
    const CEGUI::String line = QuestProgressLine(var);
    if (line.empty()) return;
    DebugPrint2("quest progress %s\n", line.c_str());
    gQuestServices.showNotice(line, "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF");
}
void GetTaskTitleAndDescribe(int32_t taskId, CEGUI::String& title, CEGUI::String& describe) {
    CDcDatabase& database = Quset::ObjectDb();
    if (!database.IsOpen()) return;
    CDcStatement statement;
    if (!database.Prepare("select Title, Describe from Task where ID = ?1", statement) ||
        !statement.BindInt(1, taskId) || !statement.Step())
        return;
    bool isNull = false;
    // Each GetText call reads the next column, so the calls must follow the order of the select. A
    // NULL column leaves its string untouched.
    std::string text = statement.GetText(isNull);
    if (!isNull) title = ui::Utf8String(text.c_str());
    text = statement.GetText(isNull);
    if (!isNull) describe = ui::Utf8String(text.c_str());
}

bool ShowTaskDescription(int32_t taskId) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("RWXX/DESC"));
    if (!list) return false;
    // A hidden list keeps its old rows and still counts as success.
    if (!list->isVisible()) return true;
    list->resetList();
    CEGUI::String title, describe;
    GetTaskTitleAndDescribe(taskId, title, describe);
    // Type-4 texts are shown as quest-text rows without count expansion. The same struct serves
    // title and description, so answers begun in the title would carry on in the description.
    QuestTextRows rows{title, list, false, false, 1, taskId};
    if (!title.empty()) Quset::BuildQuestDescription(rows);
    if (!describe.empty()) {
        Quset::AddEmptyListRow(list);
        rows.text = describe;
        Quset::BuildQuestDescription(rows);
    }
    return true;
}

std::map<int32_t, TaskListEntry>& GetTaskItemMap() {
    static std::map<int32_t, TaskListEntry> items;
    return items;
}

// Can be run again: each task read gets a fresh item in place of its old one, while entries of
// tasks the query no longer returns stay in the map.
void FillType4TaskList(CDcDatabase& database) {
    CDcStatement statement;
    if (!database.IsOpen() || !database.Prepare("select ID, Type, Title from Task where Type = 4", statement)) return;
    while (statement.Step()) {
        const int32_t id = statement.GetInt();
        const int32_t type = statement.GetInt();
        bool isNull = false;
        const std::string title = statement.GetText(isNull);
        auto* item = new FlagListItem(ui::Utf8String(isNull ? "" : title.c_str()), CEGUI::uint(id), false,
                                      reinterpret_cast<void*>(intptr_t(id)), false, false);
        // A new id creates an entry with a null item, which the deletion test below skips.
        TaskListEntry& entry = GetTaskItemMap()[id];
        // An item no list shows any more goes with its entry; one still shown stays its list's.
        if (entry.pItem && !entry.pItem->getOwnerWindow()) delete entry.pItem;
        entry.nType = type;
        entry.pItem = item;
    }
}
