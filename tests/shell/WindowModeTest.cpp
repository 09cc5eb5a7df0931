// The controller's cursor rules, its cursor hiding, screenshot names, the version of "Update.ini", the server's panel
// requests and the marquee, over the game's interface on CEGUI's null renderer.
#include "InterfaceFixture.h"
#include "items/UIEquipMake.h"
#include "panels/UIBag.h"
#include "panels/UIChw.h"
#include "panels/UILaBa.h"

#include "core/DcDatabase.h"
#include "gameui/Marquee.h"
#include "gameui/chatwindow/ChatWindow.h"
#include "shell/ServerOpenWindow.h"

#include "platform/files/FileApi.h"

#include <sqlite3.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Drives the game's shared controller, chat windows and panels through the calls and server
// messages they take in play, then reads back their state. The interface is built at suite set-up
// and kept between tests, so each test starts from a cleared cursor state and has to put back what
// else it changes. Rules with many cases are written as tables whose rows run in order on the same
// objects. The marquee tests build on the same fixture but own their marquee, whose clock and
// database they replace, so its time moves only when a test changes it.
class WindowMode : public InterfaceFixture {
protected:
    static void SetUpTestSuite() {
        InterfaceFixture::SetUpTestSuite();
        // GoogleTest runs this once per suite. The marquee fixture inherits it, so the interface
        // is created again when that suite starts.
        CreateInterface();
    }
    void SetUp() override {
        InterfaceFixture::SetUp();
        // The attached icon and the sticking state go first: while either holds, a plain SetCursor
        // can be refused, as the rows of CursorRules show, and the normal cursor would not take.
        UIModuleManager::SetStuckIconIndex(0);
        pGameCtrl->SetStickToMouse(false);
        pGameCtrl->SetCursor(CURSOR_NORMAL);
    }
};

// The process id keeps test programs that run at the same time out of each other's files. Nothing
// is created here, and the same name gives the same path again, so callers remove what they write.
fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("window_mode_" + std::to_string(::getpid()) + "_" + name);
}

} // namespace

TEST_F(WindowMode, TheSixCursorsLoad) {
    // A fresh controller reads all six files of the sample data.
    CGameControl* control = pGameCtrl;
    for (int type = 0; type < 6; ++type) {
        EXPECT_EQ(control->SetCursorType(type), 1) << "cursor file of type " << type << " did not load";
        // Goes through a different type first (1 for type 0, otherwise 0), so the check below
        // cannot pass merely because the type was already showing.
        control->SetCursor(type == 0 ? 1 : 0);
        control->SetCursor(type);
        EXPECT_EQ(control->GetCursorType(), type);
    }
    EXPECT_EQ(control->SetCursorType(6), 0) << "no seventh cursor";
}

// Each row is a run of operations with the cursor type expected after every one. In the second row
// the attached icon shows 1, sticking leaves it at 1, and detaching falls back to 0. Type 5 is
// then accepted although the stick was not released, and the release returns to 0.
TEST_F(WindowMode, CursorRules) {
    enum Op { SET, STICK, UNSTICK, ATTACH, DETACH };
    struct Step {
        Op op;
        // Read by SET alone; the other operations carry a 0 that is not used.
        int value;
        int expected;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"an item sticks: type 2 stays over an NPC", {{STICK, 0, 2}, {SET, 3, 2}, {UNSTICK, 0, 0}, {SET, 3, 3}}},
        {"released while showing a player's cursor",
         {{ATTACH, 0, 1}, {STICK, 0, 1}, {DETACH, 0, 0}, {SET, 5, 5}, {UNSTICK, 0, 0}}},
        {"an attached icon keeps type 1", {{ATTACH, 0, 1}, {SET, 4, 1}, {UNSTICK, 0, 1}, {DETACH, 0, 0}, {SET, 4, 4}}},
        {"the same type twice", {{SET, 4, 4}, {SET, 4, 4}, {SET, 0, 0}}},
        {"stick while type 2 already shows", {{STICK, 0, 2}, {STICK, 0, 2}, {UNSTICK, 0, 0}, {UNSTICK, 0, 0}}},
    };
    for (const Case& c : cases) {
        // GoogleTest calls SetUp once per test, not per row, so the reset is made by hand. Without
        // it a row would begin with the cursor the previous row left.
        SetUp();
        int index = 0;
        for (const Step& step : c.steps) {
            switch (step.op) {
            case SET:
                pGameCtrl->SetCursor(step.value);
                break;
            case STICK:
                pGameCtrl->SetStickToMouse(true);
                break;
            case UNSTICK:
                pGameCtrl->SetStickToMouse(false);
                break;
            case ATTACH:
                // Any index other than 0 stands for an attached icon here; 0 detaches it, as in
                // the fixture's reset.
                StickToMouse(7);
                break; // as the interface attaches an item icon
            case DETACH:
                StickToMouse(0);
                break;
            }
            EXPECT_EQ(pGameCtrl->GetCursorType(), step.expected) << c.what << ", step " << index;
            ++index;
        }
    }

    // Over scene objects, by the object kinds of the object manager.
    const struct {
        int kind;
        // Only kinds 2, 3 and 5 have a cursor of their own (4, 3 and 5). The others, and the
        // out-of-range -1, give 0.
        int cursor;
    } kinds[] = {{0, 0}, {1, 0}, {2, 4}, {3, 3}, {4, 0}, {5, 5}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {-1, 0}};
    for (const auto& k : kinds) {
        EXPECT_EQ(CursorTypeForObjectKind(k.kind), k.cursor) << k.kind;
        SetUp();
        pGameCtrl->SetCursor(CursorTypeForObjectKind(k.kind));
        EXPECT_EQ(pGameCtrl->GetCursorType(), k.cursor) << k.kind;
    }
}

// Rest time adds up from the seconds passed to Update: 1.0 + 1.9 = 2.9 still shows the cursor, and
// another 0.1 reaches the limit of 3 and hides it.
TEST_F(WindowMode, ACursorAtRestHidesAfterThreeSecondsAndShowsOnTheNextMove) {
    CursorHider hider;
    // A difference between this stored position and the real one counts as a move, so it is filled
    // in first; otherwise the first Update could restart the rest time.
    GetCursorPos(&hider.last);
    // Windows keeps a running show count rather than a flag, so the test compares with the value
    // at the start. One less after hiding and the same value at the end mean that the extra 5
    // seconds at rest left no second hide behind.
    const int shown = platform::win32::CursorShowCount();
    hider.Update(1.0f);
    hider.Update(1.9f);
    EXPECT_TRUE(hider.visible);
    hider.Update(0.1f);
    EXPECT_FALSE(hider.visible);
    EXPECT_EQ(platform::win32::CursorShowCount(), shown - 1);
    hider.Update(5.0f);
    EXPECT_FALSE(hider.visible) << "still at rest";
    // The mouse stands elsewhere than where the hider saw it last.
    hider.last.x += 5;
    hider.Update(0.01f);
    EXPECT_TRUE(hider.visible);
    EXPECT_EQ(hider.idle, 0.0f);
    EXPECT_EQ(platform::win32::CursorShowCount(), shown);
}

TEST_F(WindowMode, ScreenshotsGoToTheUserFolderAndNeverOverwrite) {
    const fs::path folder = TempFile("shots");
    fs::create_directories(folder);
    const std::string first = ScreenshotFileName(folder.string(), 1700000000, "");
    EXPECT_EQ(first, (folder / "1700000000.jpg").string());
    // The file must exist on disk for its name to count as taken; the next call with the same time
    // then gets the suffix _1.
    std::ofstream(first) << "x";
    const std::string second = ScreenshotFileName(folder.string(), 1700000000, "");
    EXPECT_EQ(second, (folder / "1700000000_1.jpg").string());
    // The _1 file was never written. Passing its name as the last argument is enough to have it
    // skipped, so a shot still waiting to be saved keeps its name.
    EXPECT_EQ(ScreenshotFileName(folder.string(), 1700000000, second), (folder / "1700000000_2.jpg").string());
    fs::remove_all(folder);

    // The key action: the shot waits for the next tick, in "screenshot" of the user folder, made when missing.
    pGameCtrl->SaveScreenshot();
    const std::string pending = pGameCtrl->GetPendingScreenshot();
    // rfind with start position 0 can only match at the beginning, so this asks whether the path
    // starts with the folder.
    EXPECT_EQ(pending.rfind((s_userData / "sunhollow" / "screenshot").string() + "/", 0), 0u) << pending;
    EXPECT_TRUE(PathFileExistsA((s_userData / "sunhollow" / "screenshot").c_str()));
    pGameCtrl->TakePendingScreenshot();
    EXPECT_TRUE(pGameCtrl->GetPendingScreenshot().empty());
}

TEST_F(WindowMode, TheSideChatWindowOpensAtTheSceneEntryAndKeepsThePlayersChoice) {
    ChatWindow* side = GetChatWindow();
    // The start-up closes it; the scene entry of the server opens it (a captioned game window).
    pGameCtrl->SetSideChatMode(false);
    ASSERT_FALSE(side->IsShown());
    pGameCtrl->SetInWorld(true);
    // The message is dispatched directly with an empty payload, so no server is needed.
    pNet->DispatchMsg(0x10001a, 0, nullptr, 0);
    EXPECT_TRUE(side->IsShown());
    EXPECT_TRUE(Window("CHT/")->isVisible()) << "the in-game chat's edit box stays in the world";

    // The chat box's button closes it, and a screenshot, which closes it for the shot, does not open it again.
    Click("CHT/ChatBoxOutSide");
    EXPECT_FALSE(side->IsShown());
    // This flag holds the player's choice. It is checked beside the window itself because the shot
    // below closes the window for a moment and must bring back the chosen state, not simply open
    // it.
    EXPECT_FALSE(pGameCtrl->m_bSideChat);
    pGameCtrl->SaveScreenshot();
    // Saving only notes the shot and taking it completes it, so the window is checked after both
    // calls.
    pGameCtrl->TakePendingScreenshot();
    EXPECT_FALSE(side->IsShown());
    Click("CHT/ChatBoxOutSide");
    EXPECT_TRUE(side->IsShown());
    EXPECT_TRUE(pGameCtrl->m_bSideChat);
    pGameCtrl->SaveScreenshot();
    pGameCtrl->TakePendingScreenshot();
    EXPECT_TRUE(side->IsShown()) << "a shot gives the open side window back";

    // Leaving the world also returns the shared controller to a state later tests can start from.
    pGameCtrl->SetInWorld(false);
    pGameCtrl->SetSideChatMode(false);
    EXPECT_FALSE(Window("CHT/")->isVisible()) << "no chat box over the screens before the world";
}

// The rows fit one rule: the value of the smallest key over all sections counts, and when sections
// share that key, the one whose name sorts last wins. So A and B give 2 in either file order, and
// CurrentVersion comes before LaunchPageUrl although its section sorts first.
TEST_F(WindowMode, VersionFromUpdateIni) {
    struct Case {
        const char* what;
        const char* text;
        const char* version;
    };
    const Case cases[] = {
        {"A then B", "[A]\nver=1\n[B]\nver=2\n", "2"},
        {"B then A", "[B]\nver=2\n[A]\nver=1\n", "2"},
        {"the smallest key", "[S]\nb=6\na=5\n", "5"},
        {"an empty last section", "[A]\nver=3\n[Z]\n", "3"},
        {"the unnamed section only", "ver = 4\n", "4"},
        {"the updater's own file", "[FTPConfig]\nCurrentVersion=1.0.0.2\n[Updater]\nLaunchPageUrl=http://h/l\n",
         "1.0.0.2"},
        {"nothing", "", ""},
    };
    const fs::path file = TempFile("Update.ini");
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read. Opening it also empties the file, so nothing of the previous row remains.
        std::ofstream(file) << c.text;
        EXPECT_EQ(ReadVersionFromIni(file.string()), c.version) << c.what;
    }
    fs::remove(file);
    EXPECT_EQ(ReadVersionFromIni(file.string()), "") << "a missing file";
    // The sample installation's file beside the programs.
    EXPECT_EQ(pGameCtrl->ReadUpdateIni(), "1.0.0.1");
    EXPECT_EQ(pGameCtrl->GetVersion(), "1.0.0.1");
}

TEST_F(WindowMode, ServerPanelRequests) {
    // The making panel, a module over its root window of the interface.
    if (!gUIEquipMake.GetRoot()) {
        ASSERT_TRUE(gUIEquipMake.BindRootWindow());
    }
    CEGUI::Window* making = gUIEquipMake.GetRoot();
    // Hidden at the start because the toggles at the end expect the first request to show it and
    // the second to hide it.
    making->setVisible(false);

    struct Case {
        const char* what;
        // A payload is a run of 32-bit numbers: the panel number, then possibly an item slot.
        std::vector<int32_t> payload;
        ServerPanelAction action;
        // The slot is taken only from a payload of exactly 8 bytes: {30, 12} gives 12, while {31}
        // and {30, 12, 13} give -1.
        int32_t extra;
    };
    const Case cases[] = {
        {"no payload", {}, ServerPanelAction::Dropped, -1},
        {"panel 0", {0}, ServerPanelAction::Ignored, -1},
        {"panel 37", {37}, ServerPanelAction::Ignored, -1},
        {"panel 2 does nothing", {2}, ServerPanelAction::Ignored, -1},
        {"the chooser, 4 bytes", {31}, ServerPanelAction::Shown, -1},
        {"the loudspeaker, 8 bytes", {30, 12}, ServerPanelAction::Shown, 12},
        {"the loudspeaker, 12 bytes", {30, 12, 13}, ServerPanelAction::Shown, -1},
        {"the bag by its root", {6}, ServerPanelAction::Shown, -1},
        {"the security lock", {36}, ServerPanelAction::Shown, -1},
    };
    for (const Case& c : cases) {
        // The handler takes a length in bytes, hence the factor 4. An empty row passes a null
        // pointer with length 0.
        OnServerOpenWindow(c.payload.empty() ? nullptr : reinterpret_cast<const char*>(c.payload.data()),
                           static_cast<int32_t>(c.payload.size() * 4));
        EXPECT_EQ(LastServerPanelRequest().action, c.action) << c.what;
        EXPECT_EQ(LastServerPanelRequest().extra, c.extra) << c.what;
    }
    // The panels keep the slot of the item that asked: none for the panel number alone.
    EXPECT_EQ(gUIChw.GetItemSlot(), -1);
    // The 12-byte request comes after the 8-byte one in the table, so -1 here also shows that the
    // earlier slot 12 is not kept.
    EXPECT_EQ(gUILaBa.GetItemSlot(), -1);
    for (UIModule* shown :
         {static_cast<UIModule*>(&gUIChw), static_cast<UIModule*>(&gUILaBa), static_cast<UIModule*>(&gUIBag)})
        shown->Hide();
    // Starts with the system menu's number but is shorter than one 32-bit number, so the length
    // alone must have it dropped.
    const char shortPayload[2] = {9, 0};
    OnServerOpenWindow(shortPayload, 2);
    EXPECT_EQ(LastServerPanelRequest().action, ServerPanelAction::Dropped);

    // The system menu through the game interface, and the making panel toggled twice.
    const int32_t menu = 9;
    OnServerOpenWindow(reinterpret_cast<const char*>(&menu), 4);
    EXPECT_TRUE(Window("SYSTEM/TOP")->isVisible());
    for (bool visible : {true, false}) {
        const int32_t number = 16;
        OnServerOpenWindow(reinterpret_cast<const char*>(&number), 4);
        EXPECT_EQ(LastServerPanelRequest().action, ServerPanelAction::Toggled);
        EXPECT_EQ(making->isVisible(), visible);
    }
}

namespace {

// Gives every test a marquee of its own, with times held in members and activities read from a
// temporary SQLite file.
class MarqueeTest : public WindowMode {
protected:
    void SetUp() override {
        WindowMode::SetUp();
        // The first function gives milliseconds for the pause, the second the calendar time for
        // the activities. Both read the members when called, so assigning m_tick or m_now moves
        // the clock at once.
        m_marquee.SetClock({[this] { return m_tick; }, [this] { return m_now; }});
        m_marquee.SetDatabasePath(m_database.string());
    }
    void TearDown() override {
        m_marquee.Clear();
        // Points the marquee away from the temporary database before that file is removed.
        m_marquee.SetDatabasePath("./media/lovetips.dc");
        fs::remove(m_database);
        WindowMode::TearDown();
    }
    // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
    // The result is in the machine's own time zone, without daylight saving.
    static std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
        std::tm date{};
        date.tm_year = year - 1900;
        date.tm_mon = month - 1;
        date.tm_mday = day;
        date.tm_hour = hour;
        date.tm_min = minute;
        date.tm_sec = second;
        date.tm_isdst = 0;
        return std::mktime(&date);
    }
    // Each row is the inside of an SQL VALUES list: content, every-day flag, start, end, with the
    // quotes written by the caller. A failed ASSERT leaves only this helper, not the calling test.
    void WriteActivities(const std::vector<std::string>& rows) {
        // An old file would still hold the table, and CREATE TABLE would then fail.
        fs::remove(m_database);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_database.c_str(), &db), SQLITE_OK);
        std::string sql = "CREATE TABLE activity (content TEXT, isEveryDay INTEGER, start_datetime TEXT, "
                          "end_datetime TEXT);";
        for (const std::string& row : rows)
            sql += "INSERT INTO activity VALUES (" + row + ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        m_marquee.SetDatabasePath(m_database.string());
    }
    // Reads only the pixel part of the CEGUI position; a relative part would not be seen.
    static float X(const char* name) { return ui::FindWindow(name)->getXPosition().d_offset; }

    Marquee m_marquee;
    DWORD m_tick = 1000;
    std::time_t m_now = 0;
    fs::path m_database = TempFile("lovetips.dc");
};

} // namespace

// Both ends belong to the window: an activity until 21:00:00 is current at that second and over
// one second later. Every-day rows compare the time of day, the others the full date and time, and
// a text lacking a part, such as "20:00", never matches.
TEST_F(MarqueeTest, ActivityWindows) {
    const std::time_t nine = LocalTime(2026, 12, 27, 21, 0, 0);
    struct Case {
        bool everyDay;
        const char* start;
        const char* end;
        std::time_t now;
        bool current;
    };
    const Case cases[] = {
        {true, "20:00:00", "21:00:00", nine, true},
        {true, "20:00:00", "21:00:00", nine + 1, false},
        {true, "20:00:00", "21:00:00", LocalTime(2026, 12, 27, 20, 0, 0), true},
        {true, "20:00", "21:00:00", nine, false},
        {false, "2026-12-27 21:00:00", "2026-12-28 00:00:00", nine, true},
        {false, "2026-12-27 21:00:01", "2026-12-28 00:00:00", nine, false},
        {false, "2026-12-27", "2026-12-28 00:00:00", nine, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActivityIsCurrent(c.everyDay, c.start, c.end, c.now), c.current) << c.start << " " << c.end;

    WriteActivities({"'patrol', 1, '20:00:00', '21:00:00'", "'market', 1, '0:00:00', '23:59:59'",
                     "'broken', 1, 'noon', '21:00:00'", "'feast', 0, '2026-12-01 00:00:00', '2027-01-31 23:59:59'",
                     "'past', 0, '2020-01-01 00:00:00', '2020-01-02 00:00:00'"});
    m_now = nine;
    m_marquee.LoadActivityTips();
    // At 21:00:00 patrol, market and feast count. The start of broken is not a time, and past is
    // over. One second later patrol drops out as well, which leaves 2.
    EXPECT_EQ(m_marquee.Count(), 3u);
    m_marquee.Clear();
    m_now = nine + 1;
    m_marquee.LoadActivityTips();
    EXPECT_EQ(m_marquee.Count(), 2u);
    EXPECT_FALSE(Window("Marquee/Txt")->getText().find("patrol") != CEGUI::String::npos);
}

TEST_F(MarqueeTest, TheHundredAndFirstTextDropsTheOldest) {
    for (int i = 1; i <= 101; ++i)
        m_marquee.AddText(("text" + std::to_string(i)).c_str());
    EXPECT_EQ(m_marquee.Count(), 100u);
    EXPECT_EQ(m_marquee.JoinedText().find("text2  "), 0u);
    // The two spaces that follow each text matter here: without them the search would also find
    // text10 and text100, which are still present.
    EXPECT_EQ(m_marquee.JoinedText().find("text1  "), CEGUI::String::npos);
}

TEST_F(MarqueeTest, ScrollsFortyPixelsASecondThreePassesThenPauses) {
    WriteActivities({"'market', 1, '0:00:00', '23:59:59'"});
    // Noon lies within the market row, so the reload after the pause finds an activity to show.
    m_now = LocalTime(2026, 12, 27, 12, 0, 0);
    m_marquee.AddText("Market day");
    ASSERT_GT(m_marquee.TotalWidth(), 0.0f);
    CEGUI::Window* strip = Window("Marquee");
    EXPECT_TRUE(strip->isVisible());
    const float width = strip->getPixelSize().d_width;
    // The start position is the strip's width cut to whole pixels.
    EXPECT_EQ(X("Marquee/Txt"), static_cast<float>(static_cast<int>(width))) << "enters from the right edge";
    EXPECT_EQ(X("Marquee/Txt2"), X("Marquee/Txt") + m_marquee.TotalWidth()) << "the second text follows";

    const float before = X("Marquee/Txt");
    m_marquee.Update(0.5f);
    // 40 pixels a second for 0.5 s make 20.
    EXPECT_FLOAT_EQ(X("Marquee/Txt"), before - 20.0f);

    // The bound on the rounds ends the test if the passes never reach 3, instead of hanging it.
    for (int i = 0; i < 100000 && m_marquee.Passes() < 3; ++i)
        m_marquee.Update(0.1f);
    ASSERT_EQ(m_marquee.Passes(), 3);
    m_marquee.Update(0.1f);
    EXPECT_FALSE(strip->isVisible());
    // The tick has stood at 1000 so far, so the pause began there. At 16000 exactly 15 s have gone
    // and the strip is still hidden; 16001 ends the pause.
    m_tick += 15000;
    m_marquee.Update(0.1f);
    EXPECT_FALSE(strip->isVisible()) << "a pause of 15 s";
    EXPECT_EQ(m_marquee.Passes(), 3);
    m_tick += 1;
    m_marquee.Update(0.1f);
    EXPECT_EQ(m_marquee.Passes(), 0) << "reloaded";
    // One text, from the single database row: the one added by hand does not stay beside it.
    EXPECT_EQ(m_marquee.Count(), 1u);
    m_marquee.Update(0.1f);
    EXPECT_TRUE(strip->isVisible());
}
