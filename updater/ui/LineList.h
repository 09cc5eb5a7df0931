// The line-list connection: the chosen server's line-list service speaks first and sends one reply with the game
// server lines and a zip archive "info.zip" of its own data; the updater sends nothing.
#pragma once

#include "updater/UpdateApp.h"

#include <atomic>
#include <cstdint>
#include <string>

enum : int {
    kLineListNoSocket = 2070,
    kLineListNoConnection = 2112,
    kLineListClosedBeforeLength = 2141,
    kLineListBadLength = 2153,
    kLineListClosedDuringReply = 2174,
    kLineListIncomplete = 2191,
    kLineListBadTable = 2202,
    kLineListBadArchive = 2209,
};

constexpr int32_t kLineListMaxReply = 92160;

// Waits of the connection; the defaults are the design's (10 connects 500 ms apart, 500 turns of 100 ms).
struct LineListTiming {
    int connectTries = 10;
    int connectPauseMs = 500;
    int turns = 500;
    int turnPauseMs = 100;
};

// The body of a reply (everything after the length), checked whole: count 1 to 100, the records, then the archive
// length above 0 followed by exactly that many bytes. 0 with the lines and the archive's place in body, or 2202/2209.
int ParseLineListBody(const std::string& body, LineRecord* lines, int* count, size_t* archiveOffset,
                      size_t* archiveLength);

class LineListFetch {
public:
    LineListTiming timing;
    // Where "info.zip" is written and unpacked: the updater's folder.
    std::string folder;

    // Fetches from address:port. Only a reply that passes every check replaces g_lineTable and g_lineCount; the
    // archive is unpacked by ExtractZip into folder (its result is logged, not used). 0 or one of the codes above.
    int Fetch(const std::string& address, uint16_t port);

    // From any thread: ends a running fetch (its next wait) with the code of the step it was in.
    void Abort();

private:
    std::atomic<bool> m_abort{false};
    std::atomic<int> m_socket{-1};
};
