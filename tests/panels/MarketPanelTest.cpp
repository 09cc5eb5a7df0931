// The item mall over a catalogue of the test's own (market.dc in a user folder made for the test): the readers, the
// grid with its tabs and pages, the best-sellers, the basket and the try-on rules, the confirmation, the count
// dialog, the gifts bar and the offline experience panel, as the client's modules and message routes drive them.
#include "PanelFixture.h"

#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/ItemMarket.h"
#include "panels/UIMarket.h"
#include "panels/UISplite.h"
#include "panels/UIUnline.h"
#include "net/DispatchTargets.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/UserFolder.h"
#include "core/Utility.h"

#include <CEGUI/CEGUI.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

using paneltest::PanelTest;
namespace fs = std::filesystem;

// The purchase and description ids double as lock keys: TearDown unlocks both, so a test that ends
// without a reply does not keep the next test's request from going out.
constexpr uint32_t kPurchaseMsg = 0x1b0002, kClaimMsg = 0x1b0008, kDescriptionMsg = 0x1b0009;

std::string Utf8Of(const CEGUI::String& text) {
    return std::string(text.c_str());
}

// A missing window gives a marker instead of an empty text, because some checks expect "" from a
// window that exists.
std::string TextOf(const char* window) {
    CEGUI::Window* w = ui::FindWindow(window);
    return w ? Utf8Of(w->getText()) : "<missing>";
}

// A window that does not exist counts as not shown, so EXPECT_FALSE(Shown(...)) also passes on a
// misspelt name; pair it with a positive check of a sibling window where that matters.
bool Shown(const std::string& window) {
    CEGUI::Window* w = ui::FindWindow(window.c_str());
    return w && w->isVisible();
}

// Reads the payload as 32-bit words in the host's byte order. The division drops a tail shorter
// than four bytes, so a payload of 10 bytes gives two values.
std::vector<int32_t> Ints(const SentFrame& frame) {
    std::vector<int32_t> values(frame.payload.size() / 4);
    if (!values.empty()) std::memcpy(values.data(), frame.payload.data(), values.size() * 4);
    return values;
}

// Gives each test a private data folder, a known player and closed mall modules. The modules, the
// slot manager and the catalogue handle are global, so whatever a test leaves in them has to be
// undone in TearDown.
class Market : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // An unset variable leaves m_oldData empty, and TearDown takes an empty value to mean
        // unset.
        if (const char* data = std::getenv("XDG_DATA_HOME")) m_oldData = data;
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the name, which is why the folder is emptied first.
        m_folder = fs::temp_directory_path() / ("market_panel_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "sunhollow");
        setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        // Closed after the variable is changed, so that the next opening looks in the new folder
        // and not at a catalogue an earlier test left open.
        CloseMarketCatalogue();
        // The player: a man (sex 0) of race 1 at level 29.
        m_me = std::make_shared<CPlayer>("Hero", 0);
        m_me->SetLevel(29);
        m_me->SetPhyle(1);
        m_objects->SetMe(m_me);
        // Slots outlive a single test. Slot (26, 1) stands for the whole set: if it is there, the
        // registration has already run in this process.
        if (!gItemSlotManager.GetSlot(26, 1)) gItemSlotManager.RegisterAllSlots();
    }
    void TearDown() override {
        for (UIModule* module : Modules())
            module->Hide();
        // The splitting dialog is not in Modules(), which Catalogue also uses for creation, so it
        // is reset by hand. A callback left in place would carry over into the next test.
        gUISplite.Hide();
        gUISplite.SetCountCallback(nullptr, 0);
        gUIMarketConfirm.Basket().clear();
        net.UnlockMsg(kPurchaseMsg);
        net.UnlockMsg(kDescriptionMsg);
        // The database handle has to be closed before the folder holding its file is removed
        // below.
        CloseMarketCatalogue();
        m_objects->SetMe({});
        m_me.reset();
        if (m_oldData.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        fs::remove_all(m_folder);
        PanelTest::TearDown();
    }
    static std::vector<UIModule*> Modules() {
        return {&gUIMarket, &gUIMarketConfirm, &gUIMarketPresent, &gUISingleConfirm, &gUIMarketLpb, &gUIUnline};
    }
    // The user copy made from SQL, then the mall's modules created over it as the client creates them.
    void Catalogue(const std::string& rows) {
        // A test may call this twice, so the handle on the earlier file is closed before that file
        // is deleted and written anew. The ASSERT macros in here leave only this function, not the
        // test that called it.
        CloseMarketCatalogue();
        const fs::path file = m_folder / "sunhollow" / "market.dc";
        fs::remove(file);
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
        const std::string sql =
            "CREATE TABLE MarketItem (id INTEGER PRIMARY KEY, parent_type INTEGER, sub_type INTEGER, price INTEGER,"
            " real_price INTEGER, limit_start_time INTEGER, limit_end_time INTEGER, money_type INTEGER, phyle INTEGER,"
            " equip_pos INTEGER, mesh_id INTEGER, item_name TEXT);"
            "CREATE TABLE MarketItemDetail (item_id INTEGER, item_num INTEGER, pack_id INTEGER);"
            "CREATE TABLE typeclass (id INTEGER PRIMARY KEY, parent_id INTEGER, type_name TEXT);"
            "CREATE TABLE unlinetimechangetoexp (market_item_id INTEGER, consume_hour INTEGER, get_exp INTEGER);" +
            rows;
        const int result = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr);
        // Checked before the close because the error text belongs to the open handle; the fatal
        // check waits until the handle is closed so that a failure does not leak it.
        EXPECT_EQ(result, SQLITE_OK) << sqlite3_errmsg(database);
        sqlite3_close(database);
        ASSERT_EQ(result, SQLITE_OK);
        // Proves that the modules will read the file just written and not a catalogue from some
        // other folder.
        ASSERT_EQ(MarketDatabasePath(), file.string());
        for (UIModule* module : Modules())
            ASSERT_TRUE(module->Create());
    }
    // Offers first..last of one sub category with a one-item pack each (potion 2001).
    static std::string Offers(int32_t first, int32_t last, int32_t sub, int32_t money = 1) {
        std::string sql;
        for (int32_t id = first; id <= last; ++id) {
            // The values follow the column order of MarketItem: list price 100, real price 90, no
            // time limits, then the currency, with race and equipment position 0 and mesh 1.
            sql += "INSERT INTO MarketItem VALUES (" + std::to_string(id) + ", 1, " + std::to_string(sub) +
                   ", 100, 90, 0, 0, " + std::to_string(money) + ", 0, 0, 1, 'Offer " + std::to_string(id) + "');";
            // The offer's id goes into pack_id, the third column; that is what ties a detail row
            // to its offer, while item_id names the item inside.
            sql += "INSERT INTO MarketItemDetail VALUES (2001, 1, " + std::to_string(id) + ");";
        }
        return sql;
    }
    // Collects the ids in cell order but skips empty cells, so a gap in the middle of the grid
    // does not show in the result.
    static std::vector<int32_t> GridIds() {
        std::vector<int32_t> ids;
        for (int32_t n = 1; n <= 12; ++n)
            if (Item* item = gItemSlotManager.GetItem(26, n)) ids.push_back(item->GetId());
        return ids;
    }

    fs::path m_folder;
    std::string m_oldData;
    std::shared_ptr<CPlayer> m_me;
};

// Seven top categories (parent 0) and five sub categories, deliberately out of id order; 200 even
// comes before its parent 7, so a reader may not count on parents arriving first.
const char* const kCategories = "INSERT INTO typeclass VALUES (3, 0, 'C'), (1, 0, 'A'), (11, 1, 'A1'), (12, 1, 'A2'),"
                                " (2, 0, 'B'), (200, 7, 'G1'), (7, 0, 'G'), (6, 0, 'F'), (5, 0, 'E'), (4, 0, 'D'),"
                                " (31, 3, 'C1'), (21, 2, 'B1');";

TEST_F(Market, RecordsReadTheirPackAndUnsignedFields) {
    // Sub type 200 does not fit a signed byte, and 40000 and 36000 do not fit a signed 16-bit
    // field, so a signed read anywhere would turn them negative.
    Catalogue(std::string(kCategories) +
              "INSERT INTO MarketItem VALUES (1, 7, 200, 40000, 36000, 5, 6, 1, 0, 0, 1, 'Big'), (2, 1, 11, 10, 9, 0,"
              " 0, 0, 0, 0, 1, 'Empty');"
              "INSERT INTO MarketItemDetail VALUES (2001, 1, 1), (2002, 2, 1), (2003, 3, 1), (1101, 4, 1),"
              " (1102, 5, 1), (1103, 6, 1);");
    MarketOfferRecord record{};
    ASSERT_TRUE(ReadMarketItem(1, record));
    EXPECT_EQ(record.cPackNum, 5) << "six detail rows keep five";
    // The fifth row in insertion order is 1102 with a count of 5; the sixth, 1103, is the one
    // dropped.
    EXPECT_EQ(record.wPackItem[4], 1102);
    EXPECT_EQ(record.cPackCount[4], 5);
    EXPECT_EQ(record.cSubType, 200);
    EXPECT_EQ(record.sPrice, 40000);
    EXPECT_EQ(record.sRealPrice, 36000);
    EXPECT_EQ(record.nLimitEnd, 6);
    EXPECT_EQ(MarketDiscount(record), 9);
    // The label shows the real price, not the list price, and the currency picks its text: 3000014
    // for money type 1, 3000015 for 0.
    EXPECT_EQ(MarketPriceLabel(record), GetErrorTextUtf8(3000014) + ":36000");
    ASSERT_TRUE(ReadMarketItem(2, record));
    EXPECT_EQ(record.cPackNum, 0);
    EXPECT_EQ(MarketPriceLabel(record), GetErrorTextUtf8(3000015) + ":9");
    // The record still holds offer 2 at this point, so a failed read must also clear it; the id of
    // 0 shows that it did.
    EXPECT_FALSE(ReadMarketItem(99, record));
    EXPECT_EQ(record.nId, 0);
    // A closed catalogue reads nothing.
    CloseMarketCatalogue();
    EXPECT_FALSE(ReadMarketItem(1, record));
    EXPECT_EQ(ReadMarketPage(200, 0, [](const MarketOfferRecord&, int32_t) {}), 0);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(Market, DiscountsAndTheirTexts) {
    struct Case {
        uint16_t price, real;
        int32_t discount;
    };
    // The discount is in tenths of the list price, rounded down: 85 * 10 / 100 gives 8 and 99
    // gives 9. A list price of 0 has no ratio and gives -1. In the last case 20000 * 10 exceeds 16
    // bits, so the product needs a wider type.
    for (const Case& c : {Case{100, 85, 8}, Case{100, 100, 10}, Case{100, 99, 9}, Case{0, 20, -1}, Case{0, 0, -1},
                          Case{40000, 20000, 5}}) {
        MarketOfferRecord record{};
        record.sPrice = c.price;
        record.sRealPrice = c.real;
        EXPECT_EQ(MarketDiscount(record), c.discount) << c.price << "/" << c.real;
        // Only a negative discount has no text; an offer at full price, 10, still gets one.
        EXPECT_EQ(MarketDiscountText(record).empty(), c.discount < 0);
    }
}

TEST_F(Market, CategoriesComeInIdOrderAndSixTabsShow) {
    Catalogue(std::string(kCategories) + Offers(1, 2, 11));
    std::vector<int32_t> ids;
    for (const auto& [id, category] : gUIMarket.GetCategories())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 11, 12, 21, 31, 200}));
    gUIMarket.Show();
    for (int32_t i = 0; i < 6; ++i) {
        const std::string tab = "Market/Center/TAB" + std::to_string(i);
        EXPECT_TRUE(Shown(tab)) << i;
        EXPECT_EQ(TextOf(tab.c_str()), std::string(1, char('A' + i)));
    }
    EXPECT_EQ(gUIMarket.TabCategory(6), -1) << "the seventh top category has no tab";
    // The first tab is open, and its category A has two sub categories, 11 and 12, so STAB0 and
    // STAB1 are used and STAB2 stays hidden. The grid starts on sub category 11.
    EXPECT_TRUE(Shown("Market/Center/STAB1"));
    EXPECT_FALSE(Shown("Market/Center/STAB2"));
    EXPECT_EQ(TextOf("Market/Center/STAB1"), "A2");
    EXPECT_EQ(GridIds(), (std::vector<int32_t>{1, 2}));
    // A catalogue without categories: no tab, an empty grid, nothing fatal.
    gUIMarket.Hide();
    // The offers are still in the table, but without categories nothing selects sub category 11,
    // so the grid has to stay empty.
    Catalogue(Offers(1, 2, 11));
    gUIMarket.Show();
    EXPECT_FALSE(Shown("Market/Center/TAB0"));
    EXPECT_TRUE(GridIds().empty());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(Market, PagesOfTwelve) {
    // Thirteen offers make one full page and one left over; 121 make ten full pages and one left
    // over.
    Catalogue("INSERT INTO typeclass VALUES (1, 0, 'A'), (11, 1, 'A1'), (12, 1, 'A2');" + Offers(101, 113, 11) +
              Offers(1001, 1121, 12));
    struct Case {
        int32_t sub, page, first, count;
    };
    // Pages count from 0 and start at first + page * 12: page 9 of sub category 12 starts at 1001
    // + 108 = 1109, and page 10 holds 1121 alone.
    for (const Case& c : {Case{11, 0, 101, 12}, Case{11, 1, 113, 1}, Case{12, 9, 1109, 12}, Case{12, 10, 1121, 1}}) {
        std::vector<std::pair<int32_t, int32_t>> rows;
        ReadMarketPage(c.sub, c.page, [&](const MarketOfferRecord& r, int32_t pos) { rows.push_back({r.nId, pos}); });
        ASSERT_EQ(int32_t(rows.size()), c.count) << c.sub << "/" << c.page;
        if (c.count) {
            // The callback's position counts from 1, matching the grid's cells.
            EXPECT_EQ(rows.front(), std::make_pair(c.first, 1));
            EXPECT_EQ(rows.front().first + c.count - 1, rows.back().first);
        }
    }
    gUIMarket.Show();
    gUIMarket.ShowPage(1);
    EXPECT_EQ(GridIds(), (std::vector<int32_t>{113}));
    EXPECT_TRUE(Shown("Market/Item1/name"));
    EXPECT_FALSE(Shown("Market/Item2/name"));
    // The request leaves page 1 in place. The limit belongs to the panel: ReadMarketPage itself
    // accepted index 10 above.
    gUIMarket.ShowPage(10);
    EXPECT_EQ(gUIMarket.GetCurrentPage(), 1) << "pages end at ten";
}

TEST_F(Market, CellsShowNamePriceDiscountAndPresentOnlyForTheOtherCurrency) {
    // Offer 1 has currency 1 and offer 2 currency 0; only the first may show the present button.
    // The Chinese name checks that UTF-8 passes unharmed from the database to the window and the
    // item.
    Catalogue("INSERT INTO typeclass VALUES (1, 0, 'A'), (11, 1, 'A1');"
              "INSERT INTO MarketItem VALUES (1, 1, 11, 100, 85, 0, 0, 1, 1, 10, 21, '节日礼服'),"
              " (2, 1, 11, 0, 0, 0, 0, 0, 0, 0, 3, 'Free');"
              "INSERT INTO MarketItemDetail VALUES (2001, 1, 1), (2003, 1, 2);");
    gUIMarket.Show();
    EXPECT_EQ(TextOf("Market/Item1/name"), "节日礼服");
    EXPECT_EQ(TextOf("Market/Item1/discount/text"), "8" + GetErrorTextUtf8(3001201));
    EXPECT_EQ(TextOf("Market/Item1/price"), GetErrorTextUtf8(3000014) + ":85");
    EXPECT_TRUE(Shown("Market/Item1/present"));
    EXPECT_TRUE(Shown("Market/Item1/buy"));
    EXPECT_FALSE(Shown("Market/Item2/present"));
    EXPECT_FALSE(Shown("Market/Item2/discount")) << "a price of 0 has no discount";
    Item* offer = gItemSlotManager.GetItem(26, 1);
    ASSERT_NE(offer, nullptr);
    // The image name is built from the offer's own row: equipment position 10 and mesh 21.
    EXPECT_EQ(offer->GetImageFileName(), "S1_10_21.dds");
    CEGUI::String name;
    offer->GetName(name);
    EXPECT_EQ(Utf8Of(name), "节日礼服");
    // Slot (26, 0) is the count dialog's icon, not a grid cell.
    EXPECT_EQ(gItemSlotManager.GetSlot(26, 0)->GetWindow()->getName(), "SingleConfirm/pic");
}

TEST_F(Market, TheDescriptionIsAskedOnceWhileLockedAndNeverReachesAGoneItem) {
    Catalogue(Offers(1, 2, 11));
    // On the heap, unlike the second, because it has to be destroyed in the middle of the test
    // while its request is still open.
    auto* first = new ItemMarket(1);
    ItemMarket second(2);
    CEGUI::String text;
    first->GetDescription(text, nullptr);
    second.GetDescription(text, nullptr);
    EXPECT_EQ(SentOf(kDescriptionMsg).size(), 1u);
    // The second item's request is held back by the lock and must not take over as the waiting
    // item, or the first one's reply would end up in the wrong description.
    EXPECT_EQ(ItemMarket::GetWaiting(), first);
    delete first;
    // The destructor has to clear the waiting pointer; otherwise the late reply below would write
    // into freed memory.
    EXPECT_EQ(ItemMarket::GetWaiting(), nullptr);
    Receive(kDescriptionMsg, 0, std::string("late\0", 5));
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(Market, TheRankingShowsTheFirstTenInOrder) {
    Catalogue(Offers(501, 511, 11));
    std::string ids;
    // The ids go out descending, so the ranking must follow the message and not sort by id. Slots
    // 0 to 9 receive 511 to 502, and the eleventh id, 501, is dropped.
    for (int32_t id = 511; id >= 501; --id)
        ids.append(reinterpret_cast<const char*>(&id), 4);
    Receive(0x1b0004, 0, ids);
    for (int32_t j = 0; j < 10; ++j) {
        Item* item = gItemSlotManager.GetItem(27, j);
        ASSERT_NE(item, nullptr) << j;
        EXPECT_EQ(item->GetId(), 511 - j);
        EXPECT_EQ(TextOf(("Market/paiming/" + std::to_string(j) + "/").c_str()), "Offer " + std::to_string(511 - j));
    }
    EXPECT_EQ(gUIMarket.GetRanking().size(), 10u);
}

// Garments of the sample item.dc: 3101 hat (position 8), 3103 men's robe and 3104 women's dress (10), 3111 a hat of
// race 2, 3109 a sword (15).
const char* const kGarments =
    "INSERT INTO typeclass VALUES (1, 0, 'A'), (11, 1, 'A1');"
    "INSERT INTO MarketItem VALUES (1, 1, 11, 100, 100, 0, 0, 1, 1, 8, 21, 'Hat'), (2, 1, 11, 250, 250, 0, 0, 1, 1,"
    " 10, 21, 'Robe'), (3, 1, 11, 40, 40, 0, 0, 1, 1, 10, 22, 'Dress'), (4, 1, 11, 90, 90, 0, 0, 1, 2, 8, 21, 'Hat2'),"
    " (5, 1, 11, 300, 300, 0, 0, 1, 1, 15, 21, 'Sword'), (6, 1, 11, 60, 50, 0, 0, 0, 0, 0, 2, 'Pack'),"
    " (7, 1, 11, 300, 250, 0, 0, 1, 1, 10, 21, 'Robe2');"
    "INSERT INTO MarketItemDetail VALUES (3101, 1, 1), (3103, 1, 2), (3104, 1, 3), (3111, 1, 4), (3109, 1, 5),"
    " (2001, 5, 6), (2002, 1, 6), (3103, 1, 7);";

TEST_F(Market, TryOnFollowsTheBasketRules) {
    Catalogue(kGarments);
    gUIMarket.Show();
    auto basket = [] { return gUIMarketConfirm.Basket(); };
    // The item lives only for the call, so the basket has to keep offer ids and the preview has to
    // make items of its own.
    auto tryOn = [](int32_t id) {
        ItemMarket item(id);
        gUIMarket.TryOnItem(&item);
    };
    tryOn(1);
    tryOn(2);
    EXPECT_EQ(basket(), (std::vector<MarketBasketEntry>{{1, 1}, {2, 1}}));
    ASSERT_NE(gItemSlotManager.GetItem(25, 0), nullptr) << "the hat's try-on slot";
    // The try-on slots hold the garment from the offer's pack, 3101, and not the offer's id 1. The
    // hat goes to slot 0, the robe to slot 1 and the sword to slot 6.
    EXPECT_EQ(gItemSlotManager.GetItem(25, 0)->GetId(), 3101);
    EXPECT_EQ(gItemSlotManager.GetItem(25, 1)->GetId(), 3103);
    // The same position: the later piece replaces the earlier.
    tryOn(7);
    EXPECT_EQ(basket(), (std::vector<MarketBasketEntry>{{1, 1}, {7, 1}}));
    // Refused: the other sex, the other race; not equipment: nothing.
    tryOn(3);
    tryOn(4);
    tryOn(6);
    EXPECT_EQ(basket(), (std::vector<MarketBasketEntry>{{1, 1}, {7, 1}}));
    tryOn(5);
    EXPECT_EQ(gItemSlotManager.GetItem(25, 6)->GetId(), 3109);
    // Buying from a cell replaces the basket with its one entry.
    gUIMarket.OnCountChosen(2, false, 1);
    // The callback's arguments are the count, whether it is a gift, and the cell counted from 1;
    // here two of the offer in the first cell.
    EXPECT_EQ(basket(), (std::vector<MarketBasketEntry>{{gItemSlotManager.GetItem(26, 1)->GetId(), 2}}));
    EXPECT_TRUE(gUIMarketConfirm.IsVisible());
    EXPECT_EQ(gItemSlotManager.GetItem(25, 0), nullptr) << "the preview starts over";
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(Market, TheRotateButtonsTurnAQuarterASecond) {
    Catalogue(kGarments);
    gUIMarket.Show();
    gUIMarket.SetRotating(true, true);
    // A quarter turn a second over 1.5 and 0.5 seconds makes 135 + 45 = 180 degrees, whatever the
    // length of the frames. Once stopped, a further second leaves the angle where it is.
    gUIMarket.Update(1.5f);
    gUIMarket.Update(0.5f);
    EXPECT_FLOAT_EQ(gUIMarket.GetPreviewYaw(), -180.0f);
    gUIMarket.SetRotating(false, true);
    gUIMarket.Update(1.0f);
    EXPECT_FLOAT_EQ(gUIMarket.GetPreviewYaw(), -180.0f);
}

TEST_F(Market, TheConfirmationListsRowsAndSendsOnePurchaseUntilItsReply) {
    Catalogue(kGarments + std::string("INSERT INTO MarketItem VALUES (8, 1, 11, 40, 40, 0, 0, 1, 0, 0, 1, 'P');"
                                      "INSERT INTO MarketItemDetail VALUES (2003, 1, 8);"));
    gUIMarket.Show();
    const std::vector<int32_t> grid = GridIds();
    struct Case {
        std::vector<MarketBasketEntry> basket;
        int32_t rows, total;
        std::vector<std::string> quantities;
    };
    const std::string unit = GetErrorTextUtf8(3000013) + ":";
    // Totals use the real price: 100 + 2 * 250 + 40 = 640, though offer 7 lists at 300. Rows count
    // pack items, not basket entries: three of offer 6 list 3 * 5 = 15 and 3 * 1 = 3 pieces on two
    // rows, for 3 * 50 = 150.
    for (const Case& c : {Case{{{1, 1}, {7, 2}, {8, 1}}, 3, 640, {unit + "1", unit + "2", unit + "1"}},
                          Case{{{6, 3}}, 2, 150, {unit + "15", unit + "3"}}, Case{{}, 0, 0, {}}}) {
        // The basket is filled before Show, since the rows and the total are laid out from it.
        gUIMarketConfirm.Basket() = c.basket;
        gUIMarketConfirm.Show();
        EXPECT_EQ(gUIMarketConfirm.GetShownRows(), c.rows);
        EXPECT_EQ(TextOf("Market/confirm/text"), GetErrorTextUtf8(3001206) + std::to_string(c.total));
        for (size_t d = 0; d < c.quantities.size(); ++d) {
            const std::string row = "Market/buy/Item" + std::to_string(d + 1);
            // Despite its name, this window carries the quantity.
            EXPECT_EQ(TextOf((row + "/price").c_str()), c.quantities[d]);
            EXPECT_TRUE(Shown(row + "/name"));
            EXPECT_NE(gItemSlotManager.GetItem(28, int32_t(d + 1)), nullptr);
        }
        // The cases shrink from three rows to two to none, so this also catches rows left over
        // from the showing before.
        EXPECT_FALSE(Shown("Market/buy/Item" + std::to_string(c.rows + 1) + "/name"));
        gUIMarketConfirm.Hide();
    }
    // OK twice before the reply: one request. The reply unlocks it and keeps the grid's icons.
    gUIMarketConfirm.Basket() = {{1, 1}, {5, 2}};
    gUIMarketConfirm.Show();
    gUIMarketConfirm.OnOkClicked();
    gUIMarketConfirm.OnOkClicked();
    ASSERT_EQ(SentOf(kPurchaseMsg).size(), 1u);
    EXPECT_EQ(SentOf(kPurchaseMsg)[0].param, 2);
    // The payload is the recipient, 0 for the player, followed by an id and a count for each
    // entry; the frame's parameter is the number of entries.
    EXPECT_EQ(Ints(SentOf(kPurchaseMsg)[0]), (std::vector<int32_t>{0, 1, 1, 5, 2}));
    Receive(kPurchaseMsg, 0);
    EXPECT_FALSE(gUIMarketConfirm.IsVisible());
    EXPECT_TRUE(gUIMarketConfirm.Basket().empty());
    EXPECT_EQ(GridIds(), grid);
    // An empty basket sends the recipient alone.
    gUIMarketConfirm.Show();
    gUIMarketConfirm.OnOkClicked();
    // A second frame can go out only because the reply released the lock that swallowed the double
    // click.
    ASSERT_EQ(SentOf(kPurchaseMsg).size(), 2u);
    EXPECT_EQ(SentOf(kPurchaseMsg)[1].param, 0);
    EXPECT_EQ(Ints(SentOf(kPurchaseMsg)[1]), (std::vector<int32_t>{0}));
}

TEST_F(Market, AGiftCarriesTheFriendChosen) {
    Catalogue(kGarments);
    FriendRecord mira{};
    mira.nId = 4001;
    std::memcpy(mira.szName, "MiraMiraMiraMiraM", 17); // the whole field, no NUL
    FriendRecord bo{};
    bo.nId = 4002;
    std::strcpy(bo.szName, "Bo");
    m_control->m_vecFriends = {mira, bo};
    gUIMarket.Show();
    // The gift flag leads to the recipient dialog first; the confirmation opens only after a
    // friend has been accepted there.
    gUIMarket.OnCountChosen(1, true, 1);
    ASSERT_TRUE(gUIMarketPresent.IsVisible());
    auto* box = dynamic_cast<CEGUI::Combobox*>(ui::FindWindow("marmetPresent/combox"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getItemCount(), 2u);
    // The name fills its field without a terminator, so the reader has to stop at the field's
    // length or the label would run into the bytes behind it.
    EXPECT_EQ(Utf8Of(box->getListboxItemFromIndex(0)->getText()), "MiraMiraMiraMiraM");
    // No friend chosen: the dialog stays and nothing goes out.
    gUIMarketPresent.OnOkClicked();
    EXPECT_TRUE(gUIMarketPresent.IsVisible());
    // Index 1 is the second friend, Bo, whose id 4002 must then lead the purchase in place of 0.
    box->setItemSelectState(size_t(1), true);
    gUIMarketPresent.OnOkClicked();
    EXPECT_FALSE(gUIMarketPresent.IsVisible());
    ASSERT_TRUE(gUIMarketConfirm.IsVisible());
    gUIMarketConfirm.OnOkClicked();
    ASSERT_EQ(SentOf(kPurchaseMsg).size(), 1u);
    EXPECT_EQ(Ints(SentOf(kPurchaseMsg)[0]), (std::vector<int32_t>{4002, GridIds()[0], 1}));
    Receive(kPurchaseMsg, 0);
    // The reply forgets the recipient; if it stayed, the next ordinary purchase would go to the
    // same friend.
    EXPECT_EQ(gUIMarketPresent.GetRecipient(), 0);
    m_control->m_vecFriends.clear();
}

TEST_F(Market, TheCountDialogClampsItsNumber) {
    Catalogue(Offers(1, 1, 11));
    std::string record(64, '\0');
    const int32_t id = 1;
    const uint16_t price = 30;
    // The reply record carries the offer's id at byte 0 and its price as 16 bits at byte 26.
    std::memcpy(record.data(), &id, 4);
    std::memcpy(record.data() + 26, &price, 2);
    auto open = [&](int32_t count, int32_t maximum) {
        gUISingleConfirm.Hide();
        gUISingleConfirm.SetItem(1, count);
        gUISingleConfirm.SetMaximum(maximum);
        gUISingleConfirm.RequestItem();
        Receive(0x1b000a, 0, record);
        ASSERT_TRUE(gUISingleConfirm.IsVisible());
    };
    auto number = [] { return TextOf("SingleConfirm/numedit"); };
    // A starting count of 0 is raised to 1. A maximum of 0 sets no limit of its own, and the
    // number then stops at 99.
    open(0, 0);
    EXPECT_EQ(number(), "1");
    EXPECT_NE(gItemSlotManager.GetItem(26, 0), nullptr) << "the dialog's icon";
    // The price is the 30 from the reply, not the 90 that Offers stores in the catalogue, so the
    // tip reads 30 * 1 = 30.
    EXPECT_EQ(TextOf("SingleConfirm/tip"), FormatText(GetErrorTextUtf8(3001209), {30, 1, 30}));
    ui::FindWindow("SingleConfirm/numedit")->setText("99");
    gUISingleConfirm.Increase();
    EXPECT_EQ(number(), "99");
    // With a maximum of 3 the number goes 1, 2, 3 and stays there, and the tip follows with 30 * 3
    // = 90. Four steps down then end at 0, which OK must not send.
    open(1, 3);
    for (int i = 0; i < 4; ++i)
        gUISingleConfirm.Increase();
    EXPECT_EQ(number(), "3");
    EXPECT_EQ(TextOf("SingleConfirm/tip"), FormatText(GetErrorTextUtf8(3001209), {30, 3, 90}));
    for (int i = 0; i < 4; ++i)
        gUISingleConfirm.Decrease();
    EXPECT_EQ(number(), "0");
    gUISingleConfirm.OnOkClicked();
    EXPECT_TRUE(SentOf(kPurchaseMsg).empty());
    // A number typed straight into the field counts as much as one reached with the buttons: the
    // purchase carries offer 1 twice.
    ui::FindWindow("SingleConfirm/numedit")->setText("2");
    gUISingleConfirm.OnOkClicked();
    ASSERT_EQ(SentOf(kPurchaseMsg).size(), 1u);
    EXPECT_EQ(SentOf(kPurchaseMsg)[0].param, 1);
    EXPECT_EQ(Ints(SentOf(kPurchaseMsg)[0]), (std::vector<int32_t>{0, 1, 2}));
    Receive(kPurchaseMsg, 0);
    EXPECT_FALSE(gUISingleConfirm.IsVisible());
    EXPECT_EQ(gItemSlotManager.GetItem(26, 0), nullptr);
}

TEST_F(Market, GiftDatesAreUtcDates) {
    const char* kept = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv returned; after this, the pointer
    // serves only to tell whether the variable was set.
    const std::string keptZone = kept ? kept : "";
    // One zone lies behind UTC and one ahead. In local time, Los Angeles would put the first stamp
    // on 6 March and Tokyo the second on 7 March, so each zone catches a mistake the other would
    // miss.
    for (const char* zone : {"America/Los_Angeles", "Asia/Tokyo"}) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(MarketGiftDate(1236384000), "3/7/2009") << zone; // 00:00 UTC, 7 March 2009
        EXPECT_EQ(MarketGiftDate(1236383999), "3/6/2009") << zone;
    }
    if (kept)
        setenv("TZ", keptZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(Market, TheGiftsBarShowsClaimsAndRemovesGifts) {
    Catalogue(Offers(9103, 9104, 11));
    std::string gifts;
    auto add = [&gifts](int32_t id, const char* sender, int32_t offer, int32_t count) {
        // A gift record is 52 bytes: id at 0, sender at 4 in 20 bytes, offer at 24, count at 28
        // and time sent at 48. A sender of 20 characters has no terminator, and the offer's id
        // follows at once.
        std::string record(52, '\0');
        std::memcpy(record.data(), &id, 4);
        std::memcpy(record.data() + 4, sender, std::min<size_t>(std::strlen(sender), 20));
        std::memcpy(record.data() + 24, &offer, 4);
        std::memcpy(record.data() + 28, &count, 4);
        const int32_t sent = 1236384000;
        std::memcpy(record.data() + 48, &sent, 4);
        gifts += record;
    };
    add(71, "Mira", 9103, 2);
    add(72, "TwentyCharacterNames", 9104, 1); // fills its field
    add(73, "Bo", 9103, 5);
    Receive(0x1b0007, 0, gifts);
    EXPECT_TRUE(gUIMarketLpb.IsVisible());
    EXPECT_EQ(gUIMarketLpb.GetFilledCells(), 3);
    EXPECT_EQ(TextOf("Market/lpb/mmmm0"), "Mira");
    // Window names are irregular: the first cell ends in 0, the later ones in 01, 02 and so on.
    EXPECT_EQ(TextOf("Market/lpb/mmmm01"), "TwentyCharacterNames");
    EXPECT_EQ(TextOf("Market/lpb/nnnn02"), "Offer 9103");
    EXPECT_EQ(TextOf("Market/lpb/xxxx02"), "3/7/2009");
    EXPECT_EQ(TextOf("Market/lpb/Num02"), "5");
    EXPECT_EQ(gItemSlotManager.GetItem(29, 2)->GetId(), 9103);
    EXPECT_EQ(gItemSlotManager.GetItem(29, 3), nullptr);
    EXPECT_EQ(TextOf("Market/lpb/mmmm03"), "");
    // A click on an icon claims its gift; an empty cell claims nothing.
    ASSERT_TRUE(gItemSlotManager.GetItem(29, 1)->Use(gItemSlotManager.GetItem(29, 1)->GetIcon(0)));
    gUIMarketLpb.ClaimCell(5, true);
    ASSERT_EQ(SentOf(kClaimMsg).size(), 1u);
    // The claim names the gift's own id, 72, not its cell or its offer.
    EXPECT_EQ(SentOf(kClaimMsg)[0].param, 72);
    Receive(kClaimMsg, 72);
    EXPECT_EQ(gUIMarketLpb.GetFilledCells(), 2);
    // The claimed cell stays empty and the others keep their places; had they moved up, gift 73
    // would now be in cell 1.
    EXPECT_EQ(gUIMarketLpb.GetGiftId(1), 0);
    EXPECT_EQ(gItemSlotManager.GetItem(29, 1), nullptr);
    // Twenty-one gifts: twenty cells.
    std::string many;
    // The helper appends, so the first list has to be cleared before the second is built.
    gifts.clear();
    for (int32_t i = 0; i < 21; ++i)
        add(100 + i, "X", 9103, 1);
    Receive(0x1b0007, 0, gifts);
    EXPECT_EQ(gUIMarketLpb.GetFilledCells(), 20);
}

TEST_F(Market, OfflineCounts) {
    struct Case {
        int32_t seconds;
        const char* hours;
        int32_t count;
    };
    // 36000 seconds are 10 hours: 10 / 3 rounds down to 3, 10 / 12 to 0, and 10 / 2.5 is 4. Hours
    // of zero or text that is no number must give 0 instead of a division, and so must a negative
    // time.
    for (const Case& c : {Case{36000, "3", 3}, Case{36000, "12", 0}, Case{36000, "0", 0}, Case{36000, "many", 0},
                          Case{36000, "2.5", 4}, Case{-5, "3", 0}})
        EXPECT_EQ(OfflineUsableCount(c.seconds, c.hours), c.count) << c.hours;
}

TEST_F(Market, TheOfflinePanelListsItsOffersAndBuysThroughTheCountDialog) {
    Catalogue("INSERT INTO MarketItem VALUES (9001, 2, 22, 20, 20, 0, 0, 1, 0, 0, 7, 'Pill'), (9002, 2, 22, 80, 68,"
              " 0, 0, 1, 0, 0, 7, 'Big Pill'), (9003, 2, 22, 10, 10, 0, 0, 1, 0, 0, 7, 'Small Pill');"
              "INSERT INTO unlinetimechangetoexp VALUES (9001, 3, 500), (9002, 12, 5000), (9003, 0, 100);");
    gDispatchTargets.SetOfflineTime(36000); // as the character's values set it
    EXPECT_EQ(gUIUnline.GetOfflineTime(), 36000);
    // Opened twice to show that Show rebuilds the list instead of adding the rows and columns
    // again.
    for (int opening = 0; opening < 2; ++opening) {
        gUIUnline.Hide();
        gUIUnline.Show();
        auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("unline/list"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getRowCount(), 3u) << "each row once";
        EXPECT_EQ(list->getColumnCount(), 5u);
        EXPECT_EQ(Utf8Of(list->getItemAtGridReference(CEGUI::MCLGridRef(0, 3))->getText()), "15000");
        // Ten stored hours cover three of the 3-hour offer and none of the 12-hour one in the next
        // row.
        EXPECT_EQ(Utf8Of(list->getItemAtGridReference(CEGUI::MCLGridRef(0, 4))->getText()), "3");
        EXPECT_EQ(Utf8Of(list->getItemAtGridReference(CEGUI::MCLGridRef(1, 4))->getText()), "0");
    }
    EXPECT_EQ(TextOf("unline/tip"), FormatText(GetErrorTextUtf8(3003001), {10.0}));
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("unline/list"));
    // Nothing chosen: nothing asked.
    gUIUnline.OnBuyClicked();
    EXPECT_TRUE(SentOf(0x1b000a).empty());
    list->setItemSelectState(CEGUI::MCLGridRef(0, 0), true);
    gUIUnline.OnBuyClicked();
    ASSERT_EQ(SentOf(0x1b000a).size(), 1u);
    EXPECT_EQ(SentOf(0x1b000a)[0].param, 9001);
    // The usable count becomes the dialog's limit, so no more can be bought than the stored time
    // covers.
    EXPECT_EQ(gUISingleConfirm.GetMaximum(), 3);
    // The purchase's close refreshes the panel with the time stored since.
    std::string record(64, '\0');
    const int32_t id = 9001;
    std::memcpy(record.data(), &id, 4);
    Receive(0x1b000a, 0, record);
    // The time changes while the dialog is open, and hiding the dialog alone has to bring the list
    // up to date: 7200 seconds are 2 hours, too few for a 3-hour offer, so 3 becomes 0.
    gDispatchTargets.SetOfflineTime(7200);
    gUISingleConfirm.Hide();
    EXPECT_EQ(Utf8Of(list->getItemAtGridReference(CEGUI::MCLGridRef(0, 4))->getText()), "0");
}

TEST_F(Market, ARightClickOnAnEnhancementOfferDoesNothing) {
    Catalogue(Offers(190002, 190002, 51));
    auto* offer = new ItemMarket(190002);
    ItemIconStyle style;
    // The offer needs a place in a slot to get the icon that Use is given below.
    ASSERT_NE(ItemManager::AddItem(offer, style, ItemSlotPos{20, 2}), nullptr);
    EXPECT_FALSE(offer->Use(offer->GetIcon(0)));
    EXPECT_FALSE(pErrorReporter->IsFatal());
    // Looks at every frame sent, not only purchases, so a request of any other kind would fail
    // here too.
    EXPECT_TRUE(client.sent.empty());
}

} // namespace
