// The skill panel's services to the skill-list slots: the slots window of a tab and the tab of a skill kind.
#pragma once

#include <cstdint>

namespace CEGUI {
class Window;
}

class UISkill {
public:
    // "SKILL/Tab<tab>/Slots", null when absent.
    static CEGUI::Window* GetSlotsWindow(int32_t tab);
    // Kinds 12 to 15 remember the highest tab and switch to it; returns the tab of the kind.
    static int32_t SetTabForKind(int32_t kind);
    static int32_t GetHighestTab() { return s_nHighestTab; }

private:
    static int32_t s_nHighestTab;
};
