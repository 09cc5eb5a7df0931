// The animation blender's cross-fade arithmetic and the camera's shake and resize.
#include "SceneFixture.h"

#include "engine/AnimationBlender.h"

#include <OgreAnimationState.h>

#include <cmath>

// Steps the animation blender and the camera by fixed amounts of time and compares weights,
// positions and flags with worked values. The blender tests need no window: a bare
// AnimationStateSet supplies the states, Blend picks the source and target, and AddTime moves both
// the fade and the playing positions. The camera tests get their scene from SceneFixture, so
// without a display they are skipped. The shake is driven through static Camera calls rather than
// one camera, which is why that test stops any earlier shake before it starts its own.
TEST(AnimationBlender, CrossFadesSwitchesAndReverses) {
    Ogre::AnimationStateSet states;
    Ogre::AnimationState* a = states.createAnimationState("a", 0, 2);
    Ogre::AnimationState* b = states.createAnimationState("b", 0, 2);
    states.createAnimationState("c", 0, 2);
    AnimationBlender blender(&states);

    blender.Blend("a", AnimationBlender::BlendWhileAnimating, 0.5f, true); // no source yet: starts a
    EXPECT_EQ(blender.GetSource(), a);
    EXPECT_TRUE(a->getEnabled());
    EXPECT_FLOAT_EQ(a->getWeight(), 1);

    blender.Blend("b", AnimationBlender::BlendWhileAnimating, 0.5f, true);
    EXPECT_EQ(blender.GetTarget(), b);
    EXPECT_FLOAT_EQ(b->getWeight(), 0);
    // 0.1 s of the 0.5 s fade leaves 0.4 s, so the source weighs 0.4 / 0.5 = 0.8 and the target
    // the remaining 0.2.
    blender.AddTime(0.1f);
    EXPECT_NEAR(a->getWeight(), 0.8f, 1e-5);
    EXPECT_NEAR(b->getWeight(), 0.2f, 1e-5);
    EXPECT_NEAR(b->getTimePosition(), 0.1f, 1e-5) << "blending while animating advances the target";
    EXPECT_NEAR(a->getTimePosition(), 0.1f, 1e-5);

    // Back toward the state fading out: the fade reverses and keeps the fraction reached.
    blender.Blend("a", AnimationBlender::BlendWhileAnimating, 0.5f, true);
    EXPECT_EQ(blender.GetSource(), b);
    EXPECT_EQ(blender.GetTarget(), a);
    // Only 0.1 s had been spent, so the way back takes 0.1 s, not a new 0.5 s. b starts from the
    // 0.2 it had reached and neither weight jumps.
    EXPECT_NEAR(blender.GetTimeLeft(), 0.1f, 1e-5);
    blender.AddTime(0.05f);
    EXPECT_NEAR(b->getWeight(), 0.1f, 1e-5);
    EXPECT_NEAR(a->getWeight(), 0.9f, 1e-5);
    // This step is longer than the 0.05 s left, which ends the fade: the target becomes the source
    // at full weight and the old source is disabled.
    blender.AddTime(0.1f);
    EXPECT_EQ(blender.GetSource(), a);
    EXPECT_EQ(blender.GetTarget(), nullptr);
    EXPECT_FLOAT_EQ(a->getWeight(), 1);
    EXPECT_FALSE(b->getEnabled());

    // A switch is immediate and restarts the new state.
    b->setTimePosition(1.0f);
    blender.Blend("b", AnimationBlender::BlendSwitch, 0.1f, false);
    EXPECT_EQ(blender.GetSource(), b);
    EXPECT_FLOAT_EQ(b->getTimePosition(), 0);
    EXPECT_FALSE(a->getEnabled());
    // 5 s is well past the 2 s length. A looping state would wrap and never count as ended, so the
    // result depends on the false given to Blend.
    blender.AddTime(5.0f);
    EXPECT_TRUE(b->hasEnded()) << "the loop flag of the last blend is applied";

    blender.Blend("", AnimationBlender::BlendSwitch, 0.1f, true);
    EXPECT_EQ(blender.GetSource(), b) << "an empty name does nothing";
    // An animation the mesh lacks (a motion table's name) keeps the one playing and reports nothing.
    pErrorReporter->ResetForTest();
    EXPECT_NO_THROW(blender.Blend("missing", AnimationBlender::BlendSwitch, 0.1f, true));
    EXPECT_EQ(blender.GetSource(), b);
    EXPECT_TRUE(b->getEnabled());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST(AnimationBlender, ThirdStateDuringAFade) {
    struct Case {
        float elapsed; // of a 1 s fade a -> b before c is asked for
        const char* source;
    };
    // Less than half the fade left: the fading-in state is dropped; more: the fading-out one.
    const Case cases[] = {{0.7f, "a"}, {0.2f, "b"}};
    for (const auto& c : cases) {
        Ogre::AnimationStateSet states;
        states.createAnimationState("a", 0, 2);
        states.createAnimationState("b", 0, 2);
        Ogre::AnimationState* third = states.createAnimationState("c", 0, 2);
        AnimationBlender blender(&states);
        blender.Init("a");
        blender.Blend("b", AnimationBlender::BlendThenAnimate, 1.0f, true);
        blender.AddTime(c.elapsed);
        // After 0.7 s, 0.3 s is left, under half, so b is dropped and a stays the source. After
        // 0.2 s, 0.8 s is left, so a is dropped and b becomes the source.
        blender.Blend("c", AnimationBlender::BlendThenAnimate, 1.0f, true);
        EXPECT_STREQ(blender.GetSource()->getAnimationName().c_str(), c.source) << c.elapsed;
        EXPECT_EQ(blender.GetTarget(), third);
        EXPECT_NEAR(third->getWeight(), 1 - blender.GetSource()->getWeight(), 1e-5);
    }
}

TEST_F(SceneFixture, CameraShakeShrinksAndStops) {
    Camera::StopShake();
    SDK::ICamera* icamera = scene->CreateCamera("main_camera", 1, 1000);
    auto* camera = static_cast<Camera*>(icamera);
    camera->SetPosition(0, 5, 10);
    Camera::Shake(1, 0.5f, 0.5f, 50);
    Camera::Shake(0, 3.0f, 9.0f, 5); // ignored while the first runs
    float first = 0, late = 0, time = 0;
    float x, y, z;
    // The limit of 2 s ends the loop even if the shake never does. The largest step in the first
    // 0.1 s is compared with the largest after 0.3 s, since single steps of an oscillation can be
    // small at any time.
    while (Camera::IsShaking() && time < 2.0f) {
        const float before = camera->GetNode()->getPosition().y;
        camera->UpdateShake(0.025f);
        time += 0.025f;
        const float moved = std::fabs(camera->GetNode()->getPosition().y - before);
        if (time <= 0.1f) first = std::max(first, moved);
        if (time > 0.3f) late = std::max(late, moved);
    }
    camera->GetPosition(x, y, z);
    EXPECT_EQ(x, 0.0f) << "only the y axis moves";
    EXPECT_FALSE(Camera::IsShaking());
    EXPECT_LT(time, 0.7f) << "stops within about half a second";
    EXPECT_GT(first, 0.05f);
    EXPECT_LT(late, first) << "the amplitude shrinks";
}

TEST_F(SceneFixture, CameraResizeAndVisibility) {
    SDK::ICamera* camera = scene->CreateCamera("main_camera", 1, 1000);
    camera->Resize(800, 600);
    EXPECT_NEAR(camera->GetOgreCamera()->getAspectRatio(), 1.3333f, 1e-4);
    camera->Resize(320, 240);

    camera->SetPosition(0, 0, 10);
    camera->LookAt(0, 0, 0);
    EXPECT_TRUE(camera->IsPointVisible(Ogre::Vector3(0, 0, 0)));
    // The camera stands at z = 10 and looks toward the origin, so z = 20 is behind it.
    EXPECT_FALSE(camera->IsPointVisible(Ogre::Vector3(0, 0, 20)));
    EXPECT_FALSE(camera->IsEntityVisible(nullptr));
    camera->SetWireframe(true);
    EXPECT_FALSE(camera->IsSolid());
    camera->SetWireframe(false);
    EXPECT_TRUE(camera->IsSolid());
    float dx, dy, dz;
    camera->GetDirection(dx, dy, dz);
    EXPECT_NEAR(dz, -1, 1e-5);
}
