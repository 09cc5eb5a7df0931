// The crafting rules of EquipMakeInfo.dc: making levels, recipe lists by trade and class, and the enhancement,
// transfer and combining lookups the crafting panels read.
#pragma once

#include "items/Item.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDcDatabase;

// The making-skill block: five values from the server, then what the making level costs and needs.
struct MakeSkillInfo {
    int32_t makeType = 0;   // the trade the player practises; 0 = none
    int32_t skillExp = 0;
    int32_t makeLevel = 0;  // out of 5; 0 = none
    int32_t carried = 0;
    int32_t gatherLevel = 0;
    int32_t needRoleLevel = 0;
    int32_t needSkillExp = 0;
    std::map<int32_t, int32_t> makeMoney; // equipment quality -> money
    int32_t needVitality = 0;

    // The five server values in order.
    void SetServerValues(const int32_t* values);
};

// One recipe: its product and two materials as items that never enter a container.
struct RecipeEntry {
    int32_t recipeId = -1;
    std::unique_ptr<ItemWeapon> product;
    std::unique_ptr<ItemWeapon> material1;
    std::unique_ptr<ItemWeapon> material2;
    int32_t material1Count = 0;
    int32_t material2Count = 0;
    int32_t carried = 0;
    int32_t needMakeLevel = 0;
    MakeSkillInfo skill;
};

struct RecipeClassEntry {
    int32_t id = 0;
    CEGUI::String name;
    bool collapsed = true;
    std::vector<std::unique_ptr<RecipeEntry>> recipes;
};

using RecipeClassMap = std::map<int32_t, RecipeClassEntry>;

// The recipe lists by trade, loaded once per trade for the whole run, with their own database handle.
class RecipeCache {
public:
    // The class map of that trade, loaded first when it is still empty (an empty trade is asked again every time).
    const RecipeClassMap& GetClasses(int32_t equipType);
    // True when both queries were prepared; the stored map of the trade is replaced only then.
    bool LoadClasses(int32_t equipType);
    // The level-dependent fields of the block from EquipMake; a level of 0 clears them without the database.
    void LoadMakeLevel(MakeSkillInfo& info);

    // Tests: forget the lists and close the handle (the next use opens the file again).
    void ResetForTest();

private:
    bool OpenDatabase();
    std::unique_ptr<CDcDatabase> m_pDatabase;
    std::map<int32_t, RecipeClassMap> m_mapTrades;
};

RecipeCache& GetRecipeCache();

// The one EquipMakeInfo.dc handle the enhancement, transfer and gathering lookups share; OpenEquipMakeInfo opens it
// when it is not open yet.
CDcDatabase& EquipMakeInfoDb();
bool OpenEquipMakeInfo();
// Opens another handle of the same file read-only (a panel that keeps its own); true when it is open.
bool OpenEquipMakeInfoFile(CDcDatabase& database);
// Tests: read the rules from another file (the handles are closed and the recipe lists forgotten).
void UseEquipMakeInfoFileForTest(const std::string& path);

// Enhancement: fee, base percent and stone limit of a level (the shared handle is not opened here: no row while it
// is closed). The outputs stay unchanged when there is no row.
bool EquipQHQuery(int32_t level, int32_t& fee, float& basePercent, int32_t& maxStones);
bool EquipQHMaxStones(int32_t level, int32_t& maxStones);
// Transfer: stones an enhancement level needs, 0 without a row.
int32_t EquipQHRHStones(int32_t level);
// Combining: the material count of an equipment quality (its own handle; the last row wins); 0, with a warning,
// when there is no row or the value is 0.
int32_t EquipHCMaterialCount(int32_t quality);
