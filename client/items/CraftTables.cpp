/*
 * Reads crafting rules from one database file, opened read-only through OpenReadOnly whichever
 * handle asks for it. The recipe cache owns a handle and keeps what it loads per trade in memory.
 * The enhancement and transfer lookups query a shared handle on each call, and the combining count
 * opens a handle of its own every time. EquipQHQuery and EquipQHMaxStones need OpenEquipMakeInfo
 * to have succeeded before them, while EquipQHRHStones calls it itself.
 */
#include "items/CraftTables.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"

#include <string>

namespace {

// Returned by reference so that the test hook can overwrite it. A handle that is already open
// stays on its old file until it is closed.
std::string& EquipMakeInfoPath() {
    static std::string path = "./media/EquipMakeInfo.dc";
    return path;
}

// An open handle counts as success without looking at the path again, so callers may repeat this
// before every query.
bool OpenReadOnly(CDcDatabase& database) {
    return database.IsOpen() || database.Open(EquipMakeInfoPath().c_str(), DC_OPEN_READONLY, true);
}

CEGUI::String FromUtf8(const std::string& text) {
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
}

} // namespace

// The caller must pass at least five readable values; null leaves the block as it was. The costs
// and needs still belong to the previous level until LoadMakeLevel runs.
void MakeSkillInfo::SetServerValues(const int32_t* values) {
    if (!values) return;
    makeType = values[0];
    skillExp = values[1];
    makeLevel = values[2];
    carried = values[3];
    gatherLevel = values[4];
}

RecipeCache& GetRecipeCache() {
    static RecipeCache cache;
    return cache;
}

bool RecipeCache::OpenDatabase() {
    if (!m_pDatabase) m_pDatabase = std::make_unique<CDcDatabase>();
    return OpenReadOnly(*m_pDatabase);
}

// References handed out by GetClasses dangle after this.
void RecipeCache::ResetForTest() {
    m_mapTrades.clear();
    m_pDatabase.reset();
}

const RecipeClassMap& RecipeCache::GetClasses(int32_t equipType) {
    // Indexing creates an empty map for an unknown trade, so a failed load still gives the caller
    // a valid, empty result. Map nodes do not move, so the returned reference survives loads of
    // other trades.
    RecipeClassMap& stored = m_mapTrades[equipType];
    if (stored.empty()) LoadClasses(equipType);
    return m_mapTrades[equipType];
}

bool RecipeCache::LoadClasses(int32_t equipType) {
    if (!OpenDatabase()) return false;
    CDcStatement statement;
    if (!m_pDatabase->Prepare("select * from RecipeClass where EquipType = ?1", statement)) return false;
    statement.BindInt(1, equipType);
    // Filled aside, so a failure in the second query leaves the stored lists untouched.
    RecipeClassMap classes;
    while (statement.Step()) {
        RecipeClassEntry entry;
        // The getters move one column on with each call, so with "select *" the reads must follow
        // the table's column order.
        entry.id = statement.GetInt();
        entry.name = FromUtf8(statement.GetText());
        const int32_t id = entry.id;
        // A repeated class id replaces the earlier entry. All classes must be in place before the
        // recipes below are attached to them.
        classes[id] = std::move(entry);
    }
    if (!m_pDatabase->Prepare("select * from EquipRecipe where EquipType = ?1", statement)) return false;
    statement.BindInt(1, equipType);
    while (statement.Step()) {
        auto recipe = std::make_unique<RecipeEntry>();
        recipe->recipeId = statement.GetInt();
        recipe->product = std::make_unique<ItemWeapon>(statement.GetInt());
        recipe->material1 = std::make_unique<ItemWeapon>(statement.GetInt());
        recipe->material1Count = statement.GetInt();
        recipe->material2 = std::make_unique<ItemWeapon>(statement.GetInt());
        recipe->material2Count = statement.GetInt();
        recipe->carried = statement.GetInt();
        recipe->needMakeLevel = statement.GetInt();
        const int32_t classId = statement.GetInt();
        // A class the class table lacks still lists its recipes, under an unnamed collapsed entry of id 0.
        auto [it, added] = classes.try_emplace(classId);
        // The map key is still the missing class id: two recipes of an absent class 7 share the
        // entry under key 7, whose id reads 0.
        if (added) it->second.id = 0;
        it->second.recipes.push_back(std::move(recipe));
    }
    // Replacing the map frees the trade's earlier recipes and their items, so pointers to them
    // must not be kept across a reload.
    m_mapTrades[equipType] = std::move(classes);
    return true;
}

void RecipeCache::LoadMakeLevel(MakeSkillInfo& info) {
    if (info.makeLevel == 0) {
        info.needSkillExp = info.needRoleLevel = info.needVitality = 0;
        info.makeMoney.clear();
        return;
    }
    // If the file or the query fails, the block keeps the values of the level it showed before.
    if (!OpenDatabase()) return;
    CDcStatement statement;
    if (!m_pDatabase->Prepare("select equip_quality,make_need_money,make_need_vitality,levelup_need_skill_exp,"
                              "levelup_need_role_level from EquipMake where make_level = ?1",
                              statement))
        return;
    statement.BindInt(1, info.makeLevel);
    // Qualities the level lacks keep their money from an earlier level; the last row gives the three needs.
    while (statement.Step()) {
        const int32_t quality = statement.GetInt();
        info.makeMoney[quality] = statement.GetInt();
        info.needVitality = statement.GetInt();
        info.needSkillExp = statement.GetInt();
        info.needRoleLevel = statement.GetInt();
    }
}

void UseEquipMakeInfoFileForTest(const std::string& path) {
    EquipMakeInfoPath() = path;
    // Both handles have to be dropped, because OpenReadOnly would otherwise go on using the old
    // file.
    EquipMakeInfoDb().Close();
    GetRecipeCache().ResetForTest();
}

CDcDatabase& EquipMakeInfoDb() {
    static CDcDatabase database;
    return database;
}

bool OpenEquipMakeInfo() { return OpenReadOnly(EquipMakeInfoDb()); }
bool OpenEquipMakeInfoFile(CDcDatabase& database) { return OpenReadOnly(database); }

bool EquipQHQuery(int32_t level, int32_t& fee, float& basePercent, int32_t& maxStones) {
    CDcDatabase& database = EquipMakeInfoDb();
    if (!database.IsOpen()) return false;
    CDcStatement statement;
    if (!database.Prepare("select base_percent, need_fee, max_need_stone_num from EquipQH where level = ?1", statement))
        return false;
    if (!statement.BindInt(1, level) || !statement.Step()) return false;
    // The reads follow the select list, which is not the order of the parameters.
    basePercent = statement.GetFloat();
    fee = statement.GetInt();
    maxStones = statement.GetInt();
    return true;
}

bool EquipQHMaxStones(int32_t level, int32_t& maxStones) {
    CDcDatabase& database = EquipMakeInfoDb();
    if (!database.IsOpen()) return false;
    CDcStatement statement;
    if (!database.Prepare("select max_need_stone_num from EquipQH where level = ?1", statement)) return false;
    if (!statement.BindInt(1, level) || !statement.Step()) return false;
    maxStones = statement.GetInt();
    return true;
}

int32_t EquipQHRHStones(int32_t level) {
    // No file, no query and no row all give 0, the same as a stored 0.
    if (!OpenEquipMakeInfo()) return 0;
    CDcStatement statement;
    if (!EquipMakeInfoDb().Prepare("select need_ston_num from EquipQHRH where QH_LEVEL=?1", statement)) return 0;
    statement.BindInt(1, level);
    return statement.Step() ? statement.GetInt() : 0;
}

int32_t EquipHCMaterialCount(int32_t quality) {
    // Declared before the statement, so the statement is destroyed first and never outlives its
    // database.
    CDcDatabase database;
    int32_t count = 0;
    CDcStatement statement;
    if (OpenReadOnly(database) &&
        database.Prepare("select hc_need_material_num from EquipHC where equip_quality = ?1", statement)) {
        statement.BindInt(1, quality);
        while (statement.Step()) count = statement.GetInt();
    }
    // A file that does not open or a query that fails ends here too, with the same message as a
    // missing row.
    if (count == 0) {
        // A data fault: logged, and the combining panel shows no count.
        DebugPrint2("nNeedNum: EquipMakeInfo.dc has no combining count for quality %d\n", quality);
        return 0;
    }
    return count;
}
