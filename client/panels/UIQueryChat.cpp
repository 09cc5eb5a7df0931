#include "panels/UIQueryChat.h"

#include <ctime>

UIQueryChat gUIQueryChat;

void UIQueryChat::AddLine(int32_t channel, const CEGUI::String& line) {
    auto& lines = m_mapLines[channel];
    CEGUI::String stamped = line;
    if (channel == 32) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "[%H:%M:%S]", &local);
        stamped = CEGUI::String(stamp) + line;
    }
    lines.push_back(stamped);
    while (lines.size() > kMaxLines)
        lines.pop_front();
}
