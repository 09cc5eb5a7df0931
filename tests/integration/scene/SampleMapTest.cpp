// The sample map as the client sees it: the scene file, the hills, the collision layers and animated characters,
// rendered to a screenshot; then picks on known entities and ground points.
#include "OgreTestRoot.h"

#include "engine/Camera.h"
#include "engine/CollisionManager.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"
#include "world/WalkGrid.h"

#include "platform/opcode/Opcode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

// Builds one scene for the whole suite, renders it for a few fixed steps and lets the tests
// question it through the screenshot, entity picks, collision rays and terrain picks. The scene,
// its camera and the collision shapes are shared static state, so a test that moves or removes
// something changes what the later ones see. The last test reads the map's grid file directly and
// uses the fixture only for its skip. The expected positions are world coordinates of the sample
// map, so they must follow changes to the map.
constexpr const char* kMap = "town101";

class SampleMap : public ::testing::Test {
protected:
    // Runs once, before the first test. The early return leaves scene null, and SetUp and
    // TearDownTestSuite both take that as the sign that there is nothing to use or release.
    static void SetUpTestSuite() {
        if (!testing_ogre::StartOgre(1024, 768) || !testing_ogre::HasSampleMedia()) return;
        ogre = testing_ogre::g_root->createSceneManager();
        scene = new SceneManager(ogre, testing_ogre::g_window);
        CollisionManager::CreateWorld();
        camera = scene->CreateCamera("main_camera", 1, 1000);
        // Follows the window size given to StartOgre; another ratio would stretch the picture.
        camera->SetAspectRatio(1024.0f / 768.0f);
        loaded = scene->LoadScene("town101.osm", true);
        scene->SetWorldGeometry("town101.cfg");

        // The collision layers and help objects, as the scene control treats them.
        const struct {
            const char* suffix;
            int cls; // 0: hidden only
        } layers[] = {{"TL", 0},     {"BR", 0},    {"c1", 0},    {"c2", 0},  {"c3", 0},
                      {"lumian", 4}, {"tizi", 13}, {"feeze", 8}, {"csd1", 5}};
        for (const auto& layer : layers) {
            // The name is the map's name plus the suffix, so "lumian" looks for "town101lumian",
            // the name the ray test expects back.
            SDK::IEntity* e = scene->FindEntityByOgreName(std::string(kMap) + layer.suffix);
            // A layer that is not found is skipped here; if the ray test needs it, it shows there
            // as a missing or wrong hit.
            if (!e) continue;
            // Hidden layers still answer the rays, which go to the collision shapes and not to
            // what is drawn.
            e->SetVisible(false);
            // The context name "default" must match the one in RayPickNearest and in ClearContext.
            if (layer.cls) SDK::ICollisionManager::GetInstance()->AddEntityShape(e, layer.cls, "default");
        }

        // A few people: one running on the path, one talking below the platform, one standing on it.
        const struct {
            const char* name;
            const char* body;
            const char* hair;
            float x, y, z, yaw;
            const char* motion;
        } people[] = {{"role.1", "GGBody.mesh", "HairA.mesh", 19.5f, 1.02f, 0.3f, 90, "run"},
                      {"npc.1", "MMBody.mesh", "HairB.mesh", 37.5f, 1.02f, 0.8f, -60, "dialogue"},
                      {"npc.2", "GGBody.mesh", "HairB.mesh", 29.0f, 4.0f, 0.0f, 20, "stand"}};
        for (const auto& p : people) {
            SDK::IEntity* e = scene->CreateEntity(p.name);
            e->SetPart(0, p.body, false, false);
            e->SetPart(1, p.hair, false, false);
            e->SetPosition(p.x, p.y, p.z);
            e->Yaw(p.yaw);
            // The pick test relies on this value: mask 1 finds the runner, mask 4 does not.
            e->SetQueryFlags(1);
            e->PlayAnimation(p.motion, true, false);
        }
        scene->GetEntity("role.1")->SetPart(2, "sword.mesh", false, false);

        // The camera stands at z = 30 and looks towards z = 0, so smaller z lies farther away; the
        // hills check builds on this.
        camera->SetPosition(30, 7, 30);
        camera->LookAt(30, 4.5f, 0);
        // Eight steps of 0.07 make 0.56 seconds of scene time. The step is fixed, so the poses do
        // not depend on the speed of the machine.
        for (int frame = 0; frame < 8; ++frame) {
            for (const char* name : {"role.1", "npc.1", "npc.2"})
                scene->GetEntity(name)->UpdateAnimation(0.07f);
            scene->Update(0.07f);
            testing_ogre::RenderFrame();
        }
    }
    // The order matters: the shapes leave the collision context while their entities still exist,
    // the viewports go before the cameras they show, and the Ogre scene manager goes last because
    // the scene was built on it.
    static void TearDownTestSuite() {
        if (!scene) return;
        SDK::ICollisionManager::GetInstance()->ClearContext("default");
        CollisionManager::DestroyWorld();
        delete scene;
        testing_ogre::g_window->removeAllViewports();
        ogre->destroyAllCameras();
        testing_ogre::g_root->destroySceneManager(ogre);
    }
    void SetUp() override {
        if (!scene) GTEST_SKIP() << "needs a display and the built sample media";
    }

    static inline Ogre::SceneManager* ogre = nullptr;
    static inline SceneManager* scene = nullptr;
    static inline SDK::ICamera* camera = nullptr;
    // Kept for the first test, which reports a failed load as an ordinary failure.
    static inline bool loaded = false;
};

TEST_F(SampleMap, LoadsAndRendersAPlace) {
    ASSERT_TRUE(loaded);
    EXPECT_GE(scene->GetSceneObjects().size(), 30u);
    EXPECT_NE(scene->GetTerrainEntity(), nullptr);
    EXPECT_EQ(scene->GetAnimationStates().size(), 1u) << "the floating crystal";

    const std::filesystem::path folder = std::filesystem::path(SH_RUNTIME_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "scene_town101.png").string();
    // Writes the last frame drawn by the suite's set-up; nothing is rendered here.
    testing_ogre::g_window->writeContentsToFile(file);
    ASSERT_TRUE(std::filesystem::exists(file));

    Ogre::Image shot;
    // The data stream takes over the ifstream and deletes it when it closes.
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(new std::ifstream(file, std::ios::binary)));
    shot.load(stream, "png");
    // A place, not a blank: many colours, sky blue at the top, green or brown ground near the bottom.
    std::set<uint32_t> colours;
    // Samples every fourth pixel in both directions. The shift drops the alpha byte and the low
    // four bits of blue, so slightly different blues count as one colour.
    for (uint32_t y = 0; y < shot.getHeight(); y += 4)
        for (uint32_t x = 0; x < shot.getWidth(); x += 4)
            colours.insert(shot.getColourAt(x, y, 0).getAsRGBA() >> 12);
    EXPECT_GT(colours.size(), 200u);
    const Ogre::ColourValue sky = shot.getColourAt(shot.getWidth() / 2, 8, 0);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    const Ogre::ColourValue ground = shot.getColourAt(shot.getWidth() / 2, shot.getHeight() - 8, 0);
    // An even grey passes, as 2 parts stand against 1.5, while a sky blue such as (0.4, 0.6, 0.95)
    // fails with 1.0 against 1.425.
    EXPECT_GT(ground.g + ground.r, ground.b * 1.5f) << "ground at the bottom";
}

TEST_F(SampleMap, PicksKnownEntities) {
    struct Case {
        float x, y, z;
        uint32_t mask;
        const char* expected;
    };
    const Case cases[] = {
        {28.0f, 3.75f, 2.0f, 32, "platform"}, // front face of the stone platform
        {44.7f, 1.7f, 0.6f, 32, "crate1"},    // the crate on the path
        {19.5f, 2.0f, 0.3f, 1, "role.1"},     // the runner, with the players' mask
        {19.5f, 2.0f, 0.3f, 4, nullptr},      // ... not a monster
        {30.0f, 40.0f, 0.0f, 32, nullptr},    // empty sky above the village (the backdrop is farther)
    };
    for (const auto& c : cases) {
        float sx = 0, sy = 0;
        // The cases are given in world coordinates and projected through the same camera the pick
        // uses, so moving the camera needs no new screen positions, as long as the targets stay in
        // view and uncovered.
        scene->WorldToScreen(c.x, c.y, c.z, camera, sx, sy);
        SDK::IEntity* hit = scene->PickEntity(camera, sx, sy, c.mask);
        if (!c.expected) {
            // Where no name is expected, the backdrop is accepted as well as no hit, since it may
            // lie behind the point.
            if (hit) EXPECT_EQ(hit->GetName(), "backdrop") << "at " << c.x << "," << c.y;
            continue;
        }
        ASSERT_NE(hit, nullptr) << c.expected;
        EXPECT_EQ(hit->GetName(), c.expected);
    }
}

TEST_F(SampleMap, GroundWallAndLadderRays) {
    SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance();
    struct Case {
        float x, y, z, dx, dy, dz;
        const char* layer;
        float hx, hy, distance;
    };
    // Each row holds the start, the direction, the layer and then the contact's x, y and the
    // distance. From x = 5 towards the west the wall is met at 0.5, hence 4.5; from a height of
    // 10000 down to the path at 1 it is 9999.
    const Case cases[] = {
        {20, 10000, 0, 0, -1, 0, "town101lumian", 20, 1, 9999},         // the ground under the path
        {29, 10000, 0, 0, -1, 0, "town101lumian", 29, 4, 9996},         // the platform's top
        {44.5f, 100, 0, 0, -1, 0, "town101lumian", 44.5f, 2.4f, 97.6f}, // on the crates
        {5, 2, 0, -1, 0, 0, "town101feeze", 0.5f, 2, 4.5f},             // the west wall
        {60, 2, 0, 1, 0, 0, "town101feeze", 63.5f, 2, 3.5f},            // the east wall
        {21, 2, 0, 1, 0, 0, "town101tizi", 22.4f, 2, 1.4f},             // the ladder
    };
    for (const auto& c : cases) {
        const SDK::CollisionPair* hit = collision->RayPickNearest(c.x, c.y, c.z, 20000, c.dx, c.dy, c.dz, "default");
        ASSERT_NE(hit, nullptr) << c.layer << " from " << c.x;
        EXPECT_EQ(hit->thisObject->getName(), c.layer);
        EXPECT_NEAR(hit->contact.x, c.hx, 1e-3);
        EXPECT_NEAR(hit->contact.y, c.hy, 1e-3);
        // The tolerance is wider than for the contact: near 9999 neighbouring float values already
        // lie about 0.001 apart.
        EXPECT_NEAR(hit->distance, c.distance, 1e-2);
    }
    // The hills behind the village answer the terrain pick somewhere up the middle of the picture.
    bool found = false;
    // Steps down the middle column of the screen and stops at the first point where the terrain
    // answers.
    for (float sy = 0.0f; sy < 0.7f && !found; sy += 0.02f) {
        // These hold values only after a successful pick, so they are read after the continue.
        float x, y, z;
        if (!scene->PickTerrain(camera, 0.5f, sy, x, y, z)) continue;
        found = true;
        EXPECT_LT(z, -6);
        // The picked height must agree with the height query at the same x and z.
        EXPECT_NEAR(y, scene->GetTerrainHeight(x, z), 1e-4);
    }
    // Without this check a scan that met no terrain would pass unnoticed.
    EXPECT_TRUE(found);
}

TEST_F(SampleMap, WalkGridFitsTheMapBounds) {
    std::ifstream in(std::filesystem::path(SH_RUNTIME_DIR) / "media" / "scene" / "town101.ent", std::ios::binary);
    // The file begins with two 32-bit numbers, the columns and the rows, followed by one byte for
    // each cell.
    int32_t size[2] = {};
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(size), 8));
    // TL (0, 16) to BR (64, 0): trunc((64 + 0.5) × 2) by trunc((16 + 0.5) × 2) cells.
    EXPECT_EQ(size[0], 129);
    EXPECT_EQ(size[1], 33);
    std::vector<uint8_t> cells(size_t(size[0]) * size[1]);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(cells.data()), std::streamsize(cells.size())));
    NavGrid grid;
    grid.Build(size[0], size[1], 500, 500, cells.data());
    // Cells are half a unit wide and rows count down from y = 16. The point (20, 1.2) falls in
    // column 40, row 29, and (20, 0.7) in row 30 just below, so the first two checks sit on either
    // side of the ground's edge. An x of 0.2 gives column 0, the border.
    auto cell = [&](float wx, float wy) { return grid.Cell(int(wx * 2), int((16 - wy) * 2)); };
    EXPECT_EQ(cell(20, 1.2f), 0x00) << "air above the path";
    EXPECT_EQ(cell(20, 0.7f), 0x80) << "the ground below it";
    EXPECT_EQ(cell(29, 3.7f), 0x80) << "the platform";
    EXPECT_EQ(cell(63.8f, 5), 0x80) << "the east wall";
    EXPECT_EQ(cell(0.2f, 5), 0xC0) << "the grid's border";
}

} // namespace
