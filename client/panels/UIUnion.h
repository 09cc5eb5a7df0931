// The guild panels: the guild panel "DLG/GH" with the base record and the member list the guild handlers fill, the
// creation, invitation and notice dialogs, guild management "UniMana" (rank titles and rights, the buildings' looks),
// and the guild storage "GHSto" with its history "GHStorHis".
#pragma once

#include "ui/ModuleBases.h"
#include "ui/UIModule.h"

#include <CEGUI/String.h>

namespace CEGUI {
class Colour;
class MultiColumnList;
} // namespace CEGUI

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
    uint8_t byReserved356[8] = {};
    // 364: the titles and rights of the ranks 0 (leader), 1 (officer) and 2 (every higher rank value).
    struct RankRecord {
        char szTitle[17]; // GBK; empty shows the rank's default name
        uint8_t byRights; // the UnionRight bits
    } stRanks[3] = {};
    uint8_t byReserved418[2] = {};
};
static_assert(sizeof(UnionBaseInfo) == 420 && offsetof(UnionBaseInfo, byLevel) == 38 &&
              offsetof(UnionBaseInfo, nMoney) == 40 && offsetof(UnionBaseInfo, szNotice) == 56 &&
              offsetof(UnionBaseInfo, nParams) == 216 && offsetof(UnionBaseInfo, nBuild) == 348 &&
              offsetof(UnionBaseInfo, nLeaderId) == 352 && offsetof(UnionBaseInfo, stRanks) == 364 &&
              sizeof(UnionBaseInfo::RankRecord) == 18);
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

// The rights bits of a rank record.
enum UnionRight : uint8_t {
    UNION_RIGHT_INVITE = 1,
    UNION_RIGHT_EXPEL = 2,
    UNION_RIGHT_NOTICE = 4,
    UNION_RIGHT_STORE = 8,
    UNION_RIGHT_TAKE = 16,
};

// The record index of a rank value: 0 and 1 their own, every other value 2 (negative ones 0).
inline int32_t UnionRankIndex(int32_t rank) {
    return rank < 0 ? 0 : rank > 2 ? 2 : rank;
}

class UIUnion : public UIListModule {
public:
    UIUnion() : UIListModule("DLG/GH") {}

    bool OnCreate() override;
    void OnShow() override;
    void OnReset() override;
    CEGUI::MultiColumnList* GetList() override;
    void HidePopup() override { HidePopMenu(); }
    void FillColumns() override { AddColumns(); }
    void ShowPopup(const CEGUI::UVector2& position) override { ShowPopMenu(position); }

    // The guild value the chat reads: 0 refuses guild chat, -1 a guild created before its id arrived.
    int32_t GetUnionId() const { return m_nUnionId; }
    void SetUnionId(int32_t id) { m_nUnionId = id; }

    // With a record: keeps its 420 bytes and, when the local player leads, makes his own rank 0 and writes his id
    // into byte 140 of his role record. A guild id or the created flag opens the guild: its button, the guild chat
    // and the guild name over the local player's head.
    void SetBaseData(bool created, const UnionBaseInfo* record);
    UnionBaseInfo& GetBaseData() { return m_stBase; }
    void AddMember(const UnionMemberInfo& member) { m_lstMembers.push_back(member); }
    UnionMemberInfo* GetMember(int32_t id);
    void FindMember(int32_t id, UnionMemberInfo& out);
    void RemoveMember(int32_t id);
    const std::list<UnionMemberInfo>& Members() const { return m_lstMembers; }
    int32_t GetUnionTotalNum() const { return int32_t(m_lstMembers.size()); }
    bool IsLeader(int32_t id);
    // The rank value of a member, -1 for a player not in the list.
    int32_t RankOf(int32_t id);
    // The notice field is zeroed and takes the text up to its terminator, at most 160 bytes.
    void SetNotice(const char* text, size_t length);
    void OnUnionMax(int32_t maxMoney, int32_t maxMember);
    int32_t GetMaxMoney() const { return m_nMaxMoney; }
    int32_t GetMaxMember() const { return m_nMaxMember; }
    // The own guild's name over the local player (its part window 2).
    void ShowNameOverMe();

    // The member list, online members first (white), then the others (red); nothing while the panel is hidden.
    void Refresh();
    void RefreshInfo();
    void ClearInfo();
    void UpdateButtons();
    void AddColumns();
    void AddMemberRow(const UnionMemberInfo& member, const CEGUI::Colour& colour, int32_t row);
    void HidePopMenu();
    void ShowPopMenu(const CEGUI::UVector2& position);
    // The player id of the list's selected row, 0 when none.
    int32_t GetSelectedMemberId();
    // Leaves the guild state: record, members, guild chat, the panel and its button, the name over the head.
    void ClearGuildData();

    bool OnLeaveClicked();
    void OnLeaveConfirmed();
    bool OnDisbandClicked();
    void OnDisbandConfirmed();
    bool OnAddFriendClicked();
    bool OnTeamClicked();
    bool OnChatClicked();
    bool OnExpelClicked();
    void OnExpelConfirmed();
    bool OnSetStatus(int32_t rank);

    // The guild's notice and its names read within their fields, as UTF-8.
    static std::string FieldText(const char* field, size_t size);
    static int32_t LocalPlayerId();
    int32_t GetPendingExpel() const { return m_nPendingExpel; }

private:
    int32_t m_nUnionId = 0;
    UnionBaseInfo m_stBase;
    std::list<UnionMemberInfo> m_lstMembers;
    int32_t m_nMaxMoney = 0;
    int32_t m_nMaxMember = 0;
    int32_t m_nPendingExpel = 0;
};

// The guild creation dialog "DLG/CRU", opened by the server's panel request.
class UIUnionCreate : public UIModule {
public:
    UIUnionCreate() : UIModule("DLG/CRU") {}
    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;
    bool CanShow() override;
    bool OnOkClicked();
};

// The invitation of a player by name "DLG/GHADD".
class UIUnionAdd : public UIModule {
public:
    UIUnionAdd() : UIModule("DLG/GHADD") {}
    bool OnCreate() override;
    bool OnAddClicked();
};

// The notice editor "UnionBoard".
class UIUnionBoard : public UIModule {
public:
    UIUnionBoard() : UIModule("UnionBoard") {}
    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;
    bool OnOkClicked();
};

// The guild NPC's look of a building and level (npc.dc).
struct UnionNpcLook {
    int32_t building = 0;
    int32_t npcId = 0;
    std::string mesh;
    std::string transformMesh;
    std::string transformParticle;
};

// Guild management "UniMana": the rank records of the guild record, edited by the leader; and the looks of the
// guild's buildings.
class UIUnionMan : public UIModule {
public:
    static constexpr size_t kRightsSize = 18;

    UIUnionMan() : UIModule("UniMana") {}
    bool OnCreate() override;
    void OnBeforeShow() override;

    void AddRankItem(int32_t rank);
    bool OnRankSelected();
    void ShowRank(const UnionBaseInfo::RankRecord& record);
    bool OnOkClicked();
    static bool IsChecked(const char* name);
    static void SetChecked(const char* name, bool checked);
    // The server's rank record (0x23010c) into the guild record; the page and the guild panel's buttons follow.
    void SetOfficerRights(const char* record, int32_t rank);
    const uint8_t* GetOfficerRights(int32_t rank) const;
    bool QueryUnionNpcLook(int32_t building, int32_t level, UnionNpcLook& out) const;
    // Puts the look on the building's NPC: the mesh when useMesh, else the transformed mesh with its particle.
    void ApplyUnionNpcLook(const UnionNpcLook& row, int32_t useMesh);
    int32_t GetSelectedRank() const { return m_nSelectedRank; }

    // The building whose upgrade runs (-1 until the server names one).
    int32_t m_nNpcIndex = -1;
    // The look applied last and its use-mesh flag (-1: none yet).
    UnionNpcLook m_stAppliedLook;
    int32_t m_nAppliedForm = -1;

private:
    int32_t m_nSelectedRank = 0;
};

// The guild storage's history "GHStorHis".
class UIGHStorHis : public UIModule {
public:
    static constexpr size_t kRecordSize = 40;
    struct Record {
        uint8_t bytes[kRecordSize] = {};
    };
    UIGHStorHis() : UIModule("GHStorHis") {}
    bool OnCreate() override;
    void OnShow() override;
    void SetRecords(const char* records, int32_t count);
    // The newest record goes on top.
    void AddRecord(const char* record);
    static std::string MakeLine(const Record& record);
    const std::vector<Record>& Records() const { return m_vecRecords; }

private:
    std::vector<Record> m_vecRecords;
    std::vector<int32_t> m_vecExclusions;
};

// The guild's shared storage "GHSto", opened from the guild storage row of the NPC dialog.
class UIGHSto : public UIModule {
public:
    UIGHSto() : UIModule("GHSto") {}
    bool OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnReset() override;
    void Update(float elapsed) override;
    void SetMoney(int32_t money);
    int32_t GetMoney() const { return m_nMoney; }
    bool OnAddClicked();
    bool OnGetClicked();
    bool IsShown() const { return IsVisible(); }

private:
    int32_t m_nMoney = 0;
    uint32_t m_dwLastCountRefresh = 0;
    std::vector<int32_t> m_vecExclusions;
};

// In the order the module manager creates them: the guild panel before the panels that read it.
inline UIUnion gUIUnion;
inline UIUnionCreate gUIUnionCreate;
inline UIUnionAdd gUIUnionAdd;
inline UIUnionBoard gUIUnionBoard;
inline UIUnionMan gUIUnionMan;
inline UIGHStorHis gUIGHStorHis;
inline UIGHSto gUIGHSto;
