/*
 * Turns a numbered server list into a table by group, area and place, plus short lists of
 * recommended and recent servers, and shows them as a page to choose from. Build fills all of
 * this, and the other methods work on what it left. Layout computes the rectangles that both Hit
 * and Draw use, so a click lands on what is drawn. Hit stores the choice as a kind and an index,
 * Selection resolves it to an entry, and TakeSelection copies that entry to the globals.
 */
#include "updater/ui/ServerPage.h"

#include "updater/ui/Skin.h"
#include "updater/ModulePath.h"
#include "platform/mfc/Canvas.h"
#include "platform/text/Iconv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ServerSlot g_selectedServer;
std::string g_selectedUpdateAddress;

namespace {

// The order matters: Build reads the values by their position here, from items[0] for the id to
// items[8] for the update address. The number of the entry replaces %d.
const char* const kKeys[9] = {"id%d",        "line%d",    "loginIP%d", "ver%d",       "name%d",
                              "loginPort%d", "commend%d", "flag%d",    "updateAddr%d"};

// Bounded copy: values longer than the slot's field are cut, always terminated.
template <size_t N> void CopyField(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

const platform::mfc::TextStyle kWhite{"Sans 9", RGB(255, 255, 255)};
const platform::mfc::TextStyle kAreaNumber{"Sans Bold 7", RGB(230, 190, 110)};

} // namespace

const char* GroupLabel(int group) {
    return group == 0 ? "Daydreams" : "Nightmare";
}

// The selected group, area, kind and index are not reset, so a reload can keep the user's place.
void ServerPage::Clear() {
    for (auto& group : m_table)
        for (auto& area : group)
            for (auto& place : area)
                place = ServerEntry();
    m_ids.clear();
    m_areas.clear();
    for (auto& list : m_lists)
        list.clear();
}

// An unknown kind gets m_lists[0], which Build never fills, so the caller sees an empty list.
const std::vector<ServerEntry>& ServerPage::List(int kind) const {
    return m_lists[kind >= 1 && kind <= 3 ? kind : 0];
}

// Gives zero-based table indexes; when the id is unknown the outputs stay untouched.
bool ServerPage::Lookup(int32_t id, int* group, int* area, int* place) const {
    auto found = m_ids.find(id);
    if (found == m_ids.end()) return false;
    std::tie(*group, *area, *place) = found->second;
    return true;
}

int ServerPage::Load(const std::string& path, const LocalConfig& config,
                     const std::function<void(const std::string&)>& onIdError) {
    return Build([&](KeyItem* items, int count) { return ReadKeyItems(path, items, count); }, config, onIdError);
}

int ServerPage::LoadText(const std::string& text, const LocalConfig& config,
                         const std::function<void(const std::string&)>& onIdError) {
    // In memory a missing key is an error at once, so the end of the list is found by the id alone.
    return Build(
        [&](KeyItem* items, int count) {
            // The probe works on a copy, so items[0] stays without its Found flag when the id is
            // missing. Build takes that as the end of the list, while an entry that has an id but
            // lacks another key is an error.
            KeyItem id = items[0];
            if (ReadKeyItemsFromText(text, &id, 1) != 0) return 0;
            return ReadKeyItemsFromText(text, items, count);
        },
        config, onIdError);
}

// Returns 0 when at least one server was stored, otherwise -1. A failed read also empties what was
// gathered so far, so no partial list is shown.
int ServerPage::Build(const std::function<int(KeyItem*, int)>& read, const LocalConfig& config,
                      const std::function<void(const std::string&)>& onIdError) {
    Clear();
    int stored = 0;
    // Entries are numbered from 1 without gaps: the first missing or zero id ends the list, and
    // nothing after it is read.
    for (int n = 1;; ++n) {
        KeyItem items[9];
        for (int k = 0; k < 9; ++k) {
            items[k].flags = KeyItem::Text;
            std::snprintf(items[k].key, sizeof items[k].key, kKeys[k], n);
        }
        if (read(items, 9) != 0) {
            Clear();
            return -1;
        }
        if (!(items[0].flags & KeyItem::Found)) break;
        int32_t id = std::atoi(items[0].text);
        if (id == 0) break;
        // The id holds the position in decimal digits: 203004 gives a = 2, b = 203 % 100 = 3 and c
        // = 4, stored at m_table[1][2][3]. A negative id yields no part above 0 and is refused
        // below.
        int a = id / 100000, b = id / 1000 % 100, c = id % 1000;
        if (a < 1 || a > kGroups || b < 1 || b > kAreas || c < 1 || c > kPlaces) {
            if (onIdError) onIdError(items[0].text);
            // A bad id costs only its own entry; reading goes on with the next number.
            continue;
        }
        // When an id occurs twice, the later entry overwrites the earlier one in the table.
        ServerEntry& entry = m_table[a - 1][b - 1][c - 1];
        entry.slot.id = id;
        // The cast keeps the low eight bits: -1 becomes 255, for which Draw shows no state
        // picture.
        entry.slot.state = static_cast<uint8_t>(std::atoi(items[1].text));
        CopyField(entry.slot.lineAddress, items[2].text);
        CopyField(entry.slot.version, items[3].text);
        CopyField(entry.slot.name, items[4].text);
        entry.slot.linePort = static_cast<uint16_t>(std::atoi(items[5].text));
        entry.slot.recommended = static_cast<uint8_t>(std::atoi(items[6].text));
        entry.slot.marker = static_cast<uint8_t>(std::atoi(items[7].text));
        entry.updateAddress = items[8].text;
        m_ids[id] = {a - 1, b - 1, c - 1};
        ++stored;
        if (entry.slot.recommended == 1) {
            // Group 2 goes to list 1, otherwise list 2 is used. The lists hold copies, so this
            // comes after all fields are set; entries beyond kListSize are left out of the list
            // but stay in the table.
            auto& list = m_lists[a == 2 ? 1 : 2];
            if (list.size() < kListSize) list.push_back(entry);
        }
    }
    if (stored == 0) return -1;
    // Runs after the table is complete, since a recent id can belong to any entry. Ids that are 0
    // or no longer listed are skipped, and the rest keep their order and close up.
    for (int i = 0; i < LocalConfig::kRecentCount; ++i) {
        int g, ar, p;
        if (config.RecentId(i) != 0 && Lookup(config.RecentId(i), &g, &ar, &p)) m_lists[3].push_back(m_table[g][ar][p]);
    }
    // The second group is listed first. An area appears only when its first place is filled, which
    // Hit relies on when it selects index 0.
    for (int group : {1, 0})
        for (int area = 0; area < kAreas; ++area)
            if (m_table[group][area][0].slot.id != 0) m_areas.emplace_back(group, area);
    // Recent servers, when there are some, are preselected over the table.
    selectedKind = m_lists[3].empty() ? 0 : 3;
    if (m_table[selectedGroup][selectedArea][0].slot.id == 0) selectedGroup = 0;
    return 0;
}

// The elements point into m_table and m_lists, so they must not be kept across another Build or
// Clear.
std::vector<PageElement> ServerPage::Layout() const {
    std::vector<PageElement> elements;
    for (size_t k = 0; k < m_areas.size(); ++k)
        elements.push_back({PageElement::Area, static_cast<int>(k), 102, 259 + 42 * static_cast<int>(k), 96, 41});
    // Counts only filled places, so the grid of four columns has no holes, while the element keeps
    // its real place as index. The sixth filled place has j = 5 and stands at x = 228 + 133 = 361,
    // y = 272 + 53 = 325.
    int j = 0;
    for (int place = 0; place < kPlaces; ++place) {
        const ServerEntry& entry = m_table[selectedGroup][selectedArea][place];
        if (entry.slot.id == 0) continue;
        elements.push_back({PageElement::Places, place, 228 + 133 * (j % 4), 272 + 53 * (j / 4), 123, 24, &entry});
        ++j;
    }
    struct ListPlace {
        int kind, base, step;
    };
    // List 2 starts one step below list 1 (157 + 41 = 198), so list 1 has room for a single row of
    // four before the two would overlap.
    for (ListPlace list : {ListPlace{1, 157, 41}, ListPlace{2, 198, 41}, ListPlace{3, 672, 24}}) {
        const auto& entries = m_lists[list.kind];
        for (size_t i = 0; i < entries.size(); ++i) {
            int n = static_cast<int>(i);
            elements.push_back(
                {list.kind, n, 228 + 133 * (n % 4), list.base + list.step * (n / 4), 123, 24, &entries[i]});
        }
    }
    return elements;
}

bool ServerPage::Hit(int x, int y) {
    for (const PageElement& e : Layout()) {
        // The right and lower edges are outside: an area button at x = 102 with width 96 takes 102
        // to 197.
        if (x < e.x || x >= e.x + e.width || y < e.y || y >= e.y + e.height) continue;
        if (e.kind == PageElement::Area) {
            std::tie(selectedGroup, selectedArea) = m_areas[e.index];
            selectedKind = 0;
            selectedIndex = 0;
        } else {
            selectedKind = e.kind;
            selectedIndex = e.index;
        }
        return true;
    }
    return false;
}

// Returns a copy, and an empty entry when the index is out of range; an unfilled place likewise
// comes back with id 0.
ServerEntry ServerPage::Selection() const {
    if (selectedKind == 0) {
        if (selectedIndex < 0 || selectedIndex >= kPlaces) return ServerEntry();
        return m_table[selectedGroup][selectedArea][selectedIndex];
    }
    const auto& list = List(selectedKind);
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(list.size())) return ServerEntry();
    return list[selectedIndex];
}

// Sets the three globals together so that they describe the same server. An empty selection
// overwrites them too.
void ServerPage::TakeSelection() const {
    ServerEntry entry = Selection();
    g_selectedServer = entry.slot;
    g_selectedUpdateAddress = entry.updateAddress;
    g_selectedServerId = entry.slot.id;
}

// The caller's array must hold kListSize ids; unused positions are set to 0.
void ServerPage::RecentIds(int32_t ids[kListSize]) const {
    for (int i = 0; i < kListSize; ++i)
        ids[i] = i < static_cast<int>(m_lists[3].size()) ? m_lists[3][i].slot.id : 0;
}

void ServerPage::Draw(platform::mfc::Canvas& canvas, const Skin& skin) const {
    canvas.DrawPicture(skin.Get(kPicPagePanel), 98, 141);
    auto drawEntry = [&](const ServerSlot& slot, int x, int y, bool selected, int nameX, int nameY, int iconX,
                         int iconY, int markerX, int markerY) {
        canvas.DrawPicture(skin.Get(selected ? kPicEntrySelected : kPicEntry), x, y);
        canvas.TextOut(nameX, nameY, platform::text::GbkToUtf8(slot.name), kWhite);
        // The pictures for states 0 to 4 must follow each other from kPicState0, since the state
        // is added to it.
        if (slot.state <= 4) canvas.DrawPicture(skin.Get(kPicState0 + slot.state), iconX, iconY);
        // Markers above 4 have no picture: such an entry shows none.
        if (slot.marker >= 1 && slot.marker <= 4) canvas.DrawPicture(skin.Get(kPicMarker), markerX, markerY);
    };
    for (const PageElement& e : Layout()) {
        if (e.kind == PageElement::Area) {
            auto [group, area] = m_areas[e.index];
            bool selected = group == selectedGroup && area == selectedArea;
            canvas.DrawPicture(skin.Get(selected ? kPicAreaSelected : kPicArea), e.x, e.y);
            canvas.TextOut(120, 267 + 42 * e.index, GroupLabel(group), kWhite);
            // Areas of one group share their label; the area's number tells them apart.
            canvas.TextOut(186, 281 + 42 * e.index, std::to_string(area + 1), kAreaNumber);
            continue;
        }
        // Compares kind and index, not the id, so a server that stands in both the table and a
        // list is highlighted only where it was chosen.
        bool selected = e.kind == selectedKind && e.index == selectedIndex;
        drawEntry(e.entry->slot, e.x, e.y, selected, e.x + 5, e.y + 2, e.x + 75, e.y + 5, e.x - 12, e.y - 13);
    }
    ServerEntry chosen = Selection();
    // The chosen server is repeated at a fixed spot above the recent list, with the same offsets
    // as the entries: 228 + 5 = 233 for the name, 228 + 75 = 303 for the state picture.
    if (chosen.slot.id != 0) drawEntry(chosen.slot, 228, 633, true, 233, 635, 303, 638, 216, 620);
}
