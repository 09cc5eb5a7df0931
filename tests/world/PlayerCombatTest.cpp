// The player's combat over a small fight database: the nearest target, what each skill type does against each
// target, the combo order, the four skill steps with their hits, being hit and dying, the skill keys, and the
// messages that reach the server.
#include "../net/NetTestSupport.h"
#include "../scene/SceneFixture.h"

#include "core/DcDatabase.h"
#include "world/FightEffectData.h"
#include "world/Npc.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include "gameui/SystemChat.h"
#include "gameui/UINoticeBoard.h"
#include "panels/UIQueryChat.h"
#include "handlers/MsgSquad.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"

#include "engine/CollisionManager.h"
#include "core/GameDefs.h"
#include "core/Utility.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
// A player joins the local player's team as the server announces it.
void JoinTeam(int32_t id) {
    SquadMemberInfo member;
    member.nId = id;
    member.stGamer.nId = id;
    member.stPos.nId = id;
    MsgSquad::OnSquadAdd(reinterpret_cast<const char*>(&member), int32_t(sizeof member), 1);
}
} // namespace

namespace {

// Skill ids of class 0 (their keys are the id + 10000000) and the skill type of each row.
constexpr int32_t kType1 = 11100, kType2 = 11200, kType3 = 11300, kType4 = 11400, kType5 = 11500;
constexpr int32_t kCombo = 11600, kPlain = 11700, kFourSteps = 11800;
constexpr int64_t Key(int32_t skill) {
    return int64_t(skill) + 10000000;
}

class PlayerCombatTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        MakeFightData();
        fight = std::make_unique<CFightEffectData>();
        CreateWorldServices(); // the hooks the controller's start installs
        CollisionManager::CreateWorld();
        MakeMesh("pc_body.mesh", {-0.2f, 0, 0, 0.2f, 0, 0, 0.2f, 1.6f, 0});
        control.CreateCamera();
        control.m_fOriginX = -100.0f; // the ground reaches far to the left of the player, as a map's bounds give it
        game.SetInWorld(true);
        net.SetClientForTest(&client, true);
        me = std::dynamic_pointer_cast<CPlayer>(Add("role.1", 5, true));
        ASSERT_TRUE(me);
        me->SetID(1);
        me->SetPosition(0, 0, 0);
        me->FaceRight(45);
        me->SetSearchRange(10.0f);
        auto* role = new RoleRecord; // the controller owns its role list
        role->nId = 1;
        std::strcpy(role->szName, "Aster");
        game.m_vecRoles.push_back(role);
        game.m_nRoleIndex = 0;
        CPlayer::SetLastRequestSkill(0);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            MsgSquad::RefreshSquadUI();
            me.reset();
            objects.RemoveAllObject();
            net.SetClientForTest(nullptr, false);
            fight.reset();
            CFightEffectData::Database().Close();
            std::remove(path.c_str());
        }
        SceneFixture::TearDown();
    }

    void MakeFightData() {
        path = "/tmp/combat-fight-" + std::to_string(::getpid()) + ".dc";
        std::remove(path.c_str());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string sql = R"(
            create table skillmotion (skillid integer, skilname text);
            create table fighteffect (skillid integer, anim1 text, anim2 text, anim3 text, anim4 text,
                group_from1 text, group_from2 text, group_from3 text, group_from4 text, group_to text,
                repare_time real, distance real, castmotion text, skill_type integer, damage_num_colour text);
            create table effectgroup (name text, sound text, body_effect text, ground_effect text,
                weapon_effect text, launch_effect text);
            create table effect (name text, mesh text, sound text, ribbon text, particle text, translation text,
                scale text, exchange text, rotation text);
            create table ribbontrailconfig (maxelem integer, width real, length real, wchange real, cr real,
                cg real, cb real, ca real, r real, g real, b real);
        )";
        auto row = [&](int64_t key, int anims, int type, float distance) {
            std::string a[4];
            for (int i = 0; i < anims; ++i)
                a[i] = "10321";
            sql += "insert into fighteffect values (" + std::to_string(key) + ", '" + a[0] + "', '" + a[1] + "', '" +
                   a[2] + "', '" + a[3] + "', '', '', '', '', '', 0, " + std::to_string(distance) + ", '', " +
                   std::to_string(type) + ", '');\n";
        };
        for (int type = 1; type <= 5; ++type)
            row(Key(11000 + type * 100), 1, type, 1.0f);
        // The combo: k has one step, k*100+1..3 two to four, k*100+4 none.
        row(Key(kCombo), 1, 1, 1.0f);
        for (int step = 1; step <= 4; ++step)
            row(Key(kCombo) * 100 + step, step == 4 ? 0 : step + 1, 1, 1.0f);
        row(Key(kPlain), 1, 1, 1.0f);
        row(Key(kFourSteps), 4, 2, 1.0f);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        CFightEffectData::Database().Close();
        ASSERT_TRUE(CFightEffectData::Database().Open(path.c_str(), DC_OPEN_READONLY, true));
    }

    std::shared_ptr<CBaseObject> Add(const char* key, int32_t kind, bool isMe = false) {
        SDK::IEntity* entity = scene->CreateEntity(key);
        entity->SetPart(0, "pc_body.mesh", true, false);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject(key, entity, true, kind, out, isMe);
        return out.lock();
    }
    // A monster as the server announces it, patrolling from the map's left edge on, then standing at (x, y).
    std::shared_ptr<CBaseObject> Monster(int32_t id, float x, float y = 0.0f) {
        std::shared_ptr<CBaseObject> monster = Add(("ene." + std::to_string(id)).c_str(), 2);
        // As the monster-enter message starts it: a patrol range over the whole test ground.
        monster_basedata record;
        record.nId = id;
        record.fLeft = 0;
        record.fRight = 60000;
        record.CurHp = 100;
        record.MaxHp = 100;
        if (auto* npc = dynamic_cast<CNpc*>(monster.get())) npc->UpdateEnemyInfo(&record);
        monster->SetID(id);
        monster->SetPosition(x, y, 0);
        return monster;
    }
    std::shared_ptr<CBaseObject> Other(int32_t id, float x) {
        std::shared_ptr<CBaseObject> player = Add(("role." + std::to_string(id)).c_str(), 5);
        player->SetID(id);
        player->SetPosition(x, 0, 0);
        return player;
    }
    int Sent(uint32_t id) const { return client.SentCount(id); }
    // Back to idle between cases: no target, no lock, no request in flight.
    void Idle() {
        me->ResetAction();
        me->SetAttackObject(std::weak_ptr<CBaseObject>());
        net.UnlockMsg(0x1001);
        client.sent.clear();
    }

    std::string path;
    CUtility utility;
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
    NetMgr net;
    FakeNetClient client;
    std::unique_ptr<CFightEffectData> fight;
    std::shared_ptr<CPlayer> me;
};

} // namespace

TEST_F(PlayerCombatTest, NearestFightTargetKeepsTheEarlierOfEqualOnesAndOnlyItsOwnLevel) {
    // Inside the monsters' patrol ranges, which start at the map's left edge.
    const float o = 10.0f;
    me->SetPosition(o, 0, 0);
    std::shared_ptr<CBaseObject> above = Monster(11, o + 1.0f, 0.5f); // 0.5 above: never taken
    std::shared_ptr<CBaseObject> left = Monster(12, o - 2.0f);
    std::shared_ptr<CBaseObject> right = Monster(13, o + 2.0f);
    std::shared_ptr<CBaseObject> dead = Monster(14, o + 0.5f);
    std::shared_ptr<CBaseObject> far = Monster(15, o + 12.0f); // beyond the search range
    dead->SetHP(0);
    for (const auto& monster : {above, left, right, dead, far})
        me->AddFightTarget(monster);
    me->AddFightTarget(std::weak_ptr<CBaseObject>()); // an expired one is not taken in

    std::weak_ptr<CBaseObject> found;
    me->FindNearestFightTarget(found);
    EXPECT_EQ(found.lock(), left);
    EXPECT_EQ(me->GetFightTargetCount(), 4u); // the dead one left the list
    EXPECT_FALSE(me->IsFightTarget(dead));
    EXPECT_EQ(dynamic_cast<CNpc*>(dead.get())->GetAI(), CNpc::DEAD);

    // Tab and the automatic attack select the nearest as a click would: the target reaches the server.
    ASSERT_TRUE(me->SelectNearestTarget());
    EXPECT_EQ(me->GetAttackObject().lock(), left);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].id, 0x220003u);
    int32_t body[2];
    ASSERT_EQ(client.sent[0].payload.size(), sizeof body);
    std::memcpy(body, client.sent[0].payload.data(), sizeof body);
    EXPECT_EQ(body[0], 3); // a monster
    EXPECT_EQ(body[1], 12);
    // Cleared: the empty target message.
    me->SetAttackObject(std::weak_ptr<CBaseObject>());
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_TRUE(client.sent[1].payload.empty());
    EXPECT_EQ(me->GetAttackState(), CPlayer::AttackOver);

    me->SetSearchRange(1.5f);
    found.reset();
    me->FindNearestFightTarget(found);
    EXPECT_TRUE(found.expired());
}

TEST_F(PlayerCombatTest, SkillTypesAgainstTargets) {
    std::shared_ptr<CBaseObject> monster = Monster(21, 3.0f);
    std::shared_ptr<CBaseObject> stranger = Other(22, 3.0f);
    std::shared_ptr<CBaseObject> member = Other(23, 3.0f);
    std::shared_ptr<CBaseObject> npc = Add("npc.24", 4);
    npc->SetID(24);
    JoinTeam(23);
    enum Target { NONE, MONSTER, STRANGER, MEMBER, NPC };
    enum Outcome { REQUEST, WALK, REFUSE, NOTHING };
    struct Case {
        int32_t skill;
        Target target;
        Outcome outcome;
        bool targetKept;
    };
    const Case cases[] = {
        {kType1, NONE, REQUEST, false},    {kType1, MONSTER, WALK, true},  {kType1, STRANGER, WALK, true},
        {kType1, MEMBER, NOTHING, true},   {kType1, NPC, REFUSE, true},    {kType2, NONE, REQUEST, false},
        {kType2, MONSTER, REQUEST, true},  {kType2, STRANGER, WALK, true}, {kType2, NPC, REFUSE, true},
        {kType3, NONE, REQUEST, false},    {kType3, MEMBER, REFUSE, true}, {kType3, STRANGER, WALK, true},
        {kType3, MONSTER, WALK, true},     {kType4, MEMBER, REFUSE, true}, {kType4, MONSTER, WALK, true},
        {kType5, MONSTER, REQUEST, false},
    };
    const std::shared_ptr<CBaseObject> objectsOf[] = {nullptr, monster, stranger, member, npc};
    for (const Case& c : cases) {
        Idle();
        if (c.target != NONE) me->SetAttackObject(objectsOf[c.target]);
        client.sent.clear();
        const int notices = gUINoticeBoard.ShownCount();
        me->AutoAttack(c.skill);
        const std::string what = std::to_string(c.skill) + " target " + std::to_string(c.target);
        EXPECT_EQ(Sent(0x220000), c.outcome == REQUEST ? 1 : 0) << what;
        EXPECT_EQ(me->GetAttackState(), c.outcome == WALK ? CPlayer::AutoMoving : CPlayer::AttackOver) << what;
        EXPECT_EQ(gUINoticeBoard.ShownCount() - notices, c.outcome == REFUSE ? 1 : 0) << what;
        if (c.outcome == REQUEST) {
            EXPECT_EQ(client.sent.back().param, c.skill) << what;
            EXPECT_EQ(me->GetState(), 7) << what;
        }
        if (c.target != NONE) {
            EXPECT_EQ(me->GetAttackObject().lock() == objectsOf[c.target], c.targetKept) << what;
        }
    }
    // Type 5 aims at the player itself.
    EXPECT_EQ(me->GetAttackObject().lock(), me);
}

TEST_F(PlayerCombatTest, AutomaticAttackWalksToTheTargetRequestsOnceAndWaitsForTheLock) {
    std::shared_ptr<CBaseObject> monster = Monster(31, 3.0f);
    me->AddFightTarget(monster);
    me->SetAttackObject(monster);
    ASSERT_TRUE(me->AutoAttack(kType1));
    EXPECT_EQ(me->GetAttackState(), CPlayer::AutoMoving);
    EXPECT_FLOAT_EQ(me->GetAttackRange(), 1.0f);
    client.sent.clear();
    me->UpdateAttack();
    EXPECT_EQ(me->GetType(), WALK_RIGHT); // walking towards it
    EXPECT_EQ(Sent(0x120001), 1);
    // Arrived within the range: the walk stops, the next frame asks for the skill and then waits.
    me->SetPosition(2.2f, 0, 0);
    me->UpdateAttack();
    EXPECT_EQ(me->GetAttackState(), CPlayer::AUTOMOVE_END_REQUEST_SKILL);
    EXPECT_EQ(me->GetType(), FACE_RIGHT);
    me->UpdateAttack();
    EXPECT_EQ(me->GetAttackState(), CPlayer::Attacking);
    EXPECT_EQ(Sent(0x220000), 1);
    EXPECT_TRUE(net.IsMsgLocked(0x1001));
    // While locked a second request is refused (and only logged).
    me->SetAttackState(CPlayer::AUTOMOVE_END_REQUEST_SKILL);
    EXPECT_FALSE(me->RequestSkill(kType1));
    EXPECT_EQ(Sent(0x220000), 1);
    // The arrival state is kept against a new walk.
    me->SetAttackState(CPlayer::AutoMoving);
    EXPECT_EQ(me->GetAttackState(), CPlayer::AUTOMOVE_END_REQUEST_SKILL);

    // A target more than 0.4 above ends the attack and leaves the list.
    Idle();
    monster->SetPosition(4.0f, 0.5f, 0);
    me->SetAttackObject(monster);
    me->AutoAttack(kType1);
    me->UpdateAttack();
    EXPECT_EQ(me->GetAttackState(), CPlayer::AttackOver);
    EXPECT_FALSE(me->IsFightTarget(monster));
}

TEST_F(PlayerCombatTest, ComboStepsFollowThePreparedKey) {
    const int32_t counts[] = {1, 2, 3, 4, -1, 1};
    me->PreReadSkill(kPlain, 0);
    EXPECT_EQ(me->GetComboCount(), 0);
    for (int32_t count : counts) {
        me->PreReadSkill(kCombo, 0);
        ASSERT_TRUE(me->GetSkillShow());
        EXPECT_EQ(me->GetSkillShow()->nStageCount, count) << me->GetComboCount();
        EXPECT_EQ(me->GetSkillShow()->nSkillId, kCombo);
        EXPECT_EQ(me->GetState(), 10);
    }
    EXPECT_EQ(me->GetCurrentSkillKey(), Key(kCombo));
    // Another key starts over; a key without combo rows always shows its own row.
    me->PreReadSkill(kPlain, 0);
    me->PreReadSkill(kPlain, 0);
    EXPECT_EQ(me->GetComboCount(), 1);
    EXPECT_EQ(me->GetSkillShow()->nStageCount, 1);
}

TEST_F(PlayerCombatTest, FourStepsThenHitsOnTheInjuredThenTheMotionEnd) {
    std::shared_ptr<CBaseObject> monster = Monster(41, 1.5f);
    std::shared_ptr<CBaseObject> victim = Monster(42, 1.0f);
    me->AddFightTarget(monster);
    me->AddFightTarget(victim);
    me->SetAttackObject(monster);
    me->SetAttackState(CPlayer::Attacking);
    me->FaceLeft(45);
    me->SetType(FACE_LEFT);
    for (int32_t step = 1; step <= 3; ++step) {
        me->UseSkill(kFourSteps, step);
        EXPECT_EQ(me->GetSkillShow()->nStage, step);
        EXPECT_EQ(me->GetState(), 11);
    }
    // Step 1 turned the player towards its target on the right.
    float pitch, yaw, roll;
    me->GetEntity()->GetRotation(pitch, yaw, roll);
    EXPECT_NEAR(yaw, 90.0f, 0.5f);
    // A lower step than the current one is ignored.
    me->UseSkill(kFourSteps, 2);
    EXPECT_EQ(me->GetSkillShow()->nStage, 3);

    // The last step shows the hits: the live one is struck, the dead one leaves the list.
    victim->SetHP(0);
    me->AddToInjuredObjectList(monster);
    me->AddToInjuredObjectList(victim);
    me->UseSkill(kFourSteps, 4);
    EXPECT_EQ(me->GetState(), 12);
    EXPECT_TRUE(me->GetInjuredObjects().empty());
    EXPECT_FALSE(me->IsFightTarget(victim));
    EXPECT_TRUE(me->IsFightTarget(monster));
    EXPECT_EQ(dynamic_cast<CNpc*>(victim.get())->GetAI(), CNpc::DEAD);

    // The last motion ends with a live target: attack again when the skill is ready.
    me->MotionEndForUseSkill(4);
    EXPECT_EQ(me->GetState(), 8);
    EXPECT_EQ(me->GetAttackState(), CPlayer::AttackAgain);
    // Without a target the attack is over and the player stands.
    me->SetState(11);
    me->SetAttackObject(std::weak_ptr<CBaseObject>());
    me->MotionEndForUseSkill(4);
    EXPECT_EQ(me->GetState(), 1);
    EXPECT_EQ(me->GetAttackState(), CPlayer::AttackOver);

    // A skill the fight data lacks (the server names skills for every player) is skipped, not fatal.
    me->UseSkill(99999, 1);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(PlayerCombatTest, HitTurnsTowardsTheAttackerUnlessCastingAndDeathWaits) {
    std::shared_ptr<CBaseObject> attacker = Monster(51, -2.0f);
    me->OnHit(attacker);
    EXPECT_EQ(me->GetState(), 18);
    float pitch, yaw, roll;
    me->GetEntity()->GetRotation(pitch, yaw, roll);
    EXPECT_NEAR(yaw, -90.0f, 0.5f);
    for (int32_t state : {10, 11, 12}) {
        me->SetState(state);
        me->OnHit(attacker);
        EXPECT_EQ(me->GetState(), state);
    }
    me->OnHit(std::weak_ptr<CBaseObject>());
    me->SetState(16);
    me->ResetAction(); // the dead stay dead
    EXPECT_EQ(me->GetState(), 16);
    me->CheckDead();
    EXPECT_EQ(me->GetState(), 17);
    me->OnHit(attacker);
    EXPECT_EQ(me->GetState(), 17);
}

TEST_F(PlayerCombatTest, SkillKeysByClassAndTheBareHandedNormalAttack) {
    struct Case {
        int32_t skill;
        int64_t key;
    };
    const int64_t type = me->GetObjectType();
    const Case cases[] = {
        {kType1, Key(kType1)},                 // class 0
        {62901, 62901 + 30000000},             // class 5
        {5, type * 100000 + 5},                // class 4: the object type's own
        {10000, GetIdRange5Last() + 10000000}, // no weapon in the record: the bare-hand skill
    };
    for (const Case& c : cases)
        EXPECT_EQ(me->GetSkillKey(c.skill, true), c.key) << c.skill;
    EXPECT_EQ(me->GetWeaponSkill(), GetIdRange5Last());
}

TEST_F(PlayerCombatTest, RefusedMovementKeysReachTheChatsDebugChannel) {
    const uint32_t filter = gChatFilter;
    gChatFilter |= CHAT_DEBUG;
    const size_t before = gUIQueryChat.Lines(CHAT_DEBUG).size();
    me->SetMoveFlag(false);
    me->MoveByKey(4);
    me->SetMoveFlag(true);
    me->SetInSale(true);
    me->MoveByKey(4);
    me->SetInSale(false);
    gChatFilter = filter;
    const auto& lines = gUIQueryChat.Lines(CHAT_DEBUG);
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_NE(std::string(lines[before].c_str()).find("GetCanMoveFlag()=false"), std::string::npos);
    EXPECT_NE(std::string(lines[before + 1].c_str()).find("GetIsInSale()=true"), std::string::npos);
    EXPECT_NE(me->GetType(), 4) << "neither key moved the player";
}

TEST_F(PlayerCombatTest, TeamMemberSlotsAndTheirMenuKeys) {
    std::shared_ptr<CBaseObject> member = Other(61, 2.0f);
    EXPECT_EQ(MsgSquad::FindMemberIndex(1), -1); // the local player, alone
    EXPECT_EQ(MsgSquad::FindMemberIndex(61), -1);
    EXPECT_FALSE(ShowPlayerMenuByID(1));
    JoinTeam(61);
    EXPECT_EQ(MsgSquad::FindMemberIndex(1), 0); // the local player in a team
    EXPECT_EQ(MsgSquad::FindMemberIndex(61), 1);
    EXPECT_TRUE(me->IsTeamMember(member));
    ASSERT_TRUE(ShowPlayerMenuByID(1));
    EXPECT_EQ(me->GetAttackObject().lock(), member);
    EXPECT_FALSE(ShowPlayerMenuByID(2));
}
