/*
 * Checks the fight-effect cache against a small sqlite file that the fixture writes for each test.
 * The file is built through sqlite directly, closed, and then opened read-only through the
 * database object that all CFightEffectData instances reach by the static Database(). Each test
 * makes its own cache, so counts start at zero, while the open database is shared state that must
 * be closed before the file is removed. The last two tests do without the fixture: one checks id
 * ranges alone, the other closes the database itself to see the answers without data.
 */
#include "core/DcDatabase.h"
#include "world/BaseObject.h"
#include "world/FightEffectData.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Reports the object type given to it, which GetSkillMotion needs for its key. Update is empty
// because no test here advances time.
class Monster : public CBaseObject {
public:
    explicit Monster(int32_t type) : CBaseObject("ene.1"), m_nType(type) {}
    int32_t GetObjectType() const override { return m_nType; }
    void Update(float) override {}

private:
    int32_t m_nType;
};

// A small Fight.dc with the tables the cache reads.
class FightData : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = "/tmp/fight-" + std::to_string(::getpid()) + ".dc";
        std::remove(m_path.c_str());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
        // The three fighteffect rows cover gaps between filled columns, a row with everything
        // empty, and an id too large for 32 bits. The weapon effect 'missing' names no effect row
        // on purpose.
        const char* sql = R"(
            create table skillmotion (skillid integer, skilname text);
            insert into skillmotion values (20001001, 'attack01'), (20001002, NULL);
            create table fighteffect (skillid integer, anim1 text, anim2 text, anim3 text, anim4 text,
                group_from1 text, group_from2 text, group_from3 text, group_from4 text, group_to text,
                repare_time real, distance real, castmotion text, skill_type integer, damage_num_colour text);
            insert into fighteffect values (10100, 'a1', '', 'a3', '', 'g1', '', '', '', 'g2', 0.5, 3.0, 'cast', 2,
                'ff00ff00');
            insert into fighteffect values (10200, '', '', '', '', '', '', '', '', '', 0, 0, '', 0, '');
            insert into fighteffect values (50000010300, 'm1', '', '', '', '', '', '', '', '', 0, 2.5, '', 1, '');
            create table effectgroup (name text, sound text, body_effect text, ground_effect text,
                weapon_effect text, launch_effect text);
            insert into effectgroup values ('g1', 'hit.wav', 'e1', '', 'missing', '');
            insert into effectgroup values ('g2', 's2', '', 'e1', '', '');
            create table effect (name text, mesh text, sound text, ribbon text, particle text, translation text,
                scale text, exchange text, rotation text);
            insert into effect values ('e1', 'm.mesh', 'e.wav', 'r', 'p', 't', 's', 'x', 'rot');
            create table ribbontrailconfig (maxelem integer, width real, length real, wchange real, cr real,
                cg real, cb real, ca real, r real, g real, b real);
            insert into ribbontrailconfig values (20, 1.5, 30, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8);
        )";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The database object outlives each test, so whatever an earlier one left open is closed
        // before this file is opened.
        CFightEffectData::Database().Close();
        ASSERT_TRUE(CFightEffectData::Database().Open(m_path.c_str(), DC_OPEN_READONLY, true));
    }
    void TearDown() override {
        CFightEffectData::Database().Close();
        std::remove(m_path.c_str());
    }
    std::string m_path;
};

} // namespace

TEST_F(FightData, MotionKeysAndNames) {
    CFightEffectData data;
    Monster monster(200);
    std::string name = "unchanged";
    // The key is made of type, motion and variant: 200 * 100000 + 100 * 10 + 1 = 20001001.
    // SplitSkillKey below takes the same number apart again.
    EXPECT_EQ(data.GetSkillMotion(&monster, 100, 1, &name), 20001001);
    EXPECT_EQ(name, "attack01");
    name = "unchanged";
    EXPECT_EQ(data.GetSkillMotion(&monster, 100, 2, &name), 20001002); // NULL names are not stored
    EXPECT_EQ(name, "unchanged");
    int32_t type = 0, motion = 0, variant = 0;
    CFightEffectData::SplitSkillKey(20001001, &type, &motion, &variant);
    EXPECT_EQ(type, 200);
    EXPECT_EQ(motion, 100);
    EXPECT_EQ(variant, 1);
}

TEST_F(FightData, FightEffectsAreCachedWithStagesAndStableAddresses) {
    CFightEffectData data;
    const FightEffectRecord* record = data.GetFightEffect(10100);
    ASSERT_NE(record, nullptr);
    // This is the position of the last motion given, not how many there are: two are filled, but
    // the last is the third.
    EXPECT_EQ(record->nMotionCount, 3); // anim1 and anim3 given, anim2 empty
    EXPECT_FLOAT_EQ(record->fDistance, 3.0f);
    EXPECT_EQ(record->castMotion, "cast");
    // The colour text is 'ff00ff00'. Alpha is 1 and red is 0, so the first pair is alpha and not
    // red.
    EXPECT_FLOAT_EQ(record->damageNumColour.a, 1.0f);
    EXPECT_FLOAT_EQ(record->damageNumColour.g, 1.0f);
    EXPECT_FLOAT_EQ(record->damageNumColour.r, 0.0f);
    EXPECT_EQ(record->stages[0].sound, "hit.wav");
    EXPECT_EQ(record->stages[0].body.mesh, "m.mesh");
    EXPECT_EQ(record->stages[0].body.rotation, "rot");
    EXPECT_TRUE(record->stages[0].weapon.mesh.empty()); // a missing effect row is logged and left empty
    // Stages 0 to 3 come from group_from1 to group_from4, and stage 4 from group_to, here 'g2'
    // with ground effect 'e1'.
    EXPECT_EQ(record->stages[4].ground.name, "e1");
    EXPECT_TRUE(record->stages[1].sound.empty());

    const FightEffectRecord* empty = data.GetFightEffect(10200);
    ASSERT_NE(empty, nullptr);
    // Without any motion the count is -1 and not 0.
    EXPECT_EQ(empty->nMotionCount, -1);
    EXPECT_FLOAT_EQ(empty->damageNumColour.r, 1.0f); // opaque white without a colour
    EXPECT_EQ(data.GetFightEffect(10100), record);   // same record, same address
    EXPECT_EQ(data.CachedEffectCount(), 2u);

    EXPECT_EQ(data.GetFightEffect(999), nullptr);
    EXPECT_EQ(data.GetFightEffect(999), nullptr);
    EXPECT_EQ(data.CachedEffectCount(), 2u); // misses are not cached

    // A key beyond 32 bits (a transformed player's, type 500) is kept whole: found again in the cache.
    const FightEffectRecord* transformed = data.GetFightEffect(50000010300LL);
    ASSERT_NE(transformed, nullptr);
    // Cut to 32 bits the id would become 2755370044, and neither the query nor the cache would
    // find the right record.
    EXPECT_EQ(transformed->nSkillId, 50000010300LL);
    EXPECT_FLOAT_EQ(transformed->fDistance, 2.5f);
    EXPECT_EQ(data.GetFightEffect(50000010300LL), transformed);
    EXPECT_EQ(data.CachedEffectCount(), 3u);
}

TEST_F(FightData, RibbonTrailByPosition) {
    CFightEffectData data;
    RibbonTrailConfig* config = data.GetRibbonTrailConfig(1);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->nMaxElements, 20);
    EXPECT_FLOAT_EQ(config->fInitialWidth, 1.5f);
    EXPECT_FLOAT_EQ(config->fWidthChange, 0.1f);
    EXPECT_FLOAT_EQ(config->colourChange[3], 0.5f);
    // The initial colour has three columns, r, g and b, so index 2 is b. The change per step has
    // four, with alpha last.
    EXPECT_FLOAT_EQ(config->initialColour[2], 0.8f);
    // The same address comes back although row 9 does not exist, so a pointer that is not null
    // does not prove that the row was found.
    EXPECT_EQ(data.GetRibbonTrailConfig(9), config); // no row: the previous values stay
    EXPECT_EQ(config->nMaxElements, 20);
}

TEST(FightSkillIds, NormalSkillsAndItemSkills) {
    struct Case {
        int64_t id;
        bool normal, skillOrItem;
    };
    // 79900 is still a normal skill, while 79950 is neither kind. 79997 and 80000 pass the second
    // check alone, and 80001 passes neither. A negative id passes both.
    const Case cases[] = {{10000, true, true},  {79900, true, true},   {80000, false, true}, {79950, false, false},
                          {79997, false, true}, {80001, false, false}, {70003, true, true},  {-200, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(CFightEffectData::IsNormalSkill(c.id), c.normal) << c.id;
        EXPECT_EQ(CFightEffectData::IsSkillOrItemSkill(c.id), c.skillOrItem) << c.id;
    }
}

TEST(FightDataMissing, NoDatabaseGivesEmptyAnswers) {
    CFightEffectData::Database().Close();
    CFightEffectData data; // opening the resource fails here: no resources are set up
    std::string name = "x";
    // The key is pure arithmetic and needs no database; just the name stays as it was.
    EXPECT_EQ(data.GetSkillMotionForType(200, 100, 1, &name), 20001001);
    EXPECT_EQ(name, "x");
    EXPECT_EQ(data.GetFightEffect(10100), nullptr);
    std::string group[5];
    EXPECT_EQ(data.GetEffectGroup("g1", group), -1);
    // Null here, because no row was ever read into this instance; compare the missing row above,
    // which returns the earlier values.
    EXPECT_EQ(data.GetRibbonTrailConfig(1), nullptr);
}
