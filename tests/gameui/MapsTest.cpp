// The minimap, the big map and the map pages over the sample maps loaded for real (Ogre under Xvfb): the pictures'
// arithmetic, the minimap following the player and holding still while he jumps, the NPC and team markers, the
// teleport labels, the country and link pages; and the quest texts of the sample data.
#include "SceneUiFixture.h"

#include "gameui/BigMap.h"
#include "gameui/MapMarkers.h"
#include "gameui/MiniMap.h"
#include "gameui/WorldMaps.h"
#include "handlers/MsgSquad.h"
#include "shell/GameControlServices.h"
#include "gameui/UIWorldMap.h"
#include "quests/QuestText.h"
#include "quests/Quset.h"
#include "ui/AlphaHitWindow.h"
#include "ui/CeguiLayer.h"
#include "ui/Tooltips.h"
#include "ui/UIModule.h"

#include "core/DcDatabase.h"
#include "core/GameDefs.h"
#include "engine/CollisionManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using namespace gameuitest;

CEGUI::UDim X(const char* name) {
    return Win(name)->getXPosition();
}
CEGUI::UDim Y(const char* name) {
    return Win(name)->getYPosition();
}
// Pixel offsets come out of float arithmetic.
::testing::AssertionResult Near(const CEGUI::UDim& actual, float scale, float offset) {
    if (std::fabs(actual.d_scale - scale) < 1e-4f && std::fabs(actual.d_offset - offset) < 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << actual.d_scale << ", " << actual.d_offset << "} is not {" << scale
                                         << ", " << offset << "}";
}
std::string Cell(float x, float y) {
    uint16_t column = 0, row = 0;
    pSceneCtrl->WorldToGrid(x, y, column, row);
    return "(" + std::to_string(column) + "," + std::to_string(row) + ")";
}

// The pictures of the interface come from its imagesets folder, as the engine's resource group finds them in a run.
class Maps : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        if (!testing_ogre::HasSampleMedia()) GTEST_SKIP() << "no sample media";
        static bool located = [] {
            const std::string pictures = std::string(SH_MEDIA_ROOT) + "/gui/imagesets";
            Ogre::ResourceGroupManager::getSingleton().addResourceLocation(pictures, "FileSystem", "General");
            Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("General");
            return true;
        }();
        (void)located;
        auto* provider =
            static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        generalFolder = provider->getResourceGroupDirectory("General");
        provider->setResourceGroupDirectory("General", std::string(SH_MEDIA_ROOT) + "/gui/imagesets/");
        CollisionManager::CreateWorld();
        AddRole(1001, "Me");
        control.m_nRoleIndex = 0;
        MsgSquad::InitSquadUI();
        player = dynamic_cast<CPlayer*>(me.get());
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            MsgSquad::RefreshSquadUI();
            ClearSquadMapIcons(0);
            CloseWorldMap();
            if (gpGameUIWnd) gpGameUIWnd->ToggleBigMap(1);
            sceneControl->ChangeScene();
            // A camera made by a test goes with its scene manager: its viewport must not outlive it.
            testing_ogre::g_window->removeAllViewports();
            auto* provider =
                static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
            provider->setResourceGroupDirectory("General", generalFolder);
        }
        SceneUiTest::TearDown();
    }
    void Load(int32_t map) {
        ASSERT_TRUE(sceneControl->LoadScene(map)) << map;
        // The scene entry's grid: two cells a world unit.
        sceneControl->SetGridSize(sceneControl->m_fMapWidth * 2, sceneControl->m_fMapHeight * 2);
        sceneControl->UpdateLoadPercent();
    }
    void MoveTo(float x, float y, float z) {
        me->SetPosition(x, y, z);
        UpdateMiniMapPosition(me.get());
    }
    static std::string Image(const char* name) { return Utf8(ui::GetProperty(Win(name), "Image")); }

    CPlayer* player = nullptr;
    CEGUI::String generalFolder;
};

TEST_F(Maps, TheVillageSetsUpItsPicturesScalesAndTeleportLabel) {
    Load(101);
    const MapViewState& view = GetMapViewState();
    EXPECT_FLOAT_EQ(view.fMiniScale, 12.0f) << "BigMapSetting's rate x 100";
    // 64 x 16 units on a 1024 x 256 picture covering the scene: 12 pixels a unit on the minimap.
    EXPECT_FLOAT_EQ(Win("SM/PIC")->getPixelSize().d_width, 768.0f);
    EXPECT_FLOAT_EQ(Win("SM/PIC")->getPixelSize().d_height, 192.0f);
    EXPECT_EQ(Image("SM/PIC"), "SM/PIC/ImgSet/full_image");
    EXPECT_EQ(Image("SM/PIC/BK"), "SM/PIC/ImgBKSet/full_image");
    EXPECT_EQ(Utf8(Win("SM/TXT")->getText()), "青石村");
    // The frame's room is 700 x 500: the wide village is held to its width, its height following the scene's.
    EXPECT_FLOAT_EQ(view.fBigWidth, 700.0f);
    EXPECT_FLOAT_EQ(view.fBigHeight, 175.0f);
    EXPECT_FLOAT_EQ(view.fBigScale, 700.0f / 64.0f);
    EXPECT_FLOAT_EQ(Win("BiM")->getPixelSize().d_width, 720.0f);
    EXPECT_FLOAT_EQ(Win("BiM/Img")->getPixelSize().d_height, 175.0f);
    EXPECT_FALSE(Win("BiM")->isVisible());
    // The village's point csd1 leads to the meadow: one label, above the point, inside the picture.
    ASSERT_EQ(GetTeleportLabels().size(), 1u);
    CEGUI::Window* label = GetTeleportLabels().front();
    EXPECT_EQ(label->getName(), "TP/NN/0");
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("TP/NL/0"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 1u);
    EXPECT_NE(Utf8(list->getListboxItemFromIndex(0)->getText()).find("东边草地"), std::string::npos);
    const float left = label->getXPosition().d_offset;
    EXPECT_GT(left, 58 * view.fBigScale - label->getPixelSize().d_width);
    EXPECT_LE(left + label->getPixelSize().d_width, view.fBigWidth + 0.01f);
    EXPECT_GE(label->getYPosition().d_offset, 0.0f);
    // A second scene set-up builds the same windows again, not new ones.
    const size_t windows = ui::WindowRegistry::Count();
    sceneControl->ChangeScene();
    Load(101);
    EXPECT_EQ(ui::WindowRegistry::Count(), windows);
}

TEST_F(Maps, TheBigMapFitsWideNarrowAndTallPictures) {
    Load(101);
    struct Case {
        float textureW, textureH;
        int32_t width, height;
        float sceneW, sceneH;
        float shownW, shownH;
    };
    const Case cases[] = {
        {1024, 256, 1024, 256, 64, 16, 700, 175}, // wider than the frame: held to its width
        {384, 256, 384, 256, 24, 16, 384, 256},   // narrower: shown as the picture is
        {256, 1024, 256, 1024, 16, 64, 125, 500}, // taller: held to the frame's height
        {512, 512, 256, 256, 20, 20, 500, 500},   // a square scene is measured by its height
        {1024, 256, 1024, 256, 64, 0, 500, 500},  // a scene without height changes nothing
        {1024, 256, 0, 256, 64, 16, 500, 500},    // nor a picture rectangle without width
    };
    for (const Case& c : cases) {
        MapViewState& view = GetMapViewState();
        view.fBigWidth = view.fBigHeight = 500;
        view.fBigLeft = view.fBigTop = 0;
        FitBigMapImage(CEGUI::Sizef(c.textureW, c.textureH), c.width, c.height, c.sceneW, c.sceneH);
        EXPECT_FLOAT_EQ(view.fBigWidth, c.shownW) << c.textureW << "x" << c.textureH;
        EXPECT_FLOAT_EQ(view.fBigHeight, c.shownH) << c.textureW << "x" << c.textureH;
        if (c.sceneW > 0 && c.sceneH > 0 && c.width > 0) {
            EXPECT_FLOAT_EQ(view.fBigScale, c.shownW / c.sceneW);
            EXPECT_FLOAT_EQ(Win("BiM")->getPixelSize().d_width, c.shownW + 20);
            EXPECT_FLOAT_EQ(Win("BiM")->getPixelSize().d_height, c.shownH + 40);
        }
    }
}

TEST_F(Maps, TheMinimapFollowsThePlayerAndHoldsStillWhileHeJumps) {
    Load(101);
    // The player at x 10 on the path (y 1): the picture moves so that his point lies under the fixed icon.
    MoveTo(10, 1, 0);
    EXPECT_TRUE(Near(X("SM/PIC"), 0.5f, -120));
    EXPECT_TRUE(Near(Y("SM/PIC"), 0.5f, -180)) << "15 units below the top, 12 pixels each";
    EXPECT_TRUE(Near(Y("SM/PIC/Player"), 0.5f, -18));
    EXPECT_EQ(Utf8(Win("SM/POS")->getText()), Cell(10, 1));
    // Jumping, the picture scrolls sideways only and the icon rises instead, by the rows the picture would move.
    player->StartJump();
    ASSERT_TRUE(player->GetIsJump());
    MoveTo(10, 1, 0);
    MoveTo(12, 3, 0);
    EXPECT_TRUE(Near(X("SM/PIC"), 0.5f, -144));
    EXPECT_TRUE(Near(Y("SM/PIC"), 0.5f, -180));
    EXPECT_TRUE(Near(Y("SM/PIC/Player"), 0.5f, -18 - 24));
    // The icon's foot and the picture's point of the player agree: the picture's top at -180 puts y 3 (row 156)
    // 24 pixels above the middle.
    const float pointOnScreen = -180 + (16 - 3) * 12.0f;
    EXPECT_NEAR(Y("SM/PIC/Player").d_offset + 18, pointOnScreen, 0.01f);
    // The jump lands through the player's own frame steps (which move the camera after him): the icon goes back to
    // rest, the picture jumps to him.
    testing_ogre::g_window->removeAllViewports();
    sceneControl->CreateCamera();
    for (int frame = 0; frame < 400 && player->GetIsJump(); ++frame)
        player->UpdateInScene(0.025f);
    ASSERT_FALSE(player->GetIsJump());
    float x, y, z;
    me->GetPosition(&x, &y, &z);
    EXPECT_TRUE(Near(Y("SM/PIC/Player"), 0.5f, -18));
    EXPECT_NEAR(Y("SM/PIC").d_offset, (y - 16) * 12.0f, 0.01f);
    EXPECT_NEAR(X("SM/PIC").d_offset, -x * 12.0f, 0.01f);
}

TEST_F(Maps, ThePositionTextChangesWithTheCellAndTheClockOnEveryMove) {
    Load(101);
    MoveTo(10, 1, 0);
    Win("SM/POS")->setText("kept");
    Win("SM/TITLE/Time")->setText("kept");
    MoveTo(10.2f, 1, 0);
    EXPECT_EQ(Utf8(Win("SM/POS")->getText()), "kept") << "the same cell is not written again";
    const std::string clock = Utf8(Win("SM/TITLE/Time")->getText());
    EXPECT_NE(clock, "kept");
    EXPECT_NE(clock.find("星期"), std::string::npos) << clock;
    EXPECT_EQ(clock[2], ':');
    MoveTo(11, 1, 0);
    EXPECT_EQ(Utf8(Win("SM/POS")->getText()), Cell(11, 1));
    EXPECT_NE(Cell(11, 1), Cell(10, 1));
}

TEST_F(Maps, OnTheGroundPlaneTheMapScrollsByDepth) {
    Load(103);
    EXPECT_FLOAT_EQ(Win("SM/PIC")->getPixelSize().d_width, 288.0f);
    // The meadow path is walked by click and seen from above: its picture is 384 x 256 and fits the frame.
    EXPECT_FLOAT_EQ(GetMapViewState().fBigWidth, 384.0f);
    EXPECT_FLOAT_EQ(GetMapViewState().fBigHeight, 256.0f);
    MoveTo(12, 0, 8);
    EXPECT_TRUE(Near(Y("SM/PIC"), 0.5f, -96));
    EXPECT_TRUE(Near(Y("SM/PIC/Player"), 0.5f, -9)) << "centred on its point";
    EXPECT_TRUE(Near(Y("BM/PIC/Player"), 0, 8 * 16.0f - 9));
}

TEST_F(Maps, NpcMarkersShowTheirQuestStateAndGoWithTheScene) {
    Load(101);
    sceneControl->LoadSceneNpcIds();
    sceneControl->PutNPCOnMap();
    ASSERT_NE(Win("SM/NI/46001"), nullptr) << "the elder carries the quest flag";
    EXPECT_EQ(Win("SM/NI/46002"), nullptr) << "the smith does not";
    EXPECT_EQ(Win("BM/NN/46001") != nullptr, true) << "the big map names him";
    // The elder stands at x 12 on the path (y 1).
    const MapViewState& view = GetMapViewState();
    EXPECT_FLOAT_EQ(X("SM/NI/46001").d_offset, 12 * 12.0f - 9);
    EXPECT_FLOAT_EQ(Y("SM/NI/46001").d_offset, 15 * 12.0f - 9);
    EXPECT_NEAR(X("BM/NI/46001").d_offset, 12 * view.fBigScale - 9, 0.01f);
    struct Case {
        int32_t state;
        const char* image;
    };
    const Case cases[] = {
        {1, "1.png.FI/0.0"}, {9, "9.png.FI/0.0"}, {10, "10.png.FI/0.0"}, {23, "10.png.FI/0.0"}, {0, ""}};
    for (const Case& c : cases) {
        const int32_t pair[2] = {46001, c.state};
        net.DispatchMsg(0x150020, 1, reinterpret_cast<const char*>(pair), sizeof pair);
        EXPECT_EQ(Image("SM/NS/46001"), c.image) << c.state;
        EXPECT_EQ(Image("BM/NS/46001"), c.image) << c.state;
    }
    sceneControl->ChangeScene();
    EXPECT_EQ(Win("SM/NI/46001"), nullptr);
    EXPECT_EQ(Win("BM/NN/46001"), nullptr);
    EXPECT_TRUE(GetMiniMapNpcMarkers().empty());
}

SquadMemberInfo Member(int32_t id, const char* name, int32_t map, int16_t x, int16_t y) {
    SquadMemberInfo member;
    std::strncpy(member.szName, name, sizeof member.szName - 1);
    member.nId = id;
    member.stGamer.nId = id;
    member.stPos = {id, map, x, 0, y, 0};
    return member;
}

TEST_F(Maps, TeamMembersAreMarkedOnTheirMapAndNamedOnAnother) {
    Load(101);
    ASSERT_EQ(GetSquadMarkers().size(), 4u);
    const SquadMemberInfo ann = Member(11, "Ann", 101, 44, 30);
    const SquadMemberInfo bo = Member(12, "Bo", 102, 10, 30);
    for (const SquadMemberInfo* m : {&ann, &bo})
        net.DispatchMsg(0x20000d, 5, reinterpret_cast<const char*>(m), int32_t(sizeof *m));
    SquadMarker* annMarker = FindSquadMarker(11);
    ASSERT_NE(annMarker, nullptr);
    EXPECT_EQ(annMarker, GetSquadMarkers()[0]) << "markers are taken in order";
    EXPECT_EQ(FindSquadMarker(12), GetSquadMarkers()[1]);
    EXPECT_FALSE(annMarker->pBigIcon->isVisible()) << "a join places the marker, the positions show it";
    EXPECT_EQ(Utf8(Win("ICON2/SceneName")->getText()), "东边草地");
    EXPECT_EQ(Utf8(Win("ICON1/SceneName")->getText()), "");

    const SquadPosInfo places[2] = {{11, 101, 60, 0, 30, 0}, {12, 102, 12, 0, 30, 0}};
    net.DispatchMsg(0x20000e, 2, reinterpret_cast<const char*>(places), sizeof places);
    EXPECT_TRUE(annMarker->pBigIcon->isVisible());
    EXPECT_TRUE(annMarker->pMiniIcon->isVisible());
    EXPECT_EQ(Utf8(annMarker->pName->getText()), "Ann");
    // Cell (60, 30) is x 30, y 1.
    const MapViewState& view = GetMapViewState();
    EXPECT_NEAR(annMarker->pBigIcon->getXPosition().d_offset, 30 * view.fBigScale - 9, 0.01f);
    EXPECT_NEAR(annMarker->pBigIcon->getYPosition().d_offset, 15 * view.fBigScale - 9, 0.01f);
    EXPECT_NEAR(annMarker->pMiniIcon->getXPosition().d_offset, 30 * 12.0f - 9, 0.01f);
    EXPECT_FALSE(FindSquadMarker(12)->pBigIcon->isVisible()) << "Bo is on the meadow";
    EXPECT_EQ(Image("BM/PIC/Player"), "MainUI2/PlayerIconTeamLeaderMe") << "the first join made the local player lead";
    EXPECT_EQ(Utf8(ui::GetProperty(annMarker->pBigIcon, "Image")), "MainUI2/PlayerIconBM1");

    // A scene change hides the markers and keeps their members; a leaver's marker is freed.
    sceneControl->ChangeScene();
    EXPECT_FALSE(annMarker->pBigIcon->isVisible());
    EXPECT_EQ(annMarker->nId, 11);
    net.DispatchMsg(0x200003, 11, nullptr, 0);
    EXPECT_EQ(FindSquadMarker(11), nullptr);
    EXPECT_EQ(annMarker->nId, 0);
    EXPECT_EQ(Utf8(annMarker->pName->getText()), "");
    // A place of somebody the squad does not hold is skipped.
    const SquadPosInfo stranger{99, 102, 1, 0, 1, 0};
    ShowSquadMapName(stranger.nId, stranger.nMapIndex);
    EXPECT_FALSE(pErrorReporter->IsFatal());
    ReleaseSquadMarkers();
    EXPECT_TRUE(GetSquadMarkers().empty());
}

TEST_F(Maps, AMembersFrameAndMarkerFollowItsObjectAndTheOwnFrameShowsVitality) {
    CreateWorldServices();
    Load(101);
    const SquadMemberInfo ann = Member(11, "Ann", 101, 44, 30);
    net.DispatchMsg(0x20000d, 5, reinterpret_cast<const char*>(&ann), int32_t(sizeof ann));
    std::weak_ptr<CBaseObject> out;
    objects->AddObject("role.11", scene->CreateEntity("role.11"), true, 5, out, false);
    auto member = std::dynamic_pointer_cast<CPlayer>(out.lock());
    ASSERT_TRUE(member);
    member->SetID(11);
    member->SetMaxHP(200);
    member->SetHP(150);
    member->SetMaxMP(90);
    member->SetMP(30);
    float x, y;
    sceneControl->GridToWorld(60, 30, x, y);
    member->SetPosition(x, y, 0);
    member->UpdateInScene(0.02f);
    EXPECT_EQ(Utf8(Win("ICON1/HPVAL")->getText()), "150/200");
    SquadMarker* marker = FindSquadMarker(11);
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(marker->pBigIcon->getXPosition().d_offset, 30 * GetMapViewState().fBigScale - 9, 0.01f)
        << "cell (60, 30), where the member's object stands";

    // A member's name shows the team colour.
    member->ReSetNameWithPkTitle(0);
    EXPECT_EQ(Utf8(member->GetNameColours()), "tl:FF3BB3FF tr:FF3BB3FF bl:FF3BB3FF br:FF3BB3FF");

    control.m_nVitality = 35;
    control.m_nVitalityLimit = 120;
    player->UpdateHeadBars();
    EXPECT_EQ(Utf8(Win("ICON/BAR3/Val")->getText()), "35/120");
    member.reset();
    MsgSquad::InitSquadUI();
}

TEST_F(Maps, TheBigMapTogglesOnTheWindowStack) {
    Load(101);
    auto onStack = [] {
        for (const UIStackEntry& entry : UIModuleManager::Stack())
            if (entry.window == Win("BiM")) return true;
        return false;
    };
    Click("SM/M");
    EXPECT_TRUE(Win("BiM")->isVisible());
    EXPECT_TRUE(onStack());
    EXPECT_TRUE(UIModuleManager::OnEscape());
    EXPECT_FALSE(Win("BiM")->isVisible());
    EXPECT_FALSE(onStack());
    // The fold button hides the map's frame and turns its arrow; again, it shows it.
    Click("SM/ShowHide");
    EXPECT_FALSE(Win("SM/Wnd")->isVisible());
    EXPECT_EQ(Utf8(ui::GetProperty(Win("SM/ShowHide"), "NormalImage")), "MainUI2/V1");
    Click("SM/ShowHide");
    EXPECT_TRUE(Win("SM/Wnd")->isVisible());
    EXPECT_EQ(Utf8(ui::GetProperty(Win("SM/ShowHide"), "PushedImage")), "MainUI2/^3");
}

TEST_F(Maps, TeleportPointsEndAtTheFirstMissingOne) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("maps-teleport-" + std::to_string(::getpid()) + ".dc");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, R"(create table map_link ("出发地图ID", scene, "传送点", "到达地图ID");
        create table BigMap (MapIndex, Name);
        insert into BigMap values (1, 'one'); insert into BigMap values (2, 'two'); insert into BigMap values (4, 'four');
        insert into map_link values (7, 's', 'csd1', 1); insert into map_link values (7, 's', 'csd2', 2);
        insert into map_link values (7, 's', 'csd4', 4);)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    CDcDatabase database;
    ASSERT_TRUE(database.Open(file.c_str(), DC_OPEN_READONLY, true));
    std::vector<std::string> names;
    ASSERT_TRUE(ReadTeleportDestinations(database, 7, names));
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
    names.clear();
    EXPECT_TRUE(ReadTeleportDestinations(database, 8, names)) << "a map without points has none";
    EXPECT_TRUE(names.empty());
    database.Close();
    std::filesystem::remove(file);
}

TEST_F(Maps, CountryPicturesFollowTheCountryNumber) {
    struct Case {
        int32_t map;
        const char* picture;
    };
    const Case cases[] = {{0, "COUN0.dds"}, {59999, "COUN1.dds"}, {60000, "COUN2.dds"}, {101, "COUN1.dds"}};
    for (const Case& c : cases) {
        UpdateWorldMapForScene(c.map);
        EXPECT_EQ(GetCountryPictureName(), c.picture) << c.map;
        EXPECT_EQ(Utf8(ui::GetProperty(Win("CountryMap"), "Image")), std::string(c.picture) + ".FI/0.0") << c.map;
        EXPECT_EQ(gpGUI->GetImagesetRefCount(ui::ImagesetManager::Get(CEGUI::String(c.picture) + ".FI")), 1)
            << "the previous country's picture was let go";
    }
    // A move within the country keeps the picture as it is, loaded once.
    UpdateWorldMapForScene(102);
    EXPECT_EQ(gpGUI->GetImagesetRefCount(ui::ImagesetManager::Get("COUN1.dds.FI")), 1);
}

TEST_F(Maps, TheMapKeyOpensTheLinkMapAndUpClimbsThePages) {
    Load(101);
    gpGameUIWnd->ToggleWorldMap();
    ASSERT_TRUE(Win("LinkMap")->isVisible());
    EXPECT_EQ(GetLinkPictureName(), "BM1.dds");
    ASSERT_EQ(GetLinkRecords().size(), 3u);
    for (const char* name : {"LM.Text.101", "LM.Text.102", "LM.Text.103"})
        EXPECT_NE(Win(name), nullptr) << name;
    EXPECT_EQ(Utf8(Win("LM.Text.101")->getText()), "青石村");
    EXPECT_EQ(Utf8(ui::GetProperty(Win("LM.Text.101"), "TextColours")),
              "tl:FFFFFF00 tr:FFFFFF00 bl:FFFFFF00 br:FFFFFF00")
        << "the current map in yellow";
    EXPECT_EQ(Win("CMapRunner")->getParent(), Win("LM.Text.101"));
    EXPECT_FLOAT_EQ(Win("LM.Text.102")->getArea().d_min.d_x.d_scale, 486 * 0.00125f);
    // The tooltip of a label is its map's description; a map without one refuses the event.
    CEGUI::MouseEventArgs move(Win("LM.Text.102"));
    move.position = CEGUI::Vector2f(500, 200);
    Win("LM.Text.102")->fireEvent(CEGUI::Window::EventMouseMove, move);
    EXPECT_NE(Utf8(GetTooltipText()).find("草地"), std::string::npos);
    CEGUI::MouseEventArgs silent(Win("LM.Text.103"));
    Win("LM.Text.103")->fireEvent(CEGUI::Window::EventMouseMove, silent);
    EXPECT_EQ(silent.handled, 0u);
    Win("LM.Text.102")->fireEvent(CEGUI::Window::EventMouseMove, move);
    ASSERT_FALSE(GetTooltipText().empty());

    Click("LinkMap/UP");
    EXPECT_TRUE(Win("CountryMap")->isVisible());
    EXPECT_TRUE(GetTooltipText().empty()) << "the label's tooltip went with its page";
    Click("CountryMap/UP");
    EXPECT_TRUE(Win("WorldMap")->isVisible());
    Click("WorldMap/UP");
    EXPECT_EQ(GetCurrentMapPage(), 4) << "there is no page above the world";
    gpGameUIWnd->ToggleWorldMap();
    EXPECT_FALSE(IsWorldMapVisible());
    EXPECT_EQ(GetCurrentMapPage(), 0);
    EXPECT_EQ(gUIWorldMap.m_nTeleportMode, -1);
    for (const UIStackEntry& entry : UIModuleManager::Stack())
        EXPECT_TRUE(entry.window != Win("LinkMap") && entry.window != Win("CountryMap")) << "the pages left the stack";
}

TEST_F(Maps, DoorButtonsNeedTheTeleportModeAndTheirCoordinates) {
    Load(101);
    gUIWorldMap.m_nTeleportMode = 1;
    gpGameUIWnd->ToggleWorldMap();
    EXPECT_EQ(Win("LM.Icon.101"), nullptr) << "the sample's records carry no door coordinates";
    gpGameUIWnd->ToggleWorldMap();
    // The world map panel's region query fills them and asks for the labels again.
    gUIWorldMap.m_nTeleportMode = 1;
    GetLinkRecords()[1].nDoorX = 560;
    GetLinkRecords()[1].nDoorY = 150;
    SetLinkLabelsBuiltFor(-1);
    ShowWorldMapPage(1);
    ASSERT_NE(Win("LM.Icon.102"), nullptr);
    EXPECT_EQ(Win("LM.Icon.101"), nullptr);
    EXPECT_FLOAT_EQ(Win("LM.Icon.102")->getArea().d_max.d_x.d_scale, (560 + 24) * 0.00125f);
    // Without a teleport item in the bag nothing is sent and the pages stay.
    Click("LM.Icon.102");
    EXPECT_EQ(CountSent(0x140035), 0u);
    EXPECT_TRUE(IsWorldMapVisible());
}

TEST_F(Maps, WorldMapRegionsFollowTheWindowAndTheLevel) {
    struct Scale {
        int32_t x, y;
        uint32_t width, height;
        float screenWidth, screenHeight;
        UIWorldMap::Area area;
    };
    for (const Scale& s : {Scale{400, 300, 200, 150, 1024, 768, {512, 384, 256, 192}},
                           Scale{250, 260, 200, 150, 800, 600, {250, 260, 200, 150}},
                           Scale{0, 0, 160, 130, 1600, 1200, {0, 0, 320, 260}}}) {
        const UIWorldMap::Area a = UIWorldMap::ScaleArea(s.x, s.y, s.width, s.height, s.screenWidth, s.screenHeight);
        EXPECT_FLOAT_EQ(a.x, s.area.x) << s.x;
        EXPECT_FLOAT_EQ(a.y, s.area.y) << s.y;
        EXPECT_FLOAT_EQ(a.width, s.area.width) << s.width;
        EXPECT_FLOAT_EQ(a.height, s.area.height) << s.height;
    }
    // Region 2 asks for level 30.
    struct Level {
        int32_t level;
        bool first, second, third;
    };
    for (const Level& l : {Level{29, true, false, false}, Level{30, true, true, false}, Level{50, true, true, true}}) {
        player->SetLevel(l.level);
        gUIWorldMap.Hide();
        gUIWorldMap.Show();
        EXPECT_EQ(!Win("ThemeMap1")->isDisabled(), l.first) << l.level;
        EXPECT_EQ(!Win("ThemeMap2")->isDisabled(), l.second) << l.level;
        EXPECT_EQ(!Win("ThemeMap3")->isDisabled(), l.third) << l.level;
    }
    // The region's button takes its mask's size on the 800 x 600 picture, scaled to the window, and so does its hit
    // test; at 1024 x 768 region 1 (250, 260) sits at (320, 333).
    auto* area = dynamic_cast<AlphaHitWindow*>(Win("ThemeMap1"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->HasHitImage());
    EXPECT_EQ(area->GetMaskWidth(), 200u);
    EXPECT_FLOAT_EQ(area->getPixelSize().d_width, 256.0f);
    EXPECT_NEAR(area->getPosition().d_x.d_offset, 320.0f, 0.01f);
    EXPECT_NEAR(area->getPosition().d_y.d_offset, 332.8f, 0.01f);
    EXPECT_EQ(Utf8(ui::GetProperty(area, "NormalImage")), "MainUI8/map_1_1");
    // A region opens its page with its maps' doors.
    gUIWorldMap.m_nTeleportMode = 33;
    Click("ThemeMap1");
    EXPECT_TRUE(Win("LinkMap")->isVisible());
    ASSERT_EQ(GetLinkRecords().size(), 3u);
    EXPECT_EQ(GetLinkRecords()[1].nDoorX, 560);
    EXPECT_NE(Win("LM.Icon.102"), nullptr);
}

TEST_F(Maps, ATeleportTakesATeleportItemAndIsSentOnceWhileLocked) {
    // Role item lists {bag capacity, count, {u8 slot, i32 id << 16 | count << 8}}, no equipment, trade or storage.
    auto Bag = [&](std::vector<std::pair<uint8_t, int32_t>> items) {
        std::string bytes;
        auto I32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        I32(30);
        I32(int32_t(items.size()));
        for (const auto& [slot, id] : items) {
            bytes.push_back(char(slot));
            I32(id * 65536 + 256);
        }
        I32(0);
        I32(0);
        I32(20);
        I32(0);
        net.DispatchMsg(0x140004, 0, bytes.data(), int32_t(bytes.size()));
    };
    struct Case {
        const char* what;
        std::vector<std::pair<uint8_t, int32_t>> bag;
        int32_t remembered, slot;
    };
    const Case cases[] = {
        {"the remembered scroll", {{3, 2504}, {7, 2504}}, 33, 33},
        {"the remembered one used up", {{7, 2504}}, 33, 37},
        {"an item without a row there", {{3, 2999}, {7, 2504}}, 33, 37},
        {"a loudspeaker is no teleport item", {{3, 2501}}, 33, -1},
        {"nothing remembered", {{5, 2504}}, -1, 35},
    };
    for (const Case& c : cases) {
        Bag(c.bag);
        gUIWorldMap.m_nTeleportMode = c.remembered;
        EXPECT_EQ(gUIWorldMap.GetTeleportItemSlot(), c.slot) << c.what;
    }
    EXPECT_FALSE(pErrorReporter->IsFatal());
    // The door sends the slot and the map, locks the request for 3 s and closes the pages; a second door click in the
    // lock sends nothing.
    Bag({{3, 2504}});
    player->SetLevel(12);
    gUIWorldMap.Show();
    gUIWorldMap.m_nTeleportMode = 33;
    Click("ThemeMap1");
    ASSERT_NE(Win("LM.Icon.102"), nullptr);
    Click("LM.Icon.102");
    EXPECT_FALSE(IsWorldMapVisible());
    CEGUI::WindowEventArgs again(Win("LM.Icon.102"));
    UIWorldMap::OnTeleportClicked(again);
    ASSERT_EQ(CountSent(0x140035), 1u);
    for (const SentFrame& frame : client.sent) {
        if (frame.id != 0x140035) continue;
        EXPECT_EQ(frame.param, 33);
        ASSERT_EQ(frame.payload.size(), 4u);
        int32_t target = 0;
        std::memcpy(&target, frame.payload.data(), 4);
        EXPECT_EQ(target, 102);
    }
    EXPECT_TRUE(net.IsMsgLocked(0x140035));
    Bag({});
}

TEST_F(Maps, QuestTextsComeFromTheTaskTable) {
    ASSERT_TRUE(Quset::OpenObjectDb());
    CEGUI::String title = "unchanged", describe = "unchanged";
    GetTaskTitleAndDescribe(4242, title, describe);
    EXPECT_EQ(Utf8(title), "unchanged") << "no row leaves both";
    GetTaskTitleAndDescribe(1001, title, describe);
    EXPECT_EQ(Utf8(title), "村长的请托");

    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("RWXX/DESC"));
    ASSERT_NE(list, nullptr);
    list->show();
    struct Case {
        int32_t task;
        size_t rows;
    };
    const Case cases[] = {{1001, 3}, {1002, 1}, {4242, 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(ShowTaskDescription(c.task));
        EXPECT_EQ(list->getItemCount(), c.rows) << c.task;
    }
    ShowTaskDescription(1001);
    EXPECT_NE(Utf8(list->getListboxItemFromIndex(2)->getText()).find("Me，"), std::string::npos) << "#ME is the player";
    // A hidden list is left as it is.
    list->hide();
    EXPECT_TRUE(ShowTaskDescription(1002));
    EXPECT_EQ(list->getItemCount(), 3u);
    // Without the list (renamed away for a moment: the quest log owns it) there is nothing to fill.
    list->show();
    list->setName("RWXX/DESC.away");
    EXPECT_FALSE(ShowTaskDescription(1001));
    list->setName("RWXX/DESC");
    list->resetList();

    // The type-4 tasks become items; filling again finds each entry and overwrites it.
    FillType4TaskList(Quset::ObjectDb());
    ASSERT_EQ(GetTaskItemMap().count(2001), 1u);
    EXPECT_EQ(GetTaskItemMap().count(1001), 0u);
    const FlagListItem* first = GetTaskItemMap()[2002].pItem;
    FillType4TaskList(Quset::ObjectDb());
    EXPECT_EQ(GetTaskItemMap().size(), 2u);
    EXPECT_NE(GetTaskItemMap()[2002].pItem, first);
    EXPECT_EQ(GetTaskItemMap()[2002].nType, 4);
    EXPECT_EQ(GetTaskItemMap()[2002].pItem->getID(), 2002u);
}

} // namespace

namespace {

// The talk key's NPC: the nearest of the village's quest NPCs within five units along the path (and two across),
// the first reached winning a tie; the dialog's NPC closes its talk when the player walks far away.
TEST_F(Maps, TheTalkKeyFindsTheNearestNpcWithinFiveUnits) {
    InitIdRanges();
    Load(101);
    sceneControl->LoadSceneNpcIds();
    sceneControl->PutNPCOnMap();
    std::weak_ptr<CBaseObject> keeper;
    objects->GetObject("npc.46003", keeper);
    ASSERT_FALSE(keeper.expired());
    // The keeper stands four units right of x 15, the elder (x 12) three units left.
    keeper.lock()->SetPosition(19, 1, 0);
    struct Case {
        float x;
        int32_t npc; // 0: none
    };
    for (const Case c : {Case{15, 46001}, Case{18, 46003}, Case{7, 0}, Case{24, 0}}) {
        net.UnlockMsg(0x150002);
        client.sent.clear();
        me->SetPosition(c.x, 1, 0);
        EXPECT_EQ(gpGameUIWnd->TalkToNearestNpc(), c.npc != 0) << c.x;
        if (c.npc == 0) {
            EXPECT_EQ(CountSent(0x150002), 0u) << c.x;
            continue;
        }
        ASSERT_EQ(CountSent(0x150002), 1u) << c.x;
        EXPECT_EQ(client.sent.back().param, c.npc) << c.x;
    }
    // Twice within the lock: one request.
    net.UnlockMsg(0x150002);
    client.sent.clear();
    me->SetPosition(15, 1, 0);
    gpGameUIWnd->TalkToNearestNpc();
    gpGameUIWnd->TalkToNearestNpc();
    EXPECT_EQ(CountSent(0x150002), 1u);
    net.UnlockMsg(0x150002);
}

// The elder's talk stays open up to 360 grid columns (180 units) and 135 rows (67.5 units, less the rows' rounding)
// away and closes beyond, in view of the camera or not; the sample village is far narrower, so the player is placed
// by hand.
TEST_F(Maps, TheTalkClosesBeyond360ColumnsOr135Rows) {
    CreateWorldServices(); // as the controller's start: the NPC's update closes the talk through it
    InitIdRanges();
    Load(101);
    sceneControl->LoadSceneNpcIds();
    sceneControl->PutNPCOnMap();
    std::weak_ptr<CBaseObject> found;
    objects->GetObject("npc.46001", found);
    const std::shared_ptr<CBaseObject> elder = found.lock();
    ASSERT_TRUE(elder);
    elder->SetPosition(12, 1, 0);
    struct Case {
        float x, y;
        bool open;
    };
    for (const Case c : {Case{12 + 180, 1, true}, Case{12 + 181, 1, false}, Case{12, 1 - 67, true},
                         Case{12, 1 - 68.5f, false}, Case{12 + 100, 1 - 40, true}}) {
        const int32_t talk[] = {46001, 0};
        net.DispatchMsg(0x150002, 0, reinterpret_cast<const char*>(talk), int32_t(sizeof talk));
        ASSERT_TRUE(gpGameUIWnd->IsNpcDialogOpen());
        me->SetPosition(c.x, c.y, 0);
        elder->Update(0.02f);
        EXPECT_EQ(gpGameUIWnd->IsNpcDialogOpen(), c.open) << c.x << ", " << c.y;
        gpGameUIWnd->CloseNpcTalk(0);
        net.UnlockMsg(0x15000a);
    }
}

} // namespace
