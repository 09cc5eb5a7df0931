#include "quests/Quset.h"

#include "shell/GameControl.h"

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
