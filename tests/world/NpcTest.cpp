// Monsters and scene NPCs over a real scene with the sample media: monsters announced by the server message and built
// by the load jobs over frames, their walks inside their ranges, skills, hits, fight counts and death; the idle cycle
// of a scene NPC and its quest mark.
#include "../NullInterface.h"
#include "../scene/SceneFixture.h"

#include "handlers/MsgFight.h"
#include "world/FightEffectData.h"
#include "world/MonsterLoader.h"
#include "world/Npc.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"
#include "shell/LocalCharData.h"

#include "engine/CollisionManager.h"
#include "core/DcDatabase.h"
#include "core/Utility.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const std::string kMedia = std::string(SH_RUNTIME_DIR) + "/media";

monster_basedata Monster(int32_t id, float column, int32_t direction = 0, float startOffset = 0.0f,
                         int32_t type = 5001) {
    monster_basedata record;
    record.nId = id;
    record.nType = type;
    record.fColumn = column;
    record.fRow = 0;
    record.nDirection = direction;
    record.fLeft = 2;
    record.fRight = 8;
    record.CurHp = 50;
    record.MaxHp = 50;
    record.fStartTime = GetGameTime() + startOffset;
    record.nSpeed = 170; // two units a second
    return record;
}

class NpcTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        if (!testing_ogre::HasSampleMedia()) GTEST_SKIP() << "the sample media are not built";
        CollisionManager::CreateWorld();
        CUtility::SetTableFolder(kMedia.c_str());
        ASSERT_TRUE(utility.LoadEnemies());
        CFightEffectData::Database().Close();
        ASSERT_TRUE(CFightEffectData::Database().Open((kMedia + "/Fight.dc").c_str(), DC_OPEN_READONLY, true));
        fight.Load();
        MakeMesh("npc_ground.mesh", {-30, 0, -1, 30, 0, 1, 30, 0, -1, -30, 0, -1, -30, 0, 1, 30, 0, 1});
        SDK::IEntity* ground = scene->CreateEntity("npc_ground");
        ground->SetPart(0, "npc_ground.mesh", true, false);
        SDK::ICollisionManager::GetInstance()->AddEntityShape(ground, 4, "default");
        MakeMesh("npc_me.mesh", {-0.2f, 0, 0, 0.2f, 0, 0, 0.2f, 1.6f, 0});
        SDK::IEntity* body = scene->CreateEntity("role.1");
        body->SetPart(0, "npc_me.mesh", true, false);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject("role.1", body, true, 5, out, true);
        me = std::dynamic_pointer_cast<CPlayer>(out.lock());
        ASSERT_TRUE(me);
        me->SetID(1);
        me->SetPosition(0, 0, 0);
        control.CreateCamera();
        control.ResetCamera(0, 0, 0);
        game.SetInWorld(true);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            gLoadJobQueue.Clear();
            me.reset();
            objects.RemoveAllObject();
            if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance())
                collision->ClearContext("default");
            CFightEffectData::Database().Close();
            CUtility::SetTableFolder("");
        }
        SceneFixture::TearDown();
    }

    void Announce(const std::vector<monster_basedata>& records) {
        MsgFight::OnMonsterAdd(0x20015, int32_t(records.size()), reinterpret_cast<const char*>(records.data()),
                               int32_t(records.size() * sizeof(monster_basedata)));
    }
    void Move(int32_t id, float column, int32_t direction, float startOffset) {
        monster_action_change record;
        record.nId = id;
        record.fColumn = column;
        record.nDirection = direction;
        record.fStartTime = GetGameTime() + startOffset;
        record.nSpeed = 170;
        MsgFight::OnMonsterActionChange(0x20004, 1, reinterpret_cast<const char*>(&record), sizeof record);
    }
    // One client frame: each object's update and check (as its frame step runs them, with this frame time), then
    // the model loads.
    void Frame(float dt = 0.04f) {
        testing_ogre::RenderFrame();
        std::vector<std::shared_ptr<CBaseObject>> snapshot;
        for (const auto& [key, object] : objects.GetObjects())
            snapshot.push_back(object);
        for (const auto& object : snapshot) {
            object->Update(dt);
            object->UpdateHeadBars();
            object->Check(dt);
        }
        gLoadJobQueue.Update();
    }
    std::shared_ptr<CNpc> Find(int32_t id) {
        char key[32];
        std::weak_ptr<CBaseObject> out;
        objects.GetObject(CObjectManager::MakeEnemyKey(id, key), out);
        return std::dynamic_pointer_cast<CNpc>(out.lock());
    }
    int VisibleMonsters() {
        int count = 0;
        for (const auto& [key, object] : objects.GetObjects())
            if (object->GetKind() == 2 && object->IsEntityVisible()) ++count;
        return count;
    }
    std::shared_ptr<CNpc> Built(int32_t id, float column = 5, int32_t direction = 0, float startOffset = 0) {
        Announce({Monster(id, column, direction, startOffset)});
        for (int i = 0; i < 10 && gLoadJobQueue.Size() > 0; ++i)
            Frame();
        return Find(id);
    }
    float X(const std::shared_ptr<CBaseObject>& object) {
        float x, y, z;
        object->GetPosition(&x, &y, &z);
        return x;
    }

    CUtility utility;
    CFightEffectData fight;
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
    std::shared_ptr<CPlayer> me;
};

} // namespace

TEST_F(NpcTest, ThreeMonstersAnnouncedTogetherShowOnThreeFrames) {
    // Every stage fast: the body's mesh is in memory already, as after the first boar of a map.
    ASSERT_TRUE(Built(10));
    Announce({Monster(11, 3), Monster(12, 4), Monster(13, 5)});
    EXPECT_EQ(gLoadJobQueue.Size(), 3u);
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_EQ(VisibleMonsters(), 1 + frame) << "frame " << frame;
    }
    EXPECT_EQ(gLoadJobQueue.Size(), 0u);
    std::shared_ptr<CNpc> boar = Find(12);
    ASSERT_TRUE(boar);
    EXPECT_EQ(boar->GetObjectType(), 300);
    EXPECT_EQ(boar->GetOwnerID(), 5001);
    EXPECT_EQ(boar->GetAI(), CNpc::MOVE);
    EXPECT_FLOAT_EQ(boar->GetMoveSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(boar->GetMoveLeft(), 2.0f);
    EXPECT_FLOAT_EQ(boar->GetMoveRight(), 8.0f);
    EXPECT_NEAR(X(boar), 4.0f, 1e-4);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(NpcTest, AMonsterAnnouncedTwiceIsBuiltOnce) {
    // Twice in one message: the second job finds the body built and ends at its second stage.
    Announce({Monster(21, 3), Monster(21, 6)});
    EXPECT_EQ(gLoadJobQueue.Size(), 2u);
    for (int i = 0; i < 10 && gLoadJobQueue.Size() > 0; ++i)
        Frame();
    EXPECT_EQ(gLoadJobQueue.Size(), 0u);
    EXPECT_EQ(objects.GetObjectCount(), 2u); // the player and one monster
    std::shared_ptr<CNpc> monster = Find(21);
    ASSERT_TRUE(monster);
    EXPECT_NEAR(X(monster), 3.0f, 1e-4);
    // Again once it exists: shown and placed at once, no job.
    objects.HideObject(monster);
    Announce({Monster(21, 6)});
    EXPECT_EQ(gLoadJobQueue.Size(), 0u);
    EXPECT_TRUE(monster->GetShowFlag());
    EXPECT_NEAR(X(monster), 6.0f, 1e-4);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(NpcTest, ServerRecordsTheClientCannotPlaceAreDropped) {
    monster_basedata unknown = Monster(31, 3, 0, 0, 4242); // no enemy row
    monster_basedata notFinite = Monster(32, NAN);
    monster_basedata outside = Monster(33, 3);
    outside.fRight = 70000.0f;
    monster_basedata negative = Monster(34, -1.0f);
    monster_basedata noHp = Monster(35, 3);
    noHp.CurHp = 0;
    Announce({unknown, notFinite, outside, negative, noHp});
    EXPECT_EQ(gLoadJobQueue.Size(), 1u); // only the unknown enemy gets as far as a job
    Frame();
    EXPECT_EQ(gLoadJobQueue.Size(), 0u);
    EXPECT_EQ(objects.GetObjectCount(), 1u);
    // A count that does not match the length is dropped whole.
    const monster_basedata good = Monster(36, 3);
    MsgFight::OnMonsterAdd(0x20015, 2, reinterpret_cast<const char*>(&good), sizeof good);
    EXPECT_EQ(gLoadJobQueue.Size(), 0u);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(NpcTest, AMonsterWhoseMeshTheResourcesLackIsDroppedAndTheNextOneBuilt) {
    EnemyInfo* row = nullptr;
    ASSERT_TRUE(utility.FindEnemy(5001, row));
    const std::string mesh = row->szMesh;
    row->szMesh = "absent_boar.mesh";
    Announce({Monster(37, 3)});
    for (int i = 0; i < 10 && gLoadJobQueue.Size() > 0; ++i)
        Frame();
    row->szMesh = mesh;
    EXPECT_FALSE(pErrorReporter->IsFatal());
    EXPECT_FALSE(Find(37));
    char key[32];
    EXPECT_EQ(scene->GetEntity(CObjectManager::MakeEnemyKey(37, key)), nullptr) << "no empty body left behind";
    EXPECT_TRUE(Built(38));
}

TEST_F(NpcTest, WalksStopAtTheirLimitsAndAFutureStartWaitsAtTheStart) {
    std::shared_ptr<CNpc> monster = Built(41);
    ASSERT_TRUE(monster);
    struct Case {
        int32_t direction;
        float startOffset; // seconds from now
        float x;
        bool moving;
    };
    const Case cases[] = {
        {1, -100.0f, 8.0f, true},                          // right for longer than the range
        {-1, -100.0f, 2.0f, true},                         // left likewise
        {1, 50.0f, 5.0f, true},                            // a start in the future: elapsed counts as 0
        {-1, 50.0f, 5.0f, true},   {1, -1.0f, 7.0f, true}, // one second at two units a second
        {0, -100.0f, 5.0f, false},                         // standing ones stay at the start
        {2, -100.0f, 5.0f, false},
    };
    for (const Case& c : cases) {
        Move(41, 5, c.direction, c.startOffset);
        EXPECT_NEAR(X(monster), c.x, 0.05f) << c.direction << " " << c.startOffset;
        EXPECT_EQ(monster->GetAI(), CNpc::MOVE);
    }
    // Walking on at the right limit, frame by frame, never leaves the range.
    Move(41, 5, 1, -2.9f);
    for (int i = 0; i < 20; ++i)
        Frame(0.05f);
    EXPECT_LE(X(monster), 8.0f);
    EXPECT_GT(X(monster), 7.5f);
    EXPECT_NEAR(monster->GetPositionVector().y, 0.0f, 1e-3); // on the ground, not the placement height
    // A start column that is no cell moves nothing.
    const float before = X(monster);
    Move(41, INFINITY, 1, 0);
    EXPECT_FLOAT_EQ(X(monster), before);
}

TEST_F(NpcTest, SkillStagesHitsAndTheEndOfTheSkill) {
    std::shared_ptr<CNpc> monster = Built(51);
    ASSERT_TRUE(monster);
    monster->PreReadSkill(100, 0);
    ASSERT_TRUE(monster->GetSkillRecord());
    EXPECT_EQ(monster->GetSkillRecord()->nStageCount, 1); // the bite has one stage
    monster->UseSkill(100, 1);
    EXPECT_EQ(monster->GetAI(), CNpc::ATTACK);
    EXPECT_EQ(monster->GetSkillRecord()->nStage, 1);
    // A lower stage of the running skill changes nothing; a hit does not interrupt it.
    monster->UseSkill(100, 0);
    EXPECT_EQ(monster->GetSkillRecord()->nStage, 1);
    monster->OnHit(me);
    EXPECT_EQ(monster->GetAI(), CNpc::ATTACK);
    // The bite's motion ends: the skill is over and the monster stands.
    for (int i = 0; i < 30 && monster->GetAI() == CNpc::ATTACK; ++i)
        Frame(0.05f);
    EXPECT_EQ(monster->GetAI(), CNpc::ATTACK_END);
    // A hit outside a skill plays the hurt motion until it ends, then the walk goes on.
    monster->OnHit(me);
    EXPECT_EQ(monster->GetAI(), CNpc::HURT);
    for (int i = 0; i < 30 && monster->GetAI() == CNpc::HURT; ++i)
        Frame(0.05f);
    EXPECT_EQ(monster->GetAI(), CNpc::MOVE);
}

TEST_F(NpcTest, TypeTwoFightCountsKeepTheLastValuePerAttacker) {
    std::shared_ptr<CNpc> monster = Built(61);
    ASSERT_TRUE(monster);
    SDK::IEntity* body = scene->CreateEntity("role.2");
    body->SetPart(0, "npc_me.mesh", true, false);
    std::weak_ptr<CBaseObject> other;
    objects.AddObject("role.2", body, true, 5, other, false);
    other.lock()->SetID(2);
    struct Case {
        std::weak_ptr<CBaseObject> attacker;
        int32_t type, value;
        size_t entries;
        int32_t mine, theirs, sum;
    };
    const Case cases[] = {
        {me, 2, 30, 1, 30, 0, 30},
        {me, 2, 45, 1, 45, 0, 45}, // replaced, not added
        {other, 2, 10, 2, 45, 10, 55},
        {me, 1, 99, 3, 45, 10, 55},                           // another type is its own entry and keeps 0
        {std::weak_ptr<CBaseObject>(), 2, 70, 3, 45, 10, 55}, // a gone attacker is ignored
    };
    for (const Case& c : cases) {
        monster->AddFightCount({c.attacker, c.type, c.value});
        EXPECT_EQ(monster->GetFightCounts().size(), c.entries) << c.value;
        EXPECT_EQ(monster->GetFightCountOf(1), c.mine) << c.value;
        EXPECT_EQ(monster->GetFightCountOf(2), c.theirs) << c.value;
        EXPECT_EQ(monster->SumDamageFrom(2), c.sum) << c.value;
    }
    EXPECT_EQ(monster->SumDamageFrom(1), 0);
    // Death empties the list, plays the death motion, fades the body and hides it.
    monster->SetAI(CNpc::DEAD);
    Frame();
    EXPECT_TRUE(monster->GetFightCounts().empty());
    EXPECT_EQ(monster->GetHP(), 0);
    EXPECT_EQ(monster->GetAI(), CNpc::DYING);
    for (int i = 0; i < 400 && monster->GetAI() != CNpc::GONE; ++i)
        Frame(0.05f);
    EXPECT_EQ(monster->GetAI(), CNpc::GONE);
    EXPECT_FALSE(monster->IsEntityVisible());
}

TEST_F(NpcTest, TheIdleTimerRunsOnlyInView) {
    struct Case {
        float x;
        int frames;
        float timer;
        int32_t state;
    };
    const Case cases[] = {{0.0f, 5, 5.0f, 0}, {500.0f, 5, 0.0f, 0}, {0.0f, 15, 15.0f, 1}};
    int id = 46001;
    for (const Case& c : cases) {
        char key[32];
        SDK::IEntity* entity = scene->CreateEntity(CObjectManager::MakeNpcKey(id, key));
        entity->SetPart(0, "elder.mesh", false, false);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject(key, entity, true, 3, out, false);
        auto npc = std::dynamic_pointer_cast<CNpc>(out.lock());
        ASSERT_TRUE(npc);
        npc->SetID(id++);
        npc->SetPosition(c.x, 0, 0);
        npc->PlayMotion(1001, 1, true, 0);
        for (int i = 0; i < c.frames; ++i)
            Frame(1.0f);
        EXPECT_FLOAT_EQ(npc->GetIdleTimer(), c.timer) << c.x;
        EXPECT_EQ(npc->GetIdleState(), c.state) << c.x;
        objects.ReleaseObject(out);
    }
}

namespace {

// The quest mark needs the interface: CEGUI over its null renderer, beside the scene.
class NpcMarkTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(BootNullInterface(kMedia.c_str()));
    }
    void TearDown() override {
        if (!IsSkipped()) {
            objects.RemoveAllObject();
            ShutNullInterface();
        }
        NpcTest::TearDown();
    }
    // The village elder, an NPC with quest marks (kind 3), standing at x 1.
    std::shared_ptr<CNpc> MakeElder(std::weak_ptr<CBaseObject>& out) {
        SDK::IEntity* entity = scene->CreateEntity("npc.46001");
        entity->SetPart(0, "elder.mesh", false, false);
        objects.AddObject("npc.46001", entity, true, 3, out, false);
        auto elder = std::dynamic_pointer_cast<CNpc>(out.lock());
        if (!elder) return nullptr;
        elder->SetID(46001);
        elder->SetPosition(1, 0, 0);
        return elder;
    }
};

} // namespace

TEST_F(NpcMarkTest, QuestMarksByStateAndStatesOneAndTwoKeepTheImage) {
    std::weak_ptr<CBaseObject> out;
    std::shared_ptr<CNpc> elder = MakeElder(out);
    ASSERT_TRUE(elder);
    struct Case {
        int32_t state;
        const char* image; // null: hidden
    };
    const Case cases[] = {{5, "WH/Lv!"},   {1, "WH/Lv!"},   {2, "WH/Lv!"}, {4, "WH/Hui?"},
                          {10, "WH/Lan?"}, {11, "WH/Lan?"}, {0, nullptr}};
    for (const Case& c : cases) {
        elder->SetTask(c.state);
        Frame();
        CEGUI::Window* mark = elder->GetTaskWindow();
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->isVisible(), c.image != nullptr) << c.state;
        if (c.image) EXPECT_EQ(ui::GetProperty(mark, "Image"), c.image) << c.state;
    }
    // The window goes with its NPC.
    objects.ReleaseObject(out);
    EXPECT_FALSE(ui::IsWindowPresent("TaskTypeWnd46001"));
}

TEST_F(NpcMarkTest, TheQuestMarkStandsOnTheNameTag) {
    std::weak_ptr<CBaseObject> out;
    std::shared_ptr<CNpc> elder = MakeElder(out);
    ASSERT_TRUE(elder);
    elder->ResetNameTag("Elder", "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF", false);
    elder->SetTask(5);
    Frame();
    Frame();
    CEGUI::Window* mark = elder->GetTaskWindow();
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(elder->GetHeadWindows().headWindow, nullptr);
    const CEGUI::Window* tag = elder->GetHeadWindows().headWindow->window;
    ASSERT_TRUE(tag->isVisible());
    const CEGUI::Sizef screen = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    const auto pixels = [&](const CEGUI::UDim& value, float whole) { return value.d_scale * whole + value.d_offset; };
    const float tagCentre = pixels(tag->getXPosition(), screen.d_width) + tag->getPixelSize().d_width / 2;
    const float tagTop = pixels(tag->getYPosition(), screen.d_height);
    EXPECT_NEAR(pixels(mark->getXPosition(), screen.d_width) + mark->getPixelSize().d_width / 2, tagCentre, 0.5f);
    EXPECT_NEAR(pixels(mark->getYPosition(), screen.d_height) + mark->getPixelSize().d_height, tagTop, 0.5f);
}

TEST_F(NpcTest, LeavingHidesReenteringShowsAndDeathReachesTheDyingState) {
    std::shared_ptr<CNpc> monster = Built(71);
    ASSERT_TRUE(monster);
    me->SetAttackObject(monster);
    const int32_t id = 71;
    MsgFight::OnMonsterRemove(0x20016, 1, reinterpret_cast<const char*>(&id), sizeof id);
    EXPECT_FALSE(monster->GetShowFlag());
    EXPECT_FALSE(monster->IsEntityVisible());
    EXPECT_TRUE(me->GetAttackObject().expired());
    EXPECT_EQ(Find(71), monster); // hidden, not released
    Announce({Monster(71, 6)});
    EXPECT_TRUE(monster->GetShowFlag());
    EXPECT_NEAR(X(monster), 6.0f, 1e-4);
    // Death: HP 0, then the dead state through the player's fight targets, the death motion on the next frame.
    char dead[12] = {};
    std::memcpy(dead, &id, sizeof id);
    MsgFight::OnMonsterDead(0x20005, 1, dead, sizeof dead);
    EXPECT_EQ(monster->GetHP(), 0);
    EXPECT_EQ(monster->GetAI(), CNpc::DEAD);
    Frame();
    EXPECT_EQ(monster->GetAI(), CNpc::DYING);
    // A monster without HP takes no more moves.
    const float before = X(monster);
    Move(71, 3, 1, -1.0f);
    EXPECT_FLOAT_EQ(X(monster), before);
    // Counts that disagree with the lengths change nothing.
    MsgFight::OnMonsterRemove(0x20016, 2, reinterpret_cast<const char*>(&id), sizeof id);
    EXPECT_TRUE(monster->GetShowFlag());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(NpcTest, AFightResultStartsTheBiteAndTheTargetsHpFollow) {
    std::shared_ptr<CNpc> monster = Built(81);
    ASSERT_TRUE(monster);
    me->SetMaxHP(100);
    me->SetHP(20);
    // {i8 attacker kind, i32 id, i8 use kind, i32 skill, i8 targets, i32 MP change} then per target
    // {i8 kind, i32 id, i32 result, i8 records, (i8 type, i32 value)...}, packed.
    const auto result = [](int32_t change) {
        std::string bytes;
        const auto i8 = [&](int8_t v) { bytes.push_back(char(v)); };
        const auto i32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        i8(3), i32(81), i8(1), i32(100), i8(1), i32(0);
        i8(1), i32(1), i32(0), i8(1), i8(1), i32(change);
        return bytes;
    };
    struct Case {
        int32_t change, hp;
    };
    const Case cases[] = {{-5, 15}, {-40, 0}, {500, 100}};
    for (const Case& c : cases) {
        const std::string bytes = result(c.change);
        MsgFight::OnFightResult(0x220002, 0, bytes.data(), int32_t(bytes.size()));
        EXPECT_EQ(me->GetHP(), c.hp) << c.change;
        EXPECT_EQ(monster->GetAI(), CNpc::ATTACK) << c.change;
        ASSERT_EQ(monster->GetInjuredObjects().size(), 1u);
        EXPECT_EQ(monster->GetInjuredObjects()[0].lock(), me);
    }
}
