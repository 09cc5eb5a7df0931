// The object registry and the scene-object base over a real scene: keys, kinds, lookups, the visible-player limit,
// the survivors of a scene change, release, motion keys, the fall cap and wall turns.
#include "../scene/SceneFixture.h"

#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"
#include "shell/GameFrame.h"
#include "core/TextConv.h"

#include "world/FightEffectData.h"

#include "engine/CollisionManager.h"
#include "core/DcDatabase.h"

#include <cstring>
#include <filesystem>

namespace {

// Each test gets its own registry, controller and scene control over the base fixture's scene.
// Tests fill the registry through Add, drive it with Update, UpdateGround or the release calls,
// then read back the objects, the counts and the scene. The registry holds the strong references,
// so a test that wants to see an object die must keep only a weak one.
class ObjectTest : public SceneFixture {
protected:
    // The base may skip the test, and then nothing here is built. The collision world has to exist
    // before Box adds shapes to it, and the square mesh before Add names it.
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        CollisionManager::CreateWorld();
        MakeMesh("obj_square.mesh", {-0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 1, 0, -0.5f, 0, 0, 0.5f, 1, 0, -0.5f, 1, 0});
        control.CreateCamera();
    }
    // Objects go before the base takes the scene down, because their entities live in that scene.
    // The skip check mirrors SetUp, which built nothing in that case.
    void TearDown() override {
        if (!IsSkipped()) {
            objects.RemoveAllObject();
            if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance())
                collision->ClearContext("default");
        }
        SceneFixture::TearDown();
    }

    // The entity takes the registry key as its scene name, so one string finds both. If AddObject
    // refuses the key, the weak pointer stays empty and the result is null.
    std::shared_ptr<CBaseObject> Add(const char* key, int kind, bool isMe = false) {
        SDK::IEntity* entity = scene->CreateEntity(key);
        entity->SetPart(0, "obj_square.mesh", true, false);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject(key, entity, true, kind, out, isMe);
        return out.lock();
    }

    // A solid box of the collision class: ground and walls are class 4.
    void Box(const char* name, float x0, float y0, float x1, float y1) {
        // The four faces a side-on ray can meet: left, right, top and bottom (z from -1 to 1).
        const float z0 = -1, z1 = 1;
        // Eight triangles, two to a face. The box is open at z -1 and 1, so only rays across x or
        // y meet it.
        MakeMesh(std::string(name) + ".mesh",
                 {x0, y0, z0, x0, y1, z0, x0, y1, z1, x0, y0, z0, x0, y1, z1, x0, y0, z1, x1, y0, z0, x1, y1, z1,
                  x1, y1, z0, x1, y0, z0, x1, y0, z1, x1, y1, z1, x0, y1, z0, x1, y1, z0, x1, y1, z1, x0, y1, z0,
                  x1, y1, z1, x0, y1, z1, x0, y0, z0, x1, y0, z1, x1, y0, z0, x0, y0, z0, x0, y0, z1, x1, y0, z1});
        SDK::IEntity* entity = scene->CreateEntity(name);
        entity->SetPart(0, (std::string(name) + ".mesh").c_str(), true, false);
        // The shape goes into the "default" context, the one TearDown clears, so no box is left
        // for the next test.
        SDK::ICollisionManager::GetInstance()->AddEntityShape(entity, 4, "default");
    }

    // Declared before the registry and the scene control, so it is constructed first and destroyed
    // last.
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
};

} // namespace

// All calls write to the same buffer, so each key is compared before the next one is made. The pet
// key keeps the sign of its id.
TEST(ObjectKeys, FormatsAndTheirBound) {
    char key[32];
    EXPECT_STREQ(CObjectManager::MakeRoleKey(7, key), "role.7");
    EXPECT_STREQ(CObjectManager::MakeRoleKey(7, key, 'c'), "role.7.c");
    EXPECT_STREQ(CObjectManager::MakeRideKey(7, 401, key), "RP.7.401");
    EXPECT_STREQ(CObjectManager::MakePetKey(-7, key), "pet.-7");
    EXPECT_STREQ(CObjectManager::MakeNpcKey(46001, key), "npc.46001");
    EXPECT_STREQ(CObjectManager::MakeEnemyKey(9, key), "ene.9");
    EXPECT_STREQ(CObjectManager::MakeCollectKey(3, key), "coli.3");
    EXPECT_STREQ(CObjectManager::MakeBreedKey(5, key), "breed.5");
}

TEST(TargetMessage, ScaledCellsAndZeroPadding) {
    char body[12];
    // A non-zero fill, so the zeros expected in bytes 10 and 11 must have been written by the
    // call.
    std::memset(body, 0x5A, sizeof body);
    CBaseObject::BuildTargetMessage(1001, Ogre::Vector3(1.26f, -2.5f, 3.0f), body);
    int32_t id;
    int16_t x, z, y;
    std::memcpy(&id, body, 4);
    std::memcpy(&x, body + 4, 2);
    std::memcpy(&z, body + 6, 2);
    std::memcpy(&y, body + 8, 2);
    EXPECT_EQ(id, 1001);
    EXPECT_EQ(x, 25); // 25.2 truncated
    // Coordinates are scaled by 20 and z is stored before y: 3.0 gives 60 here, and -2.5 gives -50
    // in the last field.
    EXPECT_EQ(z, 60);
    EXPECT_EQ(y, -50);
    EXPECT_EQ(body[10], 0);
    EXPECT_EQ(body[11], 0);
}

TEST_F(ObjectTest, KindsGetTheirClassMaskSpeedAndKeyLookups) {
    struct Case {
        const char* key;
        int kind;
        uint32_t mask;
        float speed, gravity;
        int type;
    };
    // Columns are key, kind, query mask, move speed, gravity and object type. Neither mask nor
    // type identifies a kind: kinds 0 and 8 share mask 32, and kinds 2 and 6 share type 300.
    const Case cases[] = {{"box.1", 0, 32, 0, 0, 0},         {"ene.3", 2, 4, 1.5f, 5.6f, 300},
                          {"npc.4", 3, 2, 1.5f, 5.6f, 200},  {"role.5", 5, 1, 2.0f, 9.8f, 100},
                          {"pet.6", 6, 8, 2.0f, 9.8f, 300},  {"RP.5.7", 7, 16, 2.0f, 9.8f, 400},
                          {"coli.8", 8, 32, 2.0f, 9.8f, 200}};
    for (const Case& c : cases) {
        std::shared_ptr<CBaseObject> object = Add(c.key, c.kind);
        ASSERT_TRUE(object) << c.key;
        EXPECT_EQ(object->GetKind(), c.kind);
        EXPECT_EQ(object->GetEntity()->GetQueryFlags(), c.mask) << c.key;
        EXPECT_FLOAT_EQ(object->GetMoveSpeed(), c.speed) << c.key;
        EXPECT_FLOAT_EQ(object->GetGravity(), c.gravity) << c.key;
        EXPECT_EQ(object->GetObjectType(), c.type) << c.key;
        std::weak_ptr<CBaseObject> byEntity;
        objects.GetObjectByEntity(object->GetEntity(), byEntity);
        EXPECT_EQ(byEntity.lock(), object);
    }
    // The first number is not the kind given to AddObject: 3 finds "ene.3", which was added as
    // kind 2. The second matches the number in the key.
    ObjectRef ref{3, 3};
    std::weak_ptr<CBaseObject> found;
    objects.GetObjectByID(&ref, found);
    EXPECT_EQ(found.lock()->GetName(), "ene.3");
    ref = {2, 5}; // a player without a pet gives the player
    // Emptied first, so the result of the previous lookup cannot pass for this one.
    found.reset();
    objects.GetObjectByID(&ref, found);
    EXPECT_EQ(found.lock()->GetName(), "role.5");
    // A failed lookup leaves the output as it was instead of clearing it. A caller that reuses a
    // pointer must reset it, or it goes on with the old object.
    std::weak_ptr<CBaseObject> untouched = found;
    objects.GetObject("role.404", untouched);
    EXPECT_EQ(untouched.lock()->GetName(), "role.5");
}

TEST_F(ObjectTest, InTheWorldTheWindowTitleNamesTheLocalPlayerAndTheLine) {
    auto* line = new LineRecord;
    std::strcpy(line->szName, "North");
    game.m_mapLines[2] = line;
    game.m_nLineIndex = 2;
    // The title before any player exists, kept as a copy to compare with the later ones.
    const std::string plain = CodePageToUtf8(BuildWindowTitle(game).c_str(), -1, nullptr);
    std::shared_ptr<CBaseObject> me = Add("role.1001", 5, true);
    me->SetID(1001);
    // Player, id and line are all set by now, so the in-world flag alone holds the addition back.
    EXPECT_EQ(std::string(CodePageToUtf8(BuildWindowTitle(game).c_str(), -1, nullptr)), plain)
        << "not in the world yet";
    game.SetInWorld(true);
    EXPECT_EQ(std::string(CodePageToUtf8(BuildWindowTitle(game).c_str(), -1, nullptr)), plain + "ID.1001 North");
    game.SetInWorld(false);
}

TEST_F(ObjectTest, DuplicateKeyKeepsTheFirstAndIsNotFatal) {
    std::shared_ptr<CBaseObject> first = Add("role.7", 5);
    // The scene name differs from the first entity's, so the clash is in the registry key alone.
    SDK::IEntity* second = scene->CreateEntity("role.7.b");
    std::weak_ptr<CBaseObject> out;
    EXPECT_EQ(objects.AddObject("role.7", second, true, 5, out, false), 0);
    EXPECT_TRUE(out.expired());
    EXPECT_FALSE(pErrorReporter->IsFatal());
    std::weak_ptr<CBaseObject> found;
    objects.GetObject("role.7", found);
    EXPECT_EQ(found.lock(), first);
}

TEST_F(ObjectTest, AtMostTwentyPlayersInViewAreDrawnAndTheSwitchHidesOthers) {
    game.SetInWorld(true);
    control.ResetCamera(0, 0, 0);
    std::shared_ptr<CBaseObject> me = Add("role.0", 5, true);
    // 24 others and the local player make 25 in view, five more than are drawn.
    for (int i = 1; i < 25; ++i)
        Add(("role." + std::to_string(i)).c_str(), 5)->SetPosition(0, 0, 0);
    objects.Update(0.025f, 0.025f);
    EXPECT_EQ(objects.GetViewCount(), 25);
    EXPECT_EQ(objects.GetShownCount(), 20);
    int visible = 0;
    for (const auto& [key, object] : objects.GetObjects())
        visible += object->IsEntityVisible();
    EXPECT_EQ(visible, 20);
    EXPECT_TRUE(me->IsEntityVisible());

    // A hidden object is neither shown nor hidden by the update.
    std::weak_ptr<CBaseObject> hidden;
    objects.GetObject("role.3", hidden);
    objects.HideObject(hidden);
    objects.ToggleShowOthers(); // the first press hides the others
    objects.Update(0.025f, 0.025f);
    visible = 0;
    for (const auto& [key, object] : objects.GetObjects())
        visible += object->IsEntityVisible();
    // The local player alone is left: the switch hides the others, and "role.3" was already hidden
    // by HideObject.
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(me->IsEntityVisible());
}

TEST_F(ObjectTest, RemoveAllKeepsPetsMountsAndCompanionsAlive) {
    std::shared_ptr<CBaseObject> me = Add("role.1", 5, true);
    Add("npc.2", 3);
    std::shared_ptr<CBaseObject> pet = Add("pet.-1", 6);
    std::shared_ptr<CBaseObject> ride = Add("RP.1.401", 7);
    std::shared_ptr<CBaseObject> companion = Add("fx.1", 9);
    ASSERT_TRUE(objects.GetMe());
    std::weak_ptr<CBaseObject> weakMe = me;
    // Drops the test's own strong reference. Otherwise weakMe could not expire, whatever the
    // registry does.
    me.reset();
    objects.RemoveAllObject();
    EXPECT_EQ(objects.GetObjectCount(), 0u);
    EXPECT_TRUE(weakMe.expired());
    EXPECT_EQ(objects.GetMe(), nullptr);
    // Out of the registry but not released: they keep their bodies for their owners.
    for (const auto& survivor : {pet, ride, companion})
        EXPECT_NE(survivor->GetEntity(), nullptr);
}

TEST_F(ObjectTest, ReleaseRemovesTheEntityAndGetMeGoesNull) {
    std::shared_ptr<CBaseObject> me = Add("role.1", 5, true);
    ASSERT_EQ(objects.GetMe(), me);
    objects.ReleaseObject(me);
    // The object itself is still alive through me, but its entity is gone, so code that holds on
    // to a released object must expect a null entity.
    EXPECT_EQ(me->GetEntity(), nullptr);
    EXPECT_EQ(scene->GetEntity("role.1"), nullptr);
    EXPECT_EQ(objects.GetMe(), nullptr);
    EXPECT_EQ(objects.GetObjectCount(), 0u);
}

TEST_F(ObjectTest, MotionKeysAreKeptUntilReset) {
    // Without fight data no motion has an animation: the key is still stored, so the request is not retried.
    std::shared_ptr<CBaseObject> npc = Add("npc.5", 3);
    EXPECT_FALSE(npc->PlayMotion(1001, 1, true, 0));
    // The key is object type * 100000 + motion code. Type 200 with 1001 and 1 gives the code 1001
    // * 10 + 1 = 10011, so the key is 20010011.
    EXPECT_EQ(npc->GetMotionKey(), 200 * 100000 + 10011);
    npc->ResetMotion();
    EXPECT_EQ(npc->GetMotionKey(), -1);
    // Here the code is passed whole, 10032, and is added to the type's part unchanged.
    EXPECT_FALSE(npc->PlayMotionCode(10032, true));
    EXPECT_EQ(npc->GetMotionKey(), 200 * 100000 + 10032);
}

TEST_F(ObjectTest, FallIsCappedAndWallsTurnTheWalker) {
    Box("ground", -20, -2, 20, 0);
    // Its left face at x = 2.2 is what the walker meets. The ground's top is at y = 0.
    Box("wall", 2.2f, 0, 3, 4);
    std::shared_ptr<CBaseObject> body = Add("ene.1", 2);
    body->SetGravity(9.8f);
    // No speed, so the first half measures the fall alone. Uncapped it would be 9.8 * 0.1 = 0.98,
    // but one call lowers the body by 0.4 at most here, from 5 to 4.6.
    body->SetMoveSpeed(0);
    body->SetPosition(-10, 5, 0);
    body->SetWalkState(FACE_RIGHT);
    body->UpdateGround(0.1f);
    float x, y, z;
    body->GetPosition(&x, &y, &z);
    EXPECT_NEAR(y, 4.6f, 1e-4); // 0.4, not 0.98

    // A walker right of the ground's middle, 0.3 before the wall: it turns within the call and walks back.
    body->SetMoveSpeed(1.0f);
    body->SetPosition(1.9f, 0, 0);
    body->SetWalkState(WALK_RIGHT);
    body->UpdateGround(0.1f);
    body->GetPosition(&x, &y, &z);
    EXPECT_EQ(body->GetWalkState(), WALK_LEFT);
    // One step is 1.0 * 0.1 = 0.1. The turn does not use up the call: the step is taken to the
    // left, from 1.9 to 1.8.
    EXPECT_NEAR(x, 1.8f, 1e-4);
}

TEST_F(ObjectTest, FlagsInjuredListAndBuffs) {
    std::shared_ptr<CBaseObject> a = Add("ene.1", 2);
    std::shared_ptr<CBaseObject> b = Add("ene.2", 2);
    a->SetUseSkillFlag(false);
    EXPECT_FALSE(a->GetMoveFlag());
    // Clearing the skill flag also clears the move flag, but setting it again does not bring the
    // move flag back.
    a->SetUseSkillFlag(true);
    EXPECT_FALSE(a->GetMoveFlag());
    a->AddToInjuredObjectList(b);
    a->AddToInjuredObjectList(b);
    a->AddToInjuredObjectList(std::weak_ptr<CBaseObject>());
    // Three calls, one entry: the repeated object and the empty pointer are both left out.
    EXPECT_EQ(a->GetInjuredObjects().size(), 1u);
    // Buffs read their effects from Fight.dc (effect 1 has none).
    const std::string fight = (std::filesystem::path(SH_RUNTIME_DIR) / "media" / "Fight.dc").string();
    ASSERT_TRUE(CFightEffectData::Database().IsOpen() ||
                CFightEffectData::Database().Open(fight.c_str(), DC_OPEN_READONLY, true));
    a->PutOnBuff(new BuffRecord{1, 41901, 5.0});
    EXPECT_TRUE(a->HasBuff(41901));
    std::weak_ptr<CBaseObject> weak = a;
    objects.HideObject(weak);
    // Hiding an object also takes its buffs off, besides clearing its show flag and its
    // visibility.
    EXPECT_FALSE(a->HasBuff(41901));
    CFightEffectData::Database().Close();
    EXPECT_FALSE(a->GetShowFlag());
    EXPECT_FALSE(a->IsEntityVisible());
}

TEST_F(ObjectTest, EntryFacingTurnsTheBodyAndSetsTheMoveState) {
    struct Case {
        int8_t byte, after;
        float yaw;
    };
    // 3 and 5 end as 5 at yaw -45, while 1, 4, 6 and 7 end as 6 at 45. 0 changes nothing and keeps
    // the yaw of 10 set below.
    const Case cases[] = {{3, 5, -45}, {5, 5, -45}, {4, 6, 45}, {6, 6, 45}, {1, 6, 45}, {7, 6, 45}, {0, 0, 10}};
    for (const Case& c : cases) {
        std::shared_ptr<CBaseObject> object = Add("role.1", 5, true);
        auto* player = dynamic_cast<CPlayer*>(object.get());
        ASSERT_NE(player, nullptr);
        player->GetEntity()->Yaw(10); // as created: any other byte leaves it
        int8_t facing = c.byte;
        ApplyEntryFacing(*player, facing);
        // The facing byte is passed by reference and rewritten, so the caller's copy agrees with
        // the player's type. The int cast prints it as a number, not a character.
        EXPECT_EQ(facing, c.after) << int(c.byte);
        EXPECT_EQ(player->GetType(), c.after) << int(c.byte);
        float pitch, yaw, roll;
        player->GetEntity()->GetRotation(pitch, yaw, roll);
        EXPECT_NEAR(yaw, c.yaw, 0.01f) << int(c.byte);
        // Frees the key "role.1" for the next case. A second object under a key in use is refused,
        // and Add would return null.
        objects.ReleaseObject(object);
    }
}

namespace {

// A window procedure gets no pointer to the fixture, so the registry reaches it through this
// global. While it is null both messages fall through to the default handling.
CObjectManager* g_handlerObjects = nullptr;

// A window message's handler, run from inside an object's frame step: it releases an object, or changes the scene.
LRESULT ReleasingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1 && g_handlerObjects) g_handlerObjects->ReleaseObjectByKey("role.9");
    if (message == WM_USER + 2 && g_handlerObjects) g_handlerObjects->RemoveAllObject();
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

TEST_F(ObjectTest, ReleaseOrSceneChangeFromAFrameStepsMessage) {
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = ReleasingProc;
    windowClass.lpszClassName = "ObjectTestReleasing";
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(0, "ObjectTestReleasing", "objects", WS_CAPTION, 0, 0, 64, 64, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    g_handlerObjects = &objects;
    for (UINT message : {UINT(WM_USER + 1), UINT(WM_USER + 2)}) {
        for (int i = 1; i <= 5; ++i)
            Add(("npc." + std::to_string(i)).c_str(), 3);
        // Kept weak on purpose: the registry has the last strong reference, so expiry shows that
        // the object was really destroyed.
        std::weak_ptr<CBaseObject> victim = Add("role.9", 5);
        MSG pending;
        // Empties the queue first, so messages from creating the window or from the last pass are
        // not handled inside the update.
        while (PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&pending);
        // Posted, not sent: a sent message would run the handler here, before the update has begun
        // to walk the objects.
        PostMessageA(window, message, 0, 0);
        // The handler runs from the first frame step; the objects it removed are skipped, not touched.
        objects.Update(0.025f, 0.025f);
        EXPECT_TRUE(victim.expired()) << message;
        // Six objects were added. The first message releases "role.9" and leaves the five npcs,
        // the second empties the registry.
        EXPECT_EQ(objects.GetObjectCount(), message == WM_USER + 1 ? 5u : 0u) << message;
        objects.RemoveAllObject();
    }
    // Cleared before the window goes, since destroying it calls the procedure again, and because
    // the registry dies with this test while the global does not.
    g_handlerObjects = nullptr;
    DestroyWindow(window);
}
