// The scene manager's registries, quality limits, projection, fog and picking.
#include "SceneFixture.h"

#include <OgreParticleSystemManager.h>

// Entities are keyed by name. Creating one under a known name hands back the registered object, so
// callers may create without looking first. The Ogre scene node carries the same name, so a
// removal has to release the node as well as the wrapper, or the name stays taken in Ogre.
TEST_F(SceneFixture, EntityRegistry) {
    SDK::IEntity* a = scene->CreateEntity("role.1");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(scene->CreateEntity("role.1"), a);
    EXPECT_EQ(scene->GetEntity("role.1"), a);
    EXPECT_EQ(a->GetName(), "role.1");
    EXPECT_EQ(a->GetSceneNode()->getName(), "role.1");

    // Nine floats are three x, y, z corners, so this is a single triangle. SetPart then creates an
    // Ogre entity named after the wrapper and the mesh together.
    MakeMesh("quad_a.mesh", {0, 0, 0, 1, 0, 0, 1, 1, 0});
    ASSERT_NE(a->SetPart(0, "quad_a.mesh", false, false), nullptr);
    // A picked Ogre entity ("role.1/quad_a.mesh") leads back to its wrapper through its node.
    EXPECT_EQ(scene->FindEntityByOgreName("role.1/quad_a.mesh"), a);
    EXPECT_EQ(scene->FindEntityByOgreName("nothing"), nullptr);

    // An unknown name is reported with false and disturbs no registered entity. A real removal
    // also takes the part's Ogre entity with it.
    EXPECT_FALSE(scene->RemoveEntity("role.2"));
    EXPECT_EQ(scene->GetEntity("role.1"), a);
    EXPECT_TRUE(scene->RemoveEntity("role.1"));
    EXPECT_EQ(scene->GetEntity("role.1"), nullptr);
    EXPECT_FALSE(ogre->hasEntity("role.1/quad_a.mesh"));
    EXPECT_FALSE(ogre->hasSceneNode("role.1"));
}

TEST_F(SceneFixture, LightRegistry) {
    SDK::ILight* light = scene->CreateLight("lamp");
    ASSERT_NE(light, nullptr);
    // This differs from CreateEntity: a repeated name gives null, not the light already there. A
    // caller that wants the existing one must ask GetLight.
    EXPECT_EQ(scene->CreateLight("lamp"), nullptr) << "Ogre already has a light of that name";
    EXPECT_TRUE(scene->HasLight("lamp"));
    EXPECT_EQ(scene->GetLight("lamp"), light);
    light->SetColour(0.25f, 0.5f, 0.75f);
    float r = 0, g = 0, b = 0;
    light->GetColour(r, g, b);
    EXPECT_FLOAT_EQ(g, 0.5f);
    EXPECT_TRUE(ogre->getLight("lamp")->getCastShadows());
    EXPECT_TRUE(scene->RemoveLight("lamp"));
    EXPECT_FALSE(scene->RemoveLight("lamp"));
    EXPECT_FALSE(ogre->hasLight("lamp"));
    EXPECT_EQ(scene->GetLight("lamp"), nullptr);
}

TEST_F(SceneFixture, ParticleQualityLimitsQuotaAndRates) {
    auto& particles = Ogre::ParticleSystemManager::getSingleton();
    Ogre::ParticleSystem* templ = particles.getTemplate("test/sparks");
    // The template belongs to Ogre's particle manager, not to the scene, so it can outlast one
    // case. Creating it again under the same name would throw.
    if (!templ) {
        templ = particles.createTemplate("test/sparks", Ogre::RGN_DEFAULT);
        templ->setParticleQuota(500);
        templ->addEmitter("Point")->setEmissionRate(60);
        templ->addEmitter("Point")->setEmissionRate(1);
    }
    // The quality is in force before the particle system is created, and the emitters of the new
    // system are scaled by it: 60 × 0.5 = 30 for the first, while 1 × 0.5 = 0.5 is raised to 1 for
    // the second.
    scene->SetParticleQuality(0.5f);
    SDK::IParticleSystem* ps = scene->CreateParticle("fx1", "test/sparks");
    ASSERT_NE(ps, nullptr);
    // The template is lowered to the maximum quota of 200 first; then 0.5 × 200.
    EXPECT_EQ(templ->getParticleQuota(), 200u);
    EXPECT_EQ(ps->GetOgreParticleSystem()->getParticleQuota(), 100u);
    EXPECT_FLOAT_EQ(ps->GetOgreParticleSystem()->getEmitter(0)->getEmissionRate(), 30.0f);
    EXPECT_FLOAT_EQ(ps->GetOgreParticleSystem()->getEmitter(1)->getEmissionRate(), 1.0f) << "at least 1";
    EXPECT_EQ(ps->GetSceneNode()->getName(), "fx1");
    EXPECT_TRUE(scene->HasParticle("fx1"));
    EXPECT_TRUE(scene->RemoveParticle("fx1"));
    EXPECT_TRUE(scene->RemoveParticle("fx1")) << "true also when not registered";
    EXPECT_FALSE(ogre->hasParticleSystem("fx1"));
    // A missing template ends in a fatal report, not in a null result that the caller could test.
    EXPECT_THROW(scene->CreateParticle("fx2", "no/such/template"), FatalReport);
}

TEST_F(SceneFixture, CameraProjectionAndFog) {
    SDK::ICamera* camera = scene->CreateCamera("main_camera", 1, 1000);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetOgreCamera()->getAspectRatio(), 1.3333f);
    EXPECT_EQ(camera->GetOgreCamera()->getParentSceneNode()->getName(), "main_camera");
    // Equal near and far distances ask for an endless view: the far clip becomes 0, which Ogre
    // reads as infinite. Ogre also refuses two viewports with the same z-order on one target, so
    // the second camera gets 1.
    SDK::ICamera* infinite = scene->CreateCamera("other", 5, 5);
    EXPECT_EQ(infinite->GetOgreCamera()->getFarClipDistance(), 0.0f);
    EXPECT_EQ(infinite->GetOgreCamera()->getViewport()->getZOrder(), 1);

    camera->SetPosition(0, 0, 10);
    camera->LookAt(0, 0, 0);
    struct Case {
        float x, y, z, sx, sy;
    };
    // Both points lie on the camera's line of sight, so they land in the middle of the screen
    // whatever their depth. Screen positions are fractions of the width and height, not pixels.
    const Case cases[] = {{0, 0, 0, 0.5f, 0.5f}, {0, 0, -50, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        // Starting at -1, outside the expected values, makes an output that is never written fail
        // the check.
        float sx = -1, sy = -1;
        scene->WorldToScreen(c.x, c.y, c.z, camera, sx, sy);
        EXPECT_NEAR(sx, c.sx, 1e-4);
        EXPECT_NEAR(sy, c.sy, 1e-4);
    }
    float sx = 0, sy = 0;
    scene->WorldToScreen(1, 1, 0, camera, sx, sy);
    EXPECT_GT(sx, 0.5f);
    EXPECT_LT(sy, 0.5f) << "screen y grows downward";

    scene->SetFog(10, 200, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(scene->GetFogStart(), 10);
    // Moving the end alone must leave the start distance as SetFog left it.
    scene->SetFogEnd(300);
    EXPECT_FLOAT_EQ(scene->GetFogStart(), 10);
    EXPECT_FLOAT_EQ(scene->GetFogEnd(), 300);
    scene->DisableFog();
    EXPECT_EQ(ogre->getFogMode(), Ogre::FOG_NONE);
    scene->SetBackgroundColour(0.1f, 0.2f, 0.3f);
    float r, g, b;
    scene->GetBackgroundColour(r, g, b);
    EXPECT_FLOAT_EQ(b, 0.3f);
}

TEST_F(SceneFixture, PickEntityTestsTrianglesOnlyWhereBoxesOverlap) {
    // A triangle covering the lower-left half of [-1, 1]² in front of a full quad behind it.
    MakeMesh("half.mesh", {-1, -1, 0, 1, -1, 0, -1, 1, 0});
    MakeMesh("full.mesh", {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0});
    SDK::IEntity* front = scene->CreateEntity("front");
    SDK::IEntity* back = scene->CreateEntity("back");
    front->SetPart(0, "half.mesh", false, false);
    back->SetPart(0, "full.mesh", false, false);
    back->SetPosition(0, 0, -2);
    // The flags are bits matched against the mask given to PickEntity: mask 7 admits both
    // entities, mask 1 only front, and mask 32 neither.
    front->SetQueryFlags(1);
    back->SetQueryFlags(4);
    SDK::ICamera* camera = scene->CreateCamera("main_camera", 1, 1000);
    camera->SetPosition(0, 0, 10);
    camera->LookAt(0, 0, 0);
    // Rendering a frame makes Ogre update the scene graph, so that the node moves and world boxes
    // are current when triangles are collected and rays are cast.
    testing_ogre::RenderFrame();
    {
        std::vector<float> v;
        std::vector<uint32_t> i;
        engine::CollectTriangles(front->GetPart(0)->GetOgreEntity(), true, v, i);
        ASSERT_EQ(i.size(), 3u);
        ASSERT_EQ(v.size(), 9u);
        EXPECT_FLOAT_EQ(v[3], 1.0f);
        // The same vectors are passed again and end with 6 indices, not 9, so each call replaces
        // the earlier contents. The first corner's z of 0 becomes -2 through the position of back.
        engine::CollectTriangles(back->GetPart(0)->GetOgreEntity(), true, v, i);
        ASSERT_EQ(i.size(), 6u);
        EXPECT_FLOAT_EQ(v[2], -2.0f) << "in world space";
    }

    // Projects a world point on the plane z = 0 and picks at the resulting screen position, so
    // cases can be written in mesh coordinates. A miss becomes "-", which keeps a null entity from
    // being dereferenced.
    auto pick = [&](float x, float y, uint32_t mask) {
        float sx, sy;
        scene->WorldToScreen(x, y, 0, camera, sx, sy);
        SDK::IEntity* hit = scene->PickEntity(camera, sx, sy, mask);
        return hit ? hit->GetName() : std::string("-");
    };
    EXPECT_EQ(pick(-0.5f, -0.5f, 7), "front");
    // The long edge of front's triangle is x + y = 0, and 0.6 + 0.6 lies beyond it. The ray goes
    // on from z = 10 to z = -2, where it has spread to 0.6 × 12 / 10 = 0.72, still inside the quad
    // of back.
    EXPECT_EQ(pick(0.6f, 0.6f, 7), "back") << "inside the front box, but past its triangle";
    EXPECT_EQ(pick(0.6f, 0.6f, 1), "front") << "one model alone needs no triangle test";
    EXPECT_EQ(pick(0.6f, 0.6f, 32), "-");
    EXPECT_EQ(pick(5, 5, 7), "-");
    front->SetVisible(false);
    testing_ogre::RenderFrame();
    EXPECT_EQ(pick(-0.5f, -0.5f, 7), "back") << "hidden models are not picked";

    float left, top, right, bottom;
    scene->GetEntityScreenRect(camera, back, left, top, right, bottom);
    EXPECT_LT(left, right);
}

TEST_F(SceneFixture, ClearSceneEmptiesRegistriesAndKeepsCameras) {
    MakeMesh("tri.mesh", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    scene->CreateEntity("a")->SetPart(0, "tri.mesh", false, false);
    scene->CreateLight("l");
    SDK::ICamera* camera = scene->CreateCamera("main_camera", 1, 1000);
    // The position is set away from the origin so that the zero position after clearing proves the
    // node is new. The camera object survives, but its placement does not, so callers must
    // position it again.
    camera->SetPosition(3, 4, 5);
    scene->ClearScene();
    EXPECT_EQ(scene->GetEntity("a"), nullptr);
    EXPECT_FALSE(scene->HasLight("l"));
    ASSERT_TRUE(ogre->hasSceneNode("main_camera")) << "the camera is put on a fresh node";
    EXPECT_EQ(ogre->getSceneNode("main_camera")->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(camera->GetOgreCamera()->getParentSceneNode(), ogre->getSceneNode("main_camera"));
    scene->ClearScene(); // twice is harmless
}

TEST_F(SceneFixture, WorldGeometryFromTheHeightField) {
    if (!testing_ogre::HasSampleMedia()) GTEST_SKIP() << "sample media not built";
    scene->SetWorldGeometry("town101.cfg");
    ASSERT_NE(scene->GetTerrainEntity(), nullptr);
    EXPECT_EQ(scene->GetTerrainEntity()->getName(), "tile[0]");
    EXPECT_GT(scene->GetTerrainPassCount(), 0);
    EXPECT_EQ(scene->GetTerrainHeight(-1000, -1000), 0.0f) << "outside the field";

    SDK::ICamera* camera = scene->CreateCamera("main_camera", 1, 1000);
    camera->SetPosition(30, 20, 10);
    // The centre ray falls 2 units for every 3 it travels towards -z: it is at height 9.33 when z
    // = -6 and would reach 0 at z = -20.
    camera->LookAt(30, 0, -20);
    testing_ogre::RenderFrame();
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(scene->PickTerrain(camera, 0.5f, 0.5f, x, y, z));
    // Picking and the height query must agree on the same surface, or objects set down at a picked
    // point would float or sink.
    EXPECT_NEAR(y, scene->GetTerrainHeight(x, z), 1e-4);
    EXPECT_LT(z, -6) << "the hills lie behind the village";
    EXPECT_EQ(scene->PickEntity(camera, 0.5f, 0.5f, 0xFFFFFFFF), nullptr) << "terrain tiles alone pick nothing";
}
