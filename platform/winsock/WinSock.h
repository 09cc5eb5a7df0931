// WinSock-style socket calls over POSIX sockets. Types and constants keep their Windows names; the BSD calls
// themselves (socket, connect, send, recv, select, ...) are the POSIX ones.
#pragma once

#include <cstdint>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

struct WSADATA {
    uint16_t wVersion = 0;
    uint16_t wHighVersion = 0;
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
};

inline uint16_t MAKEWORD_WS(int low, int high) { return static_cast<uint16_t>((low & 0xff) | ((high & 0xff) << 8)); }

int WSAStartup(uint16_t version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
int closesocket(SOCKET s);
// Non-blocking switch (FIONBIO) as ioctlsocket offers it.
int SetSocketNonBlocking(SOCKET s, bool nonBlocking);

namespace platform::winsock {

// inet_addr as Windows has it: "a.b.c.d" with each part decimal, octal (leading 0) or hex (0x); fewer parts fill the
// last one ("a.b.c" puts c in the low 16 bits, "a.b" b in the low 24, "a" the whole value); the result is in network
// byte order; INADDR_NONE (0xffffffff) for text that does not parse. Note: "255.255.255.255" also gives INADDR_NONE.
uint32_t InetAddr(const char* text);

// Connects a TCP socket to host (name or address) and port within timeoutMs; INVALID_SOCKET on failure. The socket
// is blocking.
SOCKET ConnectTcp(const char* host, uint16_t port, int timeoutMs);

// Connects a non-blocking TCP socket to one IPv4 address (network byte order) within timeoutMs; it stays
// non-blocking. INVALID_SOCKET on failure. The one connect with a time limit that every caller uses.
SOCKET ConnectTcpAddress(uint32_t address, uint16_t port, int timeoutMs);

} // namespace platform::winsock
