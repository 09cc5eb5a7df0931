// The player: the movement rules as tables (fall and ladder rules, block flags, the state-change filter, the sync
// timer, the weapon-effect query), the short local record, the local player walking, jumping, falling and climbing
// over real collision layers, walking by click in a click-walked map of the sample world, and riding.
#include "../net/NetTestSupport.h"
#include "../scene/SceneFixture.h"

#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/PlayerRules.h"
#include "world/SceneControl.h"
#include "world/WalkGrid.h"

#include "shell/GameControl.h"
#include "shell/MainWnd.h"

#include "engine/CollisionManager.h"
#include "core/Utility.h"

#include "platform/win32/Windows.h"

#include <OgreResourceGroupManager.h>

#include <cstring>
#include <iterator>
#include <set>
#include <vector>

using namespace player_rules;

TEST(PlayerRules, VerticalRuleByFlagsYawAndDirection) {
    struct Case {
        uint32_t flags;
        float yaw;
        int32_t direction;
        int rule;
    };
    const Case cases[] = {
        {0, 45, 4, 1},                               // in the air: fall
        {BLOCK_LEFT, 45, 3, 1},                      // a wall beside does not hold
        {BLOCK_GROUND, 45, 4, 2},                    // land
        {BLOCK_GROUND | BLOCK_UP_LADDER, 45, 4, 2},  // at a ladder but facing away
        {BLOCK_GROUND | BLOCK_UP_LADDER, 180, 1, 3}, // facing the ladder on the ground
        {BLOCK_GROUND | BLOCK_DOWN_LADDER, 180, 2, 3},
        {BLOCK_GROUND | BLOCK_DOWN_LADDER, -180, 2, 2}, // ceil(-179.5) counts as facing away
        {BLOCK_UP_LADDER | BLOCK_LADDER, 180, 2, 4},    // down off a ladder without a foot rung
        {BLOCK_DOWN_LADDER | BLOCK_LADDER, 180, 7, 5},  // hanging at the ladder's foot
        {BLOCK_UP_LADDER, 45, 7, 6},                    // a ladder above, facing away: grab or fall
        {BLOCK_DOWN_LADDER, 45, 7, 7},
        {BLOCK_LADDER | BLOCK_UP_LADDER | BLOCK_DOWN_LADDER, 180, 1, 8}, // on the ladder
        // Facing the ladder in the air with one probe on its rungs (stepping off its top, reaching its foot), or a
        // wall bit beside: the rungs hold.
        {BLOCK_LADDER | BLOCK_UP_LADDER, 180, 1, 9},
        {BLOCK_LADDER | BLOCK_UP_LADDER, -180, 4, 9},
        {BLOCK_LADDER | BLOCK_DOWN_LADDER, 95, 1, 9},
        {BLOCK_LADDER | BLOCK_UP_LADDER | BLOCK_DOWN_LADDER | BLOCK_RIGHT, 180, 1, 9},
        // A ladder bit without the ladder in front: a fall.
        {BLOCK_UP_LADDER | BLOCK_DOWN_LADDER, 180, 1, 10},
        {BLOCK_UP_LADDER, 180, 3, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerticalRule(c.flags, c.yaw, c.direction), c.rule)
            << std::hex << c.flags << std::dec << " yaw " << c.yaw << " dir " << c.direction;
}

TEST(PlayerRules, EveryFlagCombinationHasAVerticalRule) {
    const uint32_t bits[] = {BLOCK_GROUND,      BLOCK_RIGHT, BLOCK_LEFT,  BLOCK_LADDER,         BLOCK_UP_LADDER,
                             BLOCK_DOWN_LADDER, BLOCK_UP,    BLOCK_FEEZE, BlOCK_MAP_LINK_POINT, BLOCK_ZONE};
    const float yaws[] = {-180, -179.6f, -95, -45, 0, 10, 45, 94.9f, 95, 95.1f, 179.4f, 180};
    for (uint32_t mask = 0; mask < (1u << std::size(bits)); ++mask) {
        uint32_t flags = 0;
        for (size_t i = 0; i < std::size(bits); ++i)
            if (mask & (1u << i)) flags |= bits[i];
        for (float yaw : yaws)
            for (int32_t direction = 0; direction <= 7; ++direction) {
                const int rule = VerticalRule(flags, yaw, direction);
                ASSERT_TRUE(rule >= 1 && rule <= 10) << std::hex << flags << std::dec << " yaw " << yaw;
                // Off the ground nothing but a ladder in front or a step off it keeps the player up.
                if (!(flags & BLOCK_GROUND) && !(flags & BLOCK_LADDER)) {
                    EXPECT_TRUE(rule == 1 || rule == 4 || rule == 6 || rule == 7 || rule == 10)
                        << std::hex << flags << std::dec << " yaw " << yaw << " rule " << rule;
                }
            }
    }
}

TEST(PlayerRules, SunkPlayerStandsOnTheFaceThatLeadsOut) {
    struct Case {
        const char* what;
        std::vector<float> faces; // floor faces above the feet, nearest first
        bool floorBelow;
        bool putBack;
        float height;
    };
    const Case cases[] = {
        {"in the open", {}, true, false, 0},
        {"under the arch", {3.5f, 4.0f}, true, false, 0},
        {"inside the ground", {1.0f}, true, true, 1.0f},
        {"inside the ground under the arch", {1.0f, 3.5f, 4.0f}, true, true, 1.0f},
        {"below every floor", {-2.0f, 1.0f}, false, true, 1.0f},
        {"below every floor and the arch", {-2.0f, 1.0f, 3.5f, 4.0f}, false, true, 1.0f},
        {"nothing above or below", {}, false, false, 0},
    };
    for (const Case& c : cases) {
        float height = -99;
        EXPECT_EQ(SurfaceToStandOn(c.faces.data(), c.faces.size(), c.floorBelow, height), c.putBack) << c.what;
        if (c.putBack) EXPECT_FLOAT_EQ(height, c.height) << c.what;
    }
}

TEST(PlayerRules, ProbeHitsGiveTheirBlockFlags) {
    EXPECT_EQ(SideHitFlags(COLL_WALL, true), BLOCK_RIGHT);
    EXPECT_EQ(SideHitFlags(COLL_WALL, false), BLOCK_LEFT);
    EXPECT_EQ(SideHitFlags(COLL_LADDER, true), BLOCK_LADDER);
    EXPECT_EQ(SideHitFlags(COLL_FREEZE, false), BLOCK_FEEZE);
    EXPECT_EQ(SideHitFlags(COLL_CEILING, true), 0u);
    struct Ground {
        int cls;
        float height, limit;
        uint32_t flags;
    };
    const Ground grounds[] = {{COLL_WALL, 0.05f, 0.1f, BLOCK_GROUND},
                              {COLL_LINK_POINT, 0.0f, 0.1f, BLOCK_GROUND | BlOCK_MAP_LINK_POINT},
                              {COLL_ZONE, 0.1f, 0.1f, BLOCK_GROUND | BLOCK_ZONE},
                              {COLL_WALL, 0.2f, 0.1f, 0},             // too far below
                              {COLL_WALL, 0.2f, 0.25f, BLOCK_GROUND}, // a fast step widens the limit
                              {COLL_LADDER, 0.0f, 0.1f, 0}};
    for (const Ground& g : grounds)
        EXPECT_EQ(GroundHitFlags(g.cls, g.height, g.limit), g.flags) << g.cls << " " << g.height;
    EXPECT_EQ(BlockFlagNames(BLOCK_LEFT | BLOCK_UP_LADDER | BlOCK_MAP_LINK_POINT),
              "BLOCK_LEFT, BLOCK_UP_LADDER, BlOCK_MAP_LINK_POINT ");
}

TEST(PlayerRules, StateChangeFilter) {
    struct Case {
        int32_t last, next;
        bool sent;
    };
    const Case cases[] = {{0, 2, true},     {2, 2, false},     {207, 207, true}, {208, 208, true}, {0, 204, false},
                          {203, 204, true}, {0, 206, false},   {205, 206, true}, {2, 205, false},  {32, 205, true},
                          {201, 202, true}, {202, 202, false}, {203, 203, false}};
    for (const Case& c : cases)
        EXPECT_EQ(StateChangePasses(c.last, c.next), c.sent) << c.last << " -> " << c.next;
}

TEST(PlayerRules, SyncEvery250Milliseconds) {
    struct Case {
        uint32_t now, last;
        bool due;
    };
    const Case cases[] = {{1000, 1000, false},
                          {1249, 1000, false},
                          {1250, 1000, true},
                          {5000, 1000, true},
                          {100, 0xFFFFFF00u, true}}; // the tick count wraps
    for (const Case& c : cases)
        EXPECT_EQ(SyncDue(c.now, c.last), c.due) << c.now << " " << c.last;
}

TEST(PlayerRules, WeaponEffectQueryBindsTheItemAndNamesOnlyFixedLevelColumns) {
    const std::string seven = WeaponEffectQuery(7);
    EXPECT_NE(seven.find("b.effectid=a.qhlevel7 or b.effectid=a.normaleffectid"), std::string::npos);
    EXPECT_NE(seven.find("where weaponitemid=?1"), std::string::npos);
    for (int level : {0, 3, 11, 63, -1}) {
        const std::string sql = WeaponEffectQuery(level);
        EXPECT_EQ(sql.find("qhlevel"), std::string::npos) << level;
        EXPECT_NE(sql.find(" on b.effectid=a.normaleffectid where weaponitemid=?1"), std::string::npos) << level;
    }
}

TEST(PlayerRecord, ShortRoleRecordReadsZeroPastItsEnd) {
    RoleRecord role;
    role.nId = 77;
    std::strcpy(role.szName, "Aster");
    role.nJob = 3;
    const PlayerRecordView view(&role, sizeof role);
    EXPECT_EQ(view.Int(0), 77);
    EXPECT_EQ(view.Text(4, 17), "Aster");
    EXPECT_EQ(view.Int(144), 3);
    EXPECT_EQ(view.Int(145), 0); // straddles the end
    EXPECT_EQ(view.Int(640), 0);
    EXPECT_EQ(view.Int(648), 0);
    EXPECT_EQ(view.Text(568, 51), "");
    EXPECT_EQ(view.Text(146, 51), std::string()); // the tail of the block is zero
    EXPECT_FALSE(PlayerRecordView());
}

namespace {

class PlayerMoveTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        CollisionManager::CreateWorld();
        MakeMesh("pl_square.mesh", {-0.2f, 0, 0, 0.2f, 0, 0, 0.2f, 1.6f, 0});
        control.CreateCamera();
        game.SetInWorld(true);
        // Ground from x -10 to 10 with its top at 0, a wall at 3..4, a ladder at -2.9..-2.7 up to 4.
        Box("pl_floor", -10, -1, 10, 0, 4);
        Box("pl_wall", 3, 0, 4, 3, 4);
        Box("pl_ladder", -2.9f, 0, -2.7f, 4, 13);
        SDK::IEntity* entity = scene->CreateEntity("role.1");
        entity->SetPart(0, "pl_square.mesh", true, false);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject("role.1", entity, true, 5, out, true);
        me = std::dynamic_pointer_cast<CPlayer>(out.lock());
        ASSERT_TRUE(me);
        me->SetID(1);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            me.reset();
            objects.RemoveAllObject();
            if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance())
                collision->ClearContext("default");
        }
        SceneFixture::TearDown();
    }

    void Box(const char* name, float x0, float y0, float x1, float y1, int cls) {
        const float z0 = -1, z1 = 1;
        MakeMesh(std::string(name) + ".mesh",
                 {x0, y0, z0, x0, y1, z0, x0, y1, z1, x0, y0, z0, x0, y1, z1, x0, y0, z1, x1, y0, z0, x1, y1, z1,
                  x1, y1, z0, x1, y0, z0, x1, y0, z1, x1, y1, z1, x0, y1, z0, x1, y1, z0, x1, y1, z1, x0, y1, z0,
                  x1, y1, z1, x0, y1, z1, x0, y0, z0, x1, y0, z1, x1, y0, z0, x0, y0, z0, x0, y0, z1, x1, y0, z1});
        SDK::IEntity* entity = scene->CreateEntity(name);
        entity->SetPart(0, (std::string(name) + ".mesh").c_str(), true, false);
        SDK::ICollisionManager::GetInstance()->AddEntityShape(entity, cls, "default");
    }

    float X() {
        float x, y, z;
        me->GetPosition(&x, &y, &z);
        return x;
    }
    float Y() {
        float x, y, z;
        me->GetPosition(&x, &y, &z);
        return y;
    }
    void Frames(int n, float dt = 0.04f) {
        for (int i = 0; i < n; ++i)
            me->UpdateInScene(dt);
    }

    CUtility utility;
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
    std::shared_ptr<CPlayer> me;
};

} // namespace

TEST_F(PlayerMoveTest, WalksRightOnTheGroundUntilTheWallStopsIt) {
    me->SetPosition(0, -0.01f, 0);
    me->MoveByKey(4);
    EXPECT_EQ(me->GetType(), 4);
    Frames(5);
    EXPECT_GT(X(), 0.3f);
    EXPECT_TRUE(me->GetBlockFlags() & BLOCK_GROUND);
    EXPECT_TRUE(me->IsWalking());
    EXPECT_EQ(me->GetState(), 6);
    Frames(80);
    EXPECT_TRUE(me->GetBlockFlags() & BLOCK_RIGHT);
    EXPECT_LT(X(), 3.0f);
    EXPECT_GT(X(), 2.0f);
    EXPECT_NEAR(Y(), -0.01f, 0.02f);
    me->StopMove(4);
    EXPECT_EQ(me->GetType(), 6);
    Frames(2);
    EXPECT_FALSE(me->IsWalking());
    EXPECT_EQ(me->GetState(), 1);
}

TEST_F(PlayerMoveTest, JumpRunsItsPhasesAndLandsOnTheGround) {
    me->SetPosition(-6, -0.01f, 0);
    me->FaceRight(45);
    Frames(1);
    me->StartJump();
    ASSERT_TRUE(me->GetIsJump());
    EXPECT_EQ(me->GetState(), 2);
    std::set<uint32_t> phases;
    float top = Y();
    for (int i = 0; i < 200 && me->GetIsJump(); ++i) {
        Frames(1);
        phases.insert(me->GetJumpPhase() & ~JUMP_KEY_RELEASED);
        top = std::max(top, Y());
    }
    EXPECT_FALSE(me->GetIsJump());
    for (uint32_t phase : {JUMP_TAKEOFF, JUMP_RISING, JUMP_TOP, JUMP_FALLING, JUMP_LANDED})
        EXPECT_TRUE(phases.count(phase)) << phase;
    EXPECT_NEAR(top, -0.01f + 1.6f - 0.01f, 0.05f);
    Frames(2);
    EXPECT_NEAR(Y(), -0.01f, 0.02f);
    EXPECT_FALSE(me->GetIsFalling());
    // Without the key released a second jump still starts from the landed phase only through ready or 0x40.
    me->SetJumpKey();
    me->StartJump();
    EXPECT_TRUE(me->GetIsJump());
    EXPECT_EQ(me->GetJumpPhase(), JUMP_READY | JUMP_KEY_RELEASED);
}

TEST_F(PlayerMoveTest, FallLandsOnTheGroundPointNeverBelowIt) {
    // The ground limit widens with the last step's x: stand first, then start high above.
    me->SetPosition(-6, -0.01f, 0);
    Frames(1);
    me->SetPosition(-6, 2.5f, 0);
    Frames(1);
    EXPECT_TRUE(me->GetIsFalling());
    float lowest = Y();
    for (int i = 0; i < 100; ++i) {
        Frames(1, 0.1f);
        lowest = std::min(lowest, Y());
    }
    EXPECT_FALSE(me->GetIsFalling());
    EXPECT_GE(lowest, -0.011f);
    EXPECT_NEAR(Y(), -0.01f, 0.02f);
}

TEST_F(PlayerMoveTest, ClimbsTheLadderWithUpAndStandsStillWithoutKeys) {
    me->SetPosition(-3.2f, 0, 0);
    me->FaceRight(45);
    Frames(1);
    ASSERT_TRUE(me->GetBlockFlags() & BLOCK_LADDER);
    ASSERT_TRUE(me->GetBlockFlags() & BLOCK_UP_LADDER);
    me->MoveByKey(1);
    EXPECT_EQ(me->GetType(), 1);
    const float start = Y();
    Frames(10);
    EXPECT_TRUE(me->GetIsAtLadder());
    EXPECT_TRUE(me->IsClimbing());
    EXPECT_GT(Y(), start + 0.5f);
    EXPECT_EQ(me->GetState(), 4);
    me->StopMove(1);
    EXPECT_EQ(me->GetType(), 7);
    const float held = Y();
    Frames(10);
    EXPECT_NEAR(Y(), held, 0.01f);
    EXPECT_FALSE(me->IsClimbing());
}

TEST_F(PlayerMoveTest, WalkingIntoTheLadderAtAnUnevenFrameRateTakesHoldAndNeverSinks) {
    // Frames of 20 and 120 ms in turn: the grab point is passed by more than one frame's step.
    me->SetPosition(-4.5f, -0.01f, 0);
    me->FaceRight(45);
    Frames(1);
    me->MoveByKey(4);
    float lowest = Y();
    for (int i = 0; i < 40 && !me->GetIsAtLadder(); ++i) {
        Frames(1, i % 2 ? 0.12f : 0.02f);
        lowest = std::min(lowest, Y());
    }
    EXPECT_TRUE(me->GetIsAtLadder());
    EXPECT_GE(lowest, -0.02f);
}

TEST_F(PlayerMoveTest, UpWhileWalkingSidewaysIsIgnoredAndStateFollowsTheRules) {
    me->SetPosition(0, -0.01f, 0);
    me->MoveByKey(3);
    me->MoveByKey(1);
    EXPECT_EQ(me->GetType(), 3);
    me->SetState(16);
    me->SetState(1);
    EXPECT_EQ(me->GetState(), 16);
    me->SetState(17);
    EXPECT_EQ(me->GetState(), 17);
}

TEST_F(PlayerMoveTest, LocalPlayerReadsItsShortRoleRecord) {
    auto* role = new RoleRecord;
    role->nId = 1;
    std::strcpy(role->szName, "Aster");
    game.m_vecRoles.push_back(role);
    game.m_nRoleIndex = 0;
    const PlayerRecordView record = me->GetSqlLoadCharList_t();
    ASSERT_TRUE(record);
    EXPECT_EQ(record.Size(), sizeof(RoleRecord));
    // The PK title (640) lies past the role record: it reads as 0, the yellow plain name.
    me->RefreshNameColour();
    EXPECT_EQ(me->GetNameTagText(), "Aster");
    EXPECT_EQ(me->GetNameColours(), kNameYellow);
    EXPECT_FALSE(me->IsFashionShown());
    me->SetAllParts(role);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(PlayerMoveTest, APartWhoseMeshTheDataLacksStaysEmpty) {
    // Part values arrive in the server's records.
    EXPECT_FALSE(me->SetPart(1, "M_820599843.mesh"));
    EXPECT_FALSE(pErrorReporter->IsFatal());
    MakeMesh("pl_cap.mesh", {-0.1f, 1.6f, 0, 0.1f, 1.6f, 0, 0.1f, 1.8f, 0});
    EXPECT_TRUE(me->SetPart(1, "pl_cap.mesh"));
}

TEST_F(PlayerMoveTest, SideSyncEvery250MsOnlyWhileWalking) {
    me->SetPosition(0, -0.01f, 0);
    Frames(1);
    me->MoveByKey(4);
    me->SetLastMoveSend(GetTickCount() - 1000);
    Frames(1);
    ASSERT_EQ(me->GetMoveRecords().size(), 1u);
    const MoveRecord sent = me->GetMoveRecords().back();
    EXPECT_NEAR(sent.x, X(), 0.001f);
    EXPECT_EQ(sent.nDirection, 4);
    // Within 250 ms of that send nothing more is recorded, however far the player walks.
    Frames(3);
    EXPECT_NEAR(me->GetMoveRecords().back().x, sent.x, 0.001f);
    // Stopped: the 250 ms pass, but without walking nothing is sent.
    me->StopMove(4);
    Frames(1);
    me->SetLastMoveSend(GetTickCount() - 1000);
    const float stoodAt = me->GetMoveRecords().back().x;
    Frames(2);
    EXPECT_EQ(me->GetMoveRecords().size(), 1u);
    EXPECT_NEAR(me->GetMoveRecords().back().x, stoodAt, 0.001f);
}

TEST_F(PlayerMoveTest, WindowHelpersStopTheWalkAndPickTheGround) {
    me->SetPosition(0, -0.01f, 0);
    me->MoveByKey(3);
    objects.StopLocalPlayerWalk();
    EXPECT_EQ(me->GetType(), 5);
    const float point[3] = {1.5f, 0.0f, 0.25f};
    objects.SetLocalPlayerTarget(point);
    EXPECT_EQ(me->GetTargetPosition(), Ogre::Vector3(1.5f, 0.0f, 0.25f));

    // The camera above the floor looks straight at its middle: the cursor at the window's centre finds the ground.
    SDK::ICamera* camera = control.GetCamera();
    ASSERT_TRUE(camera);
    camera->SetPosition(0, 6, 8);
    camera->LookAt(0, 0, 0);
    float ground[3];
    ASSERT_TRUE(PickGroundAtCursor(g_nWindowWidth / 2, g_nWindowHeight / 2, ground));
    EXPECT_NEAR(ground[0], 0.0f, 0.05f);
    EXPECT_NEAR(ground[1], 0.0f, 0.05f);
    EXPECT_NEAR(ground[2], 0.0f, 0.05f);
}

namespace {

// The local player in a map of the sample world, as the scene entry makes it.
class PlayerInMapTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        if (!testing_ogre::HasSampleMedia()) GTEST_SKIP() << "no sample media";
        CollisionManager::CreateWorld();
        control.CreateCamera();
        game.SetInWorld(true);
        net.SetClientForTest(&client, true);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            me.reset();
            control.ChangeScene();
            net.SetClientForTest(nullptr, false);
        }
        SceneFixture::TearDown();
    }
    void Enter(int32_t map) {
        ASSERT_TRUE(utility.LoadDataTables()); // as the controller's start loads them
        ASSERT_TRUE(control.LoadScene(map));
        control.SetGridSize(int32_t(control.m_fMapWidth * 2 + 1), int32_t(control.m_fMapHeight * 2 + 1));
        control.UpdateLoadPercent();
        std::weak_ptr<CBaseObject> out;
        control.CreateObject(1001, true, out, true);
        me = std::dynamic_pointer_cast<CPlayer>(out.lock());
        ASSERT_TRUE(me);
    }
    Ogre::Vector3 Position() {
        float x, y, z;
        me->GetPosition(&x, &y, &z);
        return {x, y, z};
    }
    int Sent(uint32_t id) const { return client.SentCount(id); }

    CUtility utility;
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
    NetMgr net;
    FakeNetClient client;
    std::shared_ptr<CPlayer> me;
};

} // namespace

TEST_F(PlayerInMapTest, AClickInAClickWalkedMapWalksThePathAndReportsTheWay) {
    Enter(103);
    ASSERT_EQ(control.GetSceneMode(), 2);
    NavGrid* grid = control.GetNavGrid();
    ASSERT_TRUE(grid && grid->HasGrid());
    // Start and goal on the meadow's lane, sixteen units apart.
    int sx = 4000, sz = 8000, gx = 20000, gz = 8000;
    grid->SnapToWalkable(sx, sz);
    grid->SnapToWalkable(gx, gz);
    ASSERT_GT(gx - sx, 4000);
    me->SetPosition(sx * 0.001f, 0.0f, sz * 0.001f);
    const float goal[3] = {gx * 0.001f, 0.0f, gz * 0.001f};
    objects.SetLocalPlayerTarget(goal); // as the window's click does
    me->SetLastMoveSend(GetTickCount() - 1000);

    // The player walks until it stands in the goal's cell (half a unit square), never back on the straight lane.
    float last = Position().x;
    bool walked = false;
    for (int frame = 0; frame < 400 && (!walked || me->IsWalking()); ++frame) {
        me->UpdateInScene(0.04f);
        walked = walked || me->IsWalking();
        EXPECT_GE(Position().x, last - 0.001f) << frame;
        last = Position().x;
    }
    EXPECT_TRUE(walked);
    EXPECT_FALSE(me->IsWalking());
    // Turned towards the way, still upright.
    float qx, qy, qz, qw;
    me->GetEntity()->GetOrientation(qx, qy, qz, qw);
    const Ogre::Vector3 up = Ogre::Quaternion(qw, qx, qy, qz) * Ogre::Vector3::UNIT_Y;
    EXPECT_NEAR(up.y, 1.0f, 0.01f) << up;
    EXPECT_EQ(int(Position().x * 2), int(goal[0] * 2));
    EXPECT_EQ(int(Position().z * 2), int(goal[2] * 2));
    // The way went to the server as grid positions (0x400002), not as side-view moves.
    EXPECT_GE(Sent(0x400002), 1);
    EXPECT_EQ(Sent(0x120003), 0);
}

TEST_F(PlayerInMapTest, RidingSitsOnTheSaddleFollowsTheMountAndDismountsWhereItStands) {
    if (!Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup("401.mesh"))
        GTEST_SKIP() << "the sample media have no model of mount 401";
    Enter(101);
    me->SetPosition(20.0f, 1.0f, 0.0f);
    // The request goes to the server once per lock; the server's answer mounts.
    me->RideMount(401, true);
    me->RideMount(401, true);
    EXPECT_EQ(Sent(0x170002), 1);
    EXPECT_FALSE(me->IsRiding());
    me->RideMount(401, false);
    ASSERT_TRUE(me->IsRiding());
    std::shared_ptr<CBaseObject> mount = me->GetPetRideRef().lock();
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->GetKind(), 7);
    EXPECT_FLOAT_EQ(me->GetSpeedScale(), mount->GetSpeedScale());
    // While riding the player's position is the mount's; the rider's own body sits on the saddle above it.
    const auto body = [&] { return me->GetEntity()->GetPositionVector(); };
    EXPECT_NEAR(Position().y, mount->GetPositionVector().y, 0.001f);
    const float seat = body().y - mount->GetPositionVector().y;
    EXPECT_GT(seat, 0.0f); // the saddle lies above the rider's pelvis height
    // The mount moves; the rider's frame step puts it back on the saddle.
    mount->SetPosition(23.0f, 1.0f, 0.0f);
    me->FollowMountBone(0.04f);
    EXPECT_NEAR(body().x, 23.0f, 0.001f);
    EXPECT_NEAR(body().y - mount->GetPositionVector().y, seat, 0.001f);

    std::weak_ptr<CBaseObject> gone = mount;
    mount.reset();
    me->Dismount(false);
    EXPECT_FALSE(me->IsRiding());
    EXPECT_TRUE(gone.expired());
    EXPECT_NEAR(Position().x, 23.0f, 0.001f);
    EXPECT_FLOAT_EQ(me->GetSpeedScale(), 1.0f);
}
