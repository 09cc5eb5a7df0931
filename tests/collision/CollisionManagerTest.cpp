// The collision manager over scene entities: shapes per context, nearest and all ray hits, sphere checks, the
// collision pass and its report records.
#include "SceneFixture.h"

#include "engine/CollisionManager.h"

#include "platform/opcode/Opcode.h"

// Each test starts with a new collision world and two entities that have meshes but no collision
// shapes yet. The tests register the shapes themselves, with the class number they need.
class CollisionManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Without ogre the set-up ends here and collision stays null, which TearDown checks before
        // it clears the context.
        if (!ogre) return;
        CollisionManager::CreateWorld();
        collision = SDK::ICollisionManager::GetInstance();
        // Ground y = 0 over [-10, 10]², and a wall x = 5 from y 0 to 4.
        MakeMesh("ground.mesh", {-10, 0, 10, 10, 0, 10, 10, 0, -10, -10, 0, 10, 10, 0, -10, -10, 0, -10});
        // The mesh stands at x 0; it is the entity's position that puts the wall at x 5. That
        // position has to be set before AddEntityShape, because a later move does not reach the
        // shape.
        MakeMesh("wall.mesh", {0, 0, -10, 0, 0, 10, 0, 4, 10, 0, 0, -10, 0, 4, 10, 0, 4, -10});
        ground = scene->CreateEntity("town101lumian");
        ground->SetPart(0, "ground.mesh", false, false);
        wall = scene->CreateEntity("town101feeze");
        wall->SetPart(0, "wall.mesh", false, false);
        wall->SetPosition(5, 0, 0); // the shape is taken in world space
    }
    void TearDown() override {
        if (collision) collision->ClearContext("default");
        // This also runs after a set-up that stopped early, so it has to cope with no world having
        // been created. The world goes before the scene whose entities it was built from.
        CollisionManager::DestroyWorld();
        SceneFixture::TearDown();
    }
    SDK::ICollisionManager* collision = nullptr;
    SDK::IEntity* ground = nullptr;
    SDK::IEntity* wall = nullptr;
};

TEST_F(CollisionManagerTest, GroundAndWallRays) {
    collision->AddEntityShape(ground, 4, "default");
    collision->AddEntityShape(wall, 8, "default");
    collision->AddEntityShape(ground, 4, "ground"); // only "default" contexts take shapes

    // The arguments are the start point, the greatest distance, the direction and the context. The
    // ray starts 10000 above the ground, hence the wider tolerance on the distance.
    const SDK::CollisionPair* down = collision->RayPickNearest(2, 10000, 3, 20000, 0, -1, 0, "default");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->thisObject->getName(), "town101lumian");
    EXPECT_EQ(SDK::CollisionClassOf(*down), 4);
    EXPECT_NEAR(down->contact.y, 0, 1e-3);
    EXPECT_NEAR(down->distance, 10000, 1e-2);
    // The ground is 10 below the start and the limit is 5. No hit gives null.
    EXPECT_EQ(collision->RayPickNearest(2, 10, 3, 5, 0, -1, 0, "default"), nullptr) << "every hit beyond the limit";

    const SDK::CollisionPair* side = collision->RayPickNearest(0, 1, 0, 10, 1, 0, 0, "default");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->thisObject->getName(), "town101feeze");
    EXPECT_EQ(SDK::CollisionClassOf(*side), 8);
    EXPECT_NEAR(side->contact.x, 5, 1e-4);

    std::list<SDK::CollisionPair> all;
    // The ray crosses the wall at x 5, y 0.9, and reaches the ground at x -4, so there are two
    // hits with the nearer first. It comes from x 6, behind the wall, while the ray before came
    // from x 0: the wall is hit from both sides.
    EXPECT_EQ(collision->RayCheckAll(6, 1, 0, 100, -1, -0.1f, 0, all, "default"), 2);
    EXPECT_EQ(all.front().thisObject->getName(), "town101feeze");
    EXPECT_EQ(collision->RayCheckAll(0, 1, 0, 10, 0, -1, 0, all, "ground"), 0) << "nothing went into \"ground\"";
    // The shape offered to "ground" left no trace here: only the ground and the wall are counted.
    EXPECT_EQ(static_cast<CollisionManager*>(collision)->GetDefaultEntities().size(), 2u);

    collision->ClearContext("default");
    collision->ClearContext("default"); // harmless the second time
    EXPECT_EQ(collision->RayPickNearest(2, 10, 3, 100, 0, -1, 0, "default"), nullptr);
}

TEST_F(CollisionManagerTest, SphereChecksAndCollisionLists) {
    collision->AddEntityShape(ground, 4, "default");
    MakeMesh("body.mesh", {-0.3f, 0, 0, 0.3f, 0, 0, 0, 1.8f, 0});
    SDK::IEntity* body = scene->CreateEntity("role.1");
    body->SetPart(0, "body.mesh", false, false);
    // The mesh reaches from y 0 to 1.8, so its middle is at 0.9, and 0.9 - 0.5 = 0.4.
    body->SetPosition(1, -0.5f, 1); // its bounding sphere's centre sits 0.4 above the ground
    // A frame is rendered after the move so that the entity's world bounds have caught up before
    // the sphere is taken from them.
    testing_ogre::RenderFrame();

    SDK::CollisionReport* reports = nullptr;
    // On a hit the caller receives an array and must give it back through FreeResults, which also
    // sets the pointer to null. Without hits the pointer is null and there is nothing to free.
    const int hits = collision->SphereCheck(body, reports);
    ASSERT_EQ(hits, 1);
    ASSERT_NE(reports, nullptr);
    EXPECT_STREQ(reports[0].name, "town101lumian");
    EXPECT_NEAR(reports[0].y, 0, 1e-3);
    collision->FreeResults(reports);
    EXPECT_EQ(reports, nullptr);

    body->SetPosition(1, 5, 1);
    testing_ogre::RenderFrame();
    EXPECT_EQ(collision->SphereCheck(body, reports), 0);
    EXPECT_EQ(reports, nullptr);

    // The collision pass goes by class pairs; the entity's class is its number.
    collision->AddEntityShape(wall, 8, "default");
    // The body is registered while it stands at (1, 5, 1), well away from the wall. The later move
    // to x 5 would put it across the wall, so a result of 0 shows that the old place still counts.
    collision->AddEntityShape(body, 1, "default");
    collision->SetCollisionBox("1", "8");
    body->SetPosition(5, 0, 0);
    EXPECT_EQ(collision->Collide(0.02f), 0) << "shapes are taken once, when added";
    EXPECT_EQ(collision->GetCollisions("nobody", reports), 0);
    EXPECT_EQ(reports, nullptr);
}

TEST_F(CollisionManagerTest, PickByRayFindsTheEntity) {
    collision->AddEntityShape(wall, 8, "default");
    SDK::ICamera* camera = scene->CreateCamera("main_camera", 1, 1000);
    camera->SetPosition(0, 2, 0);
    camera->LookAt(10, 2, 0);
    // The two numbers are a place in the view, with 0.5, 0.5 at its middle. That ray runs level at
    // y 2 and meets the wall, which reaches y 4.
    EXPECT_EQ(collision->PickByRay(camera, 0.5f, 0.5f, "default"), wall);
    // The second number grows downwards, so 0.01 is close to the top edge. The ray must climb more
    // than 2 units over the 5 to the wall to pass above it.
    EXPECT_EQ(collision->PickByRay(camera, 0.5f, 0.01f, "default"), nullptr) << "above the wall";
}

// The instance can be had without a world, so callers need no check of their own: picks give null,
// counts give 0 and clearing just returns.
TEST(CollisionManagerWithoutWorld, EverythingIsANoOp) {
    SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance();
    CollisionManager::DestroyWorld();
    ASSERT_EQ(opcode::CollisionManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(collision->RayPickNearest(0, 1, 0, 10, 0, -1, 0, "default"), nullptr);
    std::list<SDK::CollisionPair> all;
    EXPECT_EQ(collision->RayCheckAll(0, 1, 0, 10, 0, -1, 0, all, "default"), 0);
    EXPECT_EQ(collision->Collide(0.1f), 0);
    collision->ClearContext("default");
}
