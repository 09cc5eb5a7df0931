/*
 * Formats figures from a raw war record and writes them to the numbered text windows. Refresh
 * keeps a copy of the record, then passes it to FormatRecord, whose result order matches the
 * window order.
 */
#include "panels/UIWarStat.h"

#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstring>

namespace {

// Copies the bytes out, so the record needs no int32 alignment.
int32_t At(const void* record, int offset) {
    int32_t value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

} // namespace

std::array<std::string, 6> UIWarStat::FormatRecord(const void* record) {
    std::array<std::string, 6> texts;
    const int offsets[5] = {8, 0, 16, 20, 12};
    for (int i = 0; i < 5; ++i)
        texts[size_t(i)] = std::to_string(At(record, offsets[i]));
    // The share divides by this value, so zero gets a fixed text. With 8 here and 3 at byte 20 the
    // text is "37.50%".
    const int32_t whole = At(record, 16);
    if (whole == 0) {
        texts[5] = "0%";
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "%0.2f%%", double(At(record, 20)) / double(whole) * 100.0);
        texts[5] = text;
    }
    return texts;
}

// The record must hold at least kRecordSize bytes. Null leaves the stored record and the shown
// texts as they are.
void UIWarStat::Refresh(const void* record) {
    if (!record) return;
    std::memcpy(m_record.data(), record, kRecordSize);
    const std::array<std::string, 6> texts = FormatRecord(record);
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "WARSTAT/TXT%d", i + 1);
        // A missing text window is skipped and the others are still filled.
        if (CEGUI::Window* window = ui::FindWindow(name))
            SetTextIfChanged(ui::Utf8String(texts[size_t(i)].c_str()), window);
    }
}
