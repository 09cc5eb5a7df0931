#include "platform/winsock/WinSock.h"

#include <cerrno>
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

int WSAGetLastError() { return errno; }

int closesocket(SOCKET s) { return s >= 0 ? close(s) : -1; }

int SetSocketNonBlocking(SOCKET s, bool nonBlocking) {
    int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0) return SOCKET_ERROR;
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(s, F_SETFL, flags) < 0 ? SOCKET_ERROR : 0;
}

namespace platform::winsock {

namespace {
bool ParsePart(const char*& p, uint32_t& out) {
    char* end = nullptr;
    if (!(*p >= '0' && *p <= '9')) return false;
    errno = 0;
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

SOCKET ConnectTcp(const char* host, uint16_t port, int timeoutMs) {
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    char service[16];
    std::snprintf(service, sizeof service, "%u", port);
    if (getaddrinfo(host, service, &hints, &list) != 0 || !list) return INVALID_SOCKET;
    SOCKET result = INVALID_SOCKET;
    for (addrinfo* a = list; a && result == INVALID_SOCKET; a = a->ai_next) {
        SOCKET s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        SetSocketNonBlocking(s, true);
        int rc = connect(s, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd pfd {s, POLLOUT, 0};
            if (poll(&pfd, 1, timeoutMs) == 1) {
                int error = 0;
                socklen_t length = sizeof error;
                getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length);
                rc = error == 0 ? 0 : -1;
            } else {
                rc = -1;
            }
        }
        if (rc == 0) {
            SetSocketNonBlocking(s, false);
            result = s;
        } else {
            close(s);
        }
    }
    freeaddrinfo(list);
    return result;
}

} // namespace platform::winsock
