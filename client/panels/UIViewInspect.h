// The inspect panels: another player's character sheet (look_at_player_t) and another player's pet
// (send_pet_final_info_t). Hiding and showing a panel again redraws it from its record.
#pragma once

#include "net/NetMgr.h"

#include <array>
#include <cstdint>
#include <cstring>

// Asks the server to inspect a player (or his pet): not again while the last request of that id waits (3 s).
inline void RequestInspect(uint32_t request, int32_t playerId) {
    if (!pNet || pNet->IsMsgLocked(request)) return;
    pNet->SendMsg(request, playerId, nullptr, 0);
    pNet->LockMsg(request, 3, 1);
}

class UIViewPlayer {
public:
    static constexpr int kRecordSize = 2476;

    static void RequestView(int32_t playerId) { RequestInspect(0x310001, playerId); }

    uint8_t* GetRecord() { return m_record.data(); }
    void Hide() { m_bShown = false; }
    void Show() {
        m_bShown = true;
        ++m_nRedraws;
    }
    bool IsShown() const { return m_bShown; }
    int32_t GetRedrawCount() const { return m_nRedraws; }

private:
    std::array<uint8_t, kRecordSize> m_record{};
    bool m_bShown = false;
    int32_t m_nRedraws = 0;
};

class UIViewPet {
public:
    static constexpr int kRecordSize = 340;

    static void RequestView(int32_t playerId) { RequestInspect(0x310002, playerId); }

    void SetPetInfo(const void* record) {
        if (record) std::memcpy(m_record.data(), record, kRecordSize);
    }
    const uint8_t* GetPetInfo() const { return m_record.data(); }
    void Hide() { m_bShown = false; }
    void Show() { m_bShown = true; }
    bool IsShown() const { return m_bShown; }

private:
    std::array<uint8_t, kRecordSize> m_record{};
    bool m_bShown = false;
};

extern UIViewPlayer gUIViewPlayer;
extern UIViewPet gUIViewPet;
