// The chat history panel "QueryChat": the last 101 lines of every channel, one channel shown at a time, chosen with
// its row of channel buttons.
#pragma once

#include "ui/UIModule.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <deque>
#include <map>

namespace CEGUI {
class Window;
} // namespace CEGUI

class UIQueryChat : public UIModule {
public:
    static constexpr size_t kMaxLines = 101;

    UIQueryChat() : UIModule("QueryChat") {}

    bool OnCreate() override;
    // Return to the login screen: every history emptied, every button enabled, no channel shown.
    void OnReset() override;
    void OnShow() override { Redraw(); }

    // A line the chat shows, kept under its channel bit; system lines (32) get the time of day in front.
    void AddLine(int32_t channel, const CEGUI::String& line);
    // Shows the channel's lines; its button disabled, the others enabled.
    void Refresh();
    void Redraw();
    CEGUI::Window* GetChannelButton(int32_t channel) const;

    const std::deque<CEGUI::String>& Lines(int32_t channel) { return m_mapLines[channel]; }
    int32_t CurrentChannel() const { return m_nCurrentChannel; }
    void SelectChannel(int32_t channel) {
        m_nCurrentChannel = channel;
        Refresh();
    }

    // "[h:m:s]" without leading zeros.
    static CEGUI::String TimeStamp(int hour, int minute, int second);

private:
    int32_t m_nCurrentChannel = 0;
    std::map<int32_t, std::deque<CEGUI::String>> m_mapLines;
};

extern UIQueryChat gUIQueryChat;
