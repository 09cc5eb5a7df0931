// The war statistics panel ("ReW/WarStat" toggles it): the 36-byte record of the player's war figures.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

class UIWarStat {
public:
    static constexpr int kRecordSize = 36;

    void Refresh(const void* record) {
        if (record) std::memcpy(m_record.data(), record, kRecordSize);
    }
    const std::array<uint8_t, kRecordSize>& GetRecord() const { return m_record; }

private:
    std::array<uint8_t, kRecordSize> m_record{};
};

extern UIWarStat gUIWarStat;
