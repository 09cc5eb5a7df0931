/*
 * Checks the lookup functions for slots, ids, jobs, items and skills against small tables of
 * inputs and expected answers, with many inputs placed just inside and just outside a range. Each
 * test walks its table and streams the input into the failure text, so a failing row names itself.
 * The lookups are plain calls without a fixture; the id range test alone prepares shared state, by
 * calling InitIdRanges before it looks at gIdRangeTable.
 */
#include "core/GameDefs.h"

#include <gtest/gtest.h>

TEST(GameDefs, SlotNumbers) {
    struct Case {
        int32_t n, kind, index;
    };
    // The slot numbers run through four bands: 0 to 9 is kind 3, 10 to 29 kind 1, 30 to 129 kind 2
    // and 130 to 229 kind 4. The index restarts in each band, so 129 gives 129 - 30 = 99. Numbers
    // outside the bands give kind 0 and index 0.
    const Case cases[] = {{0, 3, 0},    {9, 3, 9},    {10, 1, 0},  {29, 1, 19}, {30, 2, 0},
                          {129, 2, 99}, {130, 4, 0},  {229, 4, 99}, {230, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        SlotPos pos = SlotNumberToPos(c.n);
        EXPECT_EQ(pos.kind, c.kind) << c.n;
        EXPECT_EQ(pos.index, c.index) << c.n;
        EXPECT_EQ(SlotNumberToIndex(c.n), c.index) << c.n;
    }
}

TEST(GameDefs, IdRanges) {
    InitIdRanges();
    // Seven entries mean kinds 0 to 6, so the rows with kind 7 and kind -1 below probe just past
    // both ends of the table.
    ASSERT_EQ(gIdRangeTable.size(), 7u);
    struct Case {
        int kind;
        int32_t id;
        bool valid;
    };
    // Both ends of kind 0 are pinned: 1001 and 89999 are accepted, 1000 and 90000 are not.
    const Case cases[] = {{0, 1000, false}, {0, 1001, true},   {0, 89999, true},  {0, 90000, false},
                          {1, 14001, true}, {1, 100000, false}, {3, 46001, true}, {3, 50000, false},
                          {7, 5, false},    {-1, 5, false}};
    for (const auto& c : cases) EXPECT_EQ(IsValidId(c.kind, c.id), c.valid) << c.kind << " " << c.id;

    EXPECT_TRUE(IsIdInRange4(71028));
    EXPECT_TRUE(IsIdInRange4(71000));
    EXPECT_FALSE(IsIdInRange4(71029));
    EXPECT_TRUE(IsIdInRange5Or6(70005));
    EXPECT_FALSE(IsIdInRange5Or6(75000));
    EXPECT_TRUE(IsIdInRange5Or6(75999));
    // The low 32 bits of this number are 70005, which was accepted above; a parameter narrowed to
    // 32 bits would let it through.
    EXPECT_FALSE(IsIdInRange5Or6(70005 + (int64_t(1) << 32)));   // no truncation to 32 bits
    EXPECT_EQ(GetIdRange5Last(), 70005);

    struct Band {
        bool (*test)(int32_t);
        int32_t inside, belowOrAt, aboveOrAt;
    };
    // Each row holds an id at an edge of the band and the nearest rejected id on either side.
    const Band bands[] = {{IsId29001To29999, 29001, 29000, 30000}, {IsId16201To16300, 16300, 16200, 16301},
                          {IsId16301To16400, 16400, 16300, 16401}, {IsId60001To65599, 65599, 60000, 65600},
                          {IsId800To900, 800, 799, 901},           {IsId46300To46399, 46300, 46299, 46400},
                          {IsId70001To74999, 74999, 70000, 75000}, {IsId72001To72999, 72001, 72000, 73000}};
    for (const auto& b : bands) {
        EXPECT_TRUE(b.test(b.inside)) << b.inside;
        EXPECT_FALSE(b.test(b.belowOrAt)) << b.belowOrAt;
        EXPECT_FALSE(b.test(b.aboveOrAt)) << b.aboveOrAt;
    }
}

TEST(GameDefs, JobsItemClassesAndSkillClasses) {
    // Indexed by job number, 0 to 29; a negative job gives tier 0.
    const int32_t tiers[] = {1, 2, 2, 2, 2, 3, 4, 5, 3, 0, 4, 3, 4, 5, 3, 4, 5, 3, 0, 4, 3, 0, 4, 3, 4, 5, 3, 4, 5, 0};
    for (int32_t job = 0; job < 30; ++job) EXPECT_EQ(GetJobTier(job), tiers[job]) << job;
    EXPECT_EQ(GetJobTier(-1), 0);
    struct Pair {
        int32_t in, out;
    };
    for (Pair p : {Pair {5, 1}, {8, 1}, {11, 2}, {14, 2}, {17, 3}, {20, 3}, {23, 4}, {26, 4}, {6, 0}, {0, 0}})
        EXPECT_EQ(GetJobBranch(p.in), p.out) << p.in;
    // From 28100 the class is the hundreds above 28000, so 28850 gives 850 / 100 = 8. It stops at
    // 9, which 29000 shows, while 28000 itself gives 1 and 28001 to 28099 give 0.
    for (Pair p : {Pair {28000, 1}, {28001, 0}, {28099, 0}, {28100, 1}, {28199, 1}, {28200, 2}, {28850, 8},
                   {28900, 9}, {29000, 9}, {5, 1}})
        EXPECT_EQ(GetItemClass28000(p.in), p.out) << p.in;
    // Neighbouring ids can differ: 62901 is class 5 but 62900 is 0, and 19 is class 4 but 20 is 6.
    for (Pair p : {Pair {70011, 1}, {80100, 1}, {81000, 1}, {70250, 2}, {81100, 2}, {84000, 2}, {84101, 3},
                   {84899, 3}, {62901, 5}, {62903, 5}, {62900, 0}, {10000, 0}, {70003, 0}, {79997, 0}, {5, 4},
                   {19, 4}, {20, 6}, {12345, 6}, {0, 0}})
        EXPECT_EQ(ClassifySkillId(p.in), p.out) << p.in;
}
