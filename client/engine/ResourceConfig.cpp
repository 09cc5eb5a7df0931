/*
 * Splits configuration text line by line, carrying the current section name forward so that each
 * accepted entry is stored with the group above it.
 */
#include "engine/ResourceConfig.h"

#include <sstream>

namespace SDK {

static std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    // For "  ab " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<ResourceLocation> ParseResourceConfig(const std::string& text) {
    std::vector<ResourceLocation> locations;
    std::istringstream lines(text);
    std::string line;
    std::string group;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            group = Trim(line.substr(1, line.size() - 2));
            continue;
        }
        // The first separator splits the line, so "Zip=C:/a.zip" gives "Zip" and "C:/a.zip"; the
        // later colon stays in the location.
        const size_t separator = line.find_first_of("\t:=");
        if (group.empty() || separator == std::string::npos) continue;
        ResourceLocation location{group, Trim(line.substr(0, separator)), Trim(line.substr(separator + 1))};
        if (!location.type.empty() && !location.location.empty()) locations.push_back(std::move(location));
    }
    return locations;
}

} // namespace SDK
