// Entities: parts, shared and own skeletons, animations, material copies, alpha and tints.
#include "SceneFixture.h"

// Builds entities from the sample meshes and checks the engine objects under them after each call.
// An entity holds parts by index, and each part wraps one engine entity. A part with the body's
// skeleton takes its pose from the body, while one with another skeleton runs its own blender, so
// the skeleton test sets the body first, then adds parts and advances the motion. Materials are
// copied per entity, which lets one be faded or tinted while its twin stays as a reference.
class EntityTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function, so this line still runs
        // without a display. A null ogre means the test is already skipped.
        if (ogre && !testing_ogre::HasSampleMedia()) GTEST_SKIP() << "sample media not built";
    }
};

TEST_F(EntityTest, PartsAndIndexes) {
    SDK::IEntity* e = scene->CreateEntity("role.7");
    SDK::IMesh* body = e->SetPart(0, "GGBody.mesh", false, false);
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->GetName(), "GGBody.mesh");
    EXPECT_EQ(body->GetOgreEntity()->getName(), "role.7/GGBody.mesh");
    // An occupied index keeps its part. A caller has to remove the old part before another mesh
    // can take its place.
    EXPECT_EQ(e->SetPart(0, "MMBody.mesh", false, false), nullptr) << "index in use";
    EXPECT_EQ(e->GetPart(0), body);
    ASSERT_NE(e->SetPart(1, "HairA.mesh", false, false), nullptr);
    EXPECT_EQ(e->GetPart(7), nullptr);
    EXPECT_EQ(e->GetPartCount(), 2);
    EXPECT_TRUE(e->HasSkeleton());

    e->SetQueryFlags(4);
    ASSERT_NE(e->SetPart(2, "sword.mesh", false, false), nullptr);
    EXPECT_EQ(e->GetPart(2)->GetOgreEntity()->getQueryFlags(), 4u) << "parts added later take the flags too";
    EXPECT_TRUE(e->RemovePart(2));
    EXPECT_FALSE(e->RemovePart(2));
    EXPECT_TRUE(e->RemovePartObject(e->GetPart(1)));
    EXPECT_FALSE(e->RemovePartObject(nullptr));
    // A mesh the resources lack (a table row's name) leaves the part empty; the client goes on.
    EXPECT_EQ(e->SetPart(3, "absent.mesh", false, false), nullptr);
    EXPECT_EQ(e->GetPart(3), nullptr);
    // A skin for a texture unit the material lacks leaves the part as it is.
    body->SetTextureByIndex(0, 99, "W1001_1_1.dds");
    EXPECT_FALSE(pErrorReporter->IsFatal());
    // Not loaded yet with the must-be-loaded flag: refused.
    EXPECT_EQ(e->SetPart(4, "crystal.mesh", true, false), nullptr);
}

TEST_F(EntityTest, OneMeshOnTwoPartsIsTwoEngineEntities) {
    SDK::IEntity* e = scene->CreateEntity("role.8");
    SDK::IMesh* left = e->SetPart(3, "sword.mesh", false, false);
    SDK::IMesh* right = e->SetPart(4, "sword.mesh", false, false);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // An Ogre movable object can be attached to one parent at a time, so two hands holding the
    // same mesh need an engine entity each.
    EXPECT_NE(left->GetOgreEntity(), right->GetOgreEntity());
    EXPECT_TRUE(e->RemovePart(3));
    EXPECT_TRUE(right->GetOgreEntity()->isAttached()) << "the other hand keeps its weapon";
    // By now one sword has been removed and another is still alive, so creating a third also shows
    // that its engine entity does not clash with the survivor.
    e->SetPart(5, "sword.mesh", false, false);
    scene->RemoveEntity("role.8"); // releasing both parts destroys each engine entity once
}

TEST_F(EntityTest, SkeletonsSharedOrFollowed) {
    SDK::IEntity* e = scene->CreateEntity("role.8");
    e->SetPart(0, "GGBody.mesh", false, false);
    auto* shared = static_cast<Mesh*>(e->SetPart(1, "HairA.mesh", false, false)); // same skeleton as the body
    ASSERT_TRUE(e->PlayAnimation("run", true, false));
    auto* own = static_cast<Mesh*>(e->SetPart(2, "HairB.mesh", false, false)); // a skeleton of its own
    EXPECT_FALSE(shared->HasOwnAnimation());
    EXPECT_TRUE(own->HasOwnAnimation());
    EXPECT_TRUE(shared->GetOgreEntity()->sharesSkeletonInstance());
    ASSERT_NE(own->GetBlender().GetSource(), nullptr) << "a part with its own skeleton starts the body's motion";
    EXPECT_EQ(own->GetBlender().GetSource()->getAnimationName(), "run");
    // A sharing part is posed through the body's skeleton instance, so its own blender is never
    // given a source.
    EXPECT_EQ(shared->GetBlender().GetSource(), nullptr);

    e->UpdateAnimation(0.2f);
    EXPECT_NEAR(e->GetAnimationTime(), 0.2f, 1e-5);
    EXPECT_FLOAT_EQ(e->GetAnimationLength(), 0.6f);
    // The part is put out of step on purpose, at 0.05 s against the body's 0.2 s, so that the sync
    // has something to correct.
    own->GetBlender().GetSource()->setTimePosition(0.05f);
    e->SyncPartAnimations();
    EXPECT_NEAR(own->GetBlender().GetSource()->getTimePosition(), 0.2f, 1e-5);

    // The same name again does not restart it.
    e->PlayAnimation("run", true, true);
    EXPECT_NEAR(e->GetAnimationTime(), 0.2f, 1e-5);
    // Another with blending cross-fades over 0.25 s.
    e->PlayAnimation("walk", true, true);
    auto* body = static_cast<Mesh*>(e->GetPart(0));
    ASSERT_NE(body->GetBlender().GetTarget(), nullptr);
    EXPECT_EQ(body->GetBlender().GetTarget()->getAnimationName(), "walk");
    EXPECT_FLOAT_EQ(body->GetBlender().GetDuration(), 0.25f);
    // During the fade walk is only the blender's target, yet the entity already reports it as its
    // animation: the name follows the last request, not the source.
    EXPECT_EQ(e->GetAnimationName(), "walk");

    e->StopAnimation();
    EXPECT_EQ(e->GetAnimationName(), "");
    EXPECT_FLOAT_EQ(e->GetAnimationTime(), 0.0f);

    // A non-looping motion ends.
    e->PlayAnimation("jump", false, false);
    EXPECT_FALSE(e->HasAnimationEnded());
    e->UpdateAnimation(1.0f);
    EXPECT_TRUE(e->HasAnimationEnded());
    EXPECT_TRUE(scene->CreateEntity("empty")->HasAnimationEnded()) << "true without parts";
}

TEST_F(EntityTest, MaterialCopiesAlphaAndTints) {
    SDK::IEntity* a = scene->CreateEntity("npc.1");
    SDK::IEntity* b = scene->CreateEntity("npc.2");
    a->SetPart(0, "npc.mesh", false, false);
    b->SetPart(0, "npc.mesh", false, false);
    const Ogre::MaterialPtr& ma = a->GetPart(0)->GetOgreEntity()->getSubEntity(0)->getMaterial();
    const Ogre::MaterialPtr& mb = b->GetPart(0)->GetOgreEntity()->getSubEntity(0)->getMaterial();
    EXPECT_NE(ma.get(), mb.get()) << "each entity has its own copies";
    EXPECT_NE(ma->getName().find("/model/cloth_b"), std::string::npos);

    a->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(a->GetAlpha(), 0.5f);
    // A manual second source of 0.5 under modulate multiplies the texture unit's alpha by that
    // constant, so the fade needs no change to the texture.
    const Ogre::LayerBlendModeEx& blend = ma->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getAlphaBlendMode();
    EXPECT_EQ(blend.operation, Ogre::LBX_MODULATE);
    EXPECT_EQ(blend.source2, Ogre::LBS_MANUAL);
    EXPECT_FLOAT_EQ(blend.alphaArg2, 0.5f);
    EXPECT_NE(mb->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getAlphaBlendMode().source2, Ogre::LBS_MANUAL);
    // The fade shows: the pass blends by alpha and leaves the depth alone, on this entity only; at 1 it is as made.
    Ogre::Pass* faded = ma->getTechnique(0)->getPass(0);
    // npc.2 is never faded, so its copy of the same material shows the settings as they were made.
    const Ogre::Pass* made = mb->getTechnique(0)->getPass(0);
    EXPECT_TRUE(faded->isTransparent());
    EXPECT_FALSE(faded->getDepthWriteEnabled());
    EXPECT_FALSE(made->isTransparent());
    // A second partial value comes before full alpha to show that what returns at 1 is the state
    // from before the first fade, not the blended state in force at 0.5.
    a->SetAlpha(0.25f);
    a->SetAlpha(1.0f);
    EXPECT_EQ(faded->getSourceBlendFactor(), made->getSourceBlendFactor());
    EXPECT_EQ(faded->getDestBlendFactor(), made->getDestBlendFactor());
    EXPECT_EQ(faded->getDepthWriteEnabled(), made->getDepthWriteEnabled());
    a->SetAlpha(0.5f);

    ogre->setAmbientLight(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
    const Ogre::ColourValue red(1, 0, 0, 1);
    a->SetColour(red);
    a->ApplyColour();
    EXPECT_EQ(ma->getTechnique(0)->getPass(0)->getAmbient(), red);
    a->SetColour(Ogre::ColourValue(1, 0, 0, 0.99f));
    a->ApplyColour();
    EXPECT_EQ(ma->getTechnique(0)->getPass(0)->getAmbient(), Ogre::ColourValue(0.3f, 0.3f, 0.3f))
        << "below full alpha the ambient goes back (the scene's, being the smaller)";
    a->SetColour(red);
    a->ClearColour();
    // A cleared colour has alpha 0, which is below the full alpha that ApplyColour needs to set a
    // tint.
    EXPECT_EQ(static_cast<Entity*>(a)->GetColour().a, 0.0f);

    // Removing the entity removes its copies from the material manager.
    const std::string copy = ma->getName();
    // ma was obtained from the sub-entity, which goes away with the entity, so the name is copied
    // before the removal and ma is not used after it.
    scene->RemoveEntity("npc.1");
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists(copy));
}

TEST_F(EntityTest, PlacementAndBoneAttachment) {
    SDK::IEntity* e = scene->CreateEntity("role.9");
    e->SetPart(0, "GGBody.mesh", false, false);
    e->SetPosition(1, 2, 3);
    e->Translate(1, 0, 0);
    // (1, 2, 3) moved by (1, 0, 0) gives (2, 2, 3): Translate adds to the position, it does not
    // replace it.
    EXPECT_EQ(e->GetPositionVector(), Ogre::Vector3(2, 2, 3));
    e->Yaw(90);
    float pitch, yaw, roll;
    e->GetRotation(pitch, yaw, roll);
    EXPECT_NEAR(yaw, 90, 1e-3);
    e->ResetOrientation();
    e->SetScale(2, 2, 2);
    float sx, sy, sz;
    e->GetScale(sx, sy, sz);
    EXPECT_FLOAT_EQ(sy, 2);

    SDK::IEntity* weapon = scene->CreateEntity("role.9.weapon");
    weapon->SetPart(0, "sword.mesh", false, false);
    e->AttachPartToBone(0, "arm.R", weapon, 0, 0, 90, 0, -0.6f, 0);
    Ogre::Entity* sword = weapon->GetPart(0)->GetOgreEntity();
    // A tag point is Ogre's attachment to a bone, so the sword now follows the arm, though it is
    // still part 0 of the weapon entity.
    EXPECT_TRUE(sword->isParentTagPoint());
    e->DetachPartFromBone(0, weapon);
    EXPECT_FALSE(sword->isParentTagPoint());
    EXPECT_EQ(sword->getParentSceneNode(), weapon->GetSceneNode()) << "back on its own node";

    e->SetVisible(false);
    EXPECT_FALSE(e->IsVisible());
    // Hiding has to reach the engine entity of each part, because that is what Ogre draws.
    EXPECT_FALSE(e->GetPart(0)->GetOgreEntity()->isVisible());
}
