// What the item slots ask of the panels above them. Declared here and implemented by the panels (the bag, the pet
// list, the skill panel, the dungeon result, the stall browser), so that nothing in items includes a panel.
#pragma once

#include <cstdint>

namespace CEGUI {
class Window;
}
class Item;

// The global slot number of a position: kind 3 below 10, 1 below 20, 2 and 4 below 100; -1 otherwise.
int32_t ContainerSlotId(int32_t kind, int32_t index);

namespace slotservices {
// The bag's pane window "BaG/Pane<n>" (UIBag::GetPaneWindow) and its page set-up (UIBag::ShowPane).
CEGUI::Window* BagPaneWindow(int32_t n);
void ShowBagPane(int32_t n);
// The row window of the pet (pet true) or mount list for a row (UIPet2::InitSlotWindows).
CEGUI::Window* PetRowWindow(int32_t row, bool pet);
// A pet skill slot window handed to the pet panel (UIPet2::AddSkillSlotWindow).
void AddPetSkillSlotWindow(CEGUI::Window* window, int32_t index);
// The skill panel's slots window of a tab and the tab of a skill-list kind (UISkill).
CEGUI::Window* SkillSlotsWindow(int32_t tab);
int32_t SetSkillTabForKind(int32_t kind);
// A dungeon reward slot window handed to the result panel (UICopyResult::AddGainIcon).
void AddCopyGainIcon(CEGUI::Window* window, int32_t index);
// The bag's counts for the crafting panels: the stack counts of the bag items of a base id
// (UIBag::CountItemsByBaseId), and the global slot number of the first usable one, 0 when none
// (UIBag::FindUsableSlotByBaseId).
int32_t CountBagItems(int32_t baseId);
int32_t FindUsableBagSlot(int32_t baseId);
// The dismantling panel's: the counts of the plain (not enhanced) ones and the slot of the first usable plain one (0
// none) (UIBag::CountPlainItemsByBaseId, FindDismantleSlotByBaseId).
int32_t CountPlainBagItems(int32_t baseId);
int32_t FindDismantleBagSlot(int32_t baseId);
// The last bag item of a base id, null when none (UIBag::FindItemByBaseId).
Item* FindLastBagItem(int32_t baseId);
// A server tip by text id (ShowServerTip without an argument).
void ShowTip(int32_t textId);
} // namespace slotservices
