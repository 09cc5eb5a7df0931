/*
 * Lists the skills of one pet and asks the server to forget the chosen one. OnOpenForget fills the
 * list, each line carrying its slot index as ID and its Item as user data, and then shows the
 * dialog, where OnShow notes the summoned pet. OnOkClicked sends only while that same pet is still
 * summoned.
 */
#include "panels/UIPetFS.h"

#include "panels/UIPet2.h"

#include "core/GameDefs.h"
#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/UIConstants.h"
#include "world/Pet.h"

#include <CEGUI/CEGUI.h>

UIPetFS gUIPetFS;

namespace {
constexpr int32_t kPetSkillKind = 10, kSkillsPerPet = 4;
constexpr int32_t kLineText = 3000549, kTipOtherPet = 3000597;

CEGUI::Listbox* List() {
    return dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("PetFS/List"));
}
} // namespace

bool UIPetFS::OnCreate() {
    if (CEGUI::Window* ok = ui::FindWindow("PetFS/QDBtn"))
        ui::SubscribeEventIfAbsent(ok, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnOkClicked(); }));
    if (CEGUI::Window* timer = ui::FindWindow("BreedTimer")) timer->hide();
    return true;
}

void UIPetFS::OnShow() {
    m_nShownPetId = gShownPetId;
}

void UIPetFS::OnHide() {
    m_nShownPetId = 0;
}

void UIPetFS::OnOpenForget(int32_t row) {
    CEGUI::Listbox* list = List();
    if (!list) return;
    list->resetList();
    // Each pet row owns four consecutive slots: row 2 covers 8 to 11.
    for (int32_t i = row * kSkillsPerPet; i < (row + 1) * kSkillsPerPet; ++i) {
        Item* skill = gItemSlotManager.GetItem(kPetSkillKind, i);
        if (!skill || IsIdInRange4(skill->GetId())) continue;
        CEGUI::String name;
        skill->GetName(name);
        const std::string text = FormatText(
            GetErrorTextUtf8(kLineText), {TextArg(skill->GetId()), TextArg(name.c_str()), TextArg(skill->GetLevel())});
        // The list box owns the line and deletes it on resetList; the Item behind it is only
        // pointed to.
        auto* line = new CEGUI::ListboxTextItem(ui::Utf8String(text.c_str()), CEGUI::uint(i), skill);
        line->setSelectionBrushImage(CEGUI::String(ui::kGameImageset) + "/" + ui::kInputBackImage);
        list->addItem(line);
    }
    Show();
}

bool UIPetFS::OnOkClicked() {
    CEGUI::Listbox* list = List();
    CEGUI::ListboxItem* chosen = list ? list->getFirstSelectedItem() : nullptr;
    if (!chosen) return false;
    // The test for 0 is needed besides the comparison: with no pet summoned at the showing, both
    // ids are 0 and would match.
    if (gShownPetId == 0 || gShownPetId != m_nShownPetId) {
        slotservices::ShowTip(kTipOtherPet);
        return false;
    }
    auto* skill = static_cast<Item*>(chosen->getUserData());
    if (!skill) return false;
    const int32_t row = UIPet2::GetPetIndexById(gShownPetId);
    ItemPet* pet = UIPet2::FindPetById(gShownPetId);
    // Stored before sending, so that it is in place when the reply reads it.
    m_nForgetSlot = UIPet2::FindPetSkillSlot(skill->GetId(), row);
    // The server gets the position within the pet, not the slot index kept above.
    const int32_t position = pet ? pet->FindSkillIndex(skill->GetId()) : -1;
    if (pNet) pNet->SendMsg(kForgetMsg, 0, &position, sizeof position);
    return true;
}
