// What the game's numbers mean by their ranges: item, quest and NPC id bands, global slot numbers, job tiers and
// skill classes. Small pure functions used across the client.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct SlotPos {
    int32_t kind = 0;
    int32_t index = 0;
};

extern std::vector<std::pair<int32_t, int32_t>> gIdRangeTable;

// Slot numbers 0 to 229 name real places; SlotNumberToPos maps every other number, -1 included, to {0, 0}, the
// first slot of the extra bag page, so a number from the server is checked against these before the lookup.
constexpr int32_t kSlotNumberEnd = 230;
constexpr int32_t kBagSlotFirst = 30;
constexpr int32_t kBagSlotEnd = 130;
inline bool IsBagSlotNumber(int32_t n) {
    return n >= kBagSlotFirst && n < kBagSlotEnd;
}

SlotPos SlotNumberToPos(int32_t n);
int32_t SlotNumberToIndex(int32_t n);

void InitIdRanges();
bool IsValidId(int kind, int32_t id);
bool IsIdInRange4(int32_t id);
bool IsIdInRange5Or6(int64_t id);
int32_t GetIdRange5Last();

bool IsId29001To29999(int32_t id);
bool IsId16201To16300(int32_t id);
bool IsId16301To16400(int32_t id);
bool IsId60001To65599(int32_t id);
bool IsId800To900(int32_t id);
bool IsId46300To46399(int32_t id);
bool IsId70001To74999(int32_t id);
bool IsId72001To72999(int32_t id);

// The byte offset of an equipment position's word (0..19) in a player or role record: 20 int32 from byte 52, for the
// positions in the order 0..7, 17, 18, 19, 8..16; -1 for any other position.
int32_t EquipWordOffset(int32_t position);

// The job tree: the tier of a job (0 for jobs outside the tree, among them 9, 18 and 21) and its branch.
int32_t GetJobTier(int32_t job);
int32_t GetJobBranch(int32_t job);

int32_t GetItemClass28000(int32_t id);
int32_t ClassifySkillId(int32_t id);
// Skill ids of the fight data: the normal skills, and those with the item skills (79995 to 80000).
bool IsNormalSkillId(int64_t id);
bool IsSkillOrItemSkillId(int64_t id);
