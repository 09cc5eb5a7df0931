// Turning a page of the item mall on a catalogue of 2,000 offers: the page query, one detail query per row and the
// twelve grid items made with their records, against one prepared join of the same rows; and the reads of a
// confirmation of nine entries (one record read per entry), against the same reads through one reused statement.
#include "../BenchRatio.h"

#include "panels/ItemMarket.h"

#include "core/DcDatabase.h"
#include "core/UserFolder.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Ten sub categories share these evenly, 200 offers each, so the ten pages of twelve that the page
// benchmarks cycle through (offers 0 to 119 of a sub category) are all full.
constexpr int kOffers = 2000;
constexpr int kSubCategories = 10;

// The user copy of the benchmark's own: 2,000 offers in ten sub categories, a pack of three items each.
struct Catalogue {
    fs::path folder;
    Catalogue() {
        // The process id keeps runs at the same time apart; a folder left by an earlier process
        // with the same id is removed first.
        folder = fs::temp_directory_path() / ("bench_market_page_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "sunhollow");
        // Set before the catalogue is opened below, so that the data folder it is looked up in is
        // this one. The change holds for the whole process.
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        sqlite3* db = nullptr;
        sqlite3_open((folder / "sunhollow" / "market.dc").c_str(), &db);
        // The tables, the index on pack_id and all rows go into one script. BEGIN and COMMIT put
        // the 8,000 inserts into a single transaction; without them SQLite would commit each
        // insert on its own, which is far slower on a file.
        std::string sql =
            "CREATE TABLE MarketItem (id INTEGER PRIMARY KEY, parent_type INTEGER, sub_type INTEGER, price INTEGER,"
            " real_price INTEGER, limit_start_time INTEGER, limit_end_time INTEGER, money_type INTEGER, phyle INTEGER,"
            " equip_pos INTEGER, mesh_id INTEGER, item_name TEXT);"
            "CREATE TABLE MarketItemDetail (item_id INTEGER, item_num INTEGER, pack_id INTEGER);"
            "CREATE INDEX MarketItemDetailPack ON MarketItemDetail (pack_id);"
            "CREATE TABLE typeclass (id INTEGER PRIMARY KEY, parent_id INTEGER, type_name TEXT);BEGIN;";
        for (int i = 0; i < kOffers; ++i) {
            const std::string id = std::to_string(10000 + i);
            // Sub categories run from 11 to 20 in turn, so sub category 11 holds the ids 10000,
            // 10010, 10020 and so on.
            sql += "INSERT INTO MarketItem VALUES (" + id + ", 1, " + std::to_string(11 + i % kSubCategories) +
                   ", 100, 90, 0, 0, 1, 0, 0, 1, 'Offer " + id + "');";
            for (int k = 0; k < 3; ++k)
                sql += "INSERT INTO MarketItemDetail VALUES (" + std::to_string(2001 + k) + ", 1, " + id + ");";
        }
        sql += "COMMIT;";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Drops any catalogue opened earlier, so that the load below opens the file just written.
        CloseMarketCatalogue();
        MarketCategoryMap categories;
        LoadMarketCategories(categories); // opens the holder as the mall's creation does
    }
    // The catalogue is closed before its file is deleted.
    ~Catalogue() {
        CloseMarketCatalogue();
        fs::remove_all(folder);
    }
};

// Built on the first call, which each benchmark makes ahead of its timed loop, so creating the
// database is not measured. The later benchmarks reuse it.
Catalogue& Shared() {
    static Catalogue catalogue;
    return catalogue;
}

void BM_TurnPage(benchmark::State& state) {
    Shared();
    int page = 0;
    for (auto _ : state) {
        // The cells live for one iteration, so freeing the items is timed along with making them,
        // here and in the baseline.
        std::vector<std::unique_ptr<ItemMarket>> cells;
        ReadMarketPage(11, page++ % 10, [&](const MarketOfferRecord& record, int32_t) {
            cells.push_back(std::make_unique<ItemMarket>(record.nId));
            cells.back()->SetRecord(record);
        });
        if (cells.size() != 12) state.SkipWithError("a page of twelve was expected");
        benchmark::DoNotOptimize(cells.data());
    }
}

void BM_TurnPageJoinBaseline(benchmark::State& state) {
    Shared();
    CDcDatabase* database = MarketCatalogue();
    // The limit sits in the inner select so that it counts offers and not joined rows: twelve
    // offers with three pack items give 36 rows, whereas a limit of 12 on the join would give four
    // offers. Ordering by id keeps an offer's rows together, which the grouping below depends on.
    // The left join would still return an offer without pack items.
    CDcStatement join;
    if (!database ||
        !database->Prepare("select m.id, m.parent_type, m.sub_type, m.price, m.real_price, m.limit_start_time,"
                           " m.limit_end_time, m.money_type, d.item_id, d.item_num from (select * from MarketItem"
                           " where sub_type=?1 limit 12 offset ?2) as m left join MarketItemDetail as d on"
                           " d.pack_id = m.id order by m.id",
                           join)) {
        state.SkipWithError("no catalogue");
        return;
    }
    int page = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<ItemMarket>> cells;
        join.BindInt(1, 11);
        join.BindInt(2, (page++ % 10) * 12);
        // An id of 0 means that no offer has been started yet; the catalogue's ids begin at 10000.
        MarketOfferRecord record{};
        while (join.Step()) {
            const int32_t id = join.GetInt();
            // A new id closes the offer before it: that record becomes a cell and a fresh one is
            // started, which also sets its pack count back to 0. The first row has nothing to
            // close.
            if (id != record.nId) {
                if (record.nId) {
                    cells.push_back(std::make_unique<ItemMarket>(record.nId));
                    cells.back()->SetRecord(record);
                }
                record = MarketOfferRecord{};
                record.nId = id;
                record.cParentType = uint8_t(join.GetInt());
                record.cSubType = uint8_t(join.GetInt());
                record.sPrice = uint16_t(join.GetInt());
                record.sRealPrice = uint16_t(join.GetInt());
                record.nLimitStart = join.GetInt();
                record.nLimitEnd = join.GetInt();
                record.cMoneyType = uint8_t(join.GetInt());
            } else {
                // Columns are read in select order, so the seven offer columns from parent_type to
                // money_type must be passed over to reach item_id and item_num. A column added to
                // the select changes this count.
                for (int skip = 0; skip < 7; ++skip)
                    join.SkipColumn();
            }
            // At most five pack items are kept per offer; on further rows the last two columns are
            // left unread.
            if (record.cPackNum < 5) {
                record.wPackItem[record.cPackNum] = uint16_t(join.GetInt());
                record.cPackCount[record.cPackNum] = int8_t(join.GetInt());
                ++record.cPackNum;
            }
        }
        // No id change follows the last offer, so it is added here. Without this a page would end
        // with eleven cells.
        if (record.nId) {
            cells.push_back(std::make_unique<ItemMarket>(record.nId));
            cells.back()->SetRecord(record);
        }
        if (cells.size() != 12) state.SkipWithError("a page of twelve was expected");
        benchmark::DoNotOptimize(cells.data());
    }
}

// Reads nine single offers by id, 10000, 10037 and so on up to 10296, all within the catalogue and
// spread over its sub categories. Summing the prices gives the reads a result that is used.
void BM_ConfirmNine(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        int32_t total = 0;
        for (int k = 0; k < 9; ++k) {
            MarketOfferRecord record{};
            ReadMarketItem(10000 + k * 37, record);
            total += record.sRealPrice;
        }
        benchmark::DoNotOptimize(total);
    }
}

// Does the reads of BM_ConfirmNine with two statements prepared once, outside the timing; each
// entry only binds a new id and steps. At a real price of 90 per offer the total comes to 810.
void BM_ConfirmNineReusedBaseline(benchmark::State& state) {
    Shared();
    CDcDatabase* database = MarketCatalogue();
    CDcStatement row;
    CDcStatement detail;
    if (!database ||
        !database->Prepare("select id, parent_type, sub_type, price, real_price, limit_start_time, limit_end_time,"
                           " money_type from MarketItem where id=?1",
                           row) ||
        !database->Prepare("select item_id, item_num, pack_id from MarketItemDetail where pack_id=?1", detail)) {
        state.SkipWithError("no catalogue");
        return;
    }
    for (auto _ : state) {
        int32_t total = 0;
        for (int k = 0; k < 9; ++k) {
            MarketOfferRecord record{};
            row.BindInt(1, 10000 + k * 37);
            if (row.Step()) {
                record.nId = row.GetInt();
                record.cParentType = uint8_t(row.GetInt());
                record.cSubType = uint8_t(row.GetInt());
                record.sPrice = uint16_t(row.GetInt());
                record.sRealPrice = uint16_t(row.GetInt());
            }
            // If no offer was found the id is still 0, which matches no pack, so the record stays
            // empty.
            detail.BindInt(1, record.nId);
            // Step comes before the count check, so an offer of three items takes four steps, the
            // last finding no row. The third column, pack_id, is selected but not read.
            while (detail.Step() && record.cPackNum < 5) {
                record.wPackItem[record.cPackNum] = uint16_t(detail.GetInt());
                record.cPackCount[record.cPackNum] = int8_t(detail.GetInt());
                ++record.cPackNum;
            }
            total += record.sRealPrice;
        }
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_TurnPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnPageJoinBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfirmNine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfirmNineReusedBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The benchmarks are paired by name, so renaming a function means changing its string here
    // too.
    return bench::RunWithRatios(argc, argv,
                                {{"market_page", "BM_TurnPage", "BM_TurnPageJoinBaseline"},
                                 {"market_confirm", "BM_ConfirmNine", "BM_ConfirmNineReusedBaseline"}});
}
