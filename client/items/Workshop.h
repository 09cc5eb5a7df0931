// What ties the crafting panels together: finding a panel by its root window, the skill-panel lookups of the
// processing handlers, and the check that keeps the player in the scene while a blocking dialog is open.
#pragma once

#include <cstdint>

class UICraftPanel;
class UIModule;

// The registered module whose root window has that name; null when none.
UIModule* FindModuleByRoot(const char* rootName);

// Index 0 and craft type 5 are the dismantling panel; anything else none.
UICraftPanel* SkillPanelAt(int32_t index);
UICraftPanel* SkillPanelByKind(int32_t kind);

