/*
 * Loads the reputation records from a database, gives each type a row cloned from a template
 * window, and keeps bars, stars and the total in step with the values. OnCreate loads before it
 * builds, because the row texts come from the records, and then hooks SetRepute into the dispatch
 * targets. The current values live in the records, so the total is summed from them and not from
 * the windows. OnReputeChange stores nothing: it measures a gain against the stored value and so
 * has to run before SetRepute.
 */
#include "panels/UIRepute.h"

#include "panels/AdventnoteDb.h"
#include "panels/PanelServices.h"
#include "panels/UIPet2.h"

#include "core/DcDatabase.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/DispatchTargets.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>

UIRepute gUIRepute;

namespace {

constexpr const char* kTemplate = "Repute/Frame1";

// The parts of a row by id, and the template's windows that carry them.
enum PartId : uint32_t {
    // The part IDs stay clear of the row IDs 111 to 118, since both are looked up by window ID.
    kName = 100,
    kFrame = 101,
    kStar = 102,
    kStarCount = 103,
    kBar = 104,
    kBarText = 105,
    kBarBox = 106
};
const std::pair<const char*, uint32_t> kTemplateParts[] = {
    {"Repute/Frame1/", kName}, {"Frame1/Kuang", kFrame}, {"Frame1/Kuang/", kBarBox},     {"Frame1/Image", kBar},
    {"Frame1/Txt", kBarText},  {"Frame1/Star", kStar},   {"Repute/Frame1/1", kStarCount}};

bool IsReputeType(int32_t type) {
    return type >= UIRepute::kFirstType && type <= UIRepute::kLastType;
}

} // namespace

bool UIRepute::OnCreate() {
    if (!OpenAdventnoteDb()) return false;
    if (!LoadRepute()) return false;
    BuildRows();
    gDispatchTargets.SetRepute = [](int32_t type, int32_t value) { gUIRepute.SetRepute(type, value); };
    return true;
}

bool UIRepute::LoadRepute() {
    if (!OpenAdventnoteDb()) return false;
    CDcStatement rows;
    if (!AdventnoteDb().Prepare("SELECT * FROM Repute ORDER BY Type", rows)) return false;
    // Cleared only once the query is prepared, so a failed reload keeps the old records. After a
    // successful one the values start again at 0.
    m_vecRecords.clear();
    while (rows.Step()) {
        Record record;
        // The columns are read by position, so the table has to hold type, name, maximum and stars
        // in that order.
        record.type = rows.GetInt();
        const std::string name = rows.GetText();
        const char* converted = CodePageToUtf8(name.c_str(), -1, nullptr);
        record.name = ui::Utf8String(converted ? converted : "");
        record.maximum = rows.GetInt();
        record.stars = rows.GetInt();
        m_vecRecords.push_back(std::move(record));
    }
    return true;
}

// Searches depth first and returns the first match. A null row gives null, so the result of Row
// can be passed straight in.
CEGUI::Window* UIRepute::Part(CEGUI::Window* row, uint32_t id) {
    if (!row) return nullptr;
    for (size_t i = 0; i < row->getChildCount(); ++i) {
        CEGUI::Window* child = row->getChildAtIdx(i);
        if (child->getID() == id) return child;
        if (CEGUI::Window* found = Part(child, id)) return found;
    }
    return nullptr;
}

CEGUI::Window* UIRepute::Row(int32_t type) const {
    CEGUI::Window* first = ui::FindWindow(kTemplate);
    CEGUI::Window* parent = first ? first->getParent() : nullptr;
    return parent ? FindChildById(parent, uint32_t(type)) : nullptr;
}

const UIRepute::Record* UIRepute::RecordOf(int32_t type) const {
    for (const Record& record : m_vecRecords)
        if (record.type == type) return &record;
    return nullptr;
}

void UIRepute::BuildRows() {
    CEGUI::Window* first = ui::FindWindow(kTemplate);
    if (!first) return;
    // The parts get their IDs before the template is cloned, because the parts of a clone are
    // found by ID and not by name.
    for (const auto& [name, id] : kTemplateParts)
        if (CEGUI::Window* part = ui::FindWindow(name)) part->setID(id);
    // The template itself serves as the row of type 111, which is why the loop below starts at
    // 112.
    first->setID(kFirstType);
    SetRowTexts(kFirstType);
    for (int32_t type = kFirstType + 1; type <= kLastType; ++type) {
        CEGUI::Window* row = Row(type);
        // A row that already exists is used again, so a second run does not add duplicates.
        if (!row) row = CloneWindow(first);
        if (!row) continue;
        row->setID(uint32_t(type));
        // Type 112 lands at pixel 1 * 35 + 19 = 54 and type 118 at 7 * 35 + 19 = 264.
        row->setPosition(
            CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, float((type - kFirstType) * kRowPitch + kRowTop))));
        row->show();
        for (uint32_t id : {kName, kStar, kStarCount, kFrame, kBarBox, kBar, kBarText})
            if (CEGUI::Window* part = Part(row, id)) part->show();
        SetRowTexts(type);
    }
}

void UIRepute::SetRowTexts(int32_t type) {
    const Record* record = RecordOf(type);
    CEGUI::Window* row = Row(type);
    if (!record || !row) return;
    if (CEGUI::Window* name = Part(row, kName)) SetTextIfChanged(record->name, name);
    char stars[24];
    std::snprintf(stars, sizeof stars, "X%d", int(record->stars));
    if (CEGUI::Window* count = Part(row, kStarCount)) SetTextIfChanged(stars, count);
}

void UIRepute::SetRepute(int32_t type, int32_t value) {
    if (!IsReputeType(type)) return;
    // The cast is valid because this method is not const and the records themselves are not const
    // objects.
    Record* record = const_cast<Record*>(RecordOf(type));
    if (!record) return;
    // Stored before the row is looked up, so the total counts the value even without a row window,
    // and IsComplete below judges the new value.
    record->value = value;
    if (CEGUI::Window* row = Row(type)) {
        UIPet2::SetBarValue(Part(row, kBar), Part(row, kBarText), value, record->maximum, true);
        if (CEGUI::Window* star = Part(row, kStar))
            ui::SetProperty(star, "Image", record->IsComplete() ? "set:MainUI2 image:X2" : "set:MainUI2 image:X1");
    }
    // Summed afresh each time, so a reputation that moves off its maximum takes its stars out of
    // the total again.
    RefreshTotalStars();
}

int32_t UIRepute::TotalStars() const {
    int32_t total = 0;
    for (const Record& record : m_vecRecords)
        if (record.IsComplete()) total += record.stars;
    return total;
}

void UIRepute::RefreshTotalStars() {
    if (CEGUI::Window* total = ui::FindWindow("Repute/CurStarNum"))
        SetTextIfChanged(CEGUI::PropertyHelper<int>::toString(TotalStars()), total);
}

std::string UIRepute::GainLine(int32_t type, int32_t newValue) const {
    if (!IsReputeType(type)) return {};
    const Record* record = RecordOf(type);
    if (!record) return {};
    // Widened to 64 bits so that two distant values cannot overflow the difference. From 200 to
    // 350 the gain is 150; an equal or lower value gives an empty line.
    const int64_t gain = int64_t(newValue) - record->value;
    if (gain <= 0) return {};
    return CutUtf8(FormatText(GetErrorTextUtf8(3001601), {record->name.c_str(), static_cast<long long>(gain)}),
                   kChatLineLimit);
}

void UIRepute::OnReputeChange(int32_t type, int32_t newValue) {
    const std::string line = GainLine(type, newValue);
    if (line.empty()) return;
    int textType = 0, position = 0;
    std::string unused;
    // Only the text's type and position are wanted here; the line itself is already formatted.
    CUtility::LookupText(3001601, textType, position, unused);
    gPanelServices.AddChatMessage(line, position, textType);
}
