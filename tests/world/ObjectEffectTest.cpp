// Object effects: translations (fixed ends, a followed target, a wall, the follow mode, the skill's resumption),
// transforms and their refusal, the scale effect and its restoration, rotation texts.
#include "EffectFixture.h"

#include "world/EquipLoader.h"
#include "world/ObjectEffect.h"

#include <Ogre.h>

// Each row loads a spec, starts it and steps it until it ends, with the mover always placed at x
// 10. The expected numbers come from the spec: "1,0:5,0:0.5:1" starts 1 ahead at 11, ends 5 ahead
// at 15, and covers those 4 units in 0.5 seconds, so the speed is 8. Facing left mirrors both
// offsets, giving 9 and 5.
TEST_F(EffectScene, TranslationCases) {
    struct Case {
        const char* spec;
        int32_t facing;
        bool wall;   // a class-4 wall at x 13..14
        bool target; // a live attack target at x 13.5
        float startX;
        float speed;
        float finalX;
    };
    // The last number of the spec picks the end: 1 keeps the fixed one, 0 lets a live target
    // replace it, so the third row stops at 13.5 although its speed still comes from the written
    // offsets. A further field after it is accepted and has no effect.
    const Case cases[] = {
        {"1,0:5,0:0.5:1", WALK_RIGHT, false, false, 11, 8, 15},
        {"1,0:5,0:0.5:1", WALK_RIGHT, true, false, 11, 8, 12.9f}, // stopped 0.1 short of the wall
        {"1,0:5,0:0.5:0", WALK_RIGHT, false, true, 11, 8, 13.5f}, // the end follows the target
        {"1,0:5,0:0.5:1", FACE_LEFT, false, false, 9, 8, 5},
        {"1,0:5,0:0.5:1:ignored", WALK_RIGHT, false, false, 11, 8, 15},
    };
    SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance();
    for (const Case& c : cases) {
        // The row index goes into the object and wall names, so that no row reuses a name of an
        // earlier one.
        const std::string n = std::to_string(&c - cases);
        if (c.wall) Wall(("tr_wall_" + n).c_str(), 13, -2, 14, 3);
        std::shared_ptr<CBaseObject> mover = Add(("ene.10" + n).c_str(), "npc.mesh", 2, false);
        mover->SetPosition(10, 0, 0);
        std::shared_ptr<CBaseObject> aim = Add(("ene.20" + n).c_str(), "npc.mesh", 2, false);
        aim->SetPosition(13.5f, 0, 0);
        // The aim object exists in every row; only this link makes it a target.
        if (c.target) mover->SetAttackObject(aim);
        ASSERT_TRUE(mover->LoadTranslation(c.spec, c.facing)) << c.spec;
        EXPECT_FLOAT_EQ(mover->GetTranslation().speed, c.speed) << c.spec;
        mover->StartTranslation(c.facing, nullptr);
        EXPECT_FLOAT_EQ(X(mover.get()), c.startX) << c.spec;
        // Forty steps of 0.05 are two seconds, four times the duration. The bound keeps a
        // translation that never ends from hanging the test, and the check after the loop reports
        // it.
        for (int i = 0; i < 40 && mover->GetTranslation().active; ++i)
            mover->UpdateTranslation(0.05f);
        EXPECT_FALSE(mover->GetTranslation().active) << c.spec;
        EXPECT_NEAR(X(mover.get()), c.finalX, 1e-3f) << c.spec;
        objects.ReleaseObject(mover);
        objects.ReleaseObject(aim);
        // The last row runs the same path to 15, so the wall must not outlive its own row.
        if (c.wall) collision->ClearContext("default");
    }
    // Split at commas and colons, this text gives five values; the closing follow number is the
    // sixth and is required.
    EXPECT_FALSE(me->LoadTranslation("1,0:5,0:0.5", WALK_RIGHT)) << "five fields are refused";
    EXPECT_FALSE(me->GetTranslation().moving);
}

// Both offsets are zero and the mode is 0, so the orb sits exactly on the object handed to
// StartTranslation. In this mode only TranslationOver ends the movement.
TEST_F(EffectScene, FollowTranslationOutlastsItsDuration) {
    std::shared_ptr<CBaseObject> orb = Add("ene.9", "npc.mesh", 2, false);
    ASSERT_TRUE(orb->LoadTranslation("0,0:0,0:2:0", WALK_RIGHT));
    orb->StartTranslation(WALK_RIGHT, monster.get());
    for (int i = 0; i < 100; ++i) {
        // The monster moves before the orb is updated. In the other order the orb would trail by
        // one step of 0.01, far outside the 1e-4 tolerance below.
        monster->SetPosition(5 + 0.01f * i, 0, 0);
        orb->UpdateTranslation(0.05f);
    }
    EXPECT_TRUE(orb->GetTranslation().active) << "five seconds on, the two-second duration has not ended it";
    EXPECT_NEAR(X(orb.get()), X(monster.get()), 1e-4f);
    orb->TranslationOver(false);
    EXPECT_FALSE(orb->GetTranslation().active);
}

TEST_F(EffectScene, TranslationOverResumesTheSkillOnlyWhenAsked) {
    auto probe = std::make_shared<SkillProbe>("probe");
    probe->SetEntity(scene->CreateEntity("probe"), true);
    probe->GetEntity()->SetPart(0, "npc.mesh", false, false);
    probe->SetKind(5); // a player's body translation asks for the resumption
    FightEffectRecord dash;
    // The sixth text of the body is its translation: 3 units in 0.3 seconds, well inside the
    // twenty steps of 0.05 below.
    dash.stages[0].body = {"dash", "", "", "", "", "0,0:3,0:0.3:1", "", "", ""};
    // The skill stands at stage 0 of 2, so the resumption at the end of the dash is expected to
    // use stage 1 of skill 10500.
    probe->SetSkillShowStage(10500, 0, 2);
    probe->ShowEffectGroupByName(&dash, 0, false);
    EXPECT_TRUE(probe->GetSkillShow()->bResume);
    for (int i = 0; i < 20 && probe->GetTranslation().active; ++i)
        probe->UpdateTranslation(0.05f);
    ASSERT_EQ(probe->used.size(), 1u);
    EXPECT_EQ(probe->used[0], std::make_pair(10500, 1));
    // The end of the dash has already used up the resumption request, so a plain end adds nothing,
    // while passing true forces another use.
    probe->TranslationOver(false);
    EXPECT_EQ(probe->used.size(), 1u) << "no resumption asked, none forced";
    probe->TranslationOver(true);
    EXPECT_EQ(probe->used.size(), 2u);
    probe->Release();
}

TEST_F(EffectScene, TransformIsRefusedUntilTheAppearanceIsRestored) {
    me->Transform("all:npc");
    EXPECT_TRUE(me->IsTransformed());
    EXPECT_TRUE(me->GetEntity()->GetPart(11));
    me->Transform("Bip01 Head:fireball");
    EXPECT_EQ(me->GetAttachedMeshCount(), 0u) << "refused while transformed";
    UndoTransform(me.get(), "all:npc");
    EXPECT_FALSE(me->IsTransformed());
    EXPECT_FALSE(me->GetEntity()->GetPart(11));
    me->Transform("Bip01 Head:fireball");
    EXPECT_EQ(me->GetAttachedMeshCount(), 1u);
    UndoTransform(me.get(), "Bip01 Head:fireball");
    EXPECT_EQ(me->GetAttachedMeshCount(), 0u);

    // Only players transform; an "item" list needs its ten values.
    monster->Transform("all:npc");
    EXPECT_FALSE(monster->IsTransformed());
    // The player is back to normal here, so it is the missing tenth value that refuses this text
    // and not a transform still in force.
    me->Transform("item:1|2|3|4|5|6|7|8|9");
    EXPECT_TRUE(me->GetTransformSpec().empty());
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "nine values are logged, not fatal";

    // Another player's dress goes through the part loader; restoring him lets none of it apply afterwards.
    auto* info = new sql_load_char_list_t();
    // The record carries the same id as the object below and is stored before the transform is
    // asked for.
    info->nId = 8;
    game.StorePlayerInfo(info);
    std::shared_ptr<CBaseObject> other = Add("role.8", "GGBody.mesh", 5, false);
    other->SetID(8);
    // The request list is shared, so it is emptied first to make the count of one exact, and again
    // at the end for later tests.
    ChangeEquipPartLoader::ClearRequests();
    other->Transform("item:1001|0|0|0|0|0|0|0|0|0");
    ASSERT_EQ(ChangeEquipPartLoader::Requests().size(), 1u);
    EXPECT_FALSE(ChangeEquipPartLoader::Requests().front().expired);
    UndoTransform(other.get(), "item:1001|0|0|0|0|0|0|0|0|0");
    // Undoing leaves the request in the list and only marks it expired, hence still one entry.
    ASSERT_EQ(ChangeEquipPartLoader::Requests().size(), 1u);
    EXPECT_TRUE(ChangeEquipPartLoader::Requests().front().expired) << "the queued dress is called off";
    ChangeEquipPartLoader::ClearRequests();
}

TEST_F(EffectScene, ScaleEffectAndItsRestoration) {
    monster->SetScale(1.2f);
    EXPECT_TRUE(monster->ApplyScaleEffect("1.5,1.5,1.5:10"));
    EXPECT_FLOAT_EQ(monster->GetTargetScale(), 1.5f);
    // The saved scale must stay 1.2. Were it overwritten by the second effect, the restoration
    // would return to 1.5.
    EXPECT_TRUE(monster->ApplyScaleEffect("2,2,2:1")) << "a second scale keeps the first saved scale";
    float x, y, z;
    monster->GetEntity()->GetScale(x, y, z);
    EXPECT_FLOAT_EQ(x, 2.0f);
    monster->RestoreScale();
    monster->GetEntity()->GetScale(x, y, z);
    EXPECT_FLOAT_EQ(x, 1.2f);
    EXPECT_FLOAT_EQ(monster->GetTargetScale(), 1.2f);
    EXPECT_FALSE(monster->HasSavedScale());
    // Wrong separators, an empty text, a lone number and letters are all refused, and a refusal
    // must not leave a saved scale behind.
    for (const char* broken : {"1;2;0.3", "", "1.5", "x,y,z:1"}) {
        EXPECT_FALSE(monster->ApplyScaleEffect(broken)) << broken;
        EXPECT_FALSE(monster->HasSavedScale()) << broken;
    }
}

TEST(RotationText, FieldsSpinAxisAndSpeed) {
    struct Case {
        const char* text;
        bool parsed;
        float rz;
        bool spin;
        int32_t axis;
        float speed;
    };
    // Three angles are required, and a colon adds the spin as axis and speed. With the axis alone,
    // as in "10,20,30:3", the spin is still set and the speed is 0.
    const Case cases[] = {
        {"0,90,45", true, 45, false, 0, 0},   {"0,0,0:2,360", true, 0, true, 2, 360},
        {"10,20,30:3", true, 30, true, 3, 0}, {"0,360;1", false, 0, false, 0, 0},
        {"", false, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        CBaseObject::RotationSpec rotation;
        EXPECT_EQ(CBaseObject::ParseRotation(c.text, &rotation), c.parsed) << c.text;
        // The remaining values in the refused rows are only fillers and are not compared.
        if (!c.parsed) continue;
        EXPECT_FLOAT_EQ(rotation.rz, c.rz) << c.text;
        EXPECT_EQ(rotation.spin, c.spin) << c.text;
        EXPECT_EQ(rotation.axis, c.axis) << c.text;
        EXPECT_FLOAT_EQ(rotation.speed, c.speed) << c.text;
    }
}
