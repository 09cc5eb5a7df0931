#include "shell/states/GameStates.h"

#include "shell/ConfigItems.h"
#include "shell/KeyMap.h"

#include "platform/win32/Windows.h"

#include <string>

void LogStateStep(const GameState& state, bool enter) {
    std::string line = state.Name();
    line += enter ? " Enter\n" : " Leave\n";
    OutputDebugStringA(line.c_str());
}

// The player objects join here as they are built.
namespace state_services {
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
void ClearMyAttackTarget() {}
} // namespace state_services
