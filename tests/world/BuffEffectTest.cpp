// Buffs on scene objects: their row's effects and speed factor, the buff map's ownership, the buff messages' records
// and the strips they refresh, normal effects, a closed Fight.dc; and the scene as the player sees it: a buff's
// particles and slower walk, a skill's particle on a bone, a fireball flying to a monster and the weapon trail
// (pictures under build/test-shots).
#include "EffectFixture.h"

#include "world/BuffEffect.h"

#include "handlers/MsgFight.h"

#include "engine/Camera.h"

#include <Ogre.h>

#include <filesystem>
#include <vector>

namespace {

struct StripCalls {
    std::vector<std::pair<int32_t, int32_t>> shown; // strip, object id
    std::vector<int32_t> records;
    std::vector<int32_t> removed;
    int32_t party = 0;
    int32_t target = -1;
};
StripCalls g_calls;

void InstallStripRecorder() {
    g_calls = StripCalls();
    gBuffStripServices.showBuffs = [](int32_t strip, int32_t id, int32_t) { g_calls.shown.push_back({strip, id}); };
    gBuffStripServices.findPartyMemberIndex = [](int32_t) { return g_calls.party; };
    gBuffStripServices.selectedTargetId = [] { return g_calls.target; };
    gBuffStripServices.setPlayerBuffRecord = [](const BuffRecord& r) { g_calls.records.push_back(r.nBuffId); };
    gBuffStripServices.removePlayerBuffRecord = [](int32_t id) { g_calls.removed.push_back(id); };
}

class BuffScene : public EffectScene {
protected:
    void SetUp() override {
        EffectScene::SetUp();
        InstallStripRecorder();
    }
    void TearDown() override {
        gBuffStripServices = BuffStripServices();
        EffectScene::TearDown();
    }
    std::string Key(CBaseObject* object, const char* particleAndBone) {
        return std::to_string(reinterpret_cast<uintptr_t>(object)) + particleAndBone;
    }
};

} // namespace

TEST_F(BuffScene, SpeedPercentParticlesAndTheirRemoval) {
    struct Case {
        uint32_t effect;
        int32_t key;
        float speedAfterAdd;
    };
    // Chill halves the speed, Swift raises it, Giant's NULL Speed_p leaves it as it was.
    const Case cases[] = {{102, 1, 0.5f}, {101, 2, 1.5f}, {103, 3, 1.5f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(monster->PutOnBuff(new BuffRecord{c.effect, c.key, 5.0})) << c.effect;
        EXPECT_FLOAT_EQ(monster->GetSpeedScale(), c.speedAfterAdd) << c.effect;
    }
    EXPECT_TRUE(scene->HasParticle(Key(monster.get(), "Effect/SparkleBip01 Head")));
    EXPECT_TRUE(monster->HasSavedScale());
    EXPECT_FLOAT_EQ(monster->GetTargetScale(), 1.5f);
    // Swift goes: the speed is 1 again although Chill is still on.
    ASSERT_TRUE(monster->TakeOffBuff(monster->GetBuffs().at(2)));
    EXPECT_FLOAT_EQ(monster->GetSpeedScale(), 1.0f);
    EXPECT_FALSE(monster->HasBuff(2));
    // The same key again keeps one entry; a new record under a held key replaces (and frees) the old one.
    monster->PutOnBuff(monster->GetBuffs().at(1));
    monster->PutOnBuff(new BuffRecord{102, 1, 9.0});
    EXPECT_EQ(monster->GetBuffs().size(), 2u);
    EXPECT_DOUBLE_EQ(monster->GetBuffs().at(1)->dSecondsLeft, 9.0);
    EXPECT_EQ(monster->GetNamedEffectCount(), 2u) << "Chill's two particles, shown once";
    monster->TakeOffAllBuffs();
    EXPECT_TRUE(monster->GetBuffs().empty());
    EXPECT_EQ(monster->GetNamedEffectCount(), 0u);
    EXPECT_FALSE(monster->HasSavedScale());
    EXPECT_FLOAT_EQ(monster->GetTargetScale(), 1.0f);
}

TEST_F(BuffScene, MessagesKeepRecordsAndRefreshTheStripsThatShowTheObject) {
    // The local player: its own strip and records; time 0 takes the row's Time.
    MsgFight::OnBuffAdd(me.get(), 101, 10, 0);
    ASSERT_TRUE(me->HasBuff(10));
    EXPECT_DOUBLE_EQ(me->GetBuffs().at(10)->dSecondsLeft, 30.0);
    EXPECT_EQ(g_calls.records, std::vector<int32_t>{10});
    ASSERT_FALSE(g_calls.shown.empty());
    EXPECT_EQ(g_calls.shown.back(), std::make_pair(0, 1));
    // The same key again renews the time and keeps the first buff id.
    MsgFight::OnBuffAdd(me.get(), 102, 10, 12.5);
    EXPECT_EQ(me->GetBuffs().at(10)->nEffectId, 101u);
    EXPECT_DOUBLE_EQ(me->GetBuffs().at(10)->dSecondsLeft, 12.5);
    // No row and no time: nothing is added.
    MsgFight::OnBuffAdd(me.get(), 999, 11, 0);
    EXPECT_FALSE(me->HasBuff(11));

    // A party member in slot 2 that is also the selected target: its strip and the target strip.
    g_calls.shown.clear();
    g_calls.party = 2;
    g_calls.target = 7;
    MsgFight::OnBuffAdd(monster.get(), 102, 20, 4);
    EXPECT_EQ(g_calls.shown, (std::vector<std::pair<int32_t, int32_t>>{{2, 7}, {4, 7}}));
    EXPECT_EQ(g_calls.records, (std::vector<int32_t>{10, 10})) << "only the local player's records go to its strip";

    MsgFight::OnBuffLose(me.get(), 10);
    EXPECT_FALSE(me->HasBuff(10));
    EXPECT_EQ(g_calls.removed, std::vector<int32_t>{10});
    EXPECT_FLOAT_EQ(me->GetSpeedScale(), 1.0f);
    MsgFight::OnBuffLose(monster.get(), 20);
    EXPECT_FALSE(monster->HasBuff(20));
}

TEST_F(BuffScene, NormalEffectsAndAClosedFightDatabase) {
    EXPECT_TRUE(PlayNormalEffect(monster.get(), 1, 2));
    EXPECT_TRUE(scene->HasParticle(Key(monster.get(), "Effect/Sparkle0")));
    EXPECT_TRUE(PlayNormalEffect(monster.get(), 424242, 2)) << "a missing row plays nothing";
    monster->SetOwnerID(5003); // the golem's aura stays on
    EXPECT_TRUE(scene->HasParticle(Key(monster.get(), "Effect/GlowBip01")));

    CFightEffectData::Database().Close();
    const float before = monster->GetSpeedScale();
    auto* record = new BuffRecord{102, 5, 3.0};
    EXPECT_FALSE(monster->PutOnBuff(record));
    EXPECT_FALSE(monster->HasBuff(5));
    EXPECT_FLOAT_EQ(monster->GetSpeedScale(), before);
    delete record;
    EXPECT_FALSE(PlayNormalEffect(monster.get(), 1, 2));
}

namespace {

void SaveShot(const char* name) {
    const std::filesystem::path folder = std::filesystem::path(SH_RUNTIME_DIR).parent_path() / "test-shots";
    std::filesystem::create_directories(folder);
    testing_ogre::RenderFrame();
    testing_ogre::g_window->writeContentsToFile((folder / name).string());
}

} // namespace

TEST_F(BuffScene, BuffSlowsTheWalkAndASkillShowsItsEffects) {
    Wall("shot_ground", -20, -1, 20, 0);
    me->SetPosition(0, -0.01f, 0);
    SDK::ICamera* camera = control.GetCamera();
    ASSERT_TRUE(camera);
    scene->SetAmbientLight(0.8f, 0.8f, 0.8f);
    scene->SetBackgroundColour(0.25f, 0.3f, 0.4f);
    // The player's own step moves the camera: the pictures are taken from a fixed point.
    auto look = [&](float x) {
        camera->SetPosition(x, 1.2f, 6.0f);
        camera->LookAt(x, 1.0f, 0.0f);
    };

    auto walk = [&](int frames) {
        const float from = X(me.get());
        me->MoveByKey(4);
        for (int i = 0; i < frames; ++i)
            me->UpdateInScene(0.04f);
        me->StopMove(4, true);
        return X(me.get()) - from;
    };
    const float plain = walk(10);
    MsgFight::OnBuffAdd(me.get(), 102, 40, 20);
    const float chilled = walk(10);
    EXPECT_NEAR(chilled, plain * 0.5f, plain * 0.1f) << "plain " << plain << ", chilled " << chilled;
    look(X(me.get()));
    for (int i = 0; i < 20; ++i)
        Ogre::Root::getSingleton().renderOneFrame(0.04f);
    SaveShot("effects-buff.png");
    MsgFight::OnBuffLose(me.get(), 40);
    EXPECT_NEAR(walk(10), plain, plain * 0.1f);

    // The fire spell at the monster: the glow on the hand, then the fireball on its way.
    me->SetPosition(0, 0, 0);
    ArmAndAim();
    const FightEffectRecord* fire = fightData->GetFightEffect(10300);
    ASSERT_TRUE(fire);
    me->SetSkillShowStage(10300, 0, fire->nMotionCount);
    me->ShowEffectGroupByName(fire, 0, true);
    me->ShowEffectGroupByName(fire, 1, false);
    const FightEffectRecord* slash = fightData->GetFightEffect(10100);
    me->ShowEffectGroupByName(slash, 0, false);
    me->PlayMotion(1032, 1, true, 0); // the swing draws the trail
    for (int i = 0; i < 12; ++i) {
        objects.Update(0.04f, 0.04f);
        me->GetEntity()->UpdateAnimation(0.04f); // the controller's clock stands still in a test
        look(2.5f);
        Ogre::Root::getSingleton().renderOneFrame(0.04f);
    }
    SaveShot("effects-skill.png");
    EXPECT_TRUE(me->GetWeaponTrail());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

namespace {

// A fight result payload: the attacker's header, then one target with its (type, value) records.
std::string FightResult(int8_t kind, int32_t id, const std::vector<std::pair<int8_t, int32_t>>& records) {
    std::string out;
    auto put = [&out](const auto& value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(int8_t(3)), put(int32_t(99)), put(int8_t(1)), put(int32_t(20000100)), put(int8_t(1)), put(int32_t(0));
    put(kind), put(id), put(int32_t(0)), put(int8_t(records.size()));
    for (const auto& [type, value] : records)
        put(type), put(value);
    return out;
}

} // namespace

TEST_F(BuffScene, FightResultRecordsAddAndRemoveBuffs) {
    const std::string add = FightResult(3, 7, {{1, -5}, {3, 102 | (60 << 16)}, {3, 101}}); // key 0 adds nothing
    ASSERT_TRUE(MsgFight::OnFightResult(0x220002, 0, add.data(), int32_t(add.size())));
    EXPECT_TRUE(monster->HasBuff(60));
    EXPECT_EQ(monster->GetBuffs().size(), 1u);
    EXPECT_FLOAT_EQ(monster->GetSpeedScale(), 0.5f);
    const std::string lose = FightResult(3, 7, {{4, 60}});
    ASSERT_TRUE(MsgFight::OnFightResult(0x220002, 0, lose.data(), int32_t(lose.size())));
    EXPECT_FALSE(monster->HasBuff(60));
    EXPECT_FLOAT_EQ(monster->GetSpeedScale(), 1.0f);
    // A target the scene lacks is skipped; a short payload is dropped.
    const std::string stranger = FightResult(1, 4242, {{3, 102 | (61 << 16)}});
    EXPECT_TRUE(MsgFight::OnFightResult(0x220002, 0, stranger.data(), int32_t(stranger.size())));
    EXPECT_FALSE(MsgFight::OnFightResult(0x220002, 0, add.data(), int32_t(add.size()) - 3));
    EXPECT_FALSE(pErrorReporter->IsFatal());
}
