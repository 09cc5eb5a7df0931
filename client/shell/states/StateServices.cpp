#include "shell/states/GameStates.h"

#include "platform/win32/Windows.h"

#include <string>

void LogStateStep(const GameState& state, bool enter) {
    std::string line = state.Name();
    line += enter ? " Enter\n" : " Leave\n";
    OutputDebugStringA(line.c_str());
}

// The player objects, the key help and the themes join here as they are built.
namespace state_services {
bool GetMyLevelAndExp(int&, long long&) {
    return false;
}
void ShowKeyConfigHelp() {}
void ApplyInterfaceTheme() {}
void ClearMyAttackTarget() {}
} // namespace state_services
