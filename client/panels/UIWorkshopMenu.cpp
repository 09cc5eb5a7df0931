/*
 * Maps menu buttons to crafting panels through one table. OnCreate subscribes the same handler to
 * each button in it; a click finds the panel by the clicked window's name, toggles it and hides
 * the menu.
 */
#include "panels/UIWorkshopMenu.h"

#include "items/Workshop.h"

#include "core/DebugLog.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/widgets/PushButton.h>

UIWorkshopMenu gUIWorkshopMenu;

namespace {
struct WorkshopButton {
    const char* button;
    const char* panel;
};
// Both the subscriptions and the lookup walk this table, so a new button needs only a new row. The
// second string is the root window name that FindModuleByRoot looks for.
constexpr WorkshopButton kButtons[] = {
    {"DLG/GF/fj", "EquipFenJie"}, {"DLG/GF/zz", "EquipMake"}, {"DLG/GF/hc", "EquipHC"},
    {"DLG/GF/qh", "DLG/EQUIP_QH"}, {"DLG/GF/rh", "QHRH"},
};
} // namespace

// Returns null for a name outside the table; otherwise the pointer is to a string literal and
// needs no freeing.
const char* UIWorkshopMenu::PanelOfButton(const CEGUI::String& button) {
    for (const WorkshopButton& entry : kButtons)
        if (button == entry.button) return entry.panel;
    return nullptr;
}

bool UIWorkshopMenu::OnCreate() {
    for (const WorkshopButton& entry : kButtons) {
        // Without the GUI each button counts as missing: it is logged and skipped, and creation
        // still succeeds.
        CEGUI::Window* button = gpGUI ? gpGUI->GetWindow(entry.button) : nullptr;
        if (!button) {
            DebugPrint2("workshop menu: no button %s\n", entry.button);
            continue;
        }
        button->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&UIWorkshopMenu::OnButtonClicked, this));
    }
    return true;
}

void UIWorkshopMenu::OnShow() {
    if (m_pRoot) CenterWindow(m_pRoot);
}

bool UIWorkshopMenu::OnButtonClicked(const CEGUI::EventArgs& args) {
    const auto& windowArgs = static_cast<const CEGUI::WindowEventArgs&>(args);
    if (const char* panel = PanelOfButton(windowArgs.window->getName())) {
        if (UIModule* module = FindModuleByRoot(panel))
            module->Toggle();
        else
            DebugPrint2("workshop menu: the panel %s is not there\n", panel);
    }
    // The menu closes even when the panel was not found.
    Hide();
    return true;
}
