// The updater's local record "local.cfg": 192 bytes kept whole; only the recent-server list means anything here,
// the other fields are carried through unchanged.
#pragma once

#include <cstdint>
#include <string>

struct LocalConfig {
    static constexpr size_t kSize = 192;
    static constexpr size_t kRecentOffset = 76;
    static constexpr int kRecentCount = 4;

    uint8_t bytes[kSize] = {};

    // The record as it is written when no file exists.
    void SetDefaults();
    // Reads up to 192 bytes over the record; a shorter file leaves the rest as it was. False when it cannot open
    // (a link in its place is not followed).
    bool Load(const std::string& path);
    // Written whole through a temporary file; false when it cannot be written or a link stands in its place.
    bool Save(const std::string& path) const;

    int32_t RecentId(int index) const;
    void SetRecentId(int index, int32_t id);
    int32_t IntAt(size_t offset) const;
    void SetIntAt(size_t offset, int32_t value);
};

extern LocalConfig g_localConfig;
// The selected server id of this run; starts as the first recent id.
extern int32_t g_selectedServerId;

// Rebuilds the recent list from the ids the server page shows (0 = empty slot, packed to the front), then moves
// selectedId to the front (or pushes it in, the oldest falling out).
void RememberServer(LocalConfig& config, const int32_t shownIds[LocalConfig::kRecentCount], int32_t selectedId);
