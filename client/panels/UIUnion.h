// The guild panels' state that the guild handlers fill and other systems read: the base record and member list of the
// guild panel, the management panel's NPC index and officer rights, and the storage history. Least form: the panels
// keep what they are given and count their redraws; their windows come with the guild screens.
#pragma once

#include "panels/LeastPanel.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

// The guild base record as the server sends it (420 bytes).
struct UnionBaseInfo {
    int32_t nId = 0;      // 0: the local player has no guild
    char szName[17] = {}; // GBK; a full field has no terminator
    uint8_t byReserved21[17] = {};
    uint8_t byLevel = 0; // 38
    uint8_t byReserved39 = 0;
    int32_t nMoney = 0; // 40
    uint8_t byReserved44[12] = {};
    char szNotice[160] = {};  // 56, GBK
    int32_t nParams[33] = {}; // 216..347
    int32_t nBuild = 0;       // 348
    int32_t nLeaderId = 0;    // 352
    uint8_t byReserved356[64] = {};
};
static_assert(sizeof(UnionBaseInfo) == 420 && offsetof(UnionBaseInfo, byLevel) == 38 &&
              offsetof(UnionBaseInfo, nMoney) == 40 && offsetof(UnionBaseInfo, szNotice) == 56 &&
              offsetof(UnionBaseInfo, nParams) == 216 && offsetof(UnionBaseInfo, nBuild) == 348 &&
              offsetof(UnionBaseInfo, nLeaderId) == 352);
inline constexpr int32_t kUnionParamCount = 33;

// One guild member (52 bytes).
struct UnionMemberInfo {
    char szName[17] = {}; // GBK
    uint8_t byValue17 = 0;
    uint8_t byReserved18[2] = {};
    int32_t nId = 0; // 20
    uint8_t byValue24 = 0;
    uint8_t byReserved25[3] = {};
    int32_t nOffer = 0; // 28
    uint8_t byReserved32[8] = {};
    int32_t nOffice = 0;   // 40: 0 the leader
    int32_t nLocation = 0; // 44: 0 while offline
    uint8_t byOnline = 0;  // 48
    uint8_t byReserved49[3] = {};
};
static_assert(sizeof(UnionMemberInfo) == 52 && offsetof(UnionMemberInfo, nId) == 20 &&
              offsetof(UnionMemberInfo, nOffer) == 28 && offsetof(UnionMemberInfo, nOffice) == 40 &&
              offsetof(UnionMemberInfo, byOnline) == 48);

class UIUnion {
public:
    // The guild value the chat reads: 0 refuses guild chat.
    int32_t GetUnionId() const { return m_nUnionId; }
    void SetUnionId(int32_t id) { m_nUnionId = id; }

    // With a record: keeps its 420 bytes and, when the local player leads, makes his own office 0. A guild id or the
    // created flag enables guild chat and puts the guild name over the local player's head.
    void SetBaseData(bool created, const UnionBaseInfo* record);
    UnionBaseInfo& GetBaseData() { return m_stBase; }
    void AddMember(const UnionMemberInfo& member) { m_lstMembers.push_back(member); }
    UnionMemberInfo* GetMember(int32_t id);
    void FindMember(int32_t id, UnionMemberInfo& out);
    void RemoveMember(int32_t id);
    const std::list<UnionMemberInfo>& Members() const { return m_lstMembers; }
    // The notice field is zeroed and takes at most 160 bytes of the text.
    void SetNotice(const char* text, size_t length);
    void OnUnionMax(int32_t maxMoney, int32_t maxMember);
    int32_t GetMaxMoney() const { return m_nMaxMoney; }
    int32_t GetMaxMember() const { return m_nMaxMember; }
    // No longer in a guild: data and members cleared, guild chat off, the guild name off the local player's head.
    void OnReset();
    void Refresh() { ++m_nRefreshes; }
    void RefreshInfo() { ++m_nInfoRefreshes; }
    int32_t GetRefreshCount() const { return m_nRefreshes; }
    int32_t GetInfoRefreshCount() const { return m_nInfoRefreshes; }
    // The own guild's name over the local player (its part window 2).
    void ShowNameOverMe();

private:
    int32_t m_nUnionId = 0;
    UnionBaseInfo m_stBase;
    std::list<UnionMemberInfo> m_lstMembers;
    int32_t m_nMaxMoney = 0;
    int32_t m_nMaxMember = 0;
    int32_t m_nRefreshes = 0;
    int32_t m_nInfoRefreshes = 0;
};

// The guild NPC's look of a building and level (npc.dc).
struct UnionNpcLook {
    int32_t building = 0;
    int32_t npcId = 0;
    std::string mesh;
    std::string transformMesh;
    std::string transformParticle;
};

class UIUnionMan {
public:
    // The officer rights record of rank 0, 1 or 2 (higher ranks use 2, negative ones 0).
    static constexpr size_t kRightsSize = 18;
    void SetOfficerRights(const char* record, int32_t rank);
    const uint8_t* GetOfficerRights(int32_t rank) const { return m_byRights[RankIndex(rank)]; }
    bool QueryUnionNpcLook(int32_t building, int32_t level, UnionNpcLook& out) const;
    void ApplyUnionNpcLook(const UnionNpcLook& row, int32_t transformed);
    int32_t m_nNpcIndex = 0;
    // The look applied last and the form flag it was given (-1: none yet). The NPC's mesh and particle change comes
    // with the guild management screen.
    UnionNpcLook m_stAppliedLook;
    int32_t m_nAppliedForm = -1;

private:
    static int32_t RankIndex(int32_t rank) { return rank < 0 ? 0 : rank > 2 ? 2 : rank; }
    uint8_t m_byRights[3][kRightsSize] = {};
};

class UIGHStorHis {
public:
    static constexpr size_t kRecordSize = 40;
    struct Record {
        uint8_t bytes[kRecordSize] = {};
    };
    void SetRecords(const char* records, int32_t count);
    // The newest record goes on top.
    void AddRecord(const char* record);
    const std::vector<Record>& Records() const { return m_vecRecords; }

private:
    std::vector<Record> m_vecRecords;
};

// The guild's shared storage "GHSto", opened from the guild storage row of the NPC dialog. Least form: it shows and
// hides like every panel and keeps the guild's money it is given; its slots and amount requests land with the panel.
class UIGHSto : public LeastPanel {
public:
    UIGHSto() : LeastPanel("GHSto") {}
    void SetMoney(int32_t money) { m_nMoney = money; }
    int32_t GetMoney() const { return m_nMoney; }

private:
    int32_t m_nMoney = 0;
};

inline UIUnion gUIUnion;
inline UIUnionMan gUIUnionMan;
inline UIGHStorHis gUIGHStorHis;
inline UIGHSto gUIGHSto;
