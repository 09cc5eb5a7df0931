// The reputation panel "Repute": the eight reputations of a player (types 111 to 118) with their bars and stars,
// the total of the stars earned, and the chat line of a gain.
#pragma once

#include "ui/UIModule.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <vector>

class UIRepute : public UIModule {
public:
    static constexpr int32_t kFirstType = 111;
    static constexpr int32_t kLastType = 118;
    static constexpr int32_t kRowPitch = 35;
    static constexpr int32_t kRowTop = 19;
    static constexpr size_t kChatLineLimit = 511;

    struct Record {
        int32_t type = 0;
        CEGUI::String name;
        int32_t value = 0;
        int32_t maximum = 0;
        int32_t stars = 0;
        // Reached exactly at the maximum; a reputation without a positive maximum has nothing to complete.
        bool IsComplete() const { return maximum > 0 && value == maximum; }
    };

    UIRepute() : UIModule("Repute") {}

    bool OnCreate() override;

    bool LoadRepute();
    void BuildRows();
    void SetRowTexts(int32_t type);
    // Types outside 111..118 are ignored.
    void SetRepute(int32_t type, int32_t value);
    void RefreshTotalStars();
    // Before the new value is stored: a gain writes its line into the chat.
    void OnReputeChange(int32_t type, int32_t newValue);

    // The chat line of a gain, or empty for no gain.
    std::string GainLine(int32_t type, int32_t newValue) const;
    // The row window of a type (id 111..118 under the template's parent), or null.
    CEGUI::Window* Row(int32_t type) const;
    // A part of a row by its id, searched through the whole row.
    static CEGUI::Window* Part(CEGUI::Window* row, uint32_t id);

    const std::vector<Record>& GetRecords() const { return m_vecRecords; }
    int32_t TotalStars() const;

private:
    const Record* RecordOf(int32_t type) const;

    std::vector<Record> m_vecRecords;
};

extern UIRepute gUIRepute;
