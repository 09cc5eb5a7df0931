// Skill effects: the particle-list grammar as a table, named-effect timers, the companion counter and specs, particles
// on bones and on the node, and the stages of the sample skills (a particle on a bone, a fireball flying to the
// target, the weapon trail) down to their clearing.
#include "EffectFixture.h"

#include "shell/states/GameStates.h"

#include "engine/SceneSnapshot.h"

#include <Ogre.h>
#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace {

class Plain : public CBaseObject {
public:
    Plain() : CBaseObject("plain") {}
    void Update(float) override {}
};

} // namespace

TEST(ParticleGrammar, EntriesTheirBonesOffsetsAndTimes) {
    struct Case {
        const char* entry;
        int32_t mode;
        int32_t walkState;
        bool attached;
        const char* bone;
        float y;
        bool timed;
        float seconds;
    };
    const Case cases[] = {
        // ">" ends the bone in L or R by the facing; the first offset group is for facing -X.
        {"fx01:Bip01 Spine(0 1 0)(0 2 0):>:3", 2, FACE_LEFT, true, "Bip01 SpineL", 1, true, 3},
        {"fx01:Bip01 Spine(0 1 0)(0 2 0):>:3", 2, WALK_RIGHT, true, "Bip01 SpineR", 2, true, 3},
        {"fx01:Bip01 Spine(0,1,0)(0,2,0)", 2, WALK_LEFT, true, "Bip01 Spine", 1, false, 0},
        {"fx01:Bip01 Spine(0 1 0)", 2, FACE_RIGHT, false, "", 0, false, 0},         // one offset group
        {"fx01:Bip01 Spine(0 1 0)(0 2 0)x", 2, FACE_RIGHT, false, "", 0, false, 0}, // not ":" after the groups
        {"fx01:0", 2, FACE_RIGHT, true, "0", 0, false, 0},                          // the node, no time
        {"fx01:0", 1, FACE_RIGHT, true, "0", 0, true, -1},                          // until cleared
        {"fx01:0:4", 1, FACE_RIGHT, true, "0", 0, true, -1},                        // mode 1 ignores the time
        {"fx01:0:2.5", 2, FACE_RIGHT, true, "0", 0, true, 2.5f},
        {"fx01:0:0", 2, FACE_RIGHT, false, "", 0, false, 0}, // a time of 0 removes
        {"fx01:0", 0, FACE_RIGHT, false, "", 0, false, 0},   // mode 0 removes
        {"fx01", 2, FACE_RIGHT, false, "", 0, false, 0},
        {":Bip01", 2, FACE_RIGHT, false, "", 0, false, 0},
        {"fx01:", 2, FACE_RIGHT, false, "", 0, false, 0},
    };
    for (const Case& c : cases) {
        Plain object;
        object.SetWalkState(c.walkState);
        CBaseObject::ParticleSpec spec;
        spec.mode = c.mode;
        EXPECT_EQ(object.ParseParticleEntry(77, c.entry, &spec), c.attached) << c.entry;
        if (!c.attached) {
            EXPECT_EQ(object.GetNamedEffectCount(), 0u) << c.entry;
            EXPECT_TRUE(spec.templateName.empty()) << c.entry;
            continue;
        }
        EXPECT_EQ(spec.templateName, "fx01") << c.entry;
        EXPECT_EQ(spec.bone, c.bone) << c.entry;
        EXPECT_FLOAT_EQ(spec.y, c.y) << c.entry;
        const std::string bareBone = std::string(c.entry).substr(5, std::string(c.entry).find_first_of("(:", 5) - 5);
        EXPECT_EQ(spec.key, "77fx01" + bareBone) << c.entry;
        ASSERT_EQ(object.GetNamedEffectCount(), 1u) << c.entry;
        // The entry's timer shows in the frame step: a timed entry goes once its time has run out.
        object.UpdateNamedEffects(c.seconds + 1);
        object.UpdateNamedEffects(0);
        EXPECT_EQ(object.GetNamedEffectCount(), c.timed && c.seconds > 0 ? 0u : 1u) << c.entry;
    }
}

TEST(ParticleGrammar, OneEntryPerKeyAndModeZeroRemovesIt) {
    Plain object;
    object.ShowParticleList(&object, "fx01:Bip01|fx02:0||fx01:Bip01", 1);
    EXPECT_EQ(object.GetNamedEffectCount(), 2u);
    object.ShowParticleList(&object, "fx01:Bip01", 0);
    EXPECT_EQ(object.GetNamedEffectCount(), 1u);
    // Until-cleared entries survive a skill's clearing of its own (untimed) ones; a full clearing takes them.
    object.ShowParticleList(&object, "fx03:0", 2);
    object.ClearNamedEffects(false);
    EXPECT_EQ(object.GetNamedEffectCount(), 1u);
    object.ClearNamedEffects(true);
    EXPECT_EQ(object.GetNamedEffectCount(), 0u);
}

TEST(ParticleGrammar, TwoEffectsExpiringTogetherGoOnConsecutiveCalls) {
    Plain object;
    object.ShowParticleList(&object, "fx01:0:1|fx02:0:1", 2);
    object.UpdateNamedEffects(1.5f);
    EXPECT_EQ(object.GetNamedEffectCount(), 2u);
    object.UpdateNamedEffects(0.04f);
    EXPECT_EQ(object.GetNamedEffectCount(), 1u);
    object.UpdateNamedEffects(0.04f);
    EXPECT_EQ(object.GetNamedEffectCount(), 0u);
}

TEST(Companions, CounterRunsTo10000AndWraps) {
    int32_t n = 0;
    for (int i = 0; i < 10002 && n != 9999; ++i)
        n = CBaseObject::NextCompanionNumber();
    ASSERT_EQ(n, 9999);
    EXPECT_EQ(CBaseObject::NextCompanionNumber(), 10000);
    EXPECT_EQ(CBaseObject::NextCompanionNumber(), 0);
    EXPECT_EQ(CBaseObject::NextCompanionNumber(), 1);
}

TEST_F(EffectScene, CompanionSpecs) {
    struct Case {
        const char* spec;
        int32_t mode;
        bool made;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"hide", 2, false, false},    {"show", 2, false, true},        {"ring:0", 2, false, true},
        {"nosuch:2", 2, false, true}, {"ring(spin):2", 2, true, true}, {"ring", 2, true, true},
        {"ring:5", 1, true, true},
    };
    size_t expected = 0;
    for (const Case& c : cases) {
        CBaseObject* companion = me->CreateCompanion(c.spec, c.mode);
        EXPECT_EQ(companion != nullptr, c.made) << c.spec;
        EXPECT_EQ(me->IsEntityVisible(), c.visibleAfter) << c.spec;
        if (!companion) continue;
        ++expected;
        EXPECT_EQ(companion->GetKind(), 9) << c.spec;
        EXPECT_EQ(companion->GetPositionVector(), me->GetPositionVector()) << c.spec;
    }
    EXPECT_EQ(me->GetCompanionCount(), expected);
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "a missing companion mesh is only logged";
    // "ring:2" runs out after two seconds; the untimed one goes with the skill; mode 1 stays until cleared.
    me->UpdateCompanions(2.5f);
    me->UpdateCompanions(0.04f);
    EXPECT_EQ(me->GetCompanionCount(), 2u);
    me->ClearCompanions(false);
    EXPECT_EQ(me->GetCompanionCount(), 1u);
    me->ClearCompanions(true);
    EXPECT_EQ(me->GetCompanionCount(), 0u);
}

TEST_F(EffectScene, ParticlesHangOnBonesOrOnTheNode) {
    const std::string base = std::to_string(reinterpret_cast<uintptr_t>(me.get()));
    me->ShowParticleList(me.get(), "Effect/Glow:Bip01 Head|Effect/Spark:0|Effect/Glow:no bone|Nope/Nope:0", 1);
    ASSERT_TRUE(scene->HasParticle(base + "Effect/GlowBip01 Head"));
    ASSERT_TRUE(scene->HasParticle(base + "Effect/Spark0"));
    EXPECT_FALSE(scene->HasParticle(base + "Effect/Glowno bone"));
    EXPECT_FALSE(scene->HasParticle(base + "Nope/Nope0"));
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "unknown templates and bones are only logged";
    Ogre::ParticleSystem* head = scene->GetParticle(base + "Effect/GlowBip01 Head")->GetOgreParticleSystem();
    EXPECT_TRUE(head->isParentTagPoint());
    Ogre::ParticleSystem* node = scene->GetParticle(base + "Effect/Spark0")->GetOgreParticleSystem();
    EXPECT_EQ(node->getParentSceneNode(), me->GetEntity()->GetPart(0)->GetOgreEntity()->getParentSceneNode());
    // Shown again: rebuilt under the same key, one entry; removed by mode 0.
    me->ShowParticleList(me.get(), "Effect/Glow:Bip01 Head", 1);
    EXPECT_EQ(me->GetNamedEffectCount(), 4u);
    me->ShowParticleList(me.get(), "Effect/Glow:Bip01 Head|Effect/Spark:0", 0);
    EXPECT_FALSE(scene->HasParticle(base + "Effect/GlowBip01 Head"));
    EXPECT_FALSE(scene->HasParticle(base + "Effect/Spark0"));
}

TEST_F(EffectScene, TheWeaponShowsInItsStatesAndNotForTheCollectionSkill) {
    ArmAndAim();
    SDK::IEntity* sword = me->GetWeaponRight();
    ASSERT_TRUE(sword);
    struct Case {
        int32_t state, skill;
        bool shown;
    };
    // Idle and fighting states show it; casting the collection skill (79997) keeps the hands empty.
    const Case cases[] = {{1, 0, true},       {3, 0, false},     {9, 10300, true}, {9, 79997, false},
                          {12, 79997, false}, {12, 10300, true}, {13, 0, false},   {18, 0, true}};
    for (const Case& c : cases) {
        me->SetState(c.state);
        me->SetSkillShowStage(c.skill, 1, 4);
        me->UpdateWeaponShown();
        EXPECT_EQ(sword->IsVisible(), c.shown) << c.state << " " << c.skill;
    }
    // An unforced state equal to the last one leaves the weapon as it stands; a forced one applies it.
    me->SetEquipPartState(1, 0);
    sword->SetVisible(false);
    me->SetEquipPartState(1, 0);
    EXPECT_FALSE(sword->IsVisible());
    me->SetEquipPartState(1, 1);
    EXPECT_TRUE(sword->IsVisible());
    me->SetEquipPartState(0, 0);
    EXPECT_FALSE(sword->IsVisible());
}

// The scene exit leaves the local player without an attack target.
TEST_F(EffectScene, TheSceneExitDropsTheAttackTarget) {
    me->SetAttackObject(monster);
    state_services::ClearMyAttackTarget();
    EXPECT_TRUE(me->GetAttackObject().expired());
}

TEST_F(EffectScene, SkillStagesShowTheirEffectsAndStopClearsThem) {
    Wall("fx_ground", -10, -1, 10, 0);
    ArmAndAim();
    ASSERT_TRUE(me->GetWeaponRight());

    // The cast of the fire spell: a glow on the right hand for two seconds.
    const FightEffectRecord* fire = fightData->GetFightEffect(10300);
    ASSERT_TRUE(fire);
    me->SetSkillShowStage(10300, 0, fire->nMotionCount);
    me->ShowEffectGroupByName(fire, 0, true);
    const std::string base = std::to_string(reinterpret_cast<uintptr_t>(me.get()));
    ASSERT_TRUE(scene->HasParticle(base + "Effect/GlowBip01 R Hand"));
    EXPECT_TRUE(scene->GetParticle(base + "Effect/GlowBip01 R Hand")->GetOgreParticleSystem()->isParentTagPoint());

    // The flight: a fireball launched ahead of the caster runs to the target.
    me->ShowEffectGroupByName(fire, 1, false);
    ASSERT_EQ(me->GetCompanionCount(), 1u);
    std::weak_ptr<CBaseObject> ball;
    for (const auto& [name, object] : objects.GetObjects())
        if (name.rfind("fireball", 0) == 0) ball = object;
    std::shared_ptr<CBaseObject> flying = ball.lock();
    ASSERT_TRUE(flying);
    EXPECT_NEAR(X(flying.get()), 0.4f, 1e-4f);
    EXPECT_NEAR(flying->GetPositionVector().y, 1.1f, 1e-4f);
    for (int i = 0; i < 5; ++i)
        flying->UpdateTranslation(0.04f);
    EXPECT_GT(X(flying.get()), 1.0f);
    for (int i = 0; i < 40 && flying->GetTranslation().active; ++i)
        flying->UpdateTranslation(0.04f);
    EXPECT_FALSE(flying->GetTranslation().active);
    EXPECT_NEAR(X(flying.get()), X(monster.get()), 1e-3f) << "the end follows the live target";

    // The plain attack's cast draws the weapon trail from the blade's tip.
    const FightEffectRecord* slash = fightData->GetFightEffect(10100);
    ASSERT_TRUE(slash);
    me->SetSkillShowStage(10100, 0, slash->nMotionCount);
    me->ShowEffectGroupByName(slash, 0, false);
    SDK::IRibbonTrail* trail = me->GetWeaponTrail();
    ASSERT_TRUE(trail);
    EXPECT_TRUE(trail->GetOgreRibbonTrail()->isVisible());
    EXPECT_TRUE(trail->GetBillboardSet()->isParentTagPoint());
    EXPECT_EQ(trail->GetOgreRibbonTrail()->getNumberOfChains(), 1u);

    EXPECT_EQ(me->StopSkillEffects(true, false), -1);
    EXPECT_FALSE(me->GetWeaponTrail());
    EXPECT_EQ(me->GetNamedEffectCount(), 0u);
    EXPECT_EQ(me->GetCompanionCount(), 0u);
    EXPECT_EQ(me->GetSkillShow()->nStage, -1);
    EXPECT_EQ(me->StopSkillEffects(true, false), 0) << "a reset record has nothing more to stop";
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(EffectScene, LaunchChainStopsAtARowNamingItself) {
    FightEffectRecord record;
    record.stages[0].launch = {"loop", "fireball:1|loop", "", "", "", "", "", "", ""};
    me->ShowEffectGroupByName(&record, 0, true);
    EXPECT_EQ(me->GetCompanionCount(), 1u);
}

TEST_F(EffectScene, SelfCompanionIsACopyThatMakesNoFurtherCopies) {
    CBaseObject* copy = monster->CreateCompanion("self:1", 2);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsCompanionCopy());
    EXPECT_EQ(copy->GetKind(), monster->GetKind());
    EXPECT_EQ(copy->GetPositionVector(), monster->GetPositionVector());
    EXPECT_FALSE(copy->CreateCompanion("self", 2)) << "a copy makes no copy of itself";
    const size_t clones = SceneSnapshot::GetClones().size();
    monster->UpdateCompanions(1.5f);
    monster->UpdateCompanions(0.04f);
    EXPECT_EQ(monster->GetCompanionCount(), 0u);
    EXPECT_EQ(SceneSnapshot::GetClones().size(), clones - 1) << "the body clone goes with its companion";
}

TEST_F(EffectScene, LaunchChainFollowsItsRowsToDepthFive) {
    // A chain of eight rows, each launching a fireball and naming the next.
    const std::string path = "/tmp/effects-chain-" + std::to_string(::getpid()) + ".dc";
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "create table effect (name text, mesh text, sound text, ribbon text, particle text, "
                      "translation text, scale text, exchange text, rotation text);";
    for (int i = 1; i < 8; ++i)
        sql += "insert into effect values ('l" + std::to_string(i) + "', 'fireball:1|l" + std::to_string(i + 1) +
               "', '', '', '', '', '', '', '');";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    CFightEffectData::Database().Close();
    ASSERT_TRUE(CFightEffectData::Database().Open(path.c_str(), DC_OPEN_READONLY, true));

    FightEffectRecord record;
    record.stages[0].launch = {"l0", "fireball:1|l1", "", "", "", "", "", "", ""};
    me->ShowEffectGroupByName(&record, 0, true);
    EXPECT_EQ(me->GetCompanionCount(), 6u) << "the launch row and five more";
    CFightEffectData::Database().Close();
    std::remove(path.c_str());
}
