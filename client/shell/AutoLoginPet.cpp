// The test driver's pet panel steps (SUNHOLLOW_AUTOLOGIN_PETPANEL=1): it opens the pet list, shows the second pet's
// pages, calls the first out and reads its action pane, switches the modes, forgets a skill once the server offers
// it (the test signals the server), opens the mount tab on the transformation resumed at entry, asks for a new one
// and cancels it, rides and dismounts, breeds with the charm of the bag until the result, hovers the chart and
// releases the second pet. At every step it logs what the panels show; after the steps the test takes a picture of it
// waits longer.
#include "shell/AutoLogin.h"
#include "shell/DriverSteps.h"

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

struct PetDriver : DriverSteps {};

int32_t PaneSkill(int32_t index) {
    Item* item = gItemSlotManager.GetItem(FST_PET_SKILL_BAR, index);
    return item ? item->GetId() : 0;
}

int StarsShown() {
    int stars = 0;
    for (int i = 1; i <= 5; ++i)
        stars += DriverShown(("Pet/PZSX" + std::to_string(i)).c_str());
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
        DriverLog(d, "pet panel open, rows '" + DriverText("PETLIST/Tab0") + "' pet " +
                         std::to_string(UIPet2::GetShownPetId()));
        return true;
    case 1: // the second pet's pages
        if (!UIPet2::SelectRow(2)) return false;
        DriverLog(d, "pet pages of " + std::to_string(UIPet2::GetShownPetId()) + ": strength '" +
                         DriverText("Pet/SXTX1") + "' stars " + std::to_string(StarsShown()) + " family '" +
                         DriverText("Pet/Panel/Text") + "'");
        return true;
    case 2: // the first pet called out with the summon button
        UIPet2::SelectRow(1);
        return DriverPress("Pet/ZHBtn", true);
    case 3: {
        if (gShownPetId == 0 || !DriverShown("PSK/PANE")) return false;
        char line[160];
        std::snprintf(line, sizeof line, "pet pane shown: modes %d %d, set skills %d %d %d %d, mode %d",
                      int(PaneSkill(0)), int(PaneSkill(1)), int(PaneSkill(4)), int(PaneSkill(5)), int(PaneSkill(6)),
                      int(PaneSkill(7)), int(gUIPet2.m_nPetModeNumber));
        DriverLog(d, line);
        return true;
    }
    case 4: // the follow mode hides the pick-up box, the attack mode shows it
        UIPet2::OnSkillBarClicked(ui::FindWindow("PSk/BAR1"));
        DriverLog(d, std::string("pet mode 0, pick-up box ") + (DriverShown("PET/CheckBox/2") ? "shown" : "hidden"));
        UIPet2::OnSkillBarClicked(ui::FindWindow("PSk/BAR2"));
        DriverLog(d, std::string("pet mode 1, pick-up box ") + (DriverShown("PET/CheckBox/2") ? "shown" : "hidden"));
        DriverLog(d, "pet options feed " + std::to_string(pGameCtrl && pGameCtrl->GetPetOption(1)) + " pick " +
                         std::to_string(pGameCtrl && pGameCtrl->GetPetOption(2)));
        return true;
    case 5: { // the server offers the forget dialog (the test signals it)
        auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("PetFS/List"));
        if (!gUIPetFS.IsVisible() || !list || list->getItemCount() == 0) {
            DriverLog(d, "waiting for the forget dialog");
            return false;
        }
        std::string lines;
        for (size_t i = 0; i < list->getItemCount(); ++i)
            lines += std::string(i ? " | " : "") + list->getListboxItemFromIndex(i)->getText().c_str();
        DriverLog(d, "forget list " + std::to_string(list->getItemCount()) + ": " + lines);
        list->setItemSelectState(list->getItemCount() - 1, true);
        return DriverPress("PetFS/QDBtn", true);
    }
    case 6:
        if (gUIPetFS.IsVisible()) return false;
        DriverLog(d, "skill forgotten, skill slot 2 holds " +
                         std::to_string(gItemSlotManager.GetItem(FST_PET_SKILL, 1)
                                            ? gItemSlotManager.GetItem(FST_PET_SKILL, 1)->GetId()
                                            : 0));
        return true;
    case 7: // the mount tab on the transformation resumed at entry
        if (!gUIPet2.SelectTab(gUIPet2.GetTabs().at(1))) return false;
        UIPet2::SelectRow(1);
        return true;
    case 8:
        if (DriverText("Ride/HTTime").empty()) return false;
        DriverLog(d, "mount tab: '" + DriverText("Ride/Panel/RideName") + "' value " + DriverText("PETLIST/Tab1/Txt0") +
                         " " + DriverText("PETLIST/Tab1/Txt1") + " T3 " + DriverText("PETLIST/Tab1/T3") + " resumed '" +
                         DriverText("Ride/HTTime") + "' cancel " + (DriverShown("Ride/QXHTBtn") ? "shown" : "hidden"));
        return true;
    case 9: // the rented mount's time left
        if (!UIPet2::SelectRow(2)) return false;
        DriverLog(d, "rented mount: '" + DriverText("PETLIST/Tab1/Txt2") + "'");
        return true;
    case 10: // a new transformation into the white horse, then its cancel
        UIPet2::SelectRow(1);
        return UIPet2::RequestTransform();
    case 11:
        if (!DriverShown("Ride/QXHTBtn")) return false;
        DriverLog(d, "transforming: '" + DriverText("Ride/HTTime") + "' bar " +
                         std::to_string(ui::FindWindow("ChangeRest")->getWidth().d_scale).substr(0, 4));
        return DriverPress("Ride/QXHTBtn", true);
    case 12: // ride and dismount
        UIPet2::ResetRiddenMount();
        return DriverPress("Ride/ZHBtn", true);
    case 13:
        if (gRiddenMountId == 0) return false;
        DriverLog(d, "riding " + std::to_string(gRiddenMountId));
        return DriverPress("Ride/SHBtn", true);
    case 14: { // breeding with the charm of the bag
        if (gRiddenMountId != 0) return false;
        Item* charm = ItemManager::FindItem(16301, ITEM_WEAPON_VAR);
        if (!charm || !charm->GetIcon(0)) return false;
        charm->Use(charm->GetIcon(0));
        return gUIPetBreed.IsVisible() && DriverPress("PetBreed/Start1", true);
    }
    case 15:
        if (!DriverShown("BreedTimer") || DriverText("PetBreed/Txt2").empty()) return false;
        DriverLog(d, "breeding: '" + DriverText("PetBreed/Txt2") + "' start " +
                         (ui::FindWindow("PetBreed/Start1")->isDisabled() ? "disabled" : "enabled"));
        return true;
    case 16:
        if (gUIPetBreed.m_bBreeding) return false;
        DriverLog(d, std::string("breeding over, dialog ") + (gUIPetBreed.IsVisible() ? "open" : "closed"));
        return true;
    case 17: // the chart of the first pet, its first form hovered
        if (!gUIPet2.SelectTab(gUIPet2.GetTabs().at(0))) return false;
        UIPet2::SelectRow(1);
        return DriverPress("Pet/TJBtn", true);
    case 18: {
        CEGUI::Window* label = UIPetChart::Label(1);
        if (!label) return false;
        CEGUI::MouseEventArgs args(label);
        label->fireEvent(CEGUI::Window::EventMouseMove, args, CEGUI::Window::EventNamespace);
        DriverLog(d, "chart open, form 1 '" + std::string(label->getText().c_str()) + "'");
        return true;
    }
    case 19: // the second pet released after its question
        DriverPress("Pet/TJBtn", true);
        if (!UIPet2::SelectRow(2) && UIPet2::GetShownPetId() != 5002) return false;
        return DriverPress("Pet/FSBtn", true);
    case 20:
        if (!AnswerDialog("D")) return false;
        return true;
    case 21:
        if (UIPet2::FindPetById(5002)) return false;
        DriverLog(d, "pet 5002 released, pets " + std::to_string(GetItemCounters().pets));
        return true;
    default:
        return false;
    }
}

} // namespace

void RunPetDriver(float seconds) {
    static PetDriver d;
    if (!d.Start("SUNHOLLOW_AUTOLOGIN_PETPANEL", -4.0f)) return;
    d.Run(seconds, DriverPause(d.step, kPause, kPicturePause, kPictureSteps), [] { return Step(d); });
}
