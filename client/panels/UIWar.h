// The battlefield panel "DLG/WAR": the battlefields of warfield.dc, which of them the server offers and which queue
// the player waits in; while a battle runs, its participants with their side markers, the local player's kills and
// deaths and the remaining time in "DLG/WarInfo".
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CEGUI {
class ListboxTextItem;
}
class EffectHandle;

class UIWar : public UIModule {
public:
    struct WarRow {
        int32_t id = 0;      // the single-player queue
        int32_t groupId = 0; // the team queue
        std::string name;    // UTF-8
        std::string level;   // UTF-8
        int32_t singleTime = 0;
        int32_t squadTime = 0;
        int32_t queueMode = 0; // 0 not queued, 1 alone, 2 as a team
        // Name, level limit and queue mark; owned here, re-added to the list on every show.
        CEGUI::ListboxTextItem* cells[3] = {nullptr, nullptr, nullptr};
        bool IsEnabled() const;
    };
    struct WarPlayer {
        int32_t id = 0;
        std::unique_ptr<EffectHandle> marker;
        int32_t side = 0;
    };

    UIWar();
    ~UIWar() override;

    bool OnCreate() override;
    void OnReset() override;
    void OnBeforeShow() override;
    void OnShow() override;
    void Update(float elapsed) override;

    // The rows of warfield.dc, read once; false when the file is not open.
    bool LoadWarRows();
    // One 8-byte entry of the offered list: the rows of its id become enabled, the others grey.
    void OnSendList(const char* entry);
    // True when a row's team queue is id (only team queues are compared).
    bool HasWar(int32_t id) const;
    // The name of the first row whose team queue is id; name is unchanged when there is none.
    void GetWarName(int32_t id, std::string& name) const;
    // Seconds of the first row whose team queue (its squad time) or single queue (its single time) is id; else 0.
    int32_t GetWarDuration(int32_t id) const;
    void SetQueued(int32_t id, int32_t mode);
    void ClearQueueMarks();
    bool OnSinglePDClicked();
    bool OnGroupPDClicked();
    bool OnCancelPDClicked();
    bool OnWarSelected();

    // The battle.
    void SetWarPlayers(const char* entries, int32_t count);
    void SetStartTime(float seconds);
    void OnPlayerKill(int32_t killerId, int32_t victimId);
    WarPlayer* FindWarPlayer(int32_t playerId);
    void MarkWarPlayer(int32_t playerId);
    void UpdateWarPlayerSide(int32_t playerId);
    void ClearWarPlayers();

    bool IsActive() const { return m_bActive; }
    // Whether a battle runs, as its participant list and its end set it.
    void SetActive(bool active) { m_bActive = active; }
    const std::vector<WarRow>& GetRows() const { return m_vecRows; }
    const std::vector<WarPlayer>& GetWarPlayers() const { return m_vecPlayers; }
    int32_t GetKills() const { return m_nKills; }
    int32_t GetDeaths() const { return m_nDeaths; }
    int32_t GetStartTime() const { return m_nStart; }
    int32_t GetDuration() const { return m_nDuration; }
    // The number the next side marker's name carries.
    static uint32_t NextMarkerNumber();
    // "%d:%d" of the remaining milliseconds; empty below one second.
    static std::string FormatRemaining(int64_t remaining);

private:
    void DestroyCells();
    void RedrawList();
    CEGUI::ListboxTextItem* SelectedCell() const;
    void SetDurationSeconds(int32_t seconds);

    std::vector<WarRow> m_vecRows;
    std::vector<int32_t> m_vecExclusions;
    std::vector<WarPlayer> m_vecPlayers;
    bool m_bActive = false;
    int32_t m_nKills = 0;
    int32_t m_nDeaths = 0;
    int32_t m_nDuration = 0;
    bool m_bDurationInMs = false;
    int32_t m_nStart = 0;
};

extern UIWar gUIWar;
