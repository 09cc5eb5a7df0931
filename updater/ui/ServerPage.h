// The server table built from "server.cfg", its derived lists (areas, recommended, recent), the selection and the
// layout of the server selection page, shared by its drawing and its hit-testing.
#pragma once

#include "updater/IniFile.h"
#include "updater/LocalConfig.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace platform::mfc {
class Canvas;
}
class Skin;

struct ServerSlot {
    int32_t id = 0;
    char lineAddress[16] = {};
    uint16_t linePort = 0;
    uint8_t state = 0;
    char version[16] = {};
    char name[12] = {}; // GBK
    uint8_t recommended = 0;
    uint8_t marker = 0;
};

struct ServerEntry {
    ServerSlot slot;
    std::string updateAddress;
};

extern ServerSlot g_selectedServer;
extern std::string g_selectedUpdateAddress;

const char* GroupLabel(int group);

// One element of the page: where it is and what a click on it selects.
struct PageElement {
    enum Kind { Area = -1, Places = 0, Recommended1 = 1, Recommended2 = 2, Recent = 3 };
    int kind = Places;
    int index = 0; // area: position in the areas list; places: the place 0-23; lists: the position 0-3
    int x = 0, y = 0, width = 0, height = 0;
    const ServerEntry* entry = nullptr;
};

class ServerPage {
public:
    static constexpr int kGroups = 2, kAreas = 5, kPlaces = 24, kListSize = 4;

    // Rebuilds everything from the key lines of the list. An id out of range calls onIdError(id text) and skips the
    // entry (the wizard then cancels). 0, or -1 when the list cannot be read, has an entry with only some keys, or
    // holds no entry.
    int Load(const std::string& path, const LocalConfig& config,
             const std::function<void(const std::string&)>& onIdError = {});
    // The same over a list held in memory.
    int LoadText(const std::string& text, const LocalConfig& config,
                 const std::function<void(const std::string&)>& onIdError = {});

    const ServerEntry& At(int group, int area, int place) const { return m_table[group][area][place]; }
    const std::vector<std::pair<int, int>>& Areas() const { return m_areas; }
    const std::vector<ServerEntry>& List(int kind) const;
    bool Lookup(int32_t id, int* group, int* area, int* place) const;

    // Selection state.
    int selectedGroup = 1, selectedArea = 0, selectedKind = 3, selectedIndex = 0;

    std::vector<PageElement> Layout() const;
    bool Hit(int x, int y);
    // The entry of the selection state (an empty one when the state points nowhere).
    ServerEntry Selection() const;
    void TakeSelection() const;
    // Ids of the shown recent list, 0 for empty places.
    void RecentIds(int32_t ids[kListSize]) const;

    void Draw(platform::mfc::Canvas& canvas, const Skin& skin) const;

private:
    int Build(const std::function<int(KeyItem*, int)>& read, const LocalConfig& config,
              const std::function<void(const std::string&)>& onIdError);
    void Clear();

    ServerEntry m_table[kGroups][kAreas][kPlaces];
    std::map<int32_t, std::tuple<int, int, int>> m_ids;
    std::vector<std::pair<int, int>> m_areas;
    std::vector<ServerEntry> m_lists[4]; // index 1, 2: recommended; 3: recent
};
