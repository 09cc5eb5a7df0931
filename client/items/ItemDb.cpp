#include "items/ItemInfo.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

CDcDatabase& ItemDb() {
    static CDcMemoryDatabase database;
    return database;
}

bool OpenItemDb() {
    CDcDatabase& database = ItemDb();
    if (database.IsOpen()) return true;
    // By resource name once the engine's resource manager runs; the media folder of the working folder before that.
    if (database.Open("item.dc", DC_OPEN_READONLY, false)) return true;
    return database.Open("./media/item.dc", DC_OPEN_READONLY, true);
}

namespace {

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

uint8_t Bool(CDcStatement& row) {
    return row.GetInt() == 1 ? 1 : 0;
}

// The column text comes from this file only; the id is bound, never written into the SQL.
bool QueryItemColumn(int32_t id, const char* column, CDcStatement& statement) {
    if (!OpenItemDb()) return false;
    const std::string sql = std::string("select ") + column + " from item where id = ?1";
    if (!ItemDb().Prepare(sql.c_str(), statement)) return false;
    statement.BindInt(1, id);
    return statement.Step();
}

} // namespace

namespace {

// The records read so far by id. Item lists name few ids many times; an id without a row is not kept, so ids a peer
// makes up cannot grow the cache beyond the table's rows. The table changes only in tests and tools, which write
// through the same connection and so move its change count.
struct RecordCache {
    sqlite3* db = nullptr;
    int changes = -1;
    std::unordered_map<int32_t, std::unique_ptr<ItemInfo>> rows;
};

// Never destroyed: items freed at exit may still look their records up.
RecordCache& Cache() {
    static auto* cache = new RecordCache;
    return *cache;
}

ItemInfo* QueryItemInfo(CDcStatement& statement, int32_t id) {
    statement.Reset();
    statement.BindInt64(1, id);
    if (!statement.Step()) return nullptr;

    auto* info = new ItemInfo();
    CDcStatement& row = statement;
    info->id = row.GetInt();
    info->col1 = row.GetInt();
    info->phyle = row.GetInt();
    info->meshId = row.GetInt();
    info->part = row.GetInt();
    info->name = row.GetText();
    info->description = row.GetText();
    info->sellFactor = row.GetFloat();
    info->price = row.GetInt();
    info->itemType = row.GetInt();
    info->flags = row.GetInt();
    info->col11 = row.GetFloat();
    info->col12 = Bool(row);
    info->col13 = Bool(row);
    info->stackSize = row.GetInt();
    info->col15 = Bool(row);
    info->col16 = Bool(row);
    info->noPlayerTrade = Bool(row);
    info->col18 = Bool(row);
    info->col19 = Bool(row);
    info->col20 = Bool(row);
    info->col21 = Bool(row);
    info->maxDurability = row.GetInt();
    const std::string propIds = row.GetText();
    const std::string propValues = row.GetText();
    info->usable = Bool(row);
    info->cooldownGroup = row.GetInt();
    info->cooldownTime = row.GetInt();
    info->col28 = row.GetInt();
    info->requiredLevel = row.GetInt();
    info->weaponSkill = row.GetInt();
    info->quality = row.GetInt();
    info->category = row.GetText();
    info->extraText = row.GetText();
    info->bonus1 = row.GetFloat();
    info->bonus2 = row.GetFloat();
    info->enhanceable = Bool(row);
    info->sex = row.GetInt();
    info->careers = row.GetText();
    info->timeLimited = row.GetInt() != 0 ? 1 : 0;
    info->lifetime = row.GetInt();
    info->nameColour = row.GetText();

    const std::vector<std::string> ids = SplitList(propIds);
    const std::vector<std::string> values = SplitList(propValues);
    // A row whose lists differ in length keeps the pairs both lists have: the record is still usable.
    if (ids.size() != values.size()) DebugPrint("PropVec.size() != ValVec.size() ....The Lost ItemId:%d\n", id);
    const size_t pairs = std::min({ids.size(), values.size(), size_t(20)});
    for (size_t i = 0; i < pairs; ++i) {
        info->propIds[i] = std::atoi(ids[i].c_str());
        info->propValues[i] = std::atoi(values[i].c_str());
    }
    return info;
}

} // namespace

const ItemInfo* FindItemInfo(int32_t id) {
    if (!OpenItemDb()) return nullptr;
    RecordCache& cache = Cache();
    // Prepared once for the run; closing the database empties it, and the next call prepares it again (and
    // forgets what the closed database held).
    static CDcStatement statement;
    if (!statement.IsPrepared()) {
        cache.rows.clear();
        if (!ItemDb().Prepare("select item.*, NameColor.String from item, NameColor where ID = ?1 and "
                              "NameColor.NameColor = item.Quality",
                              statement))
            return nullptr;
    }
    sqlite3* db = ItemDb().Handle();
    const int changes = db ? sqlite3_total_changes(db) : -1;
    if (cache.db != db || cache.changes != changes) {
        cache.rows.clear();
        cache.db = db;
        cache.changes = changes;
    }
    if (auto it = cache.rows.find(id); it != cache.rows.end()) return it->second.get();
    std::unique_ptr<ItemInfo> record(QueryItemInfo(statement, id));
    if (!record) return nullptr;
    return cache.rows.emplace(id, std::move(record)).first->second.get();
}

ItemInfo* ReadItemInfo(int32_t id) {
    const ItemInfo* record = FindItemInfo(id);
    return record ? new ItemInfo(*record) : nullptr;
}

int32_t EquipPartToSlot(int32_t part) {
    switch (part) {
    case 2:
        return 0;
    case 3:
        return 1;
    case 4:
        return 4;
    case 5:
        return 2;
    case 6:
        return 5;
    case 7:
        return 3;
    case 8:
    case 10:
        return 6;
    case 9:
        return 7;
    case 11:
        return 17;
    case 12:
        return 18;
    case 13:
        return 19;
    case 101:
        return 9;
    case 102:
        return 8;
    case 103:
        return 10;
    case 104:
        return 13;
    case 105:
        return 11;
    case 106:
        return 14;
    case 107:
        return 12;
    case 108:
        return 15;
    case 109:
        return 16;
    default:
        return 20;
    }
}

std::string GetItemNameById(int32_t id) {
    CDcStatement statement;
    return QueryItemColumn(id, "[中文名称]", statement) ? statement.GetText() : std::string();
}

bool IsUsableById(int32_t id) {
    CDcStatement statement;
    return QueryItemColumn(id, "[use]", statement) && statement.GetInt() != 0;
}

bool IsEquipmentById(int32_t id) {
    CDcStatement statement;
    return QueryItemColumn(id, "[物品类型]", statement) && statement.GetInt() == 1;
}

bool CanTradeById(int32_t id) {
    CDcStatement statement;
    return QueryItemColumn(id, "[禁止玩家间交易]", statement) && statement.GetInt() == 0;
}

int32_t GetPriceById(int32_t id) {
    CDcStatement statement;
    return QueryItemColumn(id, "[买进价格]", statement) ? statement.GetInt() : 0;
}

int32_t GetStackSizeById(int32_t id) {
    CDcStatement statement;
    return QueryItemColumn(id, "[叠加数量]", statement) ? statement.GetInt() : 0;
}

int32_t GetEquipSlotById(int32_t id) {
    CDcStatement statement;
    return QueryItemColumn(id, "[部位]", statement) ? EquipPartToSlot(statement.GetInt()) : 20;
}
