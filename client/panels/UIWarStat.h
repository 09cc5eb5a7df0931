// The battlefield statistics panel "DLG/WARSTAT": six figures of the player's 36-byte war record, sent at login and
// after every battle; "ReW/WarStat" in the character window toggles it.
#pragma once

#include "ui/UIModule.h"

#include <array>
#include <cstdint>
#include <string>

class UIWarStat : public UIModule {
public:
    static constexpr int kRecordSize = 36;

    UIWarStat() : UIModule("DLG/WARSTAT") {}

    // "WARSTAT/TXT1" to "TXT6" from the record's int32 values at bytes 8, 0, 16, 20, 12 and the share 20 / 16.
    void Refresh(const void* record);
    // The six texts Refresh writes, in window order (UTF-8).
    static std::array<std::string, 6> FormatRecord(const void* record);
    const std::array<uint8_t, kRecordSize>& GetRecord() const { return m_record; }

private:
    std::array<uint8_t, kRecordSize> m_record{};
};

extern UIWarStat gUIWarStat;
