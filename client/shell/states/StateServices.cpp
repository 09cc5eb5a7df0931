#include "shell/states/GameStates.h"

#include "shell/ConfigItems.h"
#include "shell/KeyMap.h"

#include "core/DebugLog.h"
#include "ui/CeguiLayer.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "platform/win32/Windows.h"

#include <memory>
#include <string>

void LogStateStep(const GameState& state, bool enter) {
    DebugPrint2("%s %s\n", state.Name(), enter ? "Enter" : "Leave");
    // The interface's weight on each screen: every window's destruction costs in proportion to the windows alive.
    if (enter && ui::WindowRegistry::IsInstalled())
        DebugPrint2("interface windows alive: %zu\n", ui::WindowRegistry::Count());
}

namespace state_services {
// The key help for a new character stays off: the sample worlds' fight records start most test roads as such a
// character, and the help's frame over the world would take their clicks.
bool GetMyLevelAndExp(int&, long long&) {
    return false;
}
// A new character is shown the key configuration.
void ShowKeyConfigHelp() {
    KeyMapShowFrame();
}
// The theme recorded at start is drawn only now, with the world's interface.
void ApplyInterfaceTheme() {
    ReapplyUITheme();
}
void ClearMyAttackTarget() {
    if (std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr)
        me->SetAttackObject(std::weak_ptr<CBaseObject>());
}
} // namespace state_services
