// The test driver's pet panel steps (SUNHOLLOW_AUTOLOGIN_PETPANEL=1): it opens the pet list, shows the second pet's
// pages, holds the fox's strength + down and confirms the points, opens the own stall with two stacks and the turtle
// dragged onto its sale slot, renames it, takes its goods down, right-clicks the stall keeper in the scene and drags
// the potions left in his stall into the bag, calls the fox out and reads its action pane, switches the modes, drags
// a skill onto the pane and takes another off with a right click, types the chat words that strike the fox (one feed
// from the bag) and offer the forget dialog, forgets a skill, tires the fox (HL 1, no pick-up), opens the mount tab
// on the transformation resumed at entry, asks for a new one and cancels it (the countdown ends), rides and
// dismounts, breeds with the charm of the bag until the result, renames the fox, hovers
// the sparrow's chart and releases the sparrow (refused) and the turtle. At every step it logs what the panels
// show; after the steps the test takes a picture of it waits longer.
#include "shell/AutoLogin.h"
#include "shell/DriverSteps.h"

#include "gameui/SystemChat.h"
#include "items/Item.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UIBag.h"
#include "panels/UIPersonalShop.h"
#include "panels/UIPet2.h"
#include "panels/UIPetBreed.h"
#include "panels/UIPetChart.h"
#include "panels/UIPetFS.h"

#include "core/DebugLog.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "shell/MainWnd.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/SceneControl.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr float kPause = 1.0f;
// The own stall's sale slot and the browsed stall's goods slots.
constexpr int32_t kSaleSlotKind = 17, kSaleKind = 23;
// After the steps whose screen the test takes a picture of: the picture waits for the screen to settle.
constexpr float kPicturePause = 4.0f;
constexpr int kPictureSteps[] = {1, 9, 14, 18, 31, 34, 39, 44};
// The stall keeper the role browses (he stands on the path with his stall a few seconds after the entry).
constexpr int32_t kKeeperId = 5006;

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

// The own stall's goods list as "name/price" entries.
std::string StallGoods() {
    std::string text;
    for (const UIPersonalShop::Goods& goods : gUIPersonalShop.GetGoods())
        text += (text.empty() ? "" : " ") + std::to_string(goods.key) + "/" + std::to_string(goods.price);
    return text;
}

bool StallSign() {
    auto* me = dynamic_cast<CPlayer*>(pObjectMgr ? pObjectMgr->GetMe().get() : nullptr);
    return me && me->IsStallSignShown();
}

// The mouse at a pixel of the client area, as the window layer hands it to the window procedure (the interface
// first, then the scene's picks).
void SendMouse(UINT message, WPARAM keys, float x, float y) {
    SendMessageA(g_hMainWnd, message, keys, MAKELPARAM(int(x), int(y)));
}

// Drags the icon of one slot onto another with the mouse: pressed on the icon, carried past the drag threshold in
// small steps and let go over the target slot, whose drop handler asks for the move. False while either is hidden.
bool DragIcon(int32_t kind, int32_t index, int32_t toKind, int32_t toIndex) {
    ItemSlot* from = gItemSlotManager.GetSlot(kind, index);
    ItemSlot* to = gItemSlotManager.GetSlot(toKind, toIndex);
    ItemIconBase* icon = from ? from->GetIcon() : nullptr;
    CEGUI::Window* dragged = icon ? icon->GetWindow() : nullptr;
    CEGUI::Window* target = to ? to->GetWindow() : nullptr;
    if (!dragged || !target || !dragged->isEffectiveVisible() || !target->isEffectiveVisible()) return false;
    const CEGUI::Vector2f start = DriverCentreOf(dragged), end = DriverCentreOf(target);
    SendMouse(WM_MOUSEMOVE, 0, start.d_x, start.d_y);
    SendMouse(WM_LBUTTONDOWN, MK_LBUTTON, start.d_x, start.d_y);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = float(i) / kSteps;
        SendMouse(WM_MOUSEMOVE, MK_LBUTTON, start.d_x + (end.d_x - start.d_x) * t,
                  start.d_y + (end.d_y - start.d_y) * t);
    }
    SendMouse(WM_LBUTTONUP, 0, end.d_x, end.d_y);
    return true;
}

// A good for the own stall: dragged onto the sale slot, priced and listed.
bool OfferGood(int32_t kind, int32_t index, const char* price) {
    if (!gItemSlotManager.GetItem(kSaleSlotKind, 0) && !DragIcon(kind, index, kSaleSlotKind, 0)) return false;
    if (!gItemSlotManager.GetItem(kSaleSlotKind, 0)) return false;
    ui::FindWindow("personal_shop/item_input")->setText(price);
    return DriverPress("personal_shop/item_submit", true);
}

// A right click on the player with that id where the scene shows him: the pixel is searched up his body until the
// scene's pick finds his figure there, then the click goes through the window procedure (the pick and select of a
// player's click). False while he is not in view.
bool RightClickPlayer(int32_t id, std::string& why) {
    std::weak_ptr<CBaseObject> found;
    if (pObjectMgr) pObjectMgr->GetObject(("role." + std::to_string(id)).c_str(), found);
    std::shared_ptr<CBaseObject> player = found.lock();
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    SDK::IEntity* body = player ? player->GetEntity() : nullptr;
    if (!body || !scene || !pSceneCtrl || !pSceneCtrl->GetCamera() || g_nWindowWidth <= 0) {
        why = "player " + std::to_string(id) + " not in the scene";
        return false;
    }
    const Ogre::Vector3 feet = body->GetPositionVector();
    why = "player " + std::to_string(id) + " not picked at (" + std::to_string(int(feet.x)) + ", " +
          std::to_string(int(feet.y)) + ", " + std::to_string(int(feet.z)) + "):";
    for (float height = 0.2f; height < 3.0f; height += 0.2f) {
        float fx = -1, fy = -1;
        scene->WorldToScreen(feet.x, feet.y + height, feet.z, pSceneCtrl->GetCamera(), fx, fy);
        if (fx <= 0 || fx >= 1 || fy <= 0 || fy >= 1) continue;
        const float x = fx * float(g_nWindowWidth), y = fy * float(g_nWindowHeight);
        // A name tag or a panel over him takes the click: the pixel must show the scene itself.
        SendMouse(WM_MOUSEMOVE, 0, x, y);
        const CEGUI::Window* over = CEGUI::System::getSingleton().getDefaultGUIContext().getWindowContainingMouse();
        SDK::IEntity* picked = scene->PickEntity(pSceneCtrl->GetCamera(), fx, fy, 7);
        if (picked != body || !gpGUI || !gpGUI->IsMouseOverRoot()) {
            why += " (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ") " +
                   (picked ? picked->GetName() : std::string("-")) + " under " +
                   (over ? over->getName().c_str() : "nothing");
            continue;
        }
        SendMouse(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
        SendMouse(WM_RBUTTONUP, 0, x, y);
        why = "player " + std::to_string(id) + " right-clicked at (" + std::to_string(int(x)) + ", " +
              std::to_string(int(y)) + ")";
        return true;
    }
    return false;
}

std::string SaleRows() {
    std::string text;
    for (int32_t row = 0; row < UIPersonalSale::kRows; ++row) {
        const UIPersonalSale::Row& entry = gUIPersonalSale.GetRow(row);
        if (!entry.item) continue;
        text += (text.empty() ? "" : " | ") + entry.name + " x" + std::to_string(entry.item->GetCount());
    }
    return text;
}

void FireMouse(const char* name, const CEGUI::String& event) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window) return;
    CEGUI::MouseEventArgs args(window);
    args.button = CEGUI::LeftButton;
    window->fireEvent(event, args, CEGUI::Window::EventNamespace);
}

int32_t PetValue(int32_t petId, size_t offset) {
    const ItemPet* pet = UIPet2::FindPetById(petId);
    return pet ? petrecord::Get<int32_t>(pet->GetRecord(), offset) : -1;
}

// The name shown in pet row n (its click area's name text).
std::string PetRowName(int32_t n) {
    CEGUI::Window* name = UIPet2::RowChild(UIPet2::RowWindow(n, true), {932465, 932463});
    return name ? name->getText().c_str() : "";
}

bool Step(PetDriver& d) {
    switch (d.step) {
    case 0: // the list arrived with the tabs (the third pet too): open it on the first pet
        if (gUIPet2.GetTabs().size() < 2 || GetItemCounters().pets < 3 || !gUIPet2.Show()) return false;
        DriverLog(d, "pet panel open, rows '" + DriverText("PETLIST/Tab0") + "' pet " +
                         std::to_string(UIPet2::GetShownPetId()));
        return true;
    case 1: // the second pet's pages
        if (!UIPet2::SelectRow(2)) return false;
        DriverLog(d, "pet pages of " + std::to_string(UIPet2::GetShownPetId()) + ": strength '" +
                         DriverText("Pet/SXTX1") + "' stars " + std::to_string(StarsShown()) + " family '" +
                         DriverText("Pet/Panel/Text") + "'");
        return true;
    case 2: // the fox's free points: strength's + held down
        if (!UIPet2::SelectRow(1)) return false;
        FireMouse("Pet/ALL", CEGUI::Window::EventMouseButtonDown);
        return true;
    case 3:
        FireMouse("Pet/ALL", CEGUI::Window::EventMouseButtonUp);
        DriverLog(d, "points held: strength '" + DriverText("Pet/SXTX1") + "' free '" + DriverText("Pet/SXData") + "'");
        return DriverPress("Pet/QDBtn", true);
    case 4: // the server's record after the points (its strength from the body it received)
        if (petrecord::Get<int16_t>(UIPet2::FindPetById(5001)->GetRecord(), petrecord::kFreePoints) == 5) return false;
        DriverLog(d, "points spent: strength " +
                         std::to_string(petrecord::Attribute(UIPet2::FindPetById(5001)->GetRecord(), 1)) + " free " +
                         std::to_string(
                             petrecord::Get<int16_t>(UIPet2::FindPetById(5001)->GetRecord(), petrecord::kFreePoints)) +
                         " page '" + DriverText("Pet/SXTX1") + "'");
        return true;
    case 5: // the own stall beside the bag: two stacks dragged from the bag and the turtle, priced
        if (!gUIPersonalShop.IsVisible() && !gUIPersonalShop.Show()) return false;
        if (!gUIBag.IsVisible()) gUIBag.Show();
        return OfferGood(FST_BAG, 0, "15");
    case 6:
        return OfferGood(FST_BAG, 1, "40");
    case 7: {
        // Pet icons do not drag and the stall and the pet list exclude each other (their window types), so no
        // pointer carries a pet row onto the sale slot: the pet goes there through the drop handler's request.
        if (!gItemSlotManager.GetItem(kSaleSlotKind, 0))
            ItemExchange::RequestMove(gItemSlotManager.GetSlot(FST_PET, 1), gItemSlotManager.GetSlot(kSaleSlotKind, 0));
        if (!gItemSlotManager.GetItem(kSaleSlotKind, 0)) return false;
        ui::FindWindow("personal_shop/item_input")->setText("900");
        return DriverPress("personal_shop/item_submit", true);
    }
    case 8:
        ui::FindWindow("personal_shop/name_input")->setText("Hero's Corner");
        DriverLog(d, "stall goods " + StallGoods());
        return DriverPress("personal_shop/left/StartSaleBtn", true);
    case 9:
        if (!gUIPersonalShop.GetSelling() || !StallSign()) return false;
        DriverLog(d, "stall open: selling " + std::to_string(gUIPersonalShop.GetSelling()) +
                         ", sign shown, price box '" + DriverText("personal_shop/item_input") + "'");
        return true;
    case 10: // renamed while selling, then its first good taken down
        ui::FindWindow("personal_shop/name_input")->setText("Hero's Bargains");
        if (!DriverPress("personal_shop/name_submit", true)) return false;
        gUIPersonalShop.GetList()->setItemSelectState(size_t(0), true);
        return DriverPress("personal_shop/OnetakeDownBtn", true);
    case 11:
        if (!gUIPersonalShop.GetSelling()) return false;
        DriverLog(d, "stall after take-down: " + StallGoods() + ", selling " +
                         std::to_string(gUIPersonalShop.GetSelling()));
        return DriverPress("personal_shop/AlltakeDownBtn", true);
    case 12:
        if (gUIPersonalShop.GetSelling() || StallSign()) return false;
        DriverLog(d, "stall closed: goods '" + StallGoods() + "'");
        gUIPersonalShop.Hide();
        return true;
    case 13: // the keeper's stall, asked for by a right click on him
    {
        std::string why;
        const bool clicked = RightClickPlayer(kKeeperId, why);
        DriverLog(d, "keeper: " + why);
        return clicked;
    }
    case 14: // another buyer takes two of the five potions first
        if (!gUIPersonalSale.IsShown() || SaleRows().find(" x3") == std::string::npos) return false;
        DriverLog(d, "browsed stall: " + SaleRows());
        // The drop on the bag asks the price; the move itself waits for the stall's answer.
        if (!gUIBag.IsVisible()) gUIBag.Show();
        return DragIcon(kSaleKind, 0, FST_BAG, 10);
    case 15:
        return AnswerDialog("D");
    case 16:
        if (gUIPersonalSale.GetRow(0).item) return false;
        DriverLog(d, "bought: " + SaleRows());
        gUIPersonalSale.Hide();
        return true;
    case 17: // the first pet called out with the summon button (the stall panels closed the pet panel)
        if (!gUIPet2.IsVisible() && !gUIPet2.Show()) return false;
        UIPet2::SelectRow(1);
        return DriverPress("Pet/ZHBtn", true);
    case 18: {
        if (gShownPetId == 0 || !DriverShown("PSK/PANE")) return false;
        char line[160];
        std::snprintf(line, sizeof line, "pet pane shown: modes %d %d, set skills %d %d %d %d, mode %d",
                      int(PaneSkill(0)), int(PaneSkill(1)), int(PaneSkill(4)), int(PaneSkill(5)), int(PaneSkill(6)),
                      int(PaneSkill(7)), int(gUIPet2.m_nPetModeNumber));
        DriverLog(d, line);
        return true;
    }
    case 19: // the follow mode hides the pick-up box, the attack mode shows it
        UIPet2::OnSkillBarClicked(ui::FindWindow("PSk/BAR1"));
        DriverLog(d, std::string("pet mode 0, pick-up box ") + (DriverShown("PET/CheckBox/2") ? "shown" : "hidden"));
        UIPet2::OnSkillBarClicked(ui::FindWindow("PSk/BAR2"));
        DriverLog(d, std::string("pet mode 1, pick-up box ") + (DriverShown("PET/CheckBox/2") ? "shown" : "hidden"));
        DriverLog(d, "pet options feed " + std::to_string(pGameCtrl && pGameCtrl->GetPetOption(1)) + " pick " +
                         std::to_string(pGameCtrl && pGameCtrl->GetPetOption(2)));
        return true;
    case 20: // the fox's first skill dragged onto the empty position 0, then position 1 emptied by a right click
        // Only the pet skills 72001..72999 drag (the icon style of pet skills); the fox's 70001 reaches the pane
        // through the drop handler's request.
        return ItemExchange::RequestMove(gItemSlotManager.GetSlot(FST_PET_SKILL, 0),
                                         gItemSlotManager.GetSlot(FST_PET_SKILL_BAR, 4));
    case 21: {
        if (PetValue(5001, petrecord::kSetSkills) != 70001) return false;
        ItemIconBase* icon = gItemSlotManager.GetSlot(FST_PET_SKILL_BAR, 5)->GetIcon();
        if (!icon || !icon->GetWindow()) return false;
        CEGUI::MouseEventArgs args(icon->GetWindow());
        args.button = CEGUI::RightButton;
        icon->GetWindow()->fireEvent(CEGUI::Window::EventMouseClick, args, CEGUI::Window::EventNamespace);
        return true;
    }
    case 22:
        if (PetValue(5001, petrecord::kSetSkills + 4) != 0) return false;
        DriverLog(d, "pane after the drag: set skills " + std::to_string(PetValue(5001, petrecord::kSetSkills)) + " " +
                         std::to_string(PetValue(5001, petrecord::kSetSkills + 4)) + ", pane " +
                         std::to_string(PaneSkill(4)) + " " + std::to_string(PaneSkill(5)));
        return true;
    case 23: // a blow takes the fox below the threshold: one feed from the bag, the slider's release within 2 s none
        SubmitTextThroughChatEdit("pet hurt");
        return true;
    case 24: {
        if (PetValue(5001, petrecord::kHp) >= 60) return false;
        CEGUI::Window* slider = ui::FindWindow("PETICON/hp/slider");
        CEGUI::WindowEventArgs args(slider);
        slider->fireEvent(CEGUI::Scrollbar::EventThumbTrackEnded, args, CEGUI::Scrollbar::EventNamespace);
        DriverLog(d, "pet hurt: HP " + std::to_string(PetValue(5001, petrecord::kHp)) + " of " +
                         std::to_string(PetValue(5001, petrecord::kMaxHp)));
        return true;
    }
    case 25: // the server offers the forget dialog (the word typed in the chat)
        SubmitTextThroughChatEdit("pet forget");
        return true;
    case 26: {
        auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("PetFS/List"));
        if (!gUIPetFS.IsVisible() || !list || list->getItemCount() == 0) return false;
        std::string lines;
        for (size_t i = 0; i < list->getItemCount(); ++i)
            lines += std::string(i ? " | " : "") + list->getListboxItemFromIndex(i)->getText().c_str();
        DriverLog(d, "forget list " + std::to_string(list->getItemCount()) + ": " + lines);
        list->setItemSelectState(list->getItemCount() - 1, true);
        return DriverPress("PetFS/QDBtn", true);
    }
    case 27:
        if (gUIPetFS.IsVisible()) return false;
        DriverLog(d, "skill forgotten, skill slot 2 holds " +
                         std::to_string(gItemSlotManager.GetItem(FST_PET_SKILL, 1)
                                            ? gItemSlotManager.GetItem(FST_PET_SKILL, 1)->GetId()
                                            : 0));
        return true;
    case 28: // the fox too tired to pick up: ticking the box again is refused
        SubmitTextThroughChatEdit("pet tired");
        return true;
    case 29:
        if (petrecord::Get<int16_t>(UIPet2::FindPetById(5001)->GetRecord(), petrecord::kHl) != 1) return false;
        SetCheckboxByName("Pet/SkillPanel/Check2", false);
        SetCheckboxByName("Pet/SkillPanel/Check2", true);
        DriverLog(d, "pet tired: HL 1, pick " + std::to_string(pGameCtrl && pGameCtrl->GetPetOption(2)) + ", face '" +
                         ui::GetProperty(ui::FindWindow("PETICON/PetFace"), "Image").c_str() + "'");
        return true;
    case 30: // the mount tab on the transformation resumed at entry
        if (!gUIPet2.SelectTab(gUIPet2.GetTabs().at(1))) return false;
        UIPet2::SelectRow(1);
        return true;
    case 31:
        if (DriverText("Ride/HTTime").empty()) return false;
        DriverLog(d, "mount tab: '" + DriverText("Ride/Panel/RideName") + "' value " + DriverText("PETLIST/Tab1/Txt0") +
                         " " + DriverText("PETLIST/Tab1/Txt1") + " T3 " + DriverText("PETLIST/Tab1/T3") + " resumed '" +
                         DriverText("Ride/HTTime") + "' cancel " + (DriverShown("Ride/QXHTBtn") ? "shown" : "hidden"));
        return true;
    case 32: // the rented mount's time left
        if (!UIPet2::SelectRow(2)) return false;
        DriverLog(d, "rented mount: '" + DriverText("PETLIST/Tab1/Txt2") + "'");
        return true;
    case 33: // a new transformation into the white horse, then its cancel
        UIPet2::SelectRow(1);
        return UIPet2::RequestTransform();
    case 34:
        if (!DriverShown("Ride/QXHTBtn")) return false;
        DriverLog(d, "transforming: '" + DriverText("Ride/HTTime") + "' bar " +
                         std::to_string(ui::FindWindow("ChangeRest")->getWidth().d_scale).substr(0, 4));
        return DriverPress("Ride/QXHTBtn", true);
    case 35: // the cancel granted: the form's buff is taken off and the countdown ends
        if (DriverShown("Ride/QXHTBtn") || !DriverText("Ride/HTTime").empty()) return false;
        DriverLog(d, std::string("transformation cancelled: transform button ") +
                         (DriverShown("Ride/HTBtn") ? "shown" : "hidden") + ", " +
                         (ui::FindWindow("Ride/HTBtn")->isDisabled() ? "disabled" : "enabled") + ", bar " +
                         std::to_string(ui::FindWindow("ChangeRest")->getWidth().d_offset).substr(0, 3));
        return true;
    case 36: // ride and dismount
        return DriverPress("Ride/ZHBtn", true);
    case 37:
        if (gRiddenMountId == 0) return false;
        DriverLog(d, "riding " + std::to_string(gRiddenMountId));
        return DriverPress("Ride/SHBtn", true);
    case 38: { // breeding with the charm of the bag
        if (gRiddenMountId != 0) return false;
        Item* charm = ItemManager::FindItem(16301, ITEM_WEAPON_VAR);
        if (!charm || !charm->GetIcon(0)) return false;
        charm->Use(charm->GetIcon(0));
        return gUIPetBreed.IsVisible() && DriverPress("PetBreed/Start1", true);
    }
    case 39:
        if (!DriverShown("BreedTimer") || DriverText("PetBreed/Txt2").empty()) return false;
        DriverLog(d, "breeding: '" + DriverText("PetBreed/Txt2") + "' start " +
                         (ui::FindWindow("PetBreed/Start1")->isDisabled() ? "disabled" : "enabled"));
        return true;
    case 40:
        if (gUIPetBreed.m_bBreeding) return false;
        DriverLog(d, std::string("breeding over, dialog ") + (gUIPetBreed.IsVisible() ? "open" : "closed"));
        return true;
    case 41: // the fox renamed
        if (!gUIPet2.SelectTab(gUIPet2.GetTabs().at(0))) return false;
        UIPet2::SelectRow(1);
        if (!DriverPress("Pet/CHBtn", true) || !DriverShown("PetName")) return false;
        ui::FindWindow("PetName/Text")->setText(ui::Utf8String("小金狐"));
        return DriverPress("PetName/Btn", true);
    case 42:
        if (DriverShown("PetName") || PetRowName(1) != "小金狐") return false;
        DriverLog(d, "pet renamed: row 1 '" + PetRowName(1) + "'");
        return true;
    case 43: // the chart of the sparrow (a family of four forms), its second form hovered
        UIPet2::SelectRow(3);
        return DriverPress("Pet/TJBtn", true);
    case 44: {
        CEGUI::Window* label = UIPetChart::Label(2);
        if (!label) return false;
        CEGUI::MouseEventArgs args(label);
        label->fireEvent(CEGUI::Window::EventMouseMove, args, CEGUI::Window::EventNamespace);
        DriverLog(d, "chart open, form 2 '" + std::string(label->getText().c_str()) + "'");
        return true;
    }
    case 45: // the sparrow's release is refused (the server does not know it), the turtle's granted
        DriverPress("Pet/TJBtn", true);
        if (!UIPet2::SelectRow(3) && UIPet2::GetShownPetId() != 5003) return false;
        return DriverPress("Pet/FSBtn", true);
    case 46:
        return AnswerDialog("D");
    case 47:
        if (!UIPet2::SelectRow(2) && UIPet2::GetShownPetId() != 5002) return false;
        DriverLog(d, "pet 5003 kept, pets " + std::to_string(GetItemCounters().pets));
        return DriverPress("Pet/FSBtn", true);
    case 48:
        return AnswerDialog("D");
    case 49:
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
