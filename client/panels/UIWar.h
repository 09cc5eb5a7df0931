// The battlefield panel "DLG/WAR": the battlefields of warfield.dc, which of them the server offers and which queue
// the player waits in; while a battle runs, its participants, the local player's kills and the start time. Least
// form: it keeps the rows and values it is given; the list, the info window and the side markers are drawn when the
// panel lands.
#pragma once

#include "panels/LeastPanel.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class UIWar : public LeastPanel {
public:
    struct WarRow {
        int32_t id = 0;      // the single-player queue
        int32_t groupId = 0; // the team queue
        std::string name;    // UTF-8
        int32_t singleTime = 0;
        int32_t squadTime = 0;
        int32_t queueMode = 0; // 0 none, 1 queued, 2 queued and known
        bool offered = false;
    };
    struct WarPlayer {
        int32_t id = 0;
        int32_t side = 0;
    };

    UIWar() : LeastPanel("DLG/WAR") {}

    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }
    // A player entering the area while the war runs is marked; the side list follows players leaving the scene.
    void MarkWarPlayer(int32_t playerId) { m_setMarked.insert(playerId); }
    void UpdateWarPlayerSide(int32_t playerId) { m_setMarked.erase(playerId); }
    bool IsMarked(int32_t playerId) const { return m_setMarked.count(playerId) != 0; }

    // The rows of warfield.dc, read on first use; false when the file cannot be read.
    bool LoadWarRows();
    // True when a row's team queue is id (only team queues are known by name).
    bool HasWar(int32_t id);
    // The name of the first row whose team queue is id; name is unchanged when there is none.
    void GetWarName(int32_t id, std::string& name);
    // The queue mode of the rows of that queue (by either id).
    void SetQueued(int32_t id, int32_t mode);
    // One 8-byte entry of the offered list: the rows of its id become offered, the others not.
    void OnSendList(const char* entry);
    void OnPlayerKill(int32_t killerId, int32_t victimId);
    // Participant entries {int32 player id, int32 side}.
    void SetWarPlayers(const char* entries, int32_t count);
    // After a participant list: the queue marks go (the battle has begun).
    void OnPlayerListPart();
    void ClearWarPlayers();
    void SetStartTime(float seconds);

    const std::vector<WarRow>& GetRows() const { return m_vecRows; }
    const std::vector<WarPlayer>& GetWarPlayers() const { return m_vecPlayers; }
    int32_t GetKills() const { return m_nKills; }
    int32_t GetDeaths() const { return m_nDeaths; }
    int32_t GetStartTime() const { return m_nStart; }
    void OnReset() override;

private:
    bool m_bActive = false;
    bool m_bLoaded = false;
    std::set<int32_t> m_setMarked;
    std::vector<WarRow> m_vecRows;
    std::vector<WarPlayer> m_vecPlayers;
    int32_t m_nKills = 0;
    int32_t m_nDeaths = 0;
    int32_t m_nStart = 0;
};

extern UIWar gUIWar;
