// The crafting rules as the panels read them: making levels, recipe classes by trade, and the enhancement, transfer
// and combining lookups, over the sample EquipMakeInfo.dc and small files written for the cases it lacks.
#include "GuiTest.h"

#include "items/CraftTables.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class CraftTables : public ::testing::Test {
protected:
    void SetUp() override { UseEquipMakeInfoFileForTest("./media/EquipMakeInfo.dc"); }
    void TearDown() override { UseEquipMakeInfoFileForTest("./media/EquipMakeInfo.dc"); }

    // A rules file of its own: the tables the sample has, filled by sql.
    static std::string WriteRules(const char* sql) {
        const std::string path = uitest::MakeTempFolder() + "/EquipMakeInfo.dc";
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const char* schema =
            "CREATE TABLE EquipMake (make_level, equip_quality, make_need_money, make_need_vitality,"
            " levelup_need_skill_exp, levelup_need_role_level);"
            "CREATE TABLE RecipeClass (ClassId, ClassName, EquipType);"
            "CREATE TABLE EquipRecipe (RecipeId, ProductId, M1, M1Num, M2, M2Num, Reserved, NeedLevel, ClassId,"
            " EquipType);"
            "CREATE TABLE EquipHC (equip_quality, hc_need_material_num);";
        EXPECT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        return path;
    }
};

TEST_F(CraftTables, MakingLevelFillsItsNeedsAndLevelZeroClearsThem) {
    MakeSkillInfo info;
    const int32_t server[5] = {1, 40, 1, 0, 2};
    info.SetServerValues(server);
    GetRecipeCache().LoadMakeLevel(info);
    EXPECT_EQ(info.makeMoney, (std::map<int32_t, int32_t>{{1, 100}, {2, 200}, {3, 400}}));
    EXPECT_EQ(info.needVitality, 5);
    EXPECT_EQ(info.needSkillExp, 100);
    EXPECT_EQ(info.needRoleLevel, 10);
    // Level 2 lacks quality 3: its money stays from level 1.
    info.makeLevel = 2;
    GetRecipeCache().LoadMakeLevel(info);
    EXPECT_EQ(info.makeMoney, (std::map<int32_t, int32_t>{{1, 150}, {2, 300}, {3, 400}}));
    EXPECT_EQ(info.needRoleLevel, 20);
    // Level 0 clears without the database: a missing file changes nothing then.
    UseEquipMakeInfoFileForTest("./media/no-such-rules.dc");
    info.makeLevel = 0;
    GetRecipeCache().LoadMakeLevel(info);
    EXPECT_TRUE(info.makeMoney.empty());
    EXPECT_EQ(info.needVitality + info.needSkillExp + info.needRoleLevel, 0);
    // A missing file keeps the block as it was.
    info.makeLevel = 1;
    info.needVitality = 7;
    GetRecipeCache().LoadMakeLevel(info);
    EXPECT_EQ(info.needVitality, 7);
}

TEST_F(CraftTables, LaterRowOfALevelAndQualityWins) {
    UseEquipMakeInfoFileForTest(WriteRules("INSERT INTO EquipMake VALUES (3, 1, 500, 9, 1000, 30);"
                                           "INSERT INTO EquipMake VALUES (3, 1, 650, 11, 1200, 32);"));
    MakeSkillInfo info;
    info.makeLevel = 3;
    GetRecipeCache().LoadMakeLevel(info);
    EXPECT_EQ(info.makeMoney.at(1), 650);
    EXPECT_EQ(info.needVitality, 11);
    EXPECT_EQ(info.needRoleLevel, 32);
}

TEST_F(CraftTables, RecipesLoadByTradeIntoTheirClasses) {
    const RecipeClassMap& classes = GetRecipeCache().GetClasses(1);
    ASSERT_EQ(classes.size(), 2u);
    const RecipeClassEntry& swords = classes.at(1);
    EXPECT_EQ(swords.name, CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("剑")));
    EXPECT_TRUE(swords.collapsed);
    ASSERT_EQ(swords.recipes.size(), 2u);
    const RecipeEntry& first = *swords.recipes[0];
    EXPECT_EQ(first.recipeId, 101);
    EXPECT_EQ(first.product->GetId(), 1001);
    EXPECT_EQ(first.material1->GetId(), 2001);
    EXPECT_EQ(first.material1Count, 3);
    EXPECT_EQ(first.material2->GetId(), 2002);
    EXPECT_EQ(first.material2Count, 2);
    EXPECT_EQ(first.needMakeLevel, 1);
    EXPECT_EQ(first.skill.makeLevel, 0);
    EXPECT_EQ(classes.at(2).recipes.size(), 2u) << "the coat and the helmet";
    // Loaded once: the same map comes back.
    EXPECT_EQ(&GetRecipeCache().GetClasses(1), &classes);
}

TEST_F(CraftTables, RecipesWithoutClassRowsGetUnnamedClassesAndEmptyTradesAreAskedAgain) {
    const std::string path = WriteRules("INSERT INTO EquipRecipe VALUES (201, 1001, 2001, 1, 0, 0, 0, 1, 7, 4);"
                                        "INSERT INTO EquipRecipe VALUES (202, 1002, 2001, 2, 0, 0, 0, 1, 8, 4);");
    UseEquipMakeInfoFileForTest(path);
    const RecipeClassMap& classes = GetRecipeCache().GetClasses(4);
    ASSERT_EQ(classes.size(), 2u);
    for (const auto& [classId, entry] : classes) {
        EXPECT_EQ(entry.id, 0) << classId;
        EXPECT_TRUE(entry.name.empty());
        EXPECT_TRUE(entry.collapsed);
        EXPECT_EQ(entry.recipes.size(), 1u);
    }
    // Trade 3 has no rows: each call queries again, so rows that appear later are found.
    EXPECT_TRUE(GetRecipeCache().GetClasses(3).empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "INSERT INTO EquipRecipe VALUES (301, 1001, 2001, 1, 0, 0, 0, 1, 1, 3);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    EXPECT_EQ(GetRecipeCache().GetClasses(3).size(), 1u);
}

TEST_F(CraftTables, EnhancementTransferAndCombiningLookups) {
    int32_t fee = -1, stones = -1;
    float percent = -1;
    // The enhancement lookups do not open the shared handle: no row while it is closed.
    EXPECT_FALSE(EquipQHQuery(3, fee, percent, stones));
    EXPECT_EQ(fee, -1);
    ASSERT_TRUE(OpenEquipMakeInfo());
    ASSERT_TRUE(EquipQHQuery(3, fee, percent, stones));
    EXPECT_EQ(fee, 500);
    EXPECT_FLOAT_EQ(percent, 40.0f);
    EXPECT_EQ(stones, 4);
    EXPECT_FALSE(EquipQHQuery(11, fee, percent, stones));
    EXPECT_EQ(fee, 500) << "no row leaves the outputs";
    ASSERT_TRUE(EquipQHMaxStones(10, stones));
    EXPECT_EQ(stones, 10);
    EXPECT_EQ(EquipQHRHStones(6), 4);
    EXPECT_EQ(EquipQHRHStones(3), 0);
    EXPECT_EQ(EquipHCMaterialCount(4), 5);
    EXPECT_EQ(EquipHCMaterialCount(9), 0) << "no row: logged, no count";
    UseEquipMakeInfoFileForTest(WriteRules("INSERT INTO EquipHC VALUES (2, 3), (2, 4), (3, 6), (3, 0);"));
    EXPECT_EQ(EquipHCMaterialCount(2), 4) << "the last row wins";
    EXPECT_EQ(EquipHCMaterialCount(3), 0) << "a last value of 0 is no count";
}

} // namespace
