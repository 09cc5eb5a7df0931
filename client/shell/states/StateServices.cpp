#include "shell/states/GameStates.h"

#include "shell/ConfigItems.h"
#include "shell/KeyMap.h"

#include "core/DebugLog.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "platform/win32/Windows.h"

#include <memory>
#include <string>

void LogStateStep(const GameState& state, bool enter) {
    DebugPrint2("%s %s\n", state.Name(), enter ? "Enter" : "Leave");
}

namespace state_services {
// The local player's level (the scene entry copies it from the fight record) and the own experience; false while
// there is no local player.
bool GetMyLevelAndExp(int& level, long long& exp) {
    const std::shared_ptr<CPlayer> me =
        pObjectMgr ? std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe()) : std::shared_ptr<CPlayer>();
    if (!me) return false;
    level = me->GetLevel();
    exp = CBaseObject::GetMyExp();
    return true;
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
