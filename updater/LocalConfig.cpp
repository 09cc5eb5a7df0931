/*
 * Keeps the updater's settings as one raw byte block and reads or changes numbers in it by offset.
 * Load and Save move the block as it stands, so fields unknown to this code survive a round trip.
 * RememberServer changes only the recent ids in memory; they reach the disk with the next Save.
 */
#include "updater/LocalConfig.h"

#include "platform/files/LinkSafe.h"

#include <cstdio>
#include <cstring>

LocalConfig g_localConfig;
int32_t g_selectedServerId = 0;

int32_t LocalConfig::IntAt(size_t offset) const {
    // Least significant byte first, whatever the machine's own order: 64 00 00 00 in hex is 100.
    // The offset is not checked and must be at most 188.
    uint32_t v = static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
                 static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
    return static_cast<int32_t>(v);
}

void LocalConfig::SetIntAt(size_t offset, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t LocalConfig::RecentId(int index) const {
    // Index 0 to 3 gives offsets 76, 80, 84 and 88.
    return IntAt(kRecentOffset + 4 * static_cast<size_t>(index));
}
void LocalConfig::SetRecentId(int index, int32_t id) {
    SetIntAt(kRecentOffset + 4 * static_cast<size_t>(index), id);
}

void LocalConfig::SetDefaults() {
    std::memset(bytes, 0, sizeof bytes);
    std::memcpy(bytes, "KORVATH SYSTEM", 14);
    bytes[19] = 26;
    SetIntAt(24, 1);
    SetIntAt(28, 1);
    SetIntAt(32, 100);
    // The offsets 76 to 88 are left out, so the recent list starts with four empty slots.
    for (size_t offset : {44, 48, 52, 56, 60, 68, 72, 92, 96, 100, 104, 108, 112, 188})
        SetIntAt(offset, 1);
}

bool LocalConfig::Load(const std::string& path) {
    FILE* f = platform::files::OpenNoFollow(path, "rb");
    if (!f) return false;
    std::fread(bytes, 1, kSize, f);
    std::fclose(f);
    return true;
}

bool LocalConfig::Save(const std::string& path) const {
    return platform::files::ReplaceFileWith(path, std::string(reinterpret_cast<const char*>(bytes), kSize));
}

void RememberServer(LocalConfig& config, const int32_t shownIds[LocalConfig::kRecentCount], int32_t selectedId) {
    int32_t ids[LocalConfig::kRecentCount] = {};
    int count = 0;
    for (int i = 0; i < LocalConfig::kRecentCount; ++i)
        if (shownIds[i] != 0) ids[count++] = shownIds[i];
    int at = -1;
    for (int i = 0; i < LocalConfig::kRecentCount; ++i)
        if (ids[i] == selectedId) {
            at = i;
            break;
        }
    if (at != 0) {
        int from = at > 0 ? at : LocalConfig::kRecentCount - 1; // not listed: the fourth falls out
        // Runs downwards so that each id is copied before it is overwritten. Shown 5, 0, 7, 9
        // packs to 5, 7, 9, 0; selecting 9 gives 9, 5, 7, 0, and selecting 3 gives 3, 5, 7, 9.
        for (int i = from; i > 0; --i)
            ids[i] = ids[i - 1];
        ids[0] = selectedId;
    }
    for (int i = 0; i < LocalConfig::kRecentCount; ++i)
        config.SetRecentId(i, ids[i]);
}
