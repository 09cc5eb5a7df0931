// The inspection panel "ViewPet": another player's pet as the server describes it (send_pet_final_info_t): its
// picture, attributes, status and detail values, aptitudes, experience and second bar, growth stars and skills.
#pragma once

#include "panels/UIViewInspect.h"

#include "engine/SceneSnapshot.h"
#include "ui/UIModule.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

class UIViewPet : public UIModule {
public:
    static constexpr int kRecordSize = 340;
    static constexpr int32_t kWindowType = 29;
    static constexpr int32_t kSkillKind = 35;
    static constexpr int32_t kSkillCount = 4;
    // Offsets in send_pet_final_info_t.
    static constexpr size_t kBaseId = 4, kEntityPart = 8, kStatus6 = 36, kExpNeeded = 40, kExp = 44, kClassFlag = 50,
                            kStatus3 = 52, kStatus8 = 53, kRateLevel = 60, kStatus2 = 64, kHl = 66, kStatus4 = 76,
                            kGrowth = 104, kSkills = 112, kSkillEntrySize = 20;
    static constexpr int32_t kHlMaximum = 150;

    UIViewPet() : UIModule("ViewPet") {}
    ~UIViewPet() override;

    static void RequestView(int32_t playerId) { RequestInspect(0x310002, playerId); }
    // 0 up to a growth of 800, then a point per 17, at most 100.
    static int32_t GrowthPoints(int32_t growth);

    bool OnCreate() override;
    void OnShow() override;
    void OnHide() override;

    void SetPetInfo(const void* record) {
        if (record) std::memcpy(m_record.data(), record, kRecordSize);
    }
    const uint8_t* GetPetInfo() const { return m_record.data(); }
    template <class T> T Field(size_t offset) const {
        T value;
        std::memcpy(&value, m_record.data() + offset, sizeof value);
        return value;
    }
    const SDK::SnapArgument& GetSnapshot() const { return m_snap; }
    const int32_t* GetAttributes() const { return m_nAttributes; }

    void CreateSkillSlots();
    void BuildModel();
    void SetBar();
    void ShowGrowthStars();

private:
    void PlaceSkills();
    void WriteTexts();

    int32_t m_nAttributes[5] = {};
    std::vector<int32_t> m_vecExclusions;
    std::array<uint8_t, kRecordSize> m_record{};
    SDK::SnapArgument m_snap;
};

extern UIViewPet gUIViewPet;
