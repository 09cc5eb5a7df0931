// The cache of skill presentation data from Fight.dc: the animation of a motion per object type, what a skill shows
// at each stage, the weapon-trail look, and the classification of skill ids.
#pragma once

#include <OGRE/OgreColourValue.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

class CBaseObject;
class CDcDatabase;

struct EffectRow {
    std::string name, mesh, sound, ribbon, particle, translation, scale, exchange, rotation;
};

struct EffectStage {
    std::string sound;
    EffectRow ground;
    EffectRow body;
    EffectRow weapon;
    EffectRow launch;
};

struct FightEffectRecord {
    int64_t nSkillId = 0; // the skill key: the type 500 keys of transformed players pass 32 bits
    std::string anim1, anim2, anim3, anim4;
    float fRepareTime = 0.0f;
    float fDistance = 0.0f;
    std::string castMotion;
    int32_t nSkillType = 0;
    Ogre::ColourValue damageNumColour = Ogre::ColourValue::White;
    int32_t nMotionCount = -1;
    EffectStage stages[5];
};

struct RibbonTrailConfig {
    int32_t nMaxElements = 0;
    float fInitialWidth = 0.0f;
    float fTrailLength = 0.0f;
    float initialColour[3] = {};
    float fWidthChange = 0.0f;
    float colourChange[4] = {};
};

class CFightEffectData {
public:
    CFightEffectData();
    ~CFightEffectData();

    void Load();
    void LoadSkillMotions();

    // key = type * 100000 + motion * 10 + variant; name receives the animation when the key is known.
    int64_t GetSkillMotion(const CBaseObject* object, int32_t motion, int32_t variant, std::string* name);
    int64_t GetSkillMotionForType(int32_t type, int32_t motion, int32_t variant, std::string* name);
    bool GetSkillMotionName(int64_t key, std::string* name) const;
    static void SplitSkillKey(uint64_t key, int32_t* type, int32_t* motion, int32_t* variant);

    // Records keep their address for the life of the cache.
    const FightEffectRecord* GetFightEffect(int64_t skillId);
    int32_t GetEffectGroup(const char* name, std::string out[5]);
    int32_t GetEffectRow(const char* name, EffectRow* out);
    void LoadStage(const std::string& groupName, int32_t stage, FightEffectRecord* record);
    RibbonTrailConfig* GetRibbonTrailConfig(int32_t rowid);

    static bool IsNormalSkill(int64_t id);
    static bool IsSkillOrItemSkill(int64_t id);

    // The Fight.dc holder shared with the buff tables.
    static CDcDatabase& Database();

    size_t CachedEffectCount() const { return m_cache.size(); }

private:
    std::unique_ptr<RibbonTrailConfig> m_pRibbonTrail;
    std::map<int64_t, std::string> m_skillMotions;
    std::deque<FightEffectRecord> m_cache; // a deque keeps element addresses as it grows
};

extern CFightEffectData* pFightEffectData;
