// The war panel's marks on the players in view while a war runs.
#pragma once

#include <cstdint>
#include <set>

class UIWar {
public:
    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }
    // A player entering the area while the war runs is marked; the side list follows players leaving the scene.
    void MarkWarPlayer(int32_t playerId) { m_setMarked.insert(playerId); }
    void UpdateWarPlayerSide(int32_t playerId) { m_setMarked.erase(playerId); }
    bool IsMarked(int32_t playerId) const { return m_setMarked.count(playerId) != 0; }

private:
    bool m_bActive = false;
    std::set<int32_t> m_setMarked;
};

extern UIWar gUIWar;
