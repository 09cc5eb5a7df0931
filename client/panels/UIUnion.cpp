#include "panels/UIUnion.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/String.h>

#include <algorithm>
#include <cstring>

namespace {

CPlayer* LocalPlayer() {
    if (!pObjectMgr) return nullptr;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    return dynamic_cast<CPlayer*>(me.get());
}

int32_t LocalPlayerId() {
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    return role ? role->nId : 0;
}

CDcDatabase& NpcDb() {
    static CDcDatabase database;
    return database;
}

} // namespace

// ---- Guild panel

void UIUnion::SetBaseData(bool created, const UnionBaseInfo* record) {
    if (record) {
        m_stBase = *record;
        const int32_t me = LocalPlayerId();
        if (me != 0 && m_stBase.nLeaderId == me)
            if (UnionMemberInfo* own = GetMember(me)) own->nOffice = 0;
    }
    if (m_stBase.nId != 0 || created) {
        // A guild just created may have no id yet; guild chat opens all the same.
        m_nUnionId = m_stBase.nId != 0 ? m_stBase.nId : -1;
        ShowNameOverMe();
    }
    Refresh();
    RefreshInfo();
}

void UIUnion::ShowNameOverMe() {
    CPlayer* me = LocalPlayer();
    if (!me) return;
    const std::string name(m_stBase.szName, strnlen(m_stBase.szName, sizeof m_stBase.szName));
    const char* utf8 = CodePageToUtf8(name.c_str(), -1, nullptr);
    me->SetPartWindow(ui::Utf8String(utf8 ? utf8 : ""), 2, true);
}

UnionMemberInfo* UIUnion::GetMember(int32_t id) {
    for (UnionMemberInfo& member : m_lstMembers)
        if (member.nId == id) return &member;
    return nullptr;
}

void UIUnion::FindMember(int32_t id, UnionMemberInfo& out) {
    if (const UnionMemberInfo* member = GetMember(id)) out = *member;
}

void UIUnion::RemoveMember(int32_t id) {
    m_lstMembers.remove_if([id](const UnionMemberInfo& member) { return member.nId == id; });
}

void UIUnion::SetNotice(const char* text, size_t length) {
    std::memset(m_stBase.szNotice, 0, sizeof m_stBase.szNotice);
    if (text) std::memcpy(m_stBase.szNotice, text, std::min(length, sizeof m_stBase.szNotice));
    Refresh();
}

void UIUnion::OnUnionMax(int32_t maxMoney, int32_t maxMember) {
    m_nMaxMoney = maxMoney;
    m_nMaxMember = maxMember;
    RefreshInfo();
}

void UIUnion::OnReset() {
    m_stBase = UnionBaseInfo();
    m_lstMembers.clear();
    m_nUnionId = 0;
    if (CPlayer* me = LocalPlayer()) me->RemovePartWindow(2);
    Refresh();
    RefreshInfo();
}

// ---- Guild management

void UIUnionMan::SetOfficerRights(const char* record, int32_t rank) {
    if (!record) return;
    std::memcpy(m_byRights[RankIndex(rank)], record, kRightsSize);
}

bool UIUnionMan::QueryUnionNpcLook(int32_t building, int32_t level, UnionNpcLook& out) const {
    CDcDatabase& database = NpcDb();
    if (!OpenGameDb(database, "npc.dc")) return false;
    CDcStatement statement;
    if (!database.Prepare("select a.npc_id, b.mesh_name, b.transform_mesh_name, b.transform_particle_name from "
                          "union_npc_level_up as a, union_npc_level_up_detail as b where "
                          "a.building_level_up_id=b.idx and a.idx=?1 and b.level=?2",
                          statement)) {
        DebugPrint("bVal / UIUnionMan: %s\n", database.ErrorMessage());
        return false;
    }
    statement.BindInt(1, building);
    statement.BindInt(2, level);
    if (!statement.Step()) return false;
    out.building = building;
    out.npcId = statement.GetInt();
    out.mesh = statement.GetText();
    out.transformMesh = statement.GetText();
    out.transformParticle = statement.GetText();
    return true;
}

void UIUnionMan::ApplyUnionNpcLook(const UnionNpcLook& row, int32_t transformed) {
    m_stAppliedLook = row;
    m_nAppliedForm = transformed;
    DebugPrint2("guild npc %d look %s (form %d)\n", int(row.npcId),
                (transformed ? row.transformMesh : row.mesh).c_str(), int(transformed));
}

// ---- Guild storage history

void UIGHStorHis::SetRecords(const char* records, int32_t count) {
    m_vecRecords.clear();
    for (int32_t i = 0; records && i < count; ++i) {
        Record record;
        std::memcpy(record.bytes, records + size_t(i) * kRecordSize, kRecordSize);
        m_vecRecords.push_back(record);
    }
}

void UIGHStorHis::AddRecord(const char* record) {
    if (!record) return;
    Record added;
    std::memcpy(added.bytes, record, kRecordSize);
    m_vecRecords.insert(m_vecRecords.begin(), added);
}
