/*
 * Maps WinSock-style calls onto POSIX sockets: a socket is a plain file descriptor, errors are
 * errno values, and startup and cleanup keep no state. Connecting has two layers. ConnectTcp
 * resolves a host and passes its IPv4 addresses in turn to ConnectTcpAddress, which runs the timed
 * non-blocking connect; ConnectTcp then switches the first connected socket back to blocking.
 * InetAddr parses address text on its own and returns the byte order ConnectTcpAddress takes.
 */
#include "platform/winsock/WinSock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

int WSAStartup(uint16_t version, WSADATA* data) {
    if (data) {
        data->wVersion = version;
        data->wHighVersion = version;
    }
    return 0;
}

int WSACleanup() { return 0; }

// The codes are POSIX ones such as ECONNREFUSED, not WSA numbers. Read it right after the failing
// call, since a later library call may overwrite errno.
int WSAGetLastError() { return errno; }

int closesocket(SOCKET s) { return s >= 0 ? close(s) : -1; }

int SetSocketNonBlocking(SOCKET s, bool nonBlocking) {
    // The current flags are read first so that only O_NONBLOCK changes.
    int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0) return SOCKET_ERROR;
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(s, F_SETFL, flags) < 0 ? SOCKET_ERROR : 0;
}

namespace platform::winsock {

namespace {
bool ParsePart(const char*& p, uint32_t& out) {
    char* end = nullptr;
    // strtoul alone would skip leading blanks and accept a sign, so "-1" and " 1" are turned away
    // here.
    if (!(*p >= '0' && *p <= '9')) return false;
    errno = 0;
    // Base 0 lets the prefix choose: "010" is 8, "0x10" is 16. "08" stops after the 0, and
    // InetAddr then rejects the leftover 8.
    unsigned long v = std::strtoul(p, &end, 0);
    if (end == p || errno == ERANGE || v > 0xffffffffUL) return false;
    out = static_cast<uint32_t>(v);
    p = end;
    return true;
}
} // namespace

uint32_t InetAddr(const char* text) {
    if (!text) return INADDR_NONE;
    const char* p = text;
    uint32_t parts[4] = {};
    int count = 0;
    while (true) {
        if (count == 4) return INADDR_NONE;
        if (!ParsePart(p, parts[count])) return INADDR_NONE;
        ++count;
        if (*p == '.') {
            ++p;
            continue;
        }
        break;
    }
    // Windows accepts trailing blanks after the address.
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != '\0') return INADDR_NONE;
    uint32_t value = 0;
    switch (count) {
    case 1: value = parts[0]; break;
    case 2:
        if (parts[0] > 0xff || parts[1] > 0xffffff) return INADDR_NONE;
        value = (parts[0] << 24) | parts[1];
        break;
    case 3:
        // The last part may fill 16 bits: in "192.168.257" the 257 is 0x0101, giving 192.168.1.1.
        if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xffff) return INADDR_NONE;
        value = (parts[0] << 24) | (parts[1] << 16) | parts[2];
        break;
    default:
        for (int i = 0; i < 4; ++i)
            if (parts[i] > 0xff) return INADDR_NONE;
        value = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
        break;
    }
    return htonl(value);
}

SOCKET ConnectTcpAddress(uint32_t address, uint16_t port, int timeoutMs) {
    SOCKET s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return INVALID_SOCKET;
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    if (connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) return s;
    if (errno == EINPROGRESS) {
        // Fixed once, so a poll restarted after a signal waits only for the time left.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p {s, POLLOUT, 0};
            // Clamped at 0 because a negative timeout would make poll wait forever.
            int r = poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (r < 0 && errno == EINTR) continue;
            int error = 0;
            socklen_t length = sizeof error;
            // A failed connect also wakes poll, so SO_ERROR decides whether the socket is
            // connected.
            if (r == 1 && getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return s;
            break;
        }
    }
    close(s);
    return INVALID_SOCKET;
}

SOCKET ConnectTcp(const char* host, uint16_t port, int timeoutMs) {
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return INVALID_SOCKET;
    SOCKET result = INVALID_SOCKET;
    for (addrinfo* a = list; a && result == INVALID_SOCKET; a = a->ai_next) {
        result = ConnectTcpAddress(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr, port, timeoutMs);
        if (result != INVALID_SOCKET) SetSocketNonBlocking(result, false);
    }
    freeaddrinfo(list);
    return result;
}

} // namespace platform::winsock
