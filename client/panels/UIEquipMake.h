// The equipment making panel: the player's making skills (five int32, the fifth the gathering level).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

class UIEquipMake {
public:
    static constexpr int kSkillValues = 5;

    void SetMakeSkillInfo(const int32_t* values) {
        if (values) std::memcpy(m_values.data(), values, sizeof m_values);
    }
    const std::array<int32_t, kSkillValues>& GetMakeSkillInfo() const { return m_values; }

private:
    std::array<int32_t, kSkillValues> m_values{};
};

extern UIEquipMake gUIEquipMake;
