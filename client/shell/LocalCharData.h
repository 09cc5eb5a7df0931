// The player's own account, character, fight record, lists and the server clock, kept by the controller. The message
// handlers fill these members and the world objects, panels and quests read them (as pGameCtrl->m_...).
#pragma once

#include "net/Records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

constexpr int MAX_PLAYER_PARAM_NUM = 200;
constexpr int kPlayerAttriCount = 33;
constexpr int kBaseExtraSize = 420;  // bytes 480..899 of sql_player_base_t
constexpr int kPlayerBaseSize = 960; // sql_player_base_t
constexpr int kBaseExtraOffset = 480;

// The own character (message 0x100011), copied byte for byte.
struct MyCharInfo {
    uint8_t byReserved0[2] = {};
    uint16_t wGridX = 0;
    uint16_t wGridY = 0;
    int8_t cFaceState = 0; // facing and move state at scene entry (1..7)
    uint8_t byReserved7[9] = {};
    int64_t llMoney = 0;
    uint8_t byReserved24[8] = {};
    int32_t nAdventValue = 0; // 32
    uint8_t byAdventFlag = 0; // 36
    uint8_t byReserved37[19] = {};
    int32_t nTitle = 0; // 56
    uint8_t byReserved60[4] = {};
    float fValue64 = 0.0f; // 64
    uint8_t byReserved68[4] = {};
    int32_t nLockFlags[3] = {}; // 72, 76, 80: the item security lock
    uint8_t byReserved84[4] = {};
};

// One of the account's characters (message 0x110004).
struct RoleRecord {
    int32_t nId = 0;
    char szName[17] = {};       // game code page, zero-terminated
    uint8_t byLevel = 0;        // 21
    uint8_t bySex = 0;          // 22
    uint8_t byParts[113] = {};  // 23..135: model parts, applied to the player model
    int32_t nMapIndex = 0;      // 136
    int32_t nUnionLeaderId = 0; // 140: the own id while leading a guild
    int32_t nJob = 0;           // 144
};

// One server line (message 0x110002).
struct LineRecord {
    int32_t nId = 0;
    int8_t cState = 0;    // index of a state text
    char szName[35] = {}; // game code page, zero-terminated
};

// Another player in view (656 bytes; the first int32 is its object id).
struct sql_load_char_list_t {
    int32_t nId = 0;
    uint8_t byData[652] = {};
};
using PlayerInfoRecord = sql_load_char_list_t;

// A friend list entry (100 bytes, the wire record of the friend messages). Texts are GBK in fixed fields; a full
// field has no terminator.
struct FriendRecord {
    int32_t nId = 0;          // the related player
    uint8_t byFriendType = 0; // bits: 1 friend, 4 blacklisted, 8 enemy
    char szName[17] = {};     // 5
    int8_t cLevel = 0;        // 22
    int8_t cJob = 0;          // 23
    uint8_t byReserved24[8] = {};
    int32_t nPrice = 0; // 32: his price as a slave
    uint8_t byReserved36[4] = {};
    int32_t nMasterId = 0;      // 40: 0 while free
    char szMasterName[17] = {}; // 44
    char szNickname[17] = {};   // 61: given by his master
    uint8_t byReserved78[2] = {};
    int32_t nSlaveCommunion = 0;  // 80: the last communion text sent to him as a slave
    int32_t nMasterCommunion = 0; // 84: the last one he sent to his master
    uint8_t byOnline = 0;         // 88
    uint8_t byReserved89[3] = {};
    int32_t nLine = 0;     // 92
    int32_t nMapIndex = 0; // 96: 0 or less is none
};
using CHAT_FRIEND_LIST = FriendRecord;
constexpr uint8_t FRIEND_NORMAL = 1;
constexpr uint8_t FRIEND_BLACKLIST = 4;
constexpr uint8_t FRIEND_ENEMY = 8;

// A player's slavery state (68 bytes).
struct sql_friend_self_t {
    int32_t nPrice = 0;
    uint8_t byReserved4[4] = {};
    int32_t nMasterId = 0;      // 8: 0 while free
    char szMasterName[17] = {}; // 12
    char szNickname[17] = {};   // 29
    uint8_t byReserved46[22] = {};
};

// The client configuration block of message 0x130008.
struct ServerSettings {
    uint8_t byData[168] = {};
    // Byte 0: the fashion display switch (client switch 1); bytes 152..154: the refusals the server keeps.
    bool ShowFashion() const { return byData[0] != 0; }
    bool RefuseTrade() const { return byData[152] != 0; }
    bool RefuseFriend() const { return byData[153] != 0; }
    bool RefuseTeam() const { return byData[154] != 0; }
};

static_assert(sizeof(MyCharInfo) == 88 && offsetof(MyCharInfo, llMoney) == 16 && offsetof(MyCharInfo, nTitle) == 56 &&
              offsetof(MyCharInfo, fValue64) == 64 && offsetof(MyCharInfo, nLockFlags) == 72);
static_assert(sizeof(RoleRecord) == 148 && offsetof(RoleRecord, byLevel) == 21 &&
              offsetof(RoleRecord, nMapIndex) == 136 && offsetof(RoleRecord, nJob) == 144);
static_assert(sizeof(LineRecord) == 40);
static_assert(sizeof(sql_load_char_list_t) == 656);
static_assert(sizeof(FriendRecord) == 100 && offsetof(FriendRecord, cLevel) == 22 &&
              offsetof(FriendRecord, nPrice) == 32 && offsetof(FriendRecord, szMasterName) == 44 &&
              offsetof(FriendRecord, szNickname) == 61 && offsetof(FriendRecord, nSlaveCommunion) == 80 &&
              offsetof(FriendRecord, byOnline) == 88 && offsetof(FriendRecord, nMapIndex) == 96);
static_assert(sizeof(sql_friend_self_t) == 68 && offsetof(sql_friend_self_t, szMasterName) == 12 &&
              offsetof(sql_friend_self_t, szNickname) == 29);
static_assert(sizeof(ServerSettings) == 168);

class CLocalCharData {
public:
    CLocalCharData();
    virtual ~CLocalCharData();
    CLocalCharData(const CLocalCharData&) = delete;
    CLocalCharData& operator=(const CLocalCharData&) = delete;

    // The server's current time: time(NULL) + m_nServerTimeDiff.
    int32_t GetServerTime() const;

    // Records of other players. With erase the entry leaves the map and the caller owns the record.
    sql_load_char_list_t* FindPlayerInfo(int id, bool erase);
    sql_load_char_list_t* FindSyncPlayerInfo(int id, bool erase);
    // A new id: the map takes the record. A known id: its 656 bytes are copied over the stored one; the caller keeps
    // (and frees) its own.
    void StorePlayerInfo(sql_load_char_list_t* record);
    // The map takes the record; an earlier record of that id is freed.
    void StoreSyncPlayerInfo(sql_load_char_list_t* record);
    void ClearPlayerInfos();

    // The first friend with that id into out (unchanged when absent); valid until the friend list changes.
    void GetFriendInfo(int id, FriendRecord** out);
    void RemoveFriendInfo(int id);
    void SetFriendSelfInfo(const sql_friend_self_t* self);

    // Gives values 110..118 to the reputation panel.
    void RefreshValuePanel();
    // After m_nArrMyValues changed: the four timed states, reputation, mail points, offline time.
    void ApplyMyValues();

    // A time sync {server time, server run time}: the last server time, m_nServerTimeDiff and m_nServerRunTime are
    // set; m_fGameTimeBase := run time - engine seconds, or only raised to it when onlyRaise. True when the base
    // changed.
    bool SetServerClock(int32_t serverTime, float runTime, bool onlyRaise);

    // The finished-quest bit set inside m_byBaseExtra (quests 14001..16048).
    bool IsQuestFinished(int questId) const;
    void SetQuestFinished(int questId, bool finished);

    // The reset before a return to the login screen: frees the own character, lines, roles, player records and the
    // settings block, clears the role index and empties the friend list.
    void ResetLocalCharData();

    // The record of the chosen character, or null.
    const RoleRecord* GetSelectedRole() const;
    RoleRecord* GetSelectedRole();

    // Own character.
    int32_t m_nArrMyValues[MAX_PLAYER_PARAM_NUM] = {};
    MyCharInfo* m_stMyCharInfo = nullptr;
    PlayerFightUnitData* m_pFightUnitData = nullptr; // always present
    // The record above holds the server's 0x220101 (until then it is all zero).
    bool m_bFightRecordArrived = false;
    std::vector<int32_t> m_vecAttriList = std::vector<int32_t>(kPlayerAttriCount, 0);
    uint8_t m_byBaseExtra[kBaseExtraSize] = {};
    int32_t m_nNextLevelExp = 0;
    // Vitality now and its limit (the base record, then the value changes); the crafting costs are paid from it.
    int32_t m_nVitality = 0;
    int32_t m_nVitalityLimit = 0;

    // Account.
    std::vector<RoleRecord*> m_vecRoles;
    int32_t m_nRoleIndex = 0;
    std::map<int, LineRecord*> m_mapLines;
    int32_t m_nLineIndex = 0;

    // Others in view.
    std::map<int, sql_load_char_list_t*> m_mapPlayerInfo;
    std::map<int, sql_load_char_list_t*> m_mapSyncPlayerInfo;

    // Friends.
    std::vector<FriendRecord> m_vecFriends;
    sql_friend_self_t m_stFriendSelf;

    ServerSettings* m_pServerSettings = nullptr;

    // Server clock.
    int32_t m_nServerTimeDiff = 0; // server time - local time(), seconds
    float m_fGameTimeBase = 0.0f;  // seconds
    int32_t m_nNetDealyTime = 0;   // ms, measured by the last keep-alive reply
    int32_t m_nServerRunTime = 0;  // ms
    int32_t m_nLastServerTime = 0; // the server time of the last time sync (seconds)
};

// The engine timer in milliseconds (the Ogre root's timer; a monotonic clock before the engine starts).
uint32_t EngineTimerMilliseconds();
// The game clock in seconds: engine timer × 0.001 + m_fGameTimeBase.
float GetGameTime();
