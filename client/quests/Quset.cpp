#include "quests/Quset.h"

#include "quests/QuestText.h"
#include "shell/GameControl.h"

#include "core/DcDatabase.h"
#include "ui/RichTextItem.h"

#include <CEGUI/widgets/Listbox.h>

#include "ui/CeguiLayer.h"
#include "world/Npc.h"
#include "world/SceneControl.h"

#include <algorithm>
#include <cstring>
#include <string>

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace Quset {

void OnInitTaskList(int32_t, const char*) {}
void OnMacroFulfillReturn(int32_t) {}
void OnMacroComplete(int32_t, bool) {}
void OnTaskDelete(int32_t) {}
void OnNpcQuestState(int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData || !pSceneCtrl) return;
    const int32_t count = std::min<int64_t>(dwParam, ulLen / 8);
    for (int32_t i = 0; i < count; ++i) {
        int32_t pair[2];
        std::memcpy(pair, pchData + i * 8, sizeof pair);
        if (pair[0] == 0) continue;
        if (auto* npc = dynamic_cast<CNpc*>(pSceneCtrl->FindSceneObject(pair[0]))) npc->SetTask(pair[1]);
    }
}

CDcDatabase& ObjectDb() {
    static CDcDatabase database;
    return database;
}

bool OpenObjectDb() {
    CDcDatabase& database = ObjectDb();
    if (!database.IsOpen() && !database.Open("Object.dc", DC_OPEN_READONLY, false))
        database.Open("./media/Object.dc", DC_OPEN_READONLY, true);
    return database.IsOpen();
}

void BuildQuestCatalogue() {
    static bool built = false;
    if (built || !OpenObjectDb()) return;
    built = true;
    FillType4TaskList(ObjectDb());
}

void BuildQuestDescription(const QuestDescription& description) {
    if (!description.list || description.text.empty()) return;
    description.list->addItem(new CEGUIListboxRichTextItem(ReplaceMeMarker(description.text)));
}

size_t AddEmptyListRow(CEGUI::Listbox* list) {
    if (!list) return 0;
    list->addItem(new CEGUIListboxRichTextItem(""));
    return list->getItemCount();
}

} // namespace Quset

CEGUI::String ReplaceMeMarker(const CEGUI::String& text) {
    CEGUI::String name;
    if (const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr)
        name = ui::CodePageString(std::string(role->szName, strnlen(role->szName, sizeof role->szName)).c_str());
    CEGUI::String out = text;
    for (size_t at = out.find("#ME"); at != CEGUI::String::npos; at = out.find("#ME", at + name.length()))
        out.replace(at, 3, name);
    return out;
}
