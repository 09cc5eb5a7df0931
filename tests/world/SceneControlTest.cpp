// The scene control over the sample maps: loading town101 with its walk grid, collision layers, NPCs and fog, the
// unload of a scene change, the walk-grid file rules and the grid maths.
#include "../scene/SceneFixture.h"

#include "world/BaseObject.h"
#include "world/LoadingScreen.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneConfig.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "engine/CollisionManager.h"
#include "core/Utility.h"

#include <tinyxml.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Fixture for the tests that need a real scene. Members are destroyed in reverse order, so control
// goes first, while the utility, object manager and game control declared above it still exist.
class SceneControlTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function, so the skip has to be
        // tested again here before going on.
        if (IsSkipped()) return;
        if (!testing_ogre::HasSampleMedia()) GTEST_SKIP() << "no sample media";
        CollisionManager::CreateWorld();
    }
    void TearDown() override {
        // TearDown runs even after a skipped SetUp, when the collision world may not have been
        // created. Otherwise the scene is unloaded before the base fixture takes down what it set
        // up.
        if (!IsSkipped()) control.ChangeScene();
        SceneFixture::TearDown();
    }

    CGameControl game;
    CObjectManager objects;
    CUtility utility;
    CSceneControl control;
};

// A map size in world units and the walk grid expected for it, in cells.
struct GridCase {
    float mapWidth, mapHeight;
    int32_t width, height;
};

} // namespace

TEST(WalkGridSize, HalfUnitCellsTruncated) {
    // Each side gets size * 2 + 1 cells with the fraction dropped: 40.75 gives 82.5, so 82, while
    // 40.2 gives 81.4, so 81.
    const GridCase cases[] = {
        {40.0f, 20.0f, 81, 41}, {40.75f, 20.0f, 82, 41}, {40.2f, 20.0f, 81, 41}, {64.0f, 16.0f, 129, 33}};
    for (const GridCase& c : cases) {
        CSceneControl control;
        control.m_fMapWidth = c.mapWidth;
        control.m_fMapHeight = c.mapHeight;
        ASSERT_TRUE(control.AllocWalkGrid());
        EXPECT_EQ(control.GetWalkGridWidth(), c.width) << c.mapWidth;
        EXPECT_EQ(control.GetWalkGridHeight(), c.height) << c.mapHeight;
        // Every cell counts as blocked until the file is read.
        EXPECT_EQ(control.GetWalkGridCells().size(), size_t(c.width * c.height));
        EXPECT_EQ(control.GetWalkGridCells().front(), 1);
    }
}

TEST(WalkGridFile, HeaderMustFitAndShortFilesStayBlocked) {
    // The process id keeps test processes running at the same time from sharing one file.
    const std::string path = std::filesystem::temp_directory_path() / ("grid-" + std::to_string(::getpid()));
    // Writes width and height as two 4-byte integers, then one byte per cell. The stream closes
    // when the lambda returns, so the data is on file before the grid is read.
    auto write = [&](int32_t w, int32_t h, size_t cells, uint8_t value) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&w), 4);
        out.write(reinterpret_cast<const char*>(&h), 4);
        out << std::string(cells, char(value));
    };
    CSceneControl control;
    control.m_fMapWidth = 40.0f;
    control.m_fMapHeight = 20.0f;

    ASSERT_TRUE(control.AllocWalkGrid());
    // A full grid is 81 * 41 = 3321 cells. Checking the last one shows that the read reaches the
    // end and keeps the byte's value.
    write(81, 41, 3321, 0x02);
    EXPECT_TRUE(control.ReadWalkGridFile(path.c_str()));
    EXPECT_EQ(control.GetWalkGridCells().back(), 0x02);

    // Half the cells: the rest stays blocked.
    ASSERT_TRUE(control.AllocWalkGrid());
    // The fresh allocation above wipes the 0x02 cells of the previous read. 1660 bytes fill
    // indexes 0 to 1659, so index 1660 is the first that must still hold 1.
    write(81, 41, 1660, 0x00);
    EXPECT_TRUE(control.ReadWalkGridFile(path.c_str()));
    EXPECT_EQ(control.GetWalkGridCells()[1659], 0);
    EXPECT_EQ(control.GetWalkGridCells()[1660], 1);

    ASSERT_TRUE(control.AllocWalkGrid());
    // The file agrees with itself, 81 * 40 = 3240, but its header is one row short of the 41 that
    // the map size gives, so it is refused.
    write(81, 40, 3240, 0x00);
    EXPECT_FALSE(control.ReadWalkGridFile(path.c_str()));
    std::filesystem::remove(path);
    EXPECT_FALSE(control.ReadWalkGridFile(path.c_str())); // "fp": reported, not fatal
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST(SceneGrid, CellsAndWorldPointsRoundTrip) {
    CSceneControl control;
    control.m_fMapWidth = 40.0f;
    control.m_fMapHeight = 20.0f;
    control.m_fOriginX = 3.0f;
    control.m_fOriginY = 20.0f;
    // 80 cells over 40 units give a scale of 2 cells per unit, which is read after
    // UpdateLoadPercent.
    control.SetGridSize(80, 40);
    control.UpdateLoadPercent();
    EXPECT_FLOAT_EQ(control.m_fGridScale, 2.0f);
    uint16_t column = 0, row = 0;
    // Rows count downwards from the origin: one unit right and one unit down is column 2, row 2.
    control.WorldToGrid(control.m_fOriginX + 1, control.m_fOriginY - 1, column, row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 2);
    float x = 0, y = 0;
    // The way back divides by the scale: x = 3 + 2 / 2 = 4 and y = 20 - 2 / 2 = 19.
    control.GridToWorld(2, 2, x, y);
    EXPECT_FLOAT_EQ(x, 4.0f);
    EXPECT_FLOAT_EQ(y, 19.0f);
}

TEST(SceneConfigParse, SectionsOfTheMap) {
    struct Case {
        const char* xml;
        bool hasMap, hasFog;
        uint32_t argb;
        size_t particles, music, sounds;
        bool follow;
    };
    // The first map holds a particle without a name, which is not counted. In the second the
    // colour lacks its "#", so it stays 0 though the fog counts. The third has only map 102, so
    // asking for 101 finds nothing.
    const Case cases[] = {
        {R"(<Scene><Map101><Particles><Particle name="snow"><position x="1" y="2" z="3" follow="true"/></Particle>
            <Particle/></Particles><scenesound><sound name="a.ogg"/></scenesound>
            <SoundEffect><sound name="w.wav" x="1" y="0" z="0" distance="8"/></SoundEffect>
            <Fog Start="10" End="60" Density="0.1" Color="#FF8090A0"/></Map101></Scene>)",
         true, true, 0xFF8090A0u, 1, 1, 1, true},
        {R"(<Scene><Map101><Fog Start="1" End="2" Density="0" Color="FF8090A0"/></Map101></Scene>)", true, true, 0, 0,
         0, 0, false},
        {R"(<Scene><Map102><Fog Start="1" End="2"/></Map102></Scene>)", false, false, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        ASSERT_FALSE(document.Error()) << c.xml;
        const SceneConfig config = ParseSceneConfig(document, 101);
        EXPECT_EQ(config.hasMap, c.hasMap) << c.xml;
        EXPECT_EQ(config.hasFog, c.hasFog) << c.xml;
        EXPECT_EQ(config.fogArgb, c.argb) << c.xml;
        EXPECT_EQ(config.particles.size(), c.particles) << c.xml;
        EXPECT_EQ(config.music.size(), c.music) << c.xml;
        EXPECT_EQ(config.sounds.size(), c.sounds) << c.xml;
        // Only a case with a particle has an element 0 to look at.
        if (c.particles) EXPECT_EQ(config.particles[0].follow, c.follow);
    }
}

TEST_F(SceneControlTest, TownLoadsWithItsGridLayersAndNpcs) {
    control.CreateCamera();
    ASSERT_TRUE(control.LoadScene(101));
    EXPECT_EQ(control.GetSceneName(), "town101");
    EXPECT_NEAR(control.m_fMapWidth, 64.0f, 0.01f);
    EXPECT_NEAR(control.m_fMapHeight, 16.0f, 0.01f);
    EXPECT_EQ(control.GetWalkGridWidth(), 129);
    EXPECT_EQ(control.GetWalkGridHeight(), 33);
    ASSERT_NE(control.GetNavGrid(), nullptr);
    EXPECT_TRUE(control.GetNavGrid()->HasGrid());
    // The camera limits lie 8 units inside each edge of the 64-unit map: 8 and 64 - 8 = 56.
    EXPECT_NEAR(control.m_fCamLeft, 8.0f, 0.01f);
    EXPECT_NEAR(control.m_fCamRight, 56.0f, 0.01f);
    // The ground layer answers the height under the path.
    EXPECT_NEAR(control.GetGroundHeight(20.0f, 0.0f), 1.0f, 0.05f);

    // 129 cells over 64 units give about 2.016, hence the wide tolerance on the scale.
    control.SetGridSize(129, 33);
    control.UpdateLoadPercent();
    EXPECT_NEAR(control.m_fGridScale, 2.0f, 0.05f);
    ASSERT_GT(control.LoadSceneNpcIds(), 0);
    control.PutNPCOnMap();
    // Weak pointers let the test see, after the scene change, whether the objects are really gone.
    std::weak_ptr<CBaseObject> elder;
    objects.GetObject("npc.46001", elder);
    ASSERT_FALSE(elder.expired());
    float x, y, z;
    elder.lock()->GetPosition(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 12.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_EQ(elder.lock()->GetKind(), 3);
    EXPECT_EQ(control.GetSceneNpcs().size(), 2u); // the two with quest marks

    // Tab: the next fight target after the last chosen, wrapping after the last.
    std::weak_ptr<CBaseObject> me;
    control.CreateObject(1001, true, me, true);
    ASSERT_EQ(objects.GetMe(), me.lock());
    auto player = std::dynamic_pointer_cast<CPlayer>(me.lock());
    ASSERT_TRUE(player);
    control.SelectNextTarget(); // an empty fight-target list chooses nothing
    EXPECT_TRUE(player->GetAttackObject().expired());
    for (const auto& npc : control.GetSceneNpcs())
        player->AddFightTarget(npc);
    // A strong reference held here would keep the player alive past ChangeScene and fail the
    // expiry check below.
    player.reset();
    std::vector<int32_t> chosen;
    // Three steps over two targets: the third must come back to the first. A missing target is
    // recorded as 0, so it shows in the comparison.
    for (int i = 0; i < 3; ++i) {
        control.SelectNextTarget();
        std::shared_ptr<CBaseObject> target = me.lock()->GetAttackObject().lock();
        chosen.push_back(target ? target->GetID() : 0);
    }
    EXPECT_EQ(chosen, (std::vector<int32_t>{46001, 46003, 46001}));
    control.ClearSelectedTarget();
    EXPECT_TRUE(me.lock()->GetAttackObject().expired());

    // TearDown calls ChangeScene once more, so it must also cope with a scene already unloaded.
    control.ChangeScene();
    EXPECT_EQ(objects.GetObjectCount(), 0u);
    EXPECT_TRUE(me.expired());
    EXPECT_TRUE(elder.expired());
    EXPECT_TRUE(control.GetSceneNpcs().empty());
}

TEST_F(SceneControlTest, AMapThatFailsToLoadStillLeavesNothingBehindAtTheNextChange) {
    // Map 999 has no row: the load fails before it records a scene name.
    std::weak_ptr<CBaseObject> me;
    // The player exists before the load, so the failed load leaves an object behind for the scene
    // change to remove.
    control.CreateObject(1001, true, me, true);
    ASSERT_FALSE(me.expired());
    game.StorePlayerInfo(new sql_load_char_list_t());
    game.m_vecMapItemList.push_back(new item_caiji_client());
    EXPECT_FALSE(control.LoadScene(999));
    ASSERT_TRUE(control.GetSceneName().empty());

    // The clean-up must not depend on a scene name, since none was recorded.
    control.ChangeScene();
    EXPECT_TRUE(me.expired());
    EXPECT_EQ(objects.GetObjectCount(), 0u);
    EXPECT_TRUE(game.m_mapPlayerInfo.empty());
    EXPECT_TRUE(game.m_vecMapItemList.empty());
}
