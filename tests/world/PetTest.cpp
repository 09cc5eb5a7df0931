// Pets, mounts and the equipment-part loader over a real scene: the follow step against a walking owner, the mount's
// fades, pet skill stages, and the queued part changes of another player (superseded, expired, the cool-down).
#include "../scene/SceneFixture.h"

#include "world/EquipLoader.h"
#include "world/MonsterLoader.h"
#include "world/FightEffectData.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"
#include "shell/GameControlServices.h"

#include "engine/CollisionManager.h"
#include "engine/Entity.h"
#include "engine/Mesh.h"
#include "core/DcDatabase.h"
#include "core/Utility.h"

#include <cmath>

namespace {

uint32_t gClockNow = 0;
uint32_t gClockStep = 0;
uint32_t FakeClock() {
    return gClockNow += gClockStep;
}

class PetTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        CollisionManager::CreateWorld();
        InstallWorldItemServices(); // the weapons' meshes, as the controller's start installs them
        MakeMesh("pet_square.mesh", {-0.2f, 0, 0, 0.2f, 0, 0, 0.2f, 0.6f, 0});
        control.CreateCamera();
        owner = Add<CPlayer>("role.1", 5, true);
        owner->SetID(1);
        ChangeEquipPartLoader::SetClockForTest(&FakeClock);
        gClockNow = 0;
        gClockStep = 0;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            ChangeEquipPartLoader::ClearRequests();
            ChangeEquipPartLoader::SetClockForTest(nullptr);
            owner.reset();
            objects.RemoveAllObject();
            if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance())
                collision->ClearContext("default");
        }
        SceneFixture::TearDown();
    }

    template <class T> std::shared_ptr<T> Add(const char* key, int kind, bool isMe = false) {
        SDK::IEntity* entity = scene->CreateEntity(key);
        entity->SetPart(0, "pet_square.mesh", true, false);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject(key, entity, true, kind, out, isMe);
        return std::dynamic_pointer_cast<T>(out.lock());
    }

    // The pet of the owner as the scene makes it: registered, owned, following.
    std::shared_ptr<CPet> MakePet() {
        std::shared_ptr<CPet> pet = Add<CPet>("pet.-1", 6);
        pet->SetOwner(owner);
        pet->m_bFollow = true;
        return pet;
    }

    static float X(CBaseObject& object) {
        float x, y, z;
        object.GetPosition(&x, &y, &z);
        return x;
    }
    static float Y(CBaseObject& object) {
        float x, y, z;
        object.GetPosition(&x, &y, &z);
        return y;
    }

    CUtility utility;
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
    std::shared_ptr<CPlayer> owner;
};

} // namespace

TEST_F(PetTest, FollowStepAgainstItsOwner) {
    struct Case {
        const char* what;
        float petX, petY;
        int32_t ownerWalk;
        float expectX, expectY;
        bool transparent;
    };
    // The owner stands at (10, 0); the pet's new place after one 0.04 s step.
    const Case cases[] = {
        {"10 behind a walking owner: pulled to 2.5", 0, 0, WALK_RIGHT, 7.5f, 0, false},
        {"10 ahead of an owner walking away: pulled to 2.5", 20, 0, WALK_LEFT, 12.5f, 0, false},
        {"3 below a standing owner: jumps up and goes transparent", 10.5f, -3, FACE_RIGHT, 10, 0, true},
        {"owner walks towards it: stays", 13, 0, WALK_RIGHT, 13, 0, false},
        {"close by: stays", 10.8f, 0.5f, FACE_LEFT, 10.8f, 0.5f, false},
        {"2 behind: walks a quarter of the gap per second", 8, 0, WALK_RIGHT, 8 + 2 * 0.04f * 0.5f, 0, false},
    };
    std::shared_ptr<CPet> pet = MakePet();
    ASSERT_TRUE(pet);
    ASSERT_EQ(owner->GetFollowPetRef().lock(), pet);
    for (const Case& c : cases) {
        owner->SetPosition(10, 0, 0);
        owner->SetType(c.ownerWalk);
        pet->SetPosition(c.petX, c.petY, 0);
        pet->GetEntity()->SetAlpha(1.0f);
        pet->Update(0.04f);
        EXPECT_NEAR(X(*pet), c.expectX, 1e-4f) << c.what;
        EXPECT_NEAR(Y(*pet), c.expectY, 1e-4f) << c.what;
        EXPECT_EQ(pet->GetEntity()->GetAlpha() == 0.0f, c.transparent) << c.what;
    }
    // The transparent pet fades in over the next steps.
    owner->SetType(FACE_RIGHT);
    pet->SetPosition(10, 0, 0);
    pet->GetEntity()->SetAlpha(0.0f);
    for (int i = 0; i < 10; ++i)
        pet->Update(0.1f);
    EXPECT_GT(pet->GetEntity()->GetAlpha(), 0.4f);
}

TEST_F(PetTest, APetWithoutOwnerOrFollowStaysAndIgnoresSkills) {
    std::shared_ptr<CPet> pet = Add<CPet>("pet.-2", 6);
    pet->SetOwner(std::weak_ptr<CBaseObject>());
    pet->m_bFollow = true;
    pet->SetPosition(0, 0, 0);
    owner->SetPosition(10, 0, 0);
    owner->SetType(WALK_RIGHT);
    pet->Update(0.04f);
    EXPECT_EQ(X(*pet), 0.0f);
    pet->PreReadSkill(70001, 0);
    EXPECT_EQ(pet->GetSkillRecord(), nullptr);
}

TEST_F(PetTest, SkillStagesFromTheFightData) {
    CFightEffectData::Database().Close();
    ASSERT_TRUE(CFightEffectData::Database().Open("./media/Fight.dc", DC_OPEN_READONLY, true));
    CFightEffectData fight;
    std::shared_ptr<CPet> pet = MakePet();
    // A key the fight data lacks keeps the stage count -1.
    pet->PreReadSkill(99999, 0);
    ASSERT_NE(pet->GetSkillRecord(), nullptr);
    EXPECT_EQ(pet->GetSkillRecord()->nStageCount, -1);
    EXPECT_EQ(pet->GetPetState(), CPet::PET_SKILL);
    // The sample pet skill: one stage. A lower stage than the one reached is ignored.
    pet->PreReadSkill(70001, 0);
    EXPECT_EQ(pet->GetSkillRecord()->nStageCount, 1);
    pet->UseSkill(70001, 1);
    EXPECT_EQ(pet->GetSkillRecord()->nStage, 1);
    pet->UseSkill(70001, 0);
    EXPECT_EQ(pet->GetSkillRecord()->nStage, 1);
    // No target: the state returns to following on the next update; no pet item: no cooldown slot is touched.
    pet->Update(0.04f);
    EXPECT_EQ(pet->GetPetState(), CPet::PET_FOLLOW);
    EXPECT_FALSE(pErrorReporter->IsFatal());

    // With the owner's target alive the last stage lays the bite's hit group on it; the next skill starts clean.
    std::shared_ptr<CBaseObject> wolf = Add<CBaseObject>("ene.8", 2);
    ASSERT_TRUE(wolf);
    wolf->SetID(8);
    wolf->SetMaxHP(50);
    wolf->SetHP(50);
    owner->SetAttackObject(wolf);
    ASSERT_EQ(owner->GetAttackObject().lock(), wolf);
    pet->PreReadSkill(70001, 0);
    EXPECT_EQ(wolf->GetSkillShow(), nullptr);
    pet->UseSkill(70001, 1);
    EXPECT_NE(wolf->GetSkillShow(), nullptr) << "the hit group was shown on the target";
    owner->SetAttackObject(std::weak_ptr<CBaseObject>());
    wolf.reset();
    pFightEffectData = nullptr;
    CFightEffectData::Database().Close();
}

TEST_F(PetTest, MountFades) {
    std::shared_ptr<CPetRide> mount = Add<CPetRide>("RP.1.401", 7);
    ASSERT_TRUE(mount);
    SDK::IEntity* body = mount->GetEntity();
    struct Case {
        const char* what;
        float start;
        bool in;
        float seconds;
        int steps; // 0.1 s each
        float alpha;
        bool done;
    };
    const Case cases[] = {
        {"fade in at once", 0, true, 0, 0, 1, true},
        {"fade out at once", 1, false, 0, 0, 0, true},
        {"fade out over 2 s: half way after 1 s", 1, false, 2, 10, 0.5f, false},
        {"fade out over 2 s: done after 2 s", 1, false, 2, 21, 0, true},
        {"fade in over 1 s from 0.2", 0.2f, true, 1, 5, 0.7f, false},
        {"fade in over 1 s: clamped at 1", 0.2f, true, 1, 9, 1, true},
    };
    for (const Case& c : cases) {
        body->SetAlpha(c.start);
        EXPECT_TRUE(c.in ? mount->FadeIn(c.seconds) : mount->FadeOut(c.seconds)) << c.what;
        for (int i = 0; i < c.steps; ++i)
            mount->Check(0.1f);
        EXPECT_NEAR(body->GetAlpha(), c.alpha, 1e-3f) << c.what;
        EXPECT_EQ(mount->GetFadeRate() == 0.0f, c.done) << c.what;
        mount->SetFadeRate(0);
    }
}

TEST_F(PetTest, EquipmentRequestsOfAnotherPlayer) {
    std::shared_ptr<CPlayer> other = Add<CPlayer>("role.7", 5);
    std::shared_ptr<CPlayer> third = Add<CPlayer>("role.8", 5);
    ASSERT_TRUE(other && third);
    other->SetID(7);
    third->SetID(8);
    auto leftWeapon = [](CPlayer& player) -> std::string {
        SDK::IEntity* weapon = player.GetWeaponLeft();
        SDK::IMesh* mesh = weapon ? weapon->GetPart(0) : nullptr;
        return mesh && mesh->GetName() ? mesh->GetName() : "";
    };
    // The queued form of a part change goes to the loader; the local player's applies at once.
    other->SetPartById(12, 1001, true);
    ASSERT_EQ(ChangeEquipPartLoader::Requests().size(), 1u);
    owner->SetPartById(12, 3 * 65536 + 1002, true);
    EXPECT_EQ(ChangeEquipPartLoader::Requests().size(), 1u);
    EXPECT_EQ(leftWeapon(*owner), "1_10_2.mesh");

    // The sword, superseded by the staff right behind it, is never built; the part-12 value 3 * 65536 + 1002 builds
    // the left weapon of item 1002.
    other->SetPartById(12, 3 * 65536 + 1002, true);
    UpdateChangeEquipLoader();
    EXPECT_EQ(ChangeEquipPartLoader::Requests().size(), 1u);
    EXPECT_EQ(leftWeapon(*other), "");
    UpdateChangeEquipLoader();
    EXPECT_TRUE(ChangeEquipPartLoader::Requests().empty());
    EXPECT_EQ(leftWeapon(*other), "1_10_2.mesh");

    // Another player's request between two of the same part: nothing is superseded.
    PushChangeEquipRequest({other, 12, 1001, false});
    PushChangeEquipRequest({third, 12, 1002, false});
    PushChangeEquipRequest({other, 12, 1002, false});
    EXPECT_FALSE(IsRequestSuperseded(ChangeEquipPartLoader::Requests().front()));
    UpdateChangeEquipLoader();
    EXPECT_EQ(ChangeEquipPartLoader::Requests().size(), 2u);
    EXPECT_EQ(leftWeapon(*other), "1_8_1.mesh");

    // Expired requests and those of players that left are dropped without a change.
    ExpireChangeEquipRequests(8);
    UpdateChangeEquipLoader();
    EXPECT_EQ(leftWeapon(*third), "");
    PushChangeEquipRequest({third, 12, 1002, false});
    std::weak_ptr<CBaseObject> gone = third;
    third->Release();
    third.reset();
    ChangeEquipPartLoader::ClearRequests();
    PushChangeEquipRequest({gone, 12, 1002, false});
    UpdateChangeEquipLoader();
    EXPECT_TRUE(ChangeEquipPartLoader::Requests().empty());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(PetTest, FiveIdleCallsAfterAChangeThatTookTime) {
    std::shared_ptr<CPlayer> other = Add<CPlayer>("role.7", 5);
    struct Case {
        uint32_t milliseconds;
        std::vector<size_t> left; // requests left after each call
    };
    const Case cases[] = {
        {2, {3, 3, 3, 3, 3, 3, 2, 2}},
        {0, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        ChangeEquipPartLoader::SetClockForTest(&FakeClock);
        gClockStep = c.milliseconds;
        // Different parts one after another: none supersedes the next.
        for (int part : {2, 4, 5, 7})
            PushChangeEquipRequest({other, part, 0, false});
        for (size_t i = 0; i < c.left.size(); ++i) {
            UpdateChangeEquipLoader();
            EXPECT_EQ(ChangeEquipPartLoader::Requests().size(), c.left[i]) << c.milliseconds << " ms, call " << i;
        }
        ChangeEquipPartLoader::ClearRequests();
    }
}

TEST_F(PetTest, BothLoadersAreClearedBeforeTheSceneGoes) {
    std::shared_ptr<CPlayer> other = Add<CPlayer>("role.7", 5);
    PushChangeEquipRequest({other, 12, 1001, false});
    MonsterLoader::Push();
    game.Reset();
    EXPECT_TRUE(ChangeEquipPartLoader::Requests().empty());
    EXPECT_EQ(gLoadJobQueue.Size(), 0u);
}
