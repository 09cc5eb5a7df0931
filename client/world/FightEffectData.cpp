/*
 * Reads skill and effect presentation from Fight.dc and keeps what it has read. Construction
 * publishes the instance in pFightEffectData, opens the shared database if it is closed and loads
 * the table of skill motion names. GetFightEffect fills a record on first request by following
 * names: the skill's row names effect groups, a group names effect rows, and the finished record
 * stays in m_cache.
 */
#include "world/FightEffectData.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "world/BaseObject.h"
#include "world/SceneServices.h"

#include <cstdio>

CFightEffectData* pFightEffectData = nullptr;

// Static to the function, so the open database outlives a CFightEffectData instance and a later
// one finds it open.
CDcDatabase& CFightEffectData::Database() {
    static CDcDatabase database;
    return database;
}

CFightEffectData::CFightEffectData() {
    pFightEffectData = this;
    Load();
}

CFightEffectData::~CFightEffectData() {
    m_cache.clear();
    m_skillMotions.clear();
    // A newer instance may have put itself here already; its pointer must survive the end of the
    // older one.
    if (pFightEffectData == this) pFightEffectData = nullptr;
}

void CFightEffectData::Load() {
    if (!Database().IsOpen()) Database().Open("Fight.dc", DC_OPEN_READONLY, false);
    m_pRibbonTrail = std::make_unique<RibbonTrailConfig>();
    LoadSkillMotions();
}

void CFightEffectData::LoadSkillMotions() {
    m_skillMotions.clear();
    CDcStatement statement;
    if (!Database().IsOpen() || !Database().Prepare("select skillid, skilname from skillmotion", statement)) return;
    while (statement.Step()) {
        int64_t key = statement.GetInt64();
        bool isNull = false;
        std::string name = statement.GetText(isNull);
        // A NULL name is left out, so GetSkillMotionName reports that key as unknown instead of
        // handing back an empty animation.
        if (!isNull) m_skillMotions[key] = name;
    }
}

int64_t CFightEffectData::GetSkillMotion(const CBaseObject* object, int32_t motion, int32_t variant,
                                         std::string* name) {
    int32_t type = object ? object->GetObjectType() : 0;
    if (type == 500 && object && object->IsTransformed()) type = gSceneServices.GetRiddenMountModel.CallOr(-1, object);
    return GetSkillMotionForType(type, motion, variant, name);
}

int64_t CFightEffectData::GetSkillMotionForType(int32_t type, int32_t motion, int32_t variant, std::string* name) {
    // Type 500, motion 12 and variant 3 give 50000123. The key can be split again only while
    // motion is below 10000 and variant below 10. The cast comes before the multiplication because
    // a type of 30000 would already pass the 32-bit range. The key is returned whether or not a
    // name is known for it.
    int64_t key = static_cast<int64_t>(type) * 100000 + static_cast<int64_t>(motion) * 10 + variant;
    GetSkillMotionName(key, name);
    return key;
}

bool CFightEffectData::GetSkillMotionName(int64_t key, std::string* name) const {
    auto it = m_skillMotions.find(key);
    if (it == m_skillMotions.end()) return false;
    if (name) *name = it->second;
    return true;
}

void CFightEffectData::SplitSkillKey(uint64_t key, int32_t* type, int32_t* motion, int32_t* variant) {
    uint64_t t = key / 100000;
    if (type) *type = static_cast<int32_t>(t);
    // For 50000123, taking off 500 * 100000 leaves 123, and 123 / 10 is motion 12; the last digit,
    // 3, is the variant.
    if (motion) *motion = static_cast<int32_t>((key - t * 100000) / 10);
    if (variant) *variant = static_cast<int32_t>(key % 10);
}

// A skill without a row is not cached, so a repeated request for it runs the query again and
// returns nullptr.
const FightEffectRecord* CFightEffectData::GetFightEffect(int64_t skillId) {
    for (const FightEffectRecord& record : m_cache)
        if (record.nSkillId == skillId) return &record;
    CDcStatement statement;
    if (!Database().IsOpen() ||
        !Database().Prepare("select anim1,anim2,anim3,anim4,group_from1,group_from2,group_from3,group_from4,group_to,"
                            "repare_time,distance, castmotion, skill_type, damage_num_colour from fighteffect where "
                            "skillid = ?1",
                            statement) ||
        !statement.BindInt64(1, skillId) || !statement.Step())
        return nullptr;
    FightEffectRecord record;
    record.nSkillId = skillId;
    record.anim1 = statement.GetText();
    record.anim2 = statement.GetText();
    record.anim3 = statement.GetText();
    record.anim4 = statement.GetText();
    std::string groups[5];
    for (auto& group : groups)
        group = statement.GetText();
    record.fRepareTime = statement.GetFloat();
    record.fDistance = statement.GetFloat();
    record.castMotion = statement.GetText();
    record.nSkillType = statement.GetInt();
    std::string colour = statement.GetText();
    unsigned argb = 0;
    if (!colour.empty() && std::sscanf(colour.c_str(), "%x", &argb) == 1) {
        record.damageNumColour.setAsARGB(argb);
    } else {
        record.damageNumColour = Ogre::ColourValue::White;
    }
    // The highest filled slot decides, not the number of filled ones: anim1 and anim3 without
    // anim2 give 3.
    record.nMotionCount = !record.anim4.empty()   ? 4
                          : !record.anim3.empty() ? 3
                          : !record.anim2.empty() ? 2
                          : !record.anim1.empty() ? 1
                                                  : -1;
    // Stages 0 to 3 come from group_from1 to group_from4, and stage 4 comes from group_to.
    for (int i = 0; i < 5; ++i)
        LoadStage(groups[i], i, &record);
    m_cache.push_back(std::move(record));
    return &m_cache.back();
}

// Returns -1 when the query cannot run and 0 otherwise, so a missing group shows only as five
// empty strings. The order in out is sound, body, ground, weapon, launch.
int32_t CFightEffectData::GetEffectGroup(const char* name, std::string out[5]) {
    for (int i = 0; i < 5; ++i)
        out[i].clear();
    CDcStatement statement;
    if (!Database().IsOpen() ||
        !Database().Prepare("select sound, body_effect, ground_effect, weapon_effect, launch_effect from effectgroup "
                            "where name = ?1",
                            statement) ||
        !statement.BindText(1, name ? name : ""))
        return -1;
    if (statement.Step())
        for (int i = 0; i < 5; ++i)
            out[i] = statement.GetText();
    return 0;
}

int32_t CFightEffectData::GetEffectRow(const char* name, EffectRow* out) {
    *out = EffectRow();
    static const char* kSql =
        "select mesh, sound, ribbon, particle, translation, scale, exchange, rotation from effect where name = ?1";
    CDcStatement statement;
    if (!Database().IsOpen() || !Database().Prepare(kSql, statement) || !statement.BindText(1, name ? name : ""))
        return -1;
    if (!statement.Step()) {
        DebugPrint("fight.dc error:%s%s\n", kSql, name ? name : "");
        return 0;
    }
    out->name = name ? name : "";
    // Must list the fields in the order of the select, as GetText moves on one column per call.
    std::string* fields[] = {&out->mesh,        &out->sound, &out->ribbon,   &out->particle,
                             &out->translation, &out->scale, &out->exchange, &out->rotation};
    for (std::string* field : fields)
        *field = statement.GetText();
    return 0;
}

void CFightEffectData::LoadStage(const std::string& groupName, int32_t stage, FightEffectRecord* record) {
    if (groupName.empty() || stage < 0 || stage >= 5 || !record) return;
    std::string group[5];
    GetEffectGroup(groupName.c_str(), group);
    EffectStage& target = record->stages[stage];
    target.sound = group[0];
    if (!group[1].empty()) GetEffectRow(group[1].c_str(), &target.body);
    if (!group[2].empty()) GetEffectRow(group[2].c_str(), &target.ground);
    if (!group[4].empty()) GetEffectRow(group[4].c_str(), &target.launch);
    if (!group[3].empty()) GetEffectRow(group[3].c_str(), &target.weapon);
}

// An instance has one config and a successful read overwrites it, so pointers from earlier calls
// show the newest row. A missing row, or one with fewer than 11 columns, returns the values
// already there.
RibbonTrailConfig* CFightEffectData::GetRibbonTrailConfig(int32_t rowid) {
    CDcStatement statement;
    if (!Database().IsOpen() || !Database().Prepare("select * from ribbontrailconfig where rowid=?1", statement) ||
        !statement.BindInt(1, rowid))
        return nullptr;
    if (!m_pRibbonTrail) m_pRibbonTrail = std::make_unique<RibbonTrailConfig>();
    if (statement.Step() && statement.ColumnCount() >= 11) {
        float values[11];
        values[0] = 0;
        m_pRibbonTrail->nMaxElements = statement.GetInt();
        // The select * ties these reads to the table's column order: after the element count come
        // width, length, width change, four colour changes and three initial colours. values[0] is
        // a filler that keeps the indices equal to the column numbers.
        for (int i = 1; i < 11; ++i)
            values[i] = statement.GetFloat();
        RibbonTrailConfig& c = *m_pRibbonTrail;
        c.fInitialWidth = values[1];
        c.fTrailLength = values[2];
        c.fWidthChange = values[3];
        for (int i = 0; i < 4; ++i)
            c.colourChange[i] = values[4 + i];
        for (int i = 0; i < 3; ++i)
            c.initialColour[i] = values[8 + i];
    }
    return m_pRibbonTrail.get();
}

bool CFightEffectData::IsNormalSkill(int64_t id) {
    return IsNormalSkillId(id);
}

bool CFightEffectData::IsSkillOrItemSkill(int64_t id) {
    return IsSkillOrItemSkillId(id);
}
