// The activity calendar "HD/Wnd": the week's activities of weblink.dc by weekday with the player's progress from the
// server, and the join of one of today's.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace CEGUI {
class Colour;
class MultiColumnList;
} // namespace CEGUI
class CDcDatabase;

struct HuoDongRecord {
    int32_t id = 0;
    std::string time, type, name, level, map, text;
    // "done/maximum" and the unit, from the server; empty until it reported.
    std::string progress;
    bool canJoin = false;
};

// weblink.dc, opened read-only on first use and closed when the client ends (the calendar and the web links read it).
CDcDatabase& WeblinkDb();
bool OpenWeblinkDb();

class UIHuoDong : public UIModule {
public:
    static constexpr uint32_t kRequestMsg = 0x150023;
    static constexpr uint32_t kJoinMsg = 0x150024;
    static constexpr int32_t kWindowType = 33;
    static constexpr size_t kMaxDayRows = 128;

    UIHuoDong() : UIModule("HD/Wnd") {}

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override { RequestData(); }
    void OnBeforeShow() override;
    void OnRelease() override;
    void Update(float elapsed) override;

    static void RequestData();
    // The six columns of an activity list; the player can neither size, move nor sort them.
    static void InitList(CEGUI::MultiColumnList* list);
    bool OnDayClicked(CEGUI::Window* button);
    bool OnListClicked(bool leftButton);
    bool OnJoinClicked();
    bool OnRefreshClicked();
    void OnHuoDongData(const char* data, int32_t length);
    void LoadActivities();
    // The rows of weekday w (0 Sunday .. 6 Saturday) of the current Monday-to-Sunday week into the list.
    void FillDay(CEGUI::MultiColumnList* list, int32_t weekday);
    // The activity ids of weekday w of the week of now, in the schedule's order, at most 128.
    static std::vector<int32_t> DayActivities(std::time_t now, int32_t weekday);
    static void AddRow(CEGUI::MultiColumnList* list, const HuoDongRecord& record, bool highlight);
    void SetDayButtons(int32_t weekday);
    static std::string FormatNow(std::time_t now);
    // The same with the year, month and day words and the weekday's name given; each is literal text.
    static std::string FormatDate(std::time_t now, const std::string& year, const std::string& month,
                                  const std::string& day, const std::string& weekday);
    // Refills the day shown after the server's states arrived.
    void Rebuild();

    static int32_t Today();
    static std::time_t Now();
    std::map<int32_t, HuoDongRecord>& Records() { return m_records; }
    int32_t GetSelectedId() const { return m_nSelectedId; }
    int32_t GetShownDay() const { return m_nShownDay; }
    CEGUI::MultiColumnList* List() const;

private:
    std::map<int32_t, HuoDongRecord> m_records;
    int32_t m_nSelectedId = -1;
    int32_t m_nShownDay = 0;
    std::vector<int32_t> m_vecExclusions;
};

extern UIHuoDong gUIHuoDong;

// The highlight of rows with progress on today's tab, and the grey of all others.
const CEGUI::Colour& ActivityHighlightColour();
