// Map event areas over the game's interface (null renderer) and a real scene for the local player: the areas of a
// map read from an event database, the popup with its lines, the strict edges, overlaps, OK while staying, and the
// areas an NPC's click arms.
#include "SceneUiFixture.h"

#include "gameui/EventArea.h"
#include "world/SceneServices.h"

#include "core/DcDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace gameuitest;

class EventAreas : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        AddRole(1, CodePage("阿斯特").c_str());
        control.m_nRoleIndex = 0;

        folder = std::filesystem::temp_directory_path() / ("events-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "Event.dc").c_str(), &db), SQLITE_OK);
        const char* sql = R"(
            CREATE TABLE EventResult (idx INTEGER PRIMARY KEY, ShowUI TEXT);
            CREATE TABLE EventCondition (idx INTEGER PRIMARY KEY, map_id INTEGER, start_pos_x REAL, start_pos_y REAL,
                end_pos_x REAL, end_pos_y REAL, Npcid INTEGER, EventResultIdx INTEGER);
            INSERT INTO EventResult VALUES (1, '你好，#ME！#E#ME，往前走。'), (2, 'B'), (3, '村长说#E');
            INSERT INTO EventCondition VALUES (1, 101, 0, 0, 4, 2, 0, 1), (2, 101, 2, 0, 6, 2, 0, 2),
                (3, 101, 10, 0, 12, 2, 46001, 3), (4, 101, 20, 0, 22, 2, 0, 99), (5, 102, 0, 0, 100, 100, 0, 2);
        )";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        CUtility::SetTableFolder(folder.c_str());
        ASSERT_TRUE(OpenEventDb());
        gEventAreaManager.LoadEventByMapID(101);
    }
    void TearDown() override {
        gEventAreaManager.Clear();
        GetEventDb().Close();
        CUtility::SetTableFolder(nullptr);
        if (!folder.empty()) std::filesystem::remove_all(folder);
        SceneUiTest::TearDown();
    }

    // The local player steps to x (y 1) and its frame step checks the areas, as the client's does.
    void StepTo(float x, float y = 1) {
        me->SetPosition(x, y, 0);
        ASSERT_NE(gSceneServices.CheckEventAreas, nullptr);
        gSceneServices.CheckEventAreas(101);
    }
    bool PopupShown() { return Win("PopupWizard")->isVisible(); }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        auto* list = static_cast<CEGUI::Listbox*>(Win("PopupWizard/List"));
        for (size_t i = 0; i < list->getItemCount(); ++i) {
            auto* item = dynamic_cast<PopupWizardItem*>(list->getListboxItemFromIndex(i));
            lines.push_back(item ? Utf8(item->GetRichText()) : "?");
            if (item) EXPECT_EQ(item->getID(), i);
        }
        return lines;
    }

    std::filesystem::path folder;
};

} // namespace

TEST_F(EventAreas, MapAreasFromTheDatabase) {
    const std::vector<EventArea>& areas = gEventAreaManager.Areas();
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(areas[0].end, Ogre::Vector3(4, 2, 0));
    EXPECT_TRUE(areas[0].active);
    // An NPC's area waits for the NPC's click; a result the table lacks gives an empty text.
    EXPECT_FALSE(areas[2].active);
    EXPECT_EQ(areas[2].npcId, 46001);
    EXPECT_TRUE(areas[3].text.empty());
    EXPECT_EQ(gEventAreaManager.FindAreaByNpc(46001), &areas[2]);
    EXPECT_EQ(gEventAreaManager.FindAreaByNpc(46002), nullptr);
    EXPECT_FALSE(PopupShown());
}

TEST_F(EventAreas, EntryShowsTheLinesWithTheNameAndLeavingHidesThem) {
    struct Step {
        float x, y;
        bool shown;
        size_t lines;
    };
    // Edges count as outside; z is not looked at.
    const Step steps[] = {{0, 1, false, 0}, {1, 0, false, 0}, {1, 2, false, 0}, {1, 1, true, 2},
                          {1.5f, 1.5f, true, 2}, {-0.01f, 1, false, 0}, {21, 1, true, 0}, {30, 1, false, 0}};
    for (const Step& s : steps) {
        StepTo(s.x, s.y);
        EXPECT_EQ(PopupShown(), s.shown) << s.x << ", " << s.y;
        EXPECT_EQ(Lines().size(), s.lines) << s.x << ", " << s.y;
        if (s.lines == 2) EXPECT_EQ(Lines(), (std::vector<std::string>{"你好，阿斯特！", "阿斯特，往前走。"}));
    }
    EXPECT_TRUE(Win("PopupWizard")->isAlwaysOnTop());
}

TEST_F(EventAreas, OverlapsOpenAndCloseOneAreaPerCall) {
    StepTo(3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"你好，阿斯特！", "阿斯特，往前走。"}));
    StepTo(3);
    EXPECT_EQ(Lines(), std::vector<std::string>{"B"});
    StepTo(3);
    EXPECT_EQ(Lines(), std::vector<std::string>{"B"});
    const std::vector<EventArea>& areas = gEventAreaManager.Areas();
    EXPECT_TRUE(areas[0].inside && areas[1].inside);
    StepTo(8);
    EXPECT_FALSE(areas[0].inside);
    EXPECT_TRUE(areas[1].inside);
    StepTo(8);
    EXPECT_FALSE(areas[1].inside);
    EXPECT_FALSE(PopupShown());
}

TEST_F(EventAreas, OkThenStayingDoesNotReopen) {
    StepTo(1);
    ASSERT_TRUE(PopupShown());
    Click("PopupWizard/OK");
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(Lines().empty());
    for (float x : {1.5f, 1.2f}) {
        StepTo(x);
        EXPECT_FALSE(PopupShown());
    }
    // Leaving hides nothing visible and clears the inside mark: the next entry opens it again.
    StepTo(-1);
    EXPECT_FALSE(gEventAreaManager.Areas()[0].inside);
    StepTo(1);
    EXPECT_TRUE(PopupShown());
}

TEST_F(EventAreas, AnNpcAreaOpensOncePerClick) {
    StepTo(11);
    EXPECT_FALSE(PopupShown());
    StepTo(15);
    ASSERT_NE(gEventAreaManager.SetAreaActive(46001, true), nullptr);
    EXPECT_EQ(gEventAreaManager.SetAreaActive(46009, true), nullptr);
    StepTo(11);
    EXPECT_TRUE(PopupShown());
    // "#E" at the end gives one line.
    EXPECT_EQ(Lines(), std::vector<std::string>{"村长说"});
    StepTo(15);
    EXPECT_FALSE(PopupShown());
    StepTo(11);
    EXPECT_FALSE(PopupShown());
    gEventAreaManager.SetAreaActive(46001, true);
    StepTo(11);
    EXPECT_TRUE(PopupShown());
}

TEST_F(EventAreas, ClearHidesTheOpenPopupAndASceneChangeClears) {
    StepTo(1);
    ASSERT_TRUE(PopupShown());
    ASSERT_NE(gSceneServices.ClearEventAreas, nullptr);
    gSceneServices.ClearEventAreas();
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(gEventAreaManager.Areas().empty());
    StepTo(1);
    EXPECT_FALSE(PopupShown());
    // Another map's areas replace them.
    gEventAreaManager.LoadEventByMapID(102);
    EXPECT_EQ(gEventAreaManager.Areas().size(), 1u);
}
