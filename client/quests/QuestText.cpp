#include "quests/QuestText.h"

#include "quests/Quset.h"

#include "core/DcDatabase.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"

#include <CEGUI/CEGUI.h>

#include <cstdint>

void GetTaskTitleAndDescribe(int32_t taskId, CEGUI::String& title, CEGUI::String& describe) {
    CDcDatabase& database = Quset::ObjectDb();
    if (!database.IsOpen()) return;
    CDcStatement statement;
    if (!database.Prepare("select Title, Describe from Task where ID = ?1", statement) ||
        !statement.BindInt(1, taskId) || !statement.Step())
        return;
    bool isNull = false;
    std::string text = statement.GetText(isNull);
    if (!isNull) title = ui::Utf8String(text.c_str());
    text = statement.GetText(isNull);
    if (!isNull) describe = ui::Utf8String(text.c_str());
}

bool ShowTaskDescription(int32_t taskId) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("RWXX/DESC"));
    if (!list) return false;
    if (!list->isVisible()) return true;
    list->resetList();
    CEGUI::String title, describe;
    GetTaskTitleAndDescribe(taskId, title, describe);
    if (!title.empty()) Quset::BuildQuestDescription({title, list, taskId, false, false, true});
    if (!describe.empty()) {
        Quset::AddEmptyListRow(list);
        Quset::BuildQuestDescription({describe, list, taskId, false, false, true});
    }
    return true;
}

std::map<int32_t, TaskListEntry>& GetTaskItemMap() {
    static std::map<int32_t, TaskListEntry> items;
    return items;
}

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
        TaskListEntry& entry = GetTaskItemMap()[id];
        // An item no list shows any more goes with its entry; one still shown stays its list's.
        if (entry.pItem && !entry.pItem->getOwnerWindow()) delete entry.pItem;
        entry.nType = type;
        entry.pItem = item;
    }
}
