// The buff icon strips over a buff table of their own: time texts, the first ten of twelve buffs, an icon a buff
// without a picture leaves empty, the clicks that cancel (or do not), the tooltip, and the local player's records.
#include "HeadsFixture.h"

#include "tests/net/NetTestSupport.h"

#include "gameui/BuffIconStrip.h"
#include "net/NetMgr.h"
#include "ui/Tooltips.h"
#include "world/FightEffectData.h"
#include "core/DcDatabase.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

using headstest::HeadsTest;

namespace {

// Effect ids 1..12 have pictures 1..12; odd ones are beneficial. Effect 20 has no picture.
std::string MakeBuffTable() {
    // One file per test program: the cases run side by side in their own processes.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("heads_buffs_" + std::to_string(::getpid()) + ".dc")).string();
    // A process id can come round again, and CREATE TABLE would fail on a file left by an earlier
    // run.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The shipped table's columns: the effect columns stay empty, so a buff only shows its icon.
    std::string sql = "CREATE TABLE BuffEffect (ID INTEGER PRIMARY KEY, IconID INTEGER, Isben INTEGER, Name TEXT, "
                      "Describe TEXT, Particle TEXT DEFAULT '', Color TEXT DEFAULT '', Speed_p INTEGER DEFAULT 100, "
                      "Exchange TEXT DEFAULT '', Sound TEXT DEFAULT '', Scale TEXT DEFAULT '', Time REAL DEFAULT 0);";
    // Picture and effect share one number, and id % 2 makes the odd effects beneficial: 3 can be
    // cancelled, 4 cannot.
    for (int id = 1; id <= 12; ++id) {
        char row[200];
        snprintf(row, sizeof row,
                 "INSERT INTO BuffEffect (ID, IconID, Isben, Name, Describe) VALUES (%d, %d, %d, 'Buff %d', "
                 "'Does thing %d');",
                 id, id, id % 2, id, id);
        sql += row;
    }
    // Picture 0 stands for none. The NULL description serves the tooltip test.
    sql += "INSERT INTO BuffEffect (ID, IconID, Isben, Name, Describe) VALUES (20, 0, 1, 'Hidden', NULL);";
    // One call runs the whole string, statement by statement, and stops at the first that fails,
    // so the table has to come before its rows.
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// Puts the small table in place of the shared effect database and a fake client behind the
// network, so the icons have known contents and each cancel request can be read from client.sent.
class StripTest : public HeadsTest {
protected:
    void SetUp() override {
        HeadsTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // here, and again in TearDown, which must not undo what was never set up.
        if (IsSkipped()) return;
        CFightEffectData::Database().Close();
        m_strTable = MakeBuffTable();
        ASSERT_TRUE(CFightEffectData::Database().Open(m_strTable.c_str(), DC_OPEN_READONLY, true));
        // The strips are globals that keep their windows from test to test, so each is created
        // only once. The cast gives both list entries the same pointer type.
        for (BuffIconStrip* strip : {static_cast<BuffIconStrip*>(&gPlayerBuffIconStrip), &gTargetBuffIconStrip})
            if (!strip->GetRoot()) ASSERT_TRUE(strip->Create());
        // The player's own records are kept apart from the buffs on an object, so they need
        // clearing separately.
        gPlayerBuffIconStrip.ClearBuffRecords();
        net.SetClientForTest(&client, true);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            gPlayerBuffIconStrip.Hide();
            gTargetBuffIconStrip.Hide();
            // The client is declared after net and so destroyed before it; it is detached here so
            // that net is not left pointing at a dead object.
            net.SetClientForTest(nullptr, false);
            CFightEffectData::Database().Close();
            // The file is removed only after the database that reads it is closed.
            std::filesystem::remove(m_strTable);
        }
        HeadsTest::TearDown();
    }

    // A buff as the fight messages enter it: effect id and key.
    static void Give(CBaseObject& object, uint32_t effect, int32_t key, double seconds) {
        // The key decides the place. A buff given with a key the object already holds takes over
        // that buff's position, which the test of the buff without a picture relies on.
        auto* record = new BuffRecord{effect, key, seconds};
        object.PutOnBuff(record);
    }

    // Fires the event at the icon itself, without any hit test, so even a hidden icon can be
    // clicked. CEGUI counts the handlers that took an event, hence the comparison with 0.
    static void Click(CEGUI::Window* icon, CEGUI::MouseButton button, bool& handled) {
        CEGUI::MouseEventArgs args(icon);
        args.button = button;
        icon->fireEvent(CEGUI::Window::EventMouseClick, args, CEGUI::Window::EventNamespace);
        handled = args.handled > 0;
    }

    NetMgr net;
    FakeNetClient client;
    std::string m_strTable;
};

} // namespace

TEST_F(StripTest, TimeTexts) {
    std::shared_ptr<CBaseObject> monster = Add("ene.30", 2);
    Give(*monster, 1, 7, 10);
    gTargetBuffIconStrip.SetBuffs(30, 2);
    // The time text is the first child window of its icon.
    CEGUI::Window* text = gTargetBuffIconStrip.GetIcon(0)->getChildAtIdx(0);
    struct Case {
        double seconds;
        const char* text;
    };
    // Only the largest whole unit is shown, rounded down: 75 s is 1m, 3599 s is 59m and not 1h,
    // 86399 s is 23h, and 90000 s passes the 86400 of a day and gives 1d.
    const Case cases[] = {{75, "1m"}, {59.9, "59s"}, {90000, "1d"}, {7200, "2h"}, {3599, "59m"}, {86399, "23h"}};
    for (const Case& c : cases) {
        gTargetBuffIconStrip.SetBuffTimeText(c.seconds, 100);
        EXPECT_TRUE(text->isVisible()) << c.seconds;
        EXPECT_EQ(text->getText(), c.text) << c.seconds;
    }
    // With next to no time left the text is hidden instead of showing 0s.
    gTargetBuffIconStrip.SetBuffTimeText(0.05, 100);
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(text->getFont()->getName(), "hei6");

    // Each frame the strip shows what the object's buff has left.
    gTargetBuffIconStrip.Show();
    gTargetBuffIconStrip.Update(0.025f);
    // The time is read from the object, not counted down by the strip: taking the frame's 0.025 s
    // off would leave 9.975 and show 9s.
    EXPECT_EQ(text->getText(), "10s");
}

TEST_F(StripTest, TwelveBuffsShowTheFirstTenAndAPicturelessBuffEmptiesItsIcon) {
    std::shared_ptr<CBaseObject> me = Add("role.40", 5, 0, true);
    // Effects 1 to 12 get the keys 100 to 111. Icon 9 therefore shows picture 10 and key 109, and
    // the last two buffs have no icon.
    for (int i = 0; i < 12; ++i)
        Give(*me, uint32_t(i + 1), 100 + i, 30);
    gPlayerBuffIconStrip.SetBuffs(40, 5);
    EXPECT_TRUE(gPlayerBuffIconStrip.IsVisible());
    for (int i = 0; i < 10; ++i) {
        CEGUI::Window* icon = gPlayerBuffIconStrip.GetIcon(i);
        EXPECT_TRUE(icon->isVisible()) << i;
        EXPECT_EQ(icon->getUserString("BuffPos"), CEGUI::PropertyHelper<int>::toString(100 + i));
        EXPECT_EQ(icon->getProperty("Image"), "buff_" + CEGUI::PropertyHelper<int>::toString(i + 1) + ".dds.FI/0.0");
    }
    // The third buff becomes one without a picture: its icon must not keep the earlier buff's picture and position.
    Give(*me, 20, 102, 30);
    gPlayerBuffIconStrip.SetBuffs(40, 5);
    CEGUI::Window* third = gPlayerBuffIconStrip.GetIcon(2);
    EXPECT_FALSE(third->isVisible());
    EXPECT_TRUE(third->getProperty("Image").empty());
    // Position 0 marks an icon without a buff, and the click below finds nothing to cancel.
    EXPECT_EQ(third->getUserString("BuffPos"), "0");
    EXPECT_TRUE(gPlayerBuffIconStrip.GetIcon(3)->isVisible()) << "the next buff keeps its place";
    bool handled = false;
    Click(third, CEGUI::RightButton, handled);
    EXPECT_TRUE(client.sent.empty()) << "an empty icon cancels nothing";

    // Fewer buffs clear the icons after them; hiding the strip clears it all.
    me->TakeOffAllBuffs();
    Give(*me, 1, 100, 30);
    gPlayerBuffIconStrip.SetBuffs(40, 5);
    EXPECT_TRUE(gPlayerBuffIconStrip.GetIcon(0)->isVisible());
    EXPECT_FALSE(gPlayerBuffIconStrip.GetIcon(1)->isVisible());
    gPlayerBuffIconStrip.Hide();
    EXPECT_FALSE(gPlayerBuffIconStrip.GetIcon(0)->isVisible());
    // Kind 0 means that the strip no longer follows an object.
    EXPECT_EQ(gPlayerBuffIconStrip.GetShownObject().nKind, 0);
}

TEST_F(StripTest, ARightClickOnABeneficialBuffAsksToCancelIt) {
    std::shared_ptr<CBaseObject> me = Add("role.41", 5, 0, true);
    Give(*me, 3, 10, 30); // beneficial
    Give(*me, 4, 11, 30); // harmful
    gPlayerBuffIconStrip.SetBuffs(41, 5);
    struct Case {
        int icon;
        CEGUI::MouseButton button;
        bool sent;
    };
    // The harmful buff and the wrong button come first and send nothing; only the right button on
    // the beneficial buff does. All three clicks count as handled.
    const Case cases[] = {{1, CEGUI::RightButton, false}, {0, CEGUI::LeftButton, false}, {0, CEGUI::RightButton, true}};
    for (const Case& c : cases) {
        client.sent.clear();
        bool handled = false;
        Click(gPlayerBuffIconStrip.GetIcon(c.icon), c.button, handled);
        EXPECT_TRUE(handled) << c.icon;
        ASSERT_EQ(client.sent.size(), c.sent ? 1u : 0u) << c.icon << " " << int(c.button);
        if (!c.sent) continue;
        EXPECT_EQ(client.sent[0].id, 0x220503u);
        // The request names the buff by its key, 10, and not by its effect id, 3.
        EXPECT_EQ(client.sent[0].param, 10) << "the buff's position";
        EXPECT_TRUE(client.sent[0].payload.empty());
    }
    // Only the local player's strip cancels.
    std::shared_ptr<CBaseObject> monster = Add("ene.31", 2);
    // The same beneficial effect as above, so the strip is what makes the difference.
    Give(*monster, 3, 12, 30);
    gTargetBuffIconStrip.SetBuffs(31, 2);
    client.sent.clear();
    bool handled = false;
    Click(gTargetBuffIconStrip.GetIcon(0), CEGUI::RightButton, handled);
    EXPECT_TRUE(client.sent.empty());
}

TEST_F(StripTest, HoverShowsTheBuffsNameAndDescription) {
    std::shared_ptr<CBaseObject> monster = Add("ene.32", 2);
    Give(*monster, 5, 1, 30);
    gTargetBuffIconStrip.SetBuffs(32, 2);
    CEGUI::Window* icon = gTargetBuffIconStrip.GetIcon(0);
    CEGUI::MouseEventArgs args(icon);
    // Moving over the icon sets the tooltip and leaving it clears it, so both events are fired in
    // that order.
    icon->fireEvent(CEGUI::Window::EventMouseMove, args, CEGUI::Window::EventNamespace);
    EXPECT_EQ(GetTooltipText(), "|c00ff00Buff 5#EDoes thing 5");
    icon->fireEvent(CEGUI::Window::EventMouseLeavesArea, args, CEGUI::Window::EventNamespace);
    EXPECT_TRUE(GetTooltipText().empty());
    CEGUI::String text;
    // Asked for directly, because a buff without a picture has its icon hidden.
    GetBuffTooltip(20, text);
    EXPECT_EQ(text, "|c00ff00Hidden#E") << "a NULL description adds nothing";
}

TEST_F(StripTest, OwnRecordsCountDownAndHighKeysAreLost) {
    std::shared_ptr<CBaseObject> me = Add("role.42", 5, 0, true);
    // The fields are the effect id, the key and the seconds left; nBuffId below holds the key, not
    // the effect.
    gPlayerBuffIconStrip.SetBuffRecord({1, 500, 0.5});
    gPlayerBuffIconStrip.SetBuffRecord({2, 10000, 0.5});
    gPlayerBuffIconStrip.SetBuffRecord({3, 10001, 5.0});
    gPlayerBuffIconStrip.SetBuffRecord({3, 10001, 8.0}); // the same key: only its time is replaced
    ASSERT_EQ(gPlayerBuffIconStrip.GetBuffCount(), 3);
    // One second passes. Key 500 had 0.5 left and stops at 0, key 10000 had the same and is
    // dropped, and key 10001 goes from its replaced time of 8 to 7.
    gPlayerBuffIconStrip.Update(1.0f);
    ASSERT_EQ(gPlayerBuffIconStrip.GetBuffCount(), 2) << "key 10000 ran out and was lost";
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffRecord(0)->nBuffId, 500);
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffRecord(0)->dSecondsLeft, 0.0) << "a low key stays at 0";
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffRecord(1)->nBuffId, 10001);
    EXPECT_DOUBLE_EQ(gPlayerBuffIconStrip.GetBuffRecord(1)->dSecondsLeft, 7.0);
    // A second round shows that a low key at 0 is neither removed later nor counted below 0 into a
    // loss.
    gPlayerBuffIconStrip.Update(1.0f);
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffCount(), 2);
    // Removal goes by key, and the records behind move up: 10001 is now at index 0.
    gPlayerBuffIconStrip.RemoveBuffRecord(500);
    ASSERT_EQ(gPlayerBuffIconStrip.GetBuffCount(), 1);
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffRecord(0)->nBuffId, 10001);
    // An index past the end gives null, so callers have to check before they use a record.
    EXPECT_EQ(gPlayerBuffIconStrip.GetBuffRecord(5), nullptr);
}
