#include "panels/UIPet2.h"

#include "items/Item.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"

#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <string>

// No pet data exists yet: no mount is ridden.
int32_t UIPet2::GetRiddenMountModel(const CBaseObject*) {
    return -1;
}

CEGUI::Window* UIPet2::InitSlotWindows(int32_t row, bool pet) {
    CEGUI::Window* source = ui::FindWindow(pet ? "Pet/Pet1Panel" : "Ride/RidePanel");
    if (!source || !source->getParent()) return nullptr;
    const std::string name = std::string(pet ? "Pet/Pet" : "Ride/Ride") + std::to_string(row + 1) + "Row";
    if (CEGUI::Window* existing = ui::FindWindow(name.c_str())) return existing;
    CEGUI::Window* copy = source->clone(false);
    copy->setName(name);
    copy->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 382), CEGUI::UDim(0, 84.0f * row + 42)));
    copy->setAlpha(0.5f);
    source->getParent()->addChild(copy);
    return copy;
}

void UIPet2::AddSkillSlotWindow(CEGUI::Window* window, int32_t index) {
    CEGUI::Window* panel = ui::FindWindow("PETLIST/Skill");
    if (!window || !panel) return;
    panel->addChild(window);
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, (index % 4) * 40.0f + 2), CEGUI::UDim(0, (index / 4) * 40.0f)));
}

int32_t UIPet2::GetPetIndexById(int32_t petId) {
    const int32_t size = ItemSlotManager::KindSize(8);
    for (int32_t i = 0; i < size; ++i) {
        auto* pet = dynamic_cast<ItemPet*>(gItemSlotManager.GetItem(8, i));
        if (pet && pet->GetRecord().instanceId == petId) return i;
    }
    return -1;
}

ItemPet* UIPet2::FindPetById(int32_t petId) {
    const int32_t index = GetPetIndexById(petId);
    return index < 0 ? nullptr : dynamic_cast<ItemPet*>(gItemSlotManager.GetItem(8, index));
}

CEGUI::Window* slotservices::PetRowWindow(int32_t row, bool pet) {
    return UIPet2::InitSlotWindows(row, pet);
}

void slotservices::AddPetSkillSlotWindow(CEGUI::Window* window, int32_t index) {
    UIPet2::AddSkillSlotWindow(window, index);
}
