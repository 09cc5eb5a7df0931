// A strip of buff icons in a named window; the local player's strip "BUFFICON" is rebuilt from the fight record.
#pragma once

#include "world/BaseObject.h"

#include <string>
#include <vector>

class BuffIconStrip {
public:
    explicit BuffIconStrip(const char* windowName) : m_strWindow(windowName) {}

    void ClearBuffRecords() { m_vecRecords.clear(); }
    // One 16-byte buff record of the fight record; its icon comes with the strip's windows.
    void SetBuffRecord(const BuffRecord& record) { m_vecRecords.push_back(record); }
    const std::vector<BuffRecord>& GetBuffRecords() const { return m_vecRecords; }
    const std::string& GetWindowName() const { return m_strWindow; }

private:
    std::string m_strWindow;
    std::vector<BuffRecord> m_vecRecords;
};

inline BuffIconStrip PlayerBuffIconStrip("BUFFICON");
