// The strip at the top of the game screen that scrolls the texts of the activities going on now (table activity of
// lovetips.dc) from right to left: three passes, a pause, a reload.
#pragma once

#include "platform/win32/Windows.h"

#include <CEGUI/String.h>

#include <ctime>
#include <deque>
#include <functional>
#include <string>

class Marquee {
public:
    static constexpr size_t kMaxTexts = 100;
    static constexpr float kPixelsPerSecond = 40.0f;
    static constexpr int kPasses = 3;
    static constexpr DWORD kPauseMs = 15000;
    static constexpr DWORD kEmptyWaitMs = 30000;

    // The clocks: milliseconds for the waits, calendar time for the activity windows. Tests set their own.
    struct Clock {
        std::function<DWORD()> tick;
        std::function<std::time_t()> now;
    };

    // Every frame, with the frame time in seconds.
    void Update(float seconds);
    // Queues a UTF-8 text (the oldest goes beyond 100) and shows the strip.
    void AddText(const char* utf8);
    // Queues the activities whose window holds the present time.
    void LoadActivityTips();
    // Empties the queue and hides the strip (the resolution and full-screen settings call it).
    void Clear();
    // Hides the strip and both texts (the main HUD's set-up).
    void Close();

    bool WaitAndReload(DWORD delayMs);
    void Rebuild();
    void Show();
    float Scroll(int which, float step);
    void SetTextPosition(int which);
    float GetTextWidth(const CEGUI::String& text) const;

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // The activity database; "./media/lovetips.dc" unless a test names another. Closes an open one.
    void SetDatabasePath(const std::string& path);

    size_t Count() const { return m_entries.size(); }
    const CEGUI::String& JoinedText() const { return m_strJoined; }
    float TotalWidth() const { return m_fTotalWidth; }
    int Passes() const { return m_nPasses; }

private:
    struct Entry {
        CEGUI::String text;
        float width = 0.0f;
    };
    DWORD Tick() const;
    std::time_t Now() const;

    std::deque<Entry> m_entries;
    CEGUI::String m_strJoined;
    float m_fTotalWidth = 0.0f;
    bool m_bDirty = false;
    int m_nPasses = 0;
    bool m_bPassDone[2] = {false, false};
    DWORD m_dwWaitStart = 0;
    Clock m_clock;
    std::string m_strDatabase = "./media/lovetips.dc";
};

extern Marquee gMarquee;

// Whether an activity row's window holds the time: every day between two times of day ("%d:%d:%d", both bounds
// in), or once between two local dates ("%d-%d-%d %d:%d:%d"). False when a time does not parse.
bool ActivityIsCurrent(bool everyDay, const std::string& start, const std::string& end, std::time_t now);
