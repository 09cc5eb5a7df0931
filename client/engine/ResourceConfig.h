// The text of "resources.cfg": sections are resource groups, each line "type=location" (separators tab, ":" and
// "="). Kept in the file's order, which is the search order of the locations.
#pragma once

#include <string>
#include <vector>

namespace SDK {

struct ResourceLocation {
    std::string group;
    std::string type;
    std::string location;
};

// Lines before any section and lines starting with '#' are skipped; whitespace around keys and values is trimmed.
std::vector<ResourceLocation> ParseResourceConfig(const std::string& text);

} // namespace SDK
