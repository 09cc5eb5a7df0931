// The collision layer on its own, against hand-made triangle sets with known hit points and distances.
#include "platform/opcode/Opcode.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace opcode;

namespace {

// A quad as two triangles, from four corners given in order around it.
TriangleShape* MakeQuad(CollisionManager& manager, const std::string& name, std::initializer_list<float> corners) {
    // The corners are x, y, z triples, so their number is a third of the floats. Both triangles
    // use corners 0 and 2, which makes that diagonal a shared edge; the order of the corners
    // decides where it lies.
    std::vector<float> v(corners);
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    TriangleShape* shape = manager.createShape(name);
    // The last argument counts indices, not triangles. The check is not fatal, so a shape that
    // failed to load is still returned.
    EXPECT_TRUE(shape->load(v.data(), v.size() / 3, indices, 6));
    return shape;
}

// The object gets its class and shape before it joins the context. Its name is the key for
// getAttachedObject later.
CollisionObject* AddObject(CollisionContext* context, const std::string& name, TriangleShape* shape,
                           const std::string& cls = "") {
    CollisionObject* object = context->createObject(name);
    object->setCollClass(cls);
    object->setShape(shape);
    context->addObject(object);
    return object;
}

// The manager is a member, so each test has its own shapes and objects and may move or destroy
// them. The pointers below come from it and are no use once it is gone.
class OpcodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = manager.getDefaultContext();
        // Ground: y = 0 over x, z in [-10, 10]. Walls: x = 5 and x = 8, y in [0, 4].
        ground = MakeQuad(manager, "ground", {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10});
        wall = MakeQuad(manager, "wall", {5, 0, -10, 5, 4, -10, 5, 4, 10, 5, 0, 10});
        farWall = MakeQuad(manager, "farwall", {8, 0, -10, 8, 4, -10, 8, 4, 10, 8, 0, 10});
        // The objects go in as ground, wall, farwall. Tests that expect another order in the
        // results show that these are sorted by distance.
        AddObject(context, "ground", ground);
        AddObject(context, "wall", wall);
        AddObject(context, "farwall", farWall);
    }
    CollisionManager manager;
    CollisionContext* context = nullptr;
    TriangleShape* ground = nullptr;
    TriangleShape* wall = nullptr;
    TriangleShape* farWall = nullptr;
};

} // namespace

TEST_F(OpcodeTest, RayChecksFindKnownPointsAndDistances) {
    struct Case {
        const char* what;
        Vec3 origin, direction;
        float maxDistance;
        const char* firstName; // null: nothing hit
        Vec3 point;
        float distance;
        size_t count;
    };
    // A ray from y 3 along (1, -1, 0) meets the ground at (3, 0, 0). The distance is the true
    // length of that path, about 4.24, not the 3 steps of the direction vector.
    const float diagonal = 3.0f * std::sqrt(2.0f);
    // A direction of length 2 still gives distance 5, not 2.5, and counts both walls. The slanted
    // ray counts one object because at x 5 it is already at y -2, below the wall's foot.
    const Case cases[] = {
        {"straight down onto the ground", {1, 10, 2}, {0, -1, 0}, 100, "ground", {1, 0, 2}, 10, 1},
        {"maximum distance short of the ground", {1, 10, 2}, {0, -1, 0}, 9.5f, nullptr, {}, 0, 0},
        {"unnormalised direction", {0, 1, 0}, {2, 0, 0}, 100, "wall", {5, 1, 0}, 5, 2},
        {"only the first wall in reach", {0, 1, 0}, {1, 0, 0}, 6, "wall", {5, 1, 0}, 5, 1},
        {"slanted onto the ground", {0, 3, 0}, {1, -1, 0}, 100, "ground", {3, 0, 0}, diagonal, 1},
        {"from behind the walls upward", {0, 5, 0}, {0, 1, 0}, 100, nullptr, {}, 0, 0},
        {"zero direction", {0, 5, 0}, {0, 0, 0}, 100, nullptr, {}, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<CollisionPair> pairs;
        EXPECT_EQ(context->rayCheck(c.origin, c.direction, c.maxDistance, pairs), c.count) << c.what;
        ASSERT_EQ(pairs.size(), c.count) << c.what;
        // The cases without a name expect no hits, so there is no first pair to look at.
        if (!c.firstName) continue;
        EXPECT_EQ(pairs[0].thisObject->getName(), c.firstName) << c.what;
        // A ray is not an object, so the second side of the pair stays null.
        EXPECT_EQ(pairs[0].otherObject, nullptr) << c.what;
        EXPECT_NEAR(pairs[0].contact.x, c.point.x, 1e-4) << c.what;
        EXPECT_NEAR(pairs[0].contact.y, c.point.y, 1e-4) << c.what;
        EXPECT_NEAR(pairs[0].contact.z, c.point.z, 1e-4) << c.what;
        EXPECT_NEAR(pairs[0].distance, c.distance, 1e-4) << c.what;
    }
}

TEST_F(OpcodeTest, RayThroughSeveralObjectsListsEachOnceNearestFirst) {
    // The ground quad is two triangles; a ray along their shared diagonal must still name the ground once.
    std::vector<CollisionPair> pairs;
    ASSERT_EQ(context->rayCheck({0, 2, 0}, {1, 0, 0}, 100, pairs), 2u);
    EXPECT_EQ(pairs[0].thisObject->getName(), "wall");
    EXPECT_NEAR(pairs[0].distance, 5, 1e-4);
    EXPECT_EQ(pairs[1].thisObject->getName(), "farwall");
    EXPECT_NEAR(pairs[1].distance, 8, 1e-4);

    pairs.clear();
    // The point (-5, 0, -5) lies on the line between the corners (-10, -10) and (10, 10), where
    // both triangles of the ground meet. The two triangle hits must count as one object.
    ASSERT_EQ(context->rayCheck({-5, 1, -5}, {0, -1, 0}, 10, pairs), 1u);
    EXPECT_EQ(pairs[0].thisObject->getName(), "ground");
}

TEST_F(OpcodeTest, SphereCheckTouchesOnlyWhatItReaches) {
    std::vector<CollisionPair> pairs;
    // The distance runs from the sphere's centre to the nearest point of the surface, here 0.5,
    // and is not the depth of 0.1 by which the sphere goes in.
    ASSERT_EQ(context->sphereCheck({0, 0.5f, 0}, 0.6f, pairs), 1u);
    EXPECT_EQ(pairs[0].thisObject->getName(), "ground");
    EXPECT_NEAR(pairs[0].contact.y, 0, 1e-3);
    EXPECT_NEAR(pairs[0].distance, 0.5f, 1e-3);

    pairs.clear();
    // From y 1 a radius of 0.6 ends 0.4 above the ground.
    EXPECT_EQ(context->sphereCheck({0, 1, 0}, 0.6f, pairs), 0u);
    // In the corner of ground and wall both are touched, the nearer first.
    EXPECT_EQ(context->sphereCheck({4.7f, 0.5f, 0}, 0.6f, pairs), 2u);
    // The wall is 5 - 4.7 = 0.3 away and the ground 0.5. The wall comes first although the ground
    // was added before it.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].thisObject->getName(), "wall");
    EXPECT_NEAR(pairs[0].distance, 0.3f, 1e-3);
    EXPECT_EQ(pairs[1].thisObject->getName(), "ground");
}

TEST_F(OpcodeTest, ObjectsFollowTheirShapesPlacementAndRemoval) {
    // A shape loaded again while attached is used by the next query.
    const float raised[] = {-10, 2, -10, 10, 2, -10, 10, 2, 10, -10, 2, 10};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    // The ground now lies at y 2, so a ray from y 10 travels 8. The object is not attached again;
    // it sees the new triangles through the shape it already holds.
    ASSERT_TRUE(ground->load(raised, 4, indices, 6));
    std::vector<CollisionPair> pairs;
    ASSERT_EQ(context->rayCheck({0, 10, 0}, {0, -1, 0}, 100, pairs), 1u);
    EXPECT_NEAR(pairs[0].distance, 8, 1e-4);

    // Moving the object moves its triangles.
    context->getAttachedObject("ground")->setTransform({0, 3, 0}, 0, 0, 0, 1);
    pairs.clear();
    ASSERT_EQ(context->rayCheck({0, 10, 0}, {0, -1, 0}, 100, pairs), 1u);
    EXPECT_NEAR(pairs[0].contact.y, 5, 1e-4);

    // Removed objects and destroyed shapes are no longer hit, and nothing dangles.
    context->removeObject(context->getAttachedObject("ground"));
    pairs.clear();
    EXPECT_EQ(context->rayCheck({0, 10, 0}, {0, -1, 0}, 100, pairs), 0u);
    // The wall's object is still in the context when its shape is destroyed. It stays there
    // without triangles, so the next ray passes x 5 and reports only the far wall. The wall
    // pointer must not be used after this.
    manager.destroyShape(wall);
    EXPECT_EQ(manager.getShape("wall"), nullptr);
    pairs.clear();
    ASSERT_EQ(context->rayCheck({0, 1, 0}, {1, 0, 0}, 100, pairs), 1u);
    EXPECT_EQ(pairs[0].thisObject->getName(), "farwall");
}

TEST_F(OpcodeTest, BadTriangleSetsAreRefused) {
    const float v[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Three corners allow the indices 0 to 2, so 3 is the first one out of range.
    const uint32_t outOfRange[] = {0, 1, 3};
    // Two indices do not make a whole triangle.
    const uint32_t partial[] = {0, 1};
    TriangleShape* shape = manager.createShape("bad");
    EXPECT_FALSE(shape->load(v, 3, outOfRange, 3));
    EXPECT_FALSE(shape->load(v, 3, partial, 2));
    // Degenerate triangles only: loads, but hits nothing, and an empty shape can be attached safely.
    const uint32_t degenerate[] = {0, 0, 1};
    // Corner 0 is used twice, so the triangle has no area and is dropped. The load still succeeds
    // and leaves a shape with no triangles. The same shape can be loaded after two refusals.
    EXPECT_TRUE(shape->load(v, 3, degenerate, 3));
    EXPECT_EQ(shape->getTriangleCount(), 0u);
    AddObject(manager.createContext("other"), "bad", shape);
    std::vector<CollisionPair> pairs;
    EXPECT_EQ(manager.getContext("other")->rayCheck({0, 1, 0}, {0, -1, 0}, 10, pairs), 0u);
}

TEST(OpcodeManager, ContextsClassesAndTheCollisionPass) {
    CollisionManager manager;
    EXPECT_EQ(CollisionManager::getSingletonPtr(), &manager);
    // An unknown context throws, unlike an unknown shape or object, for which the lookup gives
    // null.
    EXPECT_THROW(manager.getContext("nowhere"), UnknownContext);
    CollisionContext* context = manager.createContext("pass");
    EXPECT_EQ(manager.getContext("pass"), context);
    // Creating a context under a name already in use gives back the existing one.
    EXPECT_EQ(manager.createContext("pass"), context);

    manager.addCollType("actor", "wall", COLLTYPE_EXACT);
    EXPECT_TRUE(manager.hasCollClass("actor"));
    // The pair was added as actor and wall, but the lookup works in either order. A pair that was
    // never added is ignored.
    EXPECT_EQ(manager.getCollType("wall", "actor"), COLLTYPE_EXACT);
    EXPECT_EQ(manager.getCollType("actor", "ladder"), COLLTYPE_IGNORE);

    TriangleShape* a = MakeQuad(manager, "a", {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0});
    // The first quad lies in z 0 and this one in x 1. They cross along the line x 1, z 0, from y 1
    // to y 2.
    TriangleShape* b = MakeQuad(manager, "b", {1, 1, -1, 1, 1, 1, 1, 3, 1, 1, 3, -1});
    // It has the same corners as the quad before it, so only the class of its object can keep it
    // out of the count.
    TriangleShape* c = MakeQuad(manager, "c", {1, 1, -1, 1, 1, 1, 1, 3, 1, 1, 3, -1});
    CollisionObject* actor = AddObject(context, "actor", a, "actor");
    CollisionObject* wall = AddObject(context, "wall", b, "wall");
    AddObject(context, "ladder", c, "ladder");

    // The actor overlaps both wall and ladder, but only the wall's class is paired with its own,
    // so one collision is counted.
    EXPECT_EQ(context->collide(0.016f), 1);
    ASSERT_EQ(actor->getCollisions().size(), 1u);
    EXPECT_EQ(actor->getCollisions()[0].otherObject, wall);
    EXPECT_NEAR(actor->getCollisions()[0].contact.x, 1, 1e-4);
    // The contact is the middle of the crossing line: (1 + 2) / 2 = 1.5.
    EXPECT_NEAR(actor->getCollisions()[0].contact.y, 1.5f, 1e-4);
    // One collision is recorded on both objects, each naming the other.
    ASSERT_EQ(wall->getCollisions().size(), 1u);
    EXPECT_EQ(wall->getCollisions()[0].otherObject, actor);

    context->reset();
    EXPECT_TRUE(actor->getCollisions().empty());
    // This takes the object out of the context as well, and the wall pointer is dead afterwards.
    // The ladder still overlaps the actor, so the 0 below also shows that ignored pairs stay
    // ignored.
    context->destroyObject(wall);
    EXPECT_EQ(context->getAttachedObject("wall"), nullptr);
    EXPECT_EQ(context->collide(0.016f), 0);
}
