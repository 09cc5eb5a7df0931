/*
 * Checks the particle and ribbon trail wrappers by changing an effect through the wrapper and
 * reading the result back from the Ogre object underneath. Effects are created through the
 * fixture's scene, then wrapped; a wrapper around a null handle must do nothing. Nodes are updated
 * and particle time is advanced by hand, so no frame has to be rendered. The particle tests also
 * check that the templates of the sample media load with their textures, because the wrapper tests
 * build on two of them.
 */
#include "EffectsFixture.h"

#include "engine/ParticleSystemWrapper.h"
#include "engine/RibbonTrailWrapper.h"

#include <OgreParticleEmitter.h>
#include <OgreRibbonTrail.h>

using ParticleTest = EffectsFixture;
using RibbonTrailTest = EffectsFixture;

// The skill presentation finds its effects by these template names.
TEST_F(ParticleTest, SampleTemplatesOfTheFightDataExist) {
    for (const char* name : {"Effect/Spark", "Effect/Glow", "Effect/Fire", "Effect/Burst", "Effect/Sparkle"}) {
        SCOPED_TRACE(name);
        Ogre::ParticleSystem* templ = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
        ASSERT_NE(templ, nullptr);
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(templ->getMaterialName());
        ASSERT_TRUE(material) << templ->getMaterialName();
        // The material is loaded explicitly so that its texture is in place before its size is
        // checked.
        material->load();
        Ogre::TextureUnitState* unit = material->getTechnique(0)->getPass(0)->getTextureUnitState(0);
        ASSERT_TRUE(unit->_getTexturePtr());
        EXPECT_EQ(unit->_getTexturePtr()->getWidth(), 32u) << unit->getTextureName();
    }
    // In local space the particles move along with the node that carries the effect instead of
    // staying behind in the world.
    EXPECT_TRUE(Ogre::ParticleSystemManager::getSingleton().getTemplate("Effect/Glow")->getKeepParticlesInLocalSpace());
}

TEST_F(ParticleTest, EmittingSwitchesEveryEmitterAndVisibility) {
    SDK::IParticleSystem* fx = scene->CreateParticle("fire1", "Effect/Fire");
    ASSERT_NE(fx, nullptr);
    ParticleSystemWrapper fire(fx);
    // With three emitters the valid indices are 0 to 2, which the loops below run over.
    ASSERT_EQ(fx->GetOgreParticleSystem()->getNumEmitters(), 3);

    fire.SetEmitting(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(fire.IsEmitterEnabled(i)) << i;
    EXPECT_FALSE(fx->GetOgreParticleSystem()->getVisible());
    fire.SetEmitting(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fire.IsEmitterEnabled(i)) << i;
    EXPECT_TRUE(fx->GetOgreParticleSystem()->getVisible());
    // -1 lies just below the range and 3 just past its end; both must give false without reaching
    // Ogre's emitter list.
    for (int index : {-1, 3, 5})
        EXPECT_FALSE(fire.IsEmitterEnabled(index)) << index;

    fire.SetEmitterDuration(2.5f);
    fire.SetEmitterRepeatDelay(1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(fx->GetOgreParticleSystem()->getEmitter(i)->getDuration(), 2.5f);
        EXPECT_FLOAT_EQ(fx->GetOgreParticleSystem()->getEmitter(i)->getRepeatDelay(), 1.0f);
    }
    // The effect is simulated for one second at once, so particles exist although no frame was
    // drawn. The emitters must be enabled again by then.
    fire.FastForward(1.0f);
    EXPECT_GT(fx->GetOgreParticleSystem()->getNumParticles(), 0u);
}

TEST_F(ParticleTest, PositionGoesToTheParentNodeOrAFreshNode) {
    SDK::IParticleSystem* fx = scene->CreateParticle("spark1", "Effect/Spark");
    ASSERT_NE(fx, nullptr);
    ParticleSystemWrapper spark(fx);
    spark.SetPosition(1, 2, 3);
    EXPECT_EQ(fx->GetSceneNode()->getPosition(), Ogre::Vector3(1, 2, 3));
    float x = 0, y = 0, z = 0;
    spark.GetPosition(x, y, z);
    EXPECT_EQ(Ogre::Vector3(x, y, z), Ogre::Vector3(1, 2, 3));

    // Off its node (as after a bone detach): a node is made and positioned, the system stays off it.
    fx->GetSceneNode()->detachObject(fx->GetOgreParticleSystem());
    // Counted after the detach, so the one extra child can only be the node that SetPosition
    // makes.
    const size_t children = ogre->getRootSceneNode()->numChildren();
    spark.SetPosition(4, 5, 6);
    EXPECT_EQ(ogre->getRootSceneNode()->numChildren(), children + 1);
    EXPECT_FALSE(fx->GetOgreParticleSystem()->isAttached());
    // The -1 values show that GetPosition leaves its outputs alone while the system is off its
    // node, so callers must set them beforehand.
    x = y = z = -1;
    spark.GetPosition(x, y, z);
    EXPECT_EQ(Ogre::Vector3(x, y, z), Ogre::Vector3(-1, -1, -1));
    // Restores the attachment that CreateParticle made, before the fixture takes the scene down.
    fx->GetSceneNode()->attachObject(fx->GetOgreParticleSystem());
}

TEST_F(ParticleTest, HandleWithoutSystemDoesNothing) {
    ParticleSystemWrapper none(static_cast<SDK::IParticleSystem*>(nullptr));
    none.SetPosition(1, 2, 3);
    none.SetEmitting(true);
    none.SetQuota(10);
    none.FastForward(1);
    EXPECT_FALSE(none.IsEmitterEnabled(0));
    RibbonTrailWrapper noTrail(static_cast<SDK::IRibbonTrail*>(nullptr));
    noTrail.SetVisible(false);
    noTrail.SetTrailLength(3);
    EXPECT_EQ(noTrail.GetName(), "");
}

namespace {
// Length of chain 0, the one used by the first node added. The test follows a single node, so this
// is the whole trail.
size_t ElementCount(Ogre::RibbonTrail* trail) {
    return trail->getNumChainElements(0);
}
} // namespace

TEST_F(RibbonTrailTest, TrailFollowsItsNodeAndOnlyAChangeOfVisibilityClearsIt) {
    SDK::IRibbonTrail* trail = scene->CreateRibbonTrail("sword", 20);
    ASSERT_NE(trail, nullptr);
    RibbonTrailWrapper ribbon(trail);
    EXPECT_EQ(ribbon.GetName(), "sword");
    EXPECT_TRUE(ribbon.IsVisible());
    ribbon.SetTrailLength(10);
    ribbon.SetInitialWidth(0.5f);
    // The colour is given without alpha, and the trail must get 1 for it, as checked below.
    ribbon.SetInitialColour(1, 0.5f, 0);
    ribbon.SetWidthChange(0.2f);
    ribbon.SetColourChange(0.1f, 0.2f, 0.3f, 0.4f);
    Ogre::RibbonTrail* ogreTrail = trail->GetOgreRibbonTrail();
    EXPECT_FLOAT_EQ(ogreTrail->getTrailLength(), 10);
    EXPECT_FLOAT_EQ(ogreTrail->getInitialWidth(0), 0.5f);
    EXPECT_EQ(ogreTrail->getInitialColour(0), Ogre::ColourValue(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(ogreTrail->getWidthChange(0), 0.2f);
    EXPECT_EQ(ogreTrail->getColourChange(0), Ogre::ColourValue(0.1f, 0.2f, 0.3f, 0.4f));

    Ogre::SceneNode* blade = ogre->getRootSceneNode()->createChildSceneNode("blade");
    ogreTrail->addNode(blade);
    for (int step = 1; step <= 5; ++step) {
        blade->setPosition(float(step), 0, 0);
        // The trail listens to its node, and this update notifies it as a frame would. Without it
        // the new positions would never reach the chain.
        blade->_update(true, false);
    }
    ASSERT_GT(ElementCount(ogreTrail), 1u);
    // Element 0 is the head of the chain and sits on the node, so after five steps of 1 its x is
    // 5.
    EXPECT_NEAR(ogreTrail->getChainElement(0, 0).position.x, 5.0f, 1e-4f);

    const size_t before = ElementCount(ogreTrail);
    // The trail is already visible, so this repeated call must keep the chain. Clearing here would
    // cut the trail of an effect that is shown again and again.
    ribbon.SetVisible(true);
    EXPECT_EQ(ElementCount(ogreTrail), before);
    // Hiding does clear the chain, so a trail shown later does not stretch from the place where it
    // was hidden.
    ribbon.SetVisible(false);
    EXPECT_FALSE(ogreTrail->getVisible());
    EXPECT_LT(ElementCount(ogreTrail), before);
    ribbon.SetVisible(true);
    EXPECT_TRUE(ribbon.IsVisible());
    // The trail lets go of the node while both still exist, so neither is left with a pointer to
    // the other during teardown.
    ogreTrail->removeNode(blade);
}
