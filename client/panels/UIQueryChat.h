// The chat history panel: the lines of each channel, newest last, at most 101 a channel. Its window and pages join
// with the social panels; the history is kept from now on.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <deque>
#include <map>

class UIQueryChat {
public:
    static constexpr size_t kMaxLines = 101;

    // System lines (channel 32) are stamped with the time of day.
    void AddLine(int32_t channel, const CEGUI::String& line);
    const std::deque<CEGUI::String>& Lines(int32_t channel) { return m_mapLines[channel]; }
    void Toggle() { m_bShown = !m_bShown; }
    bool IsShown() const { return m_bShown; }

private:
    std::map<int32_t, std::deque<CEGUI::String>> m_mapLines;
    bool m_bShown = false;
};

extern UIQueryChat gUIQueryChat;
