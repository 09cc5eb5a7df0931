// The offline experience panel ("unline"): the character's stored offline time, the mall offers that turn offline
// hours into experience with their price, hours, experience and how many the time covers, and the purchase of the
// chosen one through the count dialog.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <string>
#include <vector>

// How many offers of consume_hour hours the offline time covers: 0 for an hour count of 0 or one that is no number.
int32_t OfflineUsableCount(int32_t offlineSeconds, const std::string& consumeHour);

class UIUnline : public UIModule {
public:
    struct Row {
        int32_t offerId = 0;
        std::string name;
        std::string price;
        std::string hours;
        int64_t experience = 0;
        int32_t usable = 0;
    };

    UIUnline() : UIModule("unline") {}

    bool OnCreate() override;
    void OnShow() override;
    void UpdateTip();
    void FillList();
    bool OnBuyClicked();

    // The character values' offline time, in seconds; an open panel shows the new figure.
    void SetOfflineTime(int32_t seconds);
    int32_t GetOfflineTime() const { return m_nOfflineTime; }
    const std::vector<Row>& GetRows() const { return m_vecRows; }

private:
    int32_t m_nOfflineTime = 0;
    std::vector<Row> m_vecRows;
};

extern UIUnline gUIUnline;
