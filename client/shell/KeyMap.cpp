#include "shell/KeyMap.h"

#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "shell/SystemMenu.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

namespace {

constexpr int KUFalse = 0;
constexpr int KUTrue = 1;

// The actions of the logical keys, key-down entries first, then key-up (logical key k in phase p is k + 255 * p).
// Only Escape is bound until the configurable key map with its stored table arrives.
using KeyAction = void (*)();
KeyAction gKeyActions[510] = {};

void BindDefaults() {
    static bool bound = false;
    if (bound) return;
    bound = true;
    gKeyActions[VK_ESCAPE + 255 * KUTrue] = OnKeyEscape;
}

bool ModalWindowOpen() {
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    return system && system->getDefaultGUIContext().getModalWindow() != nullptr;
}

} // namespace

void KeyMapDispatch(unsigned int virtualKey, int up) {
    if (up != KUFalse && up != KUTrue) pErrorReporter->ReportAssert("KeyUp == KUFalse || KeyUp == KUTrue", __FILE__,
                                                                   197, true);
    if (!gpGUI || !pGameCtrl) return;
    if (virtualKey > 254) return;
    if (ModalWindowOpen() && virtualKey != VK_SNAPSHOT) return;
    BindDefaults();
    // Escape closes the top window of the open-window stack first; only with none open does its action run.
    if (virtualKey == VK_ESCAPE && up == KUTrue && UIModuleManager::OnEscape()) return;
    if (KeyAction action = gKeyActions[virtualKey + 255 * up]) action();
}
