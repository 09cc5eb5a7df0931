#include "panels/UIWar.h"

#include "core/DcDatabase.h"
#include "core/Arith.h"
#include "core/DebugLog.h"
#include "world/ObjectManager.h"

#include "world/BaseObject.h"

#include <cstring>
#include <memory>

bool UIWar::LoadWarRows() {
    if (m_bLoaded) return true;
    CDcDatabase database;
    if (!database.Open("./media/warfield.dc", DC_OPEN_READONLY, true)) {
        DebugPrint("warning: warfield.dc cannot be read\n");
        return false;
    }
    CDcStatement statement;
    if (!database.Prepare("select id, group_id, war_name, level_limit, descript, Singletime, Squadtime from warfield",
                          statement))
        return false;
    m_vecRows.clear();
    while (statement.Step()) {
        WarRow row;
        row.id = statement.GetInt();
        row.groupId = statement.GetInt();
        row.name = statement.GetText();
        statement.SkipColumn();
        statement.SkipColumn();
        row.singleTime = statement.GetInt();
        row.squadTime = statement.GetInt();
        m_vecRows.push_back(row);
    }
    m_bLoaded = true;
    return true;
}

bool UIWar::HasWar(int32_t id) {
    LoadWarRows();
    for (const WarRow& row : m_vecRows)
        if (row.groupId == id) return true;
    return false;
}

void UIWar::GetWarName(int32_t id, std::string& name) {
    LoadWarRows();
    for (const WarRow& row : m_vecRows) {
        if (row.groupId != id) continue;
        name = row.name;
        return;
    }
}

void UIWar::SetQueued(int32_t id, int32_t mode) {
    LoadWarRows();
    for (WarRow& row : m_vecRows)
        if (row.id == id || row.groupId == id) row.queueMode = mode;
    DebugPrint("war queue %d: mode %d\n", int(id), int(mode));
}

void UIWar::OnSendList(const char* entry) {
    LoadWarRows();
    int32_t id;
    std::memcpy(&id, entry, sizeof id);
    for (WarRow& row : m_vecRows)
        row.offered = row.id == id || row.groupId == id;
    DebugPrint("war offered: %d\n", int(id));
}

void UIWar::OnPlayerKill(int32_t killerId, int32_t victimId) {
    const std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    const int32_t myId = me ? me->GetID() : 0;
    if (myId != 0 && killerId == myId) ++m_nKills;
    if (myId != 0 && victimId == myId) ++m_nDeaths;
    DebugPrint("war kill: %d by %d (kills %d, deaths %d)\n", int(victimId), int(killerId), int(m_nKills),
               int(m_nDeaths));
}

void UIWar::SetWarPlayers(const char* entries, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        WarPlayer player;
        std::memcpy(&player.id, entries + 8 * i, 4);
        std::memcpy(&player.side, entries + 8 * i + 4, 4);
        m_vecPlayers.push_back(player);
    }
    m_bActive = true;
    DebugPrint("war participants: %d\n", int(m_vecPlayers.size()));
}

void UIWar::OnPlayerListPart() {
    for (WarRow& row : m_vecRows)
        row.queueMode = 0;
}

void UIWar::ClearWarPlayers() {
    if (m_vecPlayers.empty() || !m_bActive) return;
    m_vecPlayers.clear();
    m_setMarked.clear();
    m_bActive = false;
    m_nKills = m_nDeaths = 0;
}

void UIWar::SetStartTime(float seconds) {
    // The server's seconds: a start beyond the int range (or not a number) is held at its bound.
    m_nStart = ClampToInt32(double(seconds) * 1000.0);
    DebugPrint("war starts in %d ms\n", int(m_nStart));
}

void UIWar::OnReset() {
    m_vecPlayers.clear();
    m_setMarked.clear();
    m_bActive = false;
    m_nKills = m_nDeaths = m_nStart = 0;
    for (WarRow& row : m_vecRows) {
        row.queueMode = 0;
        row.offered = false;
    }
}
