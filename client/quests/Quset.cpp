#include "quests/Quset.h"

#include "shell/GameControl.h"

#include "ui/CeguiLayer.h"

#include <cstring>
#include <string>

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace Quset {

void OnInitTaskList(int32_t, const char*) {}
void OnMacroFulfillReturn(int32_t) {}
void OnMacroComplete(int32_t, bool) {}
void OnTaskDelete(int32_t) {}
void OnNpcQuestState(int32_t, const char*) {}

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
