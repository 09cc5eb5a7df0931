// The item mall's replies: the catalogue handshake and the rebuild of market.dc (the user copy, in a folder of the
// test's own) from the server's offers, the currencies, purchases, quick-buy values and the single offer record.
#include "../gameui/GameUiFixture.h"
#include "PayloadBuilder.h"

#include "gameui/UINoticeBoard.h"
#include "handlers/MsgMarket.h"
#include "items/ItemManager.h"
#include "panels/UIMarket.h"

#include "core/DcDatabase.h"
#include "panels/ItemMarket.h"
#include "core/UserFolder.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace gameuitest;
using handlertest::Payload;
namespace fs = std::filesystem;

// The values that differ between the offers of these tests; OfferRecord fills the rest of the
// record with fixed numbers. The pack count is signed and goes out unchecked, so a test can send
// one outside the 0 to 5 entries a record has room for.
struct Offer {
    int32_t id;
    int8_t packs;
    std::string name; // game code page
    int16_t price = 30;
};

// The order of the calls is the layout: 8 bytes of id, types and pack count, five counts, a zero,
// five 2-byte values, 8 bytes of prices and model, the 22-byte name, 2 single bytes and two times,
// 8+5+1+10+8+22+2+8 = 64. A field added or resized here shifts all that follow and breaks the
// tests that count on 64.
Payload OfferRecord(const Offer& offer) {
    Payload p;
    p.I32(offer.id).I8(2).I8(3).I8(31).I8(offer.packs);
    // All five counts, 1 to 5, are written whatever the pack count says, so the number of detail
    // rows shows which of the two the rebuild followed.
    for (int i = 0; i < 5; ++i)
        p.I8(int8_t(i + 1));
    p.U8(0);
    for (int i = 0; i < 5; ++i)
        p.U16(uint16_t(2001 + i));
    // The real price is 5 below the price (30 gives 25) and the two times differ, so a swapped
    // pair of columns would show in the queries.
    p.I16(offer.price).I16(int16_t(offer.price - 5)).I32(77).Fixed(22, offer.name).U8(1).U8(4).I32(100).I32(200);
    return p;
}

// Records stand back to back with no count before them; four offers make 256 bytes. The message
// parameter carries the catalogue version instead.
Payload Offers(const std::vector<Offer>& offers) {
    Payload p;
    for (const Offer& offer : offers)
        p.Append(OfferRecord(offer));
    return p;
}

// Each test works on its own user copy: the data folder is redirected before the catalogue is
// touched and put back after it is closed.
class MarketHandlers : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        // An unset variable leaves m_oldData empty, which TearDown reads as the order to unset it
        // again.
        if (const char* data = std::getenv("XDG_DATA_HOME")) m_oldData = data;
        // The process id keeps test programs running side by side apart; the removal that follows
        // clears what an earlier run with the same id may have left.
        m_folder = fs::temp_directory_path() / ("market_test_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        // Closed only after the variable points to the new folder, so that the next opening cannot
        // go back to the former one.
        CloseMarketCatalogue();
        // The list's type is spelled out because the panels are of different classes and their
        // addresses would not deduce to one element type.
        for (UIModule* module : std::initializer_list<UIModule*>{&gUIMarket, &gUIMarketConfirm, &gUIMarketPresent,
                                                                 &gUISingleConfirm, &gUIMarketLpb})
            ASSERT_TRUE(module->Create());
        gUIMarket.Reset();
    }
    void TearDown() override {
        for (UIModule* module : std::initializer_list<UIModule*>{&gUIMarket, &gUIMarketConfirm, &gUIMarketPresent,
                                                                 &gUISingleConfirm, &gUIMarketLpb})
            module->Hide();
        // The offers the panels put into their slots go with the test, before the windows do.
        ItemManager::Clear();
        // The catalogue is closed before its folder is removed and before the variable returns to
        // its old value.
        CloseMarketCatalogue();
        if (m_oldData.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        fs::remove_all(m_folder);
        GameUiTest::TearDown();
    }
    void Send(uint32_t id, int32_t param, const Payload& payload = Payload()) {
        net.DispatchMsg(id, param, payload.Data(), payload.Length());
    }
    // One value of a query on the user copy.
    static int Count(const char* sql) {
        // Every call opens a connection of its own, so it reads what is in the file and not what
        // the panel remembers. A failure to open, prepare or step gives -1, which no row count can
        // equal.
        CDcDatabase database;
        if (!database.Open(MarketDatabasePath().c_str(), DC_OPEN_READONLY, true)) return -1;
        CDcStatement statement;
        if (!database.Prepare(sql, statement) || !statement.Step()) return -1;
        return statement.GetInt();
    }
    // The fallbacks tell two failures apart: "?" when the query cannot be prepared, as with a
    // missing table, and "-" when no row has the id.
    static std::string Name(int32_t id) {
        CDcDatabase database;
        database.Open(MarketDatabasePath().c_str(), DC_OPEN_READONLY, true);
        CDcStatement statement;
        if (!database.Prepare("select item_name from MarketItem where id = ?1", statement)) return "?";
        statement.BindInt(1, id);
        return statement.Step() ? statement.GetText() : "-";
    }

    fs::path m_folder;
    std::string m_oldData;
};

// The parameter is the server's version, compared with the panel's, which is 0 after the Reset in
// SetUp. Equal versions open the mall at once; with version 4 it stays hidden while the two
// requests are out, and the list's arrival opens it.
TEST_F(MarketHandlers, TheHandshakeAsksOnlyForANewCatalogue) {
    Send(0x1b0005, 0);
    EXPECT_TRUE(client.sent.empty()) << "equal versions";
    EXPECT_TRUE(gUIMarket.IsVisible());
    gUIMarket.Hide();
    Send(0x1b0005, 4);
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x1b0001, 0x1b0004}));
    EXPECT_FALSE(gUIMarket.IsVisible());
}

TEST_F(MarketHandlers, TheListRebuildsTheUserCopyWithItsPacks) {
    // The shipped catalogue is seeded into the user folder on first use.
    EXPECT_EQ(Count("select count(*) from MarketItem"), 24);
    EXPECT_TRUE(fs::exists(m_folder / "sunhollow" / "market.dc"));
    // The quote after "cape" would end an SQL literal if the name were pasted into the statement.
    // The first 22 bytes, "Hero's cape', 0); drop", still hold it, so the cut at the field does
    // not remove the case.
    const std::string apostrophe = "Hero's cape', 0); drop table MarketItem; --";
    Send(0x1b0001, 7,
         Offers({{501, 0, CodePage("药水")}, {502, 5, apostrophe}, {503, 6, std::string(22, 'z')}, {504, -2, "neg"}}));
    EXPECT_EQ(gUIMarket.GetCatalogueVersion(), 7);
    EXPECT_TRUE(gUIMarket.IsVisible());
    EXPECT_EQ(Count("select count(*) from MarketItem"), 4);
    struct Case {
        int32_t id;
        int details;
    };
    // The pack count is held between 0 and 5: 6 gives five detail rows, -2 gives none, and the
    // offer itself is stored either way.
    for (const Case& c : {Case{501, 0}, Case{502, 5}, Case{503, 5}, Case{504, 0}}) {
        const std::string sql = "select count(*) from MarketItemDetail where pack_id = " + std::to_string(c.id);
        EXPECT_EQ(Count(sql.c_str()), c.details) << c.id;
    }
    // Sent in the game's code page and read back equal to this UTF-8 literal, so the rebuild
    // converts the name.
    EXPECT_EQ(Name(501), "药水");
    EXPECT_EQ(Name(502), apostrophe.substr(0, 22)) << "the name is a value, cut at its field";
    EXPECT_EQ(Name(503), std::string(22, 'z'));
    // The columns by position: parent, sub, price, real price, limits, currency, race, part, model.
    EXPECT_EQ(Count("select parent_type * 100 + sub_type from MarketItem where id = 502"), 331);
    // The weights keep the four columns apart in one number: 25 + 200 + 2 * 1000 + 1 * 10000 =
    // 12225.
    EXPECT_EQ(Count("select real_price + limit_end_time + money_type * 1000 + phyle * 10000 from MarketItem "
                    "where id = 502"),
              25 + 200 + 2000 + 10000);
    EXPECT_EQ(Count("select equip_pos * 100 + mesh_id from MarketItem where id = 502"), 477);
    // 1 + 2 + 3 + 4 + 5: each detail row took its own count from the record.
    EXPECT_EQ(Count("select sum(item_num) from MarketItemDetail where pack_id = 502"), 15);
    // The same version again changes nothing.
    Send(0x1b0001, 7, Offers({{601, 1, "other"}}));
    EXPECT_EQ(Count("select count(*) from MarketItem where id = 601"), 0);
    EXPECT_EQ(Count("select count(*) from typeclass"), 18) << "the shipped tables stay";
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

// Keeping version 3 matters: a later handshake with 4 still finds a difference and asks for the
// list again.
TEST_F(MarketHandlers, AnEmptyListEmptiesTheTablesWithoutTakingItsVersion) {
    Send(0x1b0001, 3, Offers({{501, 2, "a"}}));
    ASSERT_EQ(gUIMarket.GetCatalogueVersion(), 3);
    // Hidden first, so that the last check shows the empty list opening the mall and not the list
    // before it.
    gUIMarket.Hide();
    Send(0x1b0001, 4);
    EXPECT_EQ(Count("select count(*) from MarketItem"), 0);
    EXPECT_EQ(Count("select count(*) from MarketItemDetail"), 0);
    EXPECT_EQ(gUIMarket.GetCatalogueVersion(), 3);
    EXPECT_TRUE(gUIMarket.IsVisible());
}

TEST_F(MarketHandlers, ARebuildThatCannotWriteKeepsTheOldCatalogue) {
    Send(0x1b0001, 3, Offers({{501, 2, "a"}, {502, 1, "b"}}));
    ASSERT_EQ(Count("select count(*) from MarketItem"), 2);
    // Another connection holds the file: the rebuild cannot begin its transaction.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(MarketDatabasePath().c_str(), &holder), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing until the rollback, which has
    // to come before the counts below can be trusted to read the file.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // 64 is the length of the one record. The temporary payload lives until the end of the whole
    // expression, so its data outlasts the call.
    EXPECT_FALSE(MsgMarket::RebuildCatalogue(5, Offers({{701, 1, "new"}}).Data(), 64));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(Count("select count(*) from MarketItem"), 2);
    // Two detail rows of offer 501 and one of 502, all from the first list.
    EXPECT_EQ(Count("select count(*) from MarketItemDetail"), 3);
    EXPECT_EQ(gUIMarket.GetCatalogueVersion(), 3) << "a later handshake asks again";
    // A user folder that cannot hold the copy: nothing written, nothing lost.
    setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
    const char* home = std::getenv("HOME");
    const std::string keptHome = home ? home : "";
    // Without HOME there is no default data folder to fall back on when the relative path is
    // refused.
    unsetenv("HOME");
    EXPECT_FALSE(MsgMarket::RebuildCatalogue(6, Offers({{702, 1, "new"}}).Data(), 64));
    if (!keptHome.empty()) setenv("HOME", keptHome.c_str(), 1);
    // The test's folder has to be back before the count, which looks the path up again.
    setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
    EXPECT_EQ(Count("select count(*) from MarketItem"), 2);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(MarketHandlers, SmallRepliesFeedTheirPanels) {
    Send(0x10000f, 0, Payload().I32(1200).I32(35));
    EXPECT_EQ(gUIMarket.GetCurrency(0), 1200);
    EXPECT_EQ(gUIMarket.GetCurrency(1), 35);
    Send(0x110012, 0, Payload().I32(1).I32(40));
    // Four bytes hold a currency's index but no amount, so this one is dropped and both currencies
    // keep their values.
    Send(0x110012, 0, Payload().I32(0));
    EXPECT_EQ(gUIMarket.GetCurrency(1), 40);
    EXPECT_EQ(gUIMarket.GetCurrency(0), 1200);
    Send(0x1b0004, 0, Payload().I32(501).I32(502).I32(503).U8(1));
    EXPECT_EQ(gUIMarket.GetRanking(), (std::vector<int32_t>{501, 502, 503}));
    // Two gifts (ids 11 and 12); a claim's reply removes its gift, one below 0 or of no cell changes nothing.
    Payload gifts;
    for (int32_t id : {11, 12})
        gifts.I32(id).Fixed(20, "Mira").I32(9103).I32(2).Zeros(16).I32(1236384000);
    // A gift takes 4+20+4+4+16+4 = 52 bytes; the 10 bytes after the second are no whole record and
    // fill no cell.
    gifts.Zeros(10);
    Send(0x1b0007, 0, gifts);
    EXPECT_EQ(gUIMarketLpb.GetFilledCells(), 2);
    EXPECT_TRUE(gUIMarketLpb.IsVisible());
    for (int32_t value : {-11, 13, 11})
        Send(0x1b0008, value);
    // The removed gift leaves its cell empty; the second one does not move up.
    EXPECT_EQ(gUIMarketLpb.GetGiftId(0), 0);
    EXPECT_EQ(gUIMarketLpb.GetGiftId(1), 12);
    // The single offer: exactly one record.
    struct Case {
        int32_t length;
        bool shown;
    };
    for (const Case& c : {Case{63, false}, Case{65, false}, Case{64, true}}) {
        gUISingleConfirm.Hide();
        Payload p = OfferRecord({900 + c.length, 1, "one"});
        // The 64-byte record loses its last byte or gains a zero. The right length comes last
        // because the purchase checks further down need the dialog left open, with id 900 + 64 =
        // 964.
        p.bytes.resize(size_t(c.length));
        Send(0x1b000a, 0, p);
        EXPECT_EQ(gUISingleConfirm.IsVisible(), c.shown) << c.length;
    }
    EXPECT_EQ(gUISingleConfirm.GetRecord().nId, 964);
    // A purchase: refused shows its notice; done closes the confirmations.
    gUIMarketConfirm.Show();
    gUIMarketPresent.SetRecipient(77);
    Send(0x1b0002, -2);
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), GetErrorTextUtf8(3001202));
    EXPECT_TRUE(gUISingleConfirm.IsVisible());
    Send(0x1b0002, 0);
    EXPECT_FALSE(gUIMarketConfirm.IsVisible());
    EXPECT_FALSE(gUISingleConfirm.IsVisible());
    EXPECT_EQ(gUIMarketPresent.GetRecipient(), 0);
    // The count of the dialog is at least one.
    gUISingleConfirm.SetItem(501, 0);
    EXPECT_EQ(gUISingleConfirm.GetCount(), 1);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

} // namespace
