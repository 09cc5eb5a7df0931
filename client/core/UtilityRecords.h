// The rows of the small game-data tables the utility object caches or looks up. Tables are read with "select *", so
// each field names the column it comes from; texts are game code-page bytes unless marked UTF-8.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <map>
#include <string>

// Table "ememy" of enemy.dc.
struct EnemyInfo {
    int32_t nId = 0;      // column 0
    int32_t nLevel = 0;   // column 2
    std::string szName;   // column 1
    std::string szMesh;   // column 3
    float fSpeed = 0.0f;  // column 4 (x 0.02 gives world units per second)
    float fScale = 0.0f;  // column 5
    float fValue6 = 0.0f; // columns 6-8
    float fValue7 = 0.0f;
    float fValue8 = 0.0f;
    // Sound kinds 0, 1 and 2 play columns 10, 9 and 11.
    std::string szSound9;  // column 9
    std::string szSound10; // column 10
    std::string szSound11; // column 11
    int32_t nElement1 = 0; // column 12
    int32_t nElement2 = 0; // column 13

    // The sound of a kind (0, 1, 2); an unknown kind gives the empty text.
    const std::string& GetSound(int kind) const;
};

// Table "pet" of pet.dc: an id and six texts (columns 1-6).
struct PetInfo {
    int32_t nId = 0;
    std::string szText[6];
};

// Table "pet_mount" of petmount.dc.
struct PetMountInfo {
    int32_t nId = 0;               // column 0
    std::string szName;            // column 1
    int32_t nSpeed = 0;            // column 2 (x 0.01 is the speed scale)
    int32_t nMountValue = 0;       // column 3
    int32_t nBuffId = 0;           // column 4: the second id (the buff of the mount's transformation)
    int32_t nNeedLevel = 0;        // column 6: the player level needed to transform
    int32_t nTransformSeconds = 0; // column 5: the default transformation length
    int32_t nList[10] = {};        // column 7: a comma list, its first ten entries
    std::string szText;            // column 8
};

// Table "Smilies" of Object.dc; the position in the list is the emoticon's number.
struct SmileyInfo {
    std::string szText;
    int32_t nAnim = 0;
    int32_t nFace = 0;
};

// Table "npc" of npc.dc.
struct NpcInfoRow {
    int32_t nId = 0;       // column 0
    int32_t nModelId = 0;  // column 4
    std::string szMesh;    // column 1
    std::string szName;    // column 2
    CEGUI::String strName; // column 3 (UTF-8; a NULL keeps what was there)
    float fValues[6] = {}; // columns 5-10: x, depth, y, yaw, scale, and one more
    bool bFlag1 = true;    // column 11: the NPC carries quest marks
    bool bFlag2 = false;   // column 12: keeps the player's storage
    bool bFlag3 = false;   // column 13: keeps the guild storage
    int32_t nSceneId = 0;  // column 14: the map the NPC stands on
};

// Table "map_link" of Map.dc, in column order.
struct MapLinkInfo {
    int32_t nMapId = 0;     // column 0: the departure map
    std::string szScene;    // column 1: the scene's base name
    std::string szText2;    // column 2
    float fValue3 = 0.0f;   // column 3
    float fValue4 = 0.0f;   // column 4
    int32_t nValue5 = 0;    // column 5
    std::string szText6;    // column 6
    float fValue7 = 0.0f;   // column 7
    float fValue8 = 0.0f;   // column 8
    int32_t nSceneMode = 0; // column 9
};

// Map id to map type (table MapTypeDefine of Map.dc), filled by CUtility::LoadMapTypes.
extern std::map<int32_t, int32_t> gMapTypes;
