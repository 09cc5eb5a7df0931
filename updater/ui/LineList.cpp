/*
 * Connects to a line-list server, reads a four-byte length and then the body it announces, and
 * puts the received game server lines and archive into use. Both reads poll a non-blocking socket,
 * each within its own limited number of turns, so a silent server cannot hold the caller for good.
 * The body is parsed whole into local storage first, and g_lineTable and g_lineCount change only
 * after it has passed. Abort works from another thread through two atomics, the stop flag and the
 * socket number.
 */
#include "updater/ui/LineList.h"

#include "updater/ModulePath.h"
#include "updater/UpdateManager.h"
#include "platform/files/LinkSafe.h"
#include "platform/winsock/WinSock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Assembles the bytes lowest first, whatever the alignment or byte order of the machine: 01 02 00
// 00 gives 1 + 2 * 256 = 513.
int32_t ReadInt(const char* p) {
    uint32_t v = static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8) | (static_cast<uint8_t>(p[2]) << 16) |
                 (static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24);
    return static_cast<int32_t>(v);
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

enum class Turn { Data, WouldBlock, Closed, Error };

// Sets got only for Data. An interrupted call counts as WouldBlock, so the caller tries again
// instead of giving up.
Turn ReceiveSome(SOCKET s, char* into, size_t wanted, size_t* got) {
    ssize_t n = recv(s, into, wanted, 0);
    if (n > 0) {
        *got = static_cast<size_t>(n);
        return Turn::Data;
    }
    if (n == 0) return Turn::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Turn::WouldBlock;
    return Turn::Error;
}

} // namespace

// Writes to its outputs only once every check has passed; lines must have room for kMaxLines
// records.
int ParseLineListBody(const std::string& body, LineRecord* lines, int* count, size_t* archiveOffset,
                      size_t* archiveLength) {
    if (body.size() < 4) return kLineListBadTable;
    int32_t n = ReadInt(body.data());
    if (n < 1 || n > kMaxLines || body.size() < 4 + sizeof(LineRecord) * static_cast<size_t>(n))
        return kLineListBadTable;
    size_t offset = 4 + sizeof(LineRecord) * static_cast<size_t>(n);
    size_t rest = body.size() - offset;
    if (rest < 4) return kLineListBadArchive;
    int32_t z = ReadInt(body.data() + offset);
    // The archive must fill the body exactly: a surplus byte is refused just like a missing one.
    // The check of rest above keeps rest - 4 from wrapping.
    if (z <= 0 || rest - 4 != static_cast<size_t>(z)) return kLineListBadArchive;
    for (int i = 0; i < n; ++i) {
        std::memcpy(&lines[i], body.data() + 4 + sizeof(LineRecord) * i, sizeof(LineRecord));
        lines[i].name[sizeof lines[i].name - 1] = '\0'; // the name is shown and logged: always terminated
    }
    *count = n;
    *archiveOffset = offset + 4;
    *archiveLength = static_cast<size_t>(z);
    return 0;
}

// Shuts the socket down but leaves closing it to Fetch, which still uses the number.
void LineListFetch::Abort() {
    m_abort = true;
    int s = m_socket.load();
    if (s >= 0) shutdown(s, SHUT_RDWR);
}

int LineListFetch::Fetch(const std::string& address, uint16_t port) {
    m_abort = false;
    WSADATA data;
    WSAStartup(MAKEWORD_WS(2, 2), &data);
    SOCKET s = INVALID_SOCKET;
    for (int attempt = 0; attempt < timing.connectTries && !m_abort; ++attempt) {
        s = platform::winsock::ConnectTcp(address.c_str(), port, 5000);
        if (s != INVALID_SOCKET) break;
        Pause(timing.connectPauseMs);
    }
    if (s == INVALID_SOCKET) {
        WSACleanup();
        return kLineListNoConnection;
    }
    m_socket = s;
    auto finish = [&](int code) {
        // Cleared before the close, so that a later Abort finds -1 and not a number the system may
        // have given to another socket.
        m_socket = -1;
        closesocket(s);
        WSACleanup();
        return code;
    };
    SetSocketNonBlocking(s, true);

    // The length may arrive in pieces; it is gathered over the same turns.
    char head[4];
    size_t have = 0;
    // Turns that bring data count too. With the default timing the pauses add up to at most 500 *
    // 100 ms = 50 s.
    for (int turn = 0; turn < timing.turns && have < 4 && !m_abort; ++turn) {
        size_t got = 0;
        Turn result = ReceiveSome(s, head + have, 4 - have, &got);
        if (result == Turn::Data)
            have += got;
        else if (result == Turn::Closed)
            return finish(kLineListClosedBeforeLength);
        else if (result == Turn::WouldBlock)
            Pause(timing.turnPauseMs);
        else
            break;
    }
    // An error, an abort or spent turns leave fewer than four bytes; the length then becomes 0 and
    // fails the range check below.
    int32_t length = have == 4 ? ReadInt(head) : 0;
    if (length < 5 || length > kLineListMaxReply) return finish(kLineListBadLength);

    // The announced length includes its own four bytes: 104 means a body of 100.
    std::string body(static_cast<size_t>(length - 4), '\0');
    have = 0;
    for (int turn = 0; turn < timing.turns && have < body.size() && !m_abort; ++turn) {
        size_t got = 0;
        Turn result = ReceiveSome(s, body.data() + have, body.size() - have, &got);
        if (result == Turn::Data)
            have += got;
        else if (result == Turn::Closed)
            return finish(kLineListClosedDuringReply);
        else if (result == Turn::WouldBlock)
            Pause(timing.turnPauseMs);
        else
            break;
    }
    // The connection is no longer needed, whatever was received; the result code follows from the
    // byte count.
    finish(0);
    if (have < body.size()) return kLineListIncomplete;

    LineRecord lines[kMaxLines] = {};
    int count = 0;
    size_t archiveOffset = 0, archiveLength = 0;
    int parsed = ParseLineListBody(body, lines, &count, &archiveOffset, &archiveLength);
    if (parsed != 0) {
        UpdaterDebug("line list: malformed reply (%d), the line table is left as it was\n", parsed);
        return parsed;
    }
    std::memcpy(g_lineTable, lines, sizeof(LineRecord) * count);
    // Rows past the new count are zeroed, so no line of an earlier, longer reply remains.
    std::memset(g_lineTable + count, 0, sizeof(LineRecord) * (kMaxLines - count));
    g_lineCount = count;

    std::string where = folder.empty() ? ModulePath("") : folder;
    if (!where.empty() && where.back() != '/') where += '/';
    std::string archive = where + "info.zip";
    // Written through a temporary file, never through a link that stands in its place.
    if (platform::files::ReplaceFileWith(archive, body.substr(archiveOffset, archiveLength))) {
        // The new lines are already in use, so a failure with the archive is only logged and Fetch
        // still returns 0.
        if (!ExtractZip(archive, where)) UpdaterDebug("line list: info.zip was not unpacked\n");
        platform::files::RemoveEntry(archive);
    } else {
        UpdaterDebug("line list: cannot write %s\n", archive.c_str());
    }
    return 0;
}
