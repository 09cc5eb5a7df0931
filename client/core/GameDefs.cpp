/*
 * Sorts plain numbers into bands and classes by fixed comparisons. The functions keep no state
 * except gIdRangeTable, which InitIdRanges must fill before IsValidId can accept anything. Whether
 * a band includes its end values differs from function to function, so check both ends before
 * changing one.
 */
#include "core/GameDefs.h"

#include <cstddef>


std::vector<std::pair<int32_t, int32_t>> gIdRangeTable;

// The kind is lost: 3, 13, 33 and 133 all give index 3.
int32_t SlotNumberToIndex(int32_t n) { return SlotNumberToPos(n).index; }

SlotPos SlotNumberToPos(int32_t n) {
    // Unsigned comparisons: a negative number lands past every band.
    uint32_t u = static_cast<uint32_t>(n);
    if (u < 10) return {3, n};
    // Each test relies on the ones above it, so the band's first number becomes index 0: 10 gives
    // {1, 0} and 29 gives {1, 19}.
    if (u < 30) return {1, n - 10};
    if (u < 130) return {2, n - 30};
    if (u < 230) return {4, n - 130};
    return {0, 0};
}

void InitIdRanges() {
    gIdRangeTable = {{1000, 90000}, {14000, 100000}, {11000, 39000}, {46000, 50000},
                     {71000, 71028}, {70001, 70005}, {75001, 75999}};
}

// Both bounds are excluded: kind 4 accepts 71001 to 71027, whereas IsIdInRange4 also takes 71000
// and 71028. The ranges overlap, so one id can be valid for several kinds.
bool IsValidId(int kind, int32_t id) {
    if (kind < 0 || static_cast<size_t>(kind) >= gIdRangeTable.size()) return false;
    return gIdRangeTable[kind].first < id && id < gIdRangeTable[kind].second;
}

bool IsIdInRange4(int32_t id) { return 71000 <= id && id <= 71028; }
bool IsIdInRange5Or6(int64_t id) { return (70001 <= id && id <= 70005) || (75001 <= id && id <= 75999); }
int32_t GetIdRange5Last() { return 70005; }

bool IsId29001To29999(int32_t id) { return 29000 < id && id < 30000; }
bool IsId16201To16300(int32_t id) { return 16200 < id && id <= 16300; }
bool IsId16301To16400(int32_t id) { return 16300 < id && id <= 16400; }
bool IsId60001To65599(int32_t id) { return 60000 < id && id < 65600; }
bool IsId800To900(int32_t id) { return 800 <= id && id <= 900; }
bool IsId46300To46399(int32_t id) { return 46300 <= id && id < 46400; }
bool IsId70001To74999(int32_t id) { return 70000 < id && id < 75000; }
bool IsId72001To72999(int32_t id) { return 72000 < id && id < 73000; }

int32_t EquipWordOffset(int32_t position) {
    if (position < 0 || position > 19) return -1;
    // Positions 17 to 19 are stored ahead of 8 to 16: position 17 has order 8 and offset 84,
    // position 8 has order 11 and offset 96.
    const int32_t order = position < 8 ? position : position >= 17 ? 8 + position - 17 : 11 + position - 8;
    return 52 + 4 * order;
}

int32_t GetJobTier(int32_t job) {
    switch (job) {
    case 0: return 1;
    case 1: case 2: case 3: case 4: return 2;
    case 5: case 8: case 11: case 14: case 17: case 20: case 23: case 26: return 3;
    case 6: case 10: case 12: case 15: case 19: case 22: case 24: case 27: return 4;
    case 7: case 13: case 16: case 25: case 28: return 5;
    default: return 0;
    }
}

// Just the jobs of tier 3 have a branch, two jobs to each; the rest give 0.
int32_t GetJobBranch(int32_t job) {
    switch (job) {
    case 5: case 8: return 1;
    case 11: case 14: return 2;
    case 17: case 20: return 3;
    case 23: case 26: return 4;
    default: return 0;
    }
}

// Bands of one hundred, tested upwards: 28250 fails the first two tests and gives 2, and 28900 or
// more gives 9.
int32_t GetItemClass28000(int32_t id) {
    if (28000 < id && id < 28100) return 0;
    if (id < 28200) return 1;
    if (id < 28300) return 2;
    if (id < 28400) return 3;
    if (id < 28500) return 4;
    if (id < 28600) return 5;
    if (id < 28700) return 6;
    if (id < 28800) return 7;
    if (id < 28900) return 8;
    return 9;
}

// The order decides where ranges meet: 70500 is a multiple of 100 and so a known skill, but its
// range is tested first and gives 2. A known id outside those ranges, such as 70003, gives 0.
int32_t ClassifySkillId(int32_t id) {
    bool known = IsSkillOrItemSkillId(id);
    if ((70010 < id && id < 70100) || (80100 <= id && id <= 81000)) return 1;
    if ((70100 <= id && id < 70900) || (81100 <= id && id <= 84000)) return 2;
    if ((70210 < id && id < 70283) || (84100 < id && id < 84900)) return 3;
    if (known) return 0;
    if (62900 < id && id < 62904) return 5;
    if (0 < id && id < 20) return 4;
    return 6;
}

// By the multiple-of-100 rule 12300 passes and 12345 does not; 80000 fails here but passes
// IsSkillOrItemSkillId.
bool IsNormalSkillId(int64_t id) {
    return id == 10000 || IsIdInRange5Or6(id) || (id % 100 == 0 && id <= 79999);
}

bool IsSkillOrItemSkillId(int64_t id) {
    return IsNormalSkillId(id) || (79995 <= id && id <= 80000);
}
