#include "panels/UIPet2.h"

#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "net/NetMgr.h"

#include "ui/CeguiLayer.h"
#include "world/Pet.h"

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

// ---- The pet handlers' services

int32_t UIPet2::s_nExpThreshold = 0;
uint8_t UIPet2::s_byMountFlag = 0;
int32_t UIPet2::s_nSelectedRow = 0;
uint32_t UIPet2::s_nMountTransformStart = 0;
uint32_t UIPet2::s_nMountTransformUntil = 0;
int32_t UIPet2::s_nRefreshCount = 0;
int32_t UIPet2::s_nForgetChoice = -1;
int32_t UIPet2::s_nSkillSetBody[2] = {};

namespace {

constexpr int32_t kPetKind = 8;
constexpr int32_t kMountKind = 9;
constexpr int32_t kPetSkillKind = 10;
constexpr int32_t kSkillsPerPet = 4;
constexpr uint32_t kMsgPetSkillSet = 0x160062;

// Items keep their icon settings: a moved item is made again at its new slot with the style of its kind.
ItemIconStyle PetItemStyle(int32_t skillId) {
    ItemIconStyle style;
    style.draggable = skillId >= 72001 && skillId <= 72999;
    return style;
}

void MoveItem(int32_t kind, int32_t from, int32_t to) {
    Item* item = gItemSlotManager.GetItem(kind, from);
    if (!item) return;
    if (kind == kPetSkillKind) {
        const PetSkillRecord record = static_cast<ItemPetSkill*>(item)->GetRecord();
        ItemManager::DestroyItem(item);
        ItemManager::CreatePetSkillItem(record, PetItemStyle(record.skillId), {kind, to});
    } else if (kind == kMountKind) {
        const MountRecord record = static_cast<ItemMount*>(item)->GetRecord();
        ItemManager::DestroyItem(item);
        ItemManager::CreateMountItem(record, PetItemStyle(0), {kind, to});
    } else {
        const PetRecord record = static_cast<ItemPet*>(item)->GetRecord();
        ItemManager::DestroyItem(item);
        ItemManager::CreatePetItem(record, PetItemStyle(0), {kind, to}, true);
    }
    gItemSlotManager.DimSlotIcon({kind, to});
}

} // namespace

void UIPet2::EnsureSlots() {
    if (!gItemSlotManager.GetSlot(kPetSkillKind, 0)) gItemSlotManager.RegisterPetSlots();
}

ItemMount* UIPet2::FindMountById(int32_t mountId) {
    for (int32_t i = 0; i < ItemSlotManager::KindSize(kMountKind); ++i)
        if (auto* mount = dynamic_cast<ItemMount*>(gItemSlotManager.GetItem(kMountKind, i)))
            if (mount->GetId() == mountId) return mount;
    return nullptr;
}

void UIPet2::RemovePet(int32_t petId) {
    const int32_t index = GetPetIndexById(petId);
    if (index < 0) return;
    for (int32_t k = 0; k < kSkillsPerPet; ++k)
        ItemManager::DestroyItem(gItemSlotManager.GetItem(kPetSkillKind, index * kSkillsPerPet + k));
    ItemManager::DestroyItem(gItemSlotManager.GetItem(kPetKind, index));
    for (int32_t i = index + 1; i < ItemSlotManager::KindSize(kPetKind); ++i) {
        MoveItem(kPetKind, i, i - 1);
        for (int32_t k = 0; k < kSkillsPerPet; ++k)
            MoveItem(kPetSkillKind, i * kSkillsPerPet + k, (i - 1) * kSkillsPerPet + k);
    }
}

void UIPet2::RemoveMount(int32_t mountId) {
    for (int32_t i = 0; i < ItemSlotManager::KindSize(kMountKind); ++i) {
        auto* mount = dynamic_cast<ItemMount*>(gItemSlotManager.GetItem(kMountKind, i));
        if (!mount || mount->GetId() != mountId) continue;
        ItemManager::DestroyItem(mount);
        for (int32_t j = i + 1; j < ItemSlotManager::KindSize(kMountKind); ++j)
            MoveItem(kMountKind, j, j - 1);
        return;
    }
}

void UIPet2::RemovePetSkillIcon(int32_t index, bool closeGap) {
    if (index < 0 || index >= ItemSlotManager::KindSize(kPetSkillKind)) return;
    ItemManager::DestroyItem(gItemSlotManager.GetItem(kPetSkillKind, index));
    if (!closeGap) return;
    const int32_t rowEnd = (index / kSkillsPerPet + 1) * kSkillsPerPet;
    for (int32_t i = index + 1; i < rowEnd; ++i)
        MoveItem(kPetSkillKind, i, i - 1);
}

void UIPet2::SetPetSkillSlot(int32_t skillId, int32_t slot) {
    ItemPet* pet = FindPetById(gShownPetId);
    if (!pet || slot < 0 || slot >= kSkillsPerPet) return;
    pet->GetRecord().skills[slot].skillId = skillId;
}

int32_t UIPet2::GetShownPetId() {
    auto* pet = dynamic_cast<ItemPet*>(gItemSlotManager.GetItem(kPetKind, s_nSelectedRow - 1));
    return pet ? pet->GetRecord().instanceId : 0;
}

void UIPet2::SendPetSkillSet(int32_t skillId, int32_t paneIndex) {
    s_nSkillSetBody[0] = skillId;
    s_nSkillSetBody[1] = paneIndex - 4;
    if (pNet) pNet->SendMsg(kMsgPetSkillSet, 0, s_nSkillSetBody, sizeof s_nSkillSetBody);
}

const char* UIPet2::PetFaceImage(int32_t mood) {
    const int32_t percent = int32_t(double(mood) * 0.0066667 * 100.0);
    if (percent < 25) return "MainUI2/PetFace4";
    if (percent < 50) return "MainUI2/PetFace3";
    if (percent < 70) return "MainUI2/PetFace2";
    return "MainUI2/PetFace1";
}

void UIPet2::SetPetFaceIcon(int32_t mood) {
    CEGUI::Window* face = ui::FindWindow("PETICON/PetFace");
    if (face && CEGUI::ImageManager::getSingleton().isDefined(PetFaceImage(mood)))
        face->setProperty("Image", PetFaceImage(mood));
}

// The pet list's pages join with the pet panel; until then a refresh only counts, so the handlers' calls show.
void UIPet2::OnInitPetList() {
    RefreshList();
    ClearMountEquipSlots();
}
void UIPet2::OnInitMountList(int32_t) {
    RefreshList();
}
void UIPet2::RefreshList() {
    ++s_nRefreshCount;
}
void UIPet2::RefreshPetPanels(ItemPet*, int32_t) {
    ++s_nRefreshCount;
}
void UIPet2::ResetRows(int32_t) {}
void UIPet2::SelectRow(int32_t row) {
    s_nSelectedRow = row;
}
void UIPet2::ShowMountEquipSlots() {}
void UIPet2::ClearMountEquipSlots() {}
void UIPet2::SetAutoOptions(ItemPet*) {}

void UIPet2::SetMountState(uint32_t tick, uint32_t durationMs) {
    s_nMountTransformStart = tick;
    s_nMountTransformUntil = tick + durationMs;
}
