// The inspection panel "viewplayer": another player's character as the server describes it (look_at_player_t):
// a turning picture with his equipment, the equipment icons, his name, his price as a slave, and his reputations.
#pragma once

#include "panels/UIViewInspect.h"

#include "engine/SceneSnapshot.h"
#include "ui/UIModule.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class UIViewPlayer : public UIModule {
public:
    static constexpr int kRecordSize = 2476;
    static constexpr int32_t kWindowType = 28;
    static constexpr int32_t kEquipKind = 34;
    static constexpr int32_t kEquipCount = 20;
    // Offsets in look_at_player_t.
    static constexpr size_t kPlayerId = 0, kCharacter = 4, kName = 8, kNameField = 17, kSex = 26, kJob = 148,
                            kEquipment = 152, kEquipEntrySize = 112, kRepute = 2392, kSlavePrice = 2472;

    UIViewPlayer() : UIModule("viewplayer") {}
    ~UIViewPlayer() override;

    static void RequestView(int32_t playerId) { RequestInspect(0x310001, playerId); }

    bool OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    // Turning while a turn button is held; the left one wins.
    void Update(float elapsed) override;

    void PlaceEquipment();
    void BuildModel();
    bool OnReputeClicked(const CEGUI::EventArgs& args);

    uint8_t* GetRecord() { return m_record.data(); }
    template <class T> T Field(size_t offset) const {
        T value;
        std::memcpy(&value, m_record.data() + offset, sizeof value);
        return value;
    }
    // The name within its 17-byte field (GBK).
    std::string GetName() const;
    // Redraws since start (one per shown answer).
    int32_t GetRedrawCount() const { return m_nRedraws; }
    bool IsTurningLeft() const { return m_byTurnLeft != 0; }
    bool IsTurningRight() const { return m_byTurnRight != 0; }
    const SDK::SnapArgument& GetSnapshot() const { return m_snap; }

private:
    void SetTurn(bool left, bool held) { (left ? m_byTurnLeft : m_byTurnRight) = held ? 1 : 0; }
    void Clear();

    uint8_t m_byTurnLeft = 0;
    uint8_t m_byTurnRight = 0;
    std::vector<int32_t> m_vecExclusions;
    std::array<uint8_t, kRecordSize> m_record{};
    SDK::SnapArgument m_snap;
    int32_t m_nRedraws = 0;
};

extern UIViewPlayer gUIViewPlayer;
