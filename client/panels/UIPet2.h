// The pet list module "PETLIST" (its services to the world objects, the item slots and the pet handlers).
#pragma once

#include <cstdint>

class CBaseObject;
class ItemMount;
class ItemPet;
struct PetRecord;
namespace CEGUI {
class Window;
}

class UIPet2 {
public:
    // The type number used in place of the player type 500 while a player rides or is transformed; -1 when none.
    static int32_t GetRiddenMountModel(const CBaseObject* object);
    // Mounts or dismounts the selected mount (the key X); nothing until the pet list holds mounts.
    static void ToggleRide() {}
    // Whether the pet the panel shows may be used; every pet may until the panel shows pets.
    static bool IsShownPetUsable() { return true; }
    // The row window of row + 1 of the pet list (pet) or of the mount list: a copy of "Pet/Pet1Panel" or
    // "Ride/RidePanel" at x 382, y 84 x row + 42, alpha 0.5; null when the layouts lack the template.
    static CEGUI::Window* InitSlotWindows(int32_t row, bool pet);
    // Puts a pet skill slot window on the pet skill panel, four to a row at x = (index mod 4) x 40 + 2.
    static void AddSkillSlotWindow(CEGUI::Window* window, int32_t index);
    // The carried pet (pet container, kind 8) of that pet id, or null; and its index there, -1 when absent.
    static ItemPet* FindPetById(int32_t petId);
    static int32_t GetPetIndexById(int32_t petId);
    static int32_t FindPetRowById(int32_t petId) { return GetPetIndexById(petId); }
    // The mount (kind 9) of that mount id, or null.
    static ItemMount* FindMountById(int32_t mountId);

    // The pet, mount and pet skill slots, made on first use (the pet list's rows are copies of its templates).
    static void EnsureSlots();
    // The pet and its skill items leave their slots; the pets after it move up a row with their skills.
    static void RemovePet(int32_t petId);
    // The mount leaves its slot; the mounts after it move up.
    static void RemoveMount(int32_t mountId);
    // The pet skill item of slot (10, index) goes; with closeGap the later skills of that pet's row move left.
    static void RemovePetSkillIcon(int32_t index, bool closeGap);
    // Writes the skill id into the skill-bar position slot (0..3) of the shown pet's record.
    static void SetPetSkillSlot(int32_t skillId, int32_t slot);
    // The instance id of the pet of the selected list row, 0 when no row with a pet is selected.
    static int32_t GetShownPetId();
    // Asks the server to set the skill (0 empties) at a pet skill bar pane (4..7: positions 0..3); the body sent
    // stays in s_nSkillSetBody.
    static void SendPetSkillSet(int32_t skillId, int32_t paneIndex);

    // The face icon "PETICON/PetFace" by the mood value read as a percentage of 150.
    static void SetPetFaceIcon(int32_t mood);
    // The image name of that face ("MainUI2/PetFace1" .. "MainUI2/PetFace4").
    static const char* PetFaceImage(int32_t mood);

    // The panel's pages: the list after the initial pets, after a change, and a pet's pages (mode 0 all, 3 values).
    static void OnInitPetList();
    static void OnInitMountList(int32_t serverTime);
    static void RefreshList();
    static void RefreshPetPanels(ItemPet* pet, int32_t mode);
    static void ResetRows(int32_t mode);
    static void SelectRow(int32_t row);
    static void ShowMountEquipSlots();
    static void ClearMountEquipSlots();
    static void SetAutoOptions(ItemPet* pet);
    // The mount transformation runs from tick for duration milliseconds.
    static void SetMountState(uint32_t tick, uint32_t durationMs);
    static void ResetRiddenMount() { s_nMountTransformUntil = 0; }
    // Feeds the shown pet from the bag below the HP slider's share; waits for the pet list's food data.
    static void AutoUseBagItemForPet() {}

    // The shown pet's next-level experience remembered when it was called out (its experience notices count from it).
    static int32_t s_nExpThreshold;
    // Set by every mount reply.
    static uint8_t s_byMountFlag;
    static int32_t s_nSelectedRow;
    static uint32_t s_nMountTransformStart;
    static uint32_t s_nMountTransformUntil;
    static int32_t s_nRefreshCount;
    // The pet skill slot (10, index) chosen in the skill-forget dialog, -1 when none.
    static int32_t s_nForgetChoice;
    static int32_t s_nSkillSetBody[2];
};
