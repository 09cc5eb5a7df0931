/*
 * Finds registered panels by root name in a linear search and hands the dismantling one out as a
 * UICraftPanel.
 */
#include "items/Workshop.h"

#include "items/UICraftPanel.h"

#include "core/Utility.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"

#include <CEGUI/Window.h>

namespace {
constexpr const char* kDismantlePanel = "EquipFenJie";
} // namespace

UIModule* FindModuleByRoot(const char* rootName) {
    for (UIModule* module : UIModuleManager::Modules())
        if (module && module->GetName() == rootName) return module;
    return nullptr;
}

UICraftPanel* SkillPanelAt(int32_t index) {
    // dynamic_cast yields null both for an unregistered panel and for one of another class.
    return index == 0 ? dynamic_cast<UICraftPanel*>(FindModuleByRoot(kDismantlePanel)) : nullptr;
}

UICraftPanel* SkillPanelByKind(int32_t kind) {
    return kind == 5 ? dynamic_cast<UICraftPanel*>(FindModuleByRoot(kDismantlePanel)) : nullptr;
}

