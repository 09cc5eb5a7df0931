// The test driver's pet panel steps (SUNHOLLOW_AUTOLOGIN_PETPANEL=1): it opens the pet list, shows the second pet's
// pages, calls the first out and reads its action pane, switches the modes, forgets a skill once the server offers
// it (the test signals the server), opens the mount tab on the transformation resumed at entry, asks for a new one
// and cancels it, rides and dismounts, breeds with the charm of the bag until the result, hovers the chart and
// releases the second pet. At every step it logs what the panels show; after the steps the test takes a picture of it
// waits longer.
#include "shell/AutoLogin.h"

#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UIPet2.h"
#include "panels/UIPetBreed.h"
#include "panels/UIPetChart.h"
#include "panels/UIPetFS.h"

#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr float kPause = 1.0f;
// After the steps whose screen the test takes a picture of: the picture waits for the screen to settle.
constexpr float kPicturePause = 4.0f;
constexpr int kPictureSteps[] = {1, 3, 8, 15, 18};

struct PetDriver {
    bool checked = false;
    bool enabled = false;
    int step = 0;
    float wait = 0.0f;
    std::string last;
};

std::string Text(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window ? window->getText().c_str() : "";
}

bool Shown(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window && window->isEffectiveVisible();
}

void Log(PetDriver& d, const std::string& line) {
    if (line == d.last) return;
    d.last = line;
    DebugPrint("autologin: %s\n", line.c_str());
}

bool Press(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window || !window->isEffectiveVisible() || window->isDisabled()) return false;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    DebugPrint("autologin: pressed %s\n", name);
    return true;
}

int32_t PaneSkill(int32_t index) {
    Item* item = gItemSlotManager.GetItem(FST_PET_SKILL_BAR, index);
    return item ? item->GetId() : 0;
}

int StarsShown() {
    int stars = 0;
    for (int i = 1; i <= 5; ++i)
        stars += Shown(("Pet/PZSX" + std::to_string(i)).c_str());
    return stars;
}

// The visible common dialog's answer button ("D" confirms).
bool AnswerDialog(const char* button) {
    if (!gpGUI) return false;
    for (CEGUI::Window* dialog : gpGUI->GetDialogs())
        if (dialog->isVisible()) {
            gpGUI->OnDialogButton(dialog, button);
            return true;
        }
    return false;
}

bool Step(PetDriver& d) {
    switch (d.step) {
    case 0: // the list arrived with the tabs: open it on the first pet
        if (gUIPet2.GetTabs().size() < 2 || !gUIPet2.Show()) return false;
        Log(d, "pet panel open, rows '" + Text("PETLIST/Tab0") + "' pet " + std::to_string(UIPet2::GetShownPetId()));
        return true;
    case 1: // the second pet's pages
        if (!UIPet2::SelectRow(2)) return false;
        Log(d, "pet pages of " + std::to_string(UIPet2::GetShownPetId()) + ": strength '" + Text("Pet/SXTX1") +
                   "' stars " + std::to_string(StarsShown()) + " family '" + Text("Pet/Panel/Text") + "'");
        return true;
    case 2: // the first pet called out with the summon button
        UIPet2::SelectRow(1);
        return Press("Pet/ZHBtn");
    case 3: {
        if (gShownPetId == 0 || !Shown("PSK/PANE")) return false;
        char line[160];
        std::snprintf(line, sizeof line, "pet pane shown: modes %d %d, set skills %d %d %d %d, mode %d",
                      int(PaneSkill(0)), int(PaneSkill(1)), int(PaneSkill(4)), int(PaneSkill(5)), int(PaneSkill(6)),
                      int(PaneSkill(7)), int(gUIPet2.m_nPetModeNumber));
        Log(d, line);
        return true;
    }
    case 4: // the follow mode hides the pick-up box, the attack mode shows it
        UIPet2::OnSkillBarClicked(ui::FindWindow("PSk/BAR1"));
        Log(d, std::string("pet mode 0, pick-up box ") + (Shown("PET/CheckBox/2") ? "shown" : "hidden"));
        UIPet2::OnSkillBarClicked(ui::FindWindow("PSk/BAR2"));
        Log(d, std::string("pet mode 1, pick-up box ") + (Shown("PET/CheckBox/2") ? "shown" : "hidden"));
        Log(d, "pet options feed " + std::to_string(pGameCtrl && pGameCtrl->GetPetOption(1)) + " pick " +
                   std::to_string(pGameCtrl && pGameCtrl->GetPetOption(2)));
        return true;
    case 5: { // the server offers the forget dialog (the test signals it)
        auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("PetFS/List"));
        if (!gUIPetFS.IsVisible() || !list || list->getItemCount() == 0) {
            Log(d, "waiting for the forget dialog");
            return false;
        }
        std::string lines;
        for (size_t i = 0; i < list->getItemCount(); ++i)
            lines += std::string(i ? " | " : "") + list->getListboxItemFromIndex(i)->getText().c_str();
        Log(d, "forget list " + std::to_string(list->getItemCount()) + ": " + lines);
        list->setItemSelectState(list->getItemCount() - 1, true);
        return Press("PetFS/QDBtn");
    }
    case 6:
        if (gUIPetFS.IsVisible()) return false;
        Log(d, "skill forgotten, skill slot 2 holds " +
                   std::to_string(gItemSlotManager.GetItem(FST_PET_SKILL, 1)
                                      ? gItemSlotManager.GetItem(FST_PET_SKILL, 1)->GetId()
                                      : 0));
        return true;
    case 7: // the mount tab on the transformation resumed at entry
        if (!gUIPet2.SelectTab(gUIPet2.GetTabs().at(1))) return false;
        UIPet2::SelectRow(1);
        return true;
    case 8:
        if (Text("Ride/HTTime").empty()) return false;
        Log(d, "mount tab: '" + Text("Ride/Panel/RideName") + "' value " + Text("PETLIST/Tab1/Txt0") + " " +
                   Text("PETLIST/Tab1/Txt1") + " T3 " + Text("PETLIST/Tab1/T3") + " resumed '" + Text("Ride/HTTime") +
                   "' cancel " + (Shown("Ride/QXHTBtn") ? "shown" : "hidden"));
        return true;
    case 9: // the rented mount's time left
        if (!UIPet2::SelectRow(2)) return false;
        Log(d, "rented mount: '" + Text("PETLIST/Tab1/Txt2") + "'");
        return true;
    case 10: // a new transformation into the white horse, then its cancel
        UIPet2::SelectRow(1);
        return UIPet2::RequestTransform();
    case 11:
        if (!Shown("Ride/QXHTBtn")) return false;
        Log(d, "transforming: '" + Text("Ride/HTTime") + "' bar " +
                   std::to_string(ui::FindWindow("ChangeRest")->getWidth().d_scale).substr(0, 4));
        return Press("Ride/QXHTBtn");
    case 12: // ride and dismount
        UIPet2::ResetRiddenMount();
        return Press("Ride/ZHBtn");
    case 13:
        if (gRiddenMountId == 0) return false;
        Log(d, "riding " + std::to_string(gRiddenMountId));
        return Press("Ride/SHBtn");
    case 14: { // breeding with the charm of the bag
        if (gRiddenMountId != 0) return false;
        Item* charm = ItemManager::FindItem(16301, ITEM_WEAPON_VAR);
        if (!charm || !charm->GetIcon(0)) return false;
        charm->Use(charm->GetIcon(0));
        return gUIPetBreed.IsVisible() && Press("PetBreed/Start1");
    }
    case 15:
        if (!Shown("BreedTimer") || Text("PetBreed/Txt2").empty()) return false;
        Log(d, "breeding: '" + Text("PetBreed/Txt2") + "' start " +
                   (ui::FindWindow("PetBreed/Start1")->isDisabled() ? "disabled" : "enabled"));
        return true;
    case 16:
        if (gUIPetBreed.m_bBreeding) return false;
        Log(d, std::string("breeding over, dialog ") + (gUIPetBreed.IsVisible() ? "open" : "closed"));
        return true;
    case 17: // the chart of the first pet, its first form hovered
        if (!gUIPet2.SelectTab(gUIPet2.GetTabs().at(0))) return false;
        UIPet2::SelectRow(1);
        return Press("Pet/TJBtn");
    case 18: {
        CEGUI::Window* label = UIPetChart::Label(1);
        if (!label) return false;
        CEGUI::MouseEventArgs args(label);
        label->fireEvent(CEGUI::Window::EventMouseMove, args, CEGUI::Window::EventNamespace);
        Log(d, "chart open, form 1 '" + std::string(label->getText().c_str()) + "'");
        return true;
    }
    case 19: // the second pet released after its question
        Press("Pet/TJBtn");
        if (!UIPet2::SelectRow(2) && UIPet2::GetShownPetId() != 5002) return false;
        return Press("Pet/FSBtn");
    case 20:
        if (!AnswerDialog("D")) return false;
        return true;
    case 21:
        if (UIPet2::FindPetById(5002)) return false;
        Log(d, "pet 5002 released, pets " + std::to_string(GetItemCounters().pets));
        return true;
    default:
        return false;
    }
}

} // namespace

void RunPetDriver(float seconds) {
    static PetDriver d;
    if (!d.checked) {
        d.checked = true;
        const char* value = std::getenv("SUNHOLLOW_AUTOLOGIN_PETPANEL");
        d.enabled = value && std::atoi(value) > 0;
        d.wait = -4.0f;
    }
    if (!d.enabled) return;
    d.wait += seconds;
    float pause = kPause;
    for (int step : kPictureSteps)
        if (d.step == step + 1) pause = kPicturePause;
    if (d.wait < pause) return;
    if (!Step(d)) return;
    ++d.step;
    d.wait = 0.0f;
}
