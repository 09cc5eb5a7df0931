#include "items/Workshop.h"

#include "items/UICraftPanel.h"

#include "world/SceneServices.h"

#include "core/Utility.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"

#include <CEGUI/Window.h>

namespace {
constexpr const char* kDismantlePanel = "EquipFenJie";
constexpr const char* kNoticeWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
// The quest talk, the delete box, pet hatching and combining, the craft-level dialog, enhancement, trade and the pet
// release panel: the server would lose their state across a scene change.
constexpr const char* kBlockingWindows[] = {"QUEST/DLG", "DEL/WND",      "DLG/PET_FUHUA", "DLG/PET_HECHENG",
                                            "EquipGF",   "DLG/EQUIP_QH", "DLG/JoY",       "DLG/PetFS"};
} // namespace

UIModule* FindModuleByRoot(const char* rootName) {
    for (UIModule* module : UIModuleManager::Modules())
        if (module && module->GetName() == rootName) return module;
    return nullptr;
}

UICraftPanel* SkillPanelAt(int32_t index) {
    return index == 0 ? dynamic_cast<UICraftPanel*>(FindModuleByRoot(kDismantlePanel)) : nullptr;
}

UICraftPanel* SkillPanelByKind(int32_t kind) {
    return kind == 5 ? dynamic_cast<UICraftPanel*>(FindModuleByRoot(kDismantlePanel)) : nullptr;
}

bool NoBlockingDialogOpen() {
    if (!gpGUI) return true;
    for (const char* name : kBlockingWindows) {
        CEGUI::Window* window = gpGUI->GetWindow(name);
        if (!window || !window->isVisible()) continue;
        gSceneServices.ShowNoticeText(GetErrorText(1000105), kNoticeWhite);
        return false;
    }
    return true;
}
