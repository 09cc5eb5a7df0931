// One TCP connection for the updater's HTTP exchanges, plain or TLS (OpenSSL, with certificate and host-name
// checks). Receives wait with a time limit so that a thread that owns a connection can notice a stop request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ssl_st;

namespace platform::http {

// IPv4 address of host (a name or a dotted address), in network byte order. False when it cannot be resolved.
bool ResolveIpv4(const std::string& host, uint32_t* address);

// Dotted text of an address in network byte order.
std::string DottedAddress(uint32_t address);

class Connection {
public:
    static constexpr int kTimedOut = -2;

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // TCP connect within timeoutMs. False (and closed) on failure.
    bool Connect(uint32_t address, uint16_t port, int timeoutMs);
    // TLS on the open connection; the peer must show a certificate that the system (or SSL_CERT_FILE) trusts and
    // that names hostName (a name or an IPv4 address). False (and closed) on failure.
    bool StartTls(const std::string& hostName, int timeoutMs);

    // Sends all bytes; false on failure.
    bool Send(const void* data, size_t size, int timeoutMs);
    // Up to size bytes: >0 received, 0 the peer closed, -1 an error, kTimedOut nothing within timeoutMs.
    int Receive(void* buffer, size_t size, int timeoutMs);

    // Wakes a Receive of another thread (it then sees an end); the connection stays to be closed by its owner.
    void Interrupt();
    void Close();
    bool IsOpen() const { return m_socket >= 0; }

private:
    int m_socket = -1;
    ssl_st* m_tls = nullptr;
};

} // namespace platform::http
