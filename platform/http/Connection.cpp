/*
 * Opens an IPv4 TCP connection, optionally wraps it in TLS, and moves bytes over it within time
 * limits. Connect comes first and StartTls may follow on the same socket; once m_tls is set, Send
 * and Receive go through OpenSSL. The handshake, sends and receives each turn their limit into one
 * deadline and then loop: try the operation, and when it would block, poll for the time that is
 * left. Close drops the TLS state and the socket, after which the object can connect again.
 */
#include "platform/http/Connection.h"

#include "platform/winsock/WinSock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::http {

namespace {

using Clock = std::chrono::steady_clock;

// A passed deadline gives 0 rather than a negative number, since poll takes a negative timeout as
// waiting without end.
int Remaining(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// 1 ready, 0 timed out, -1 error.
int WaitFor(int socket, short events, Clock::time_point deadline) {
    while (true) {
        pollfd p{socket, events, 0};
        int r = poll(&p, 1, Remaining(deadline));
        // A signal only cuts the wait short; polling again with the remaining time keeps the
        // limit.
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) return 0;
        return 1;
    }
}

// One context serves all connections. call_once builds it on first use even when several threads
// start TLS together; if that fails, the pointer stays null and StartTls refuses.
SSL_CTX* TlsContext() {
    static SSL_CTX* context = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        context = SSL_CTX_new(TLS_client_method());
        if (!context) return;
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
        // Honours SSL_CERT_FILE / SSL_CERT_DIR, which is how a private update server's authority is added.
        SSL_CTX_set_default_verify_paths(context);
    });
    return context;
}

bool IsDottedAddress(const std::string& host) {
    in_addr a{};
    return inet_pton(AF_INET, host.c_str(), &a) == 1;
}

} // namespace

bool ResolveIpv4(const std::string& host, uint32_t* address) {
    if (host.empty()) return false;
    in_addr direct{};
    if (inet_pton(AF_INET, host.c_str(), &direct) == 1) {
        *address = direct.s_addr;
        return true;
    }
    addrinfo hints{};
    // Limits the answer to IPv4, which is what makes the cast to sockaddr_in below correct; of
    // several addresses the first is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result) return false;
    *address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(result);
    return true;
}

std::string DottedAddress(uint32_t address) {
    in_addr a{};
    a.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

Connection::~Connection() {
    Close();
}

bool Connection::Connect(uint32_t address, uint16_t port, int timeoutMs) {
    Close();
    m_socket = platform::winsock::ConnectTcpAddress(address, port, timeoutMs);
    if (m_socket < 0) return false;
    int one = 1;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

bool Connection::StartTls(const std::string& hostName, int timeoutMs) {
    SSL_CTX* context = TlsContext();
    if (!context || m_socket < 0) {
        Close();
        return false;
    }
    m_tls = SSL_new(context);
    if (!m_tls) {
        Close();
        return false;
    }
    SSL_set_fd(m_tls, m_socket);
    X509_VERIFY_PARAM* param = SSL_get0_param(m_tls);
    // An IP address is matched against the certificate's address entries and gets no SNI, which
    // carries only DNS names. A name is sent as SNI, so that a server with several hosts can
    // choose the right certificate.
    if (IsDottedAddress(hostName)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, hostName.c_str());
    } else {
        SSL_set_tlsext_host_name(m_tls, hostName.c_str());
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(param, hostName.c_str(), 0);
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int r = SSL_connect(m_tls);
        if (r == 1) break;
        int error = SSL_get_error(m_tls, r);
        // The direction OpenSSL waits for may differ from the call made, as a handshake both reads
        // and writes. Any other error leaves events at 0 and ends the attempt.
        short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
        if (events == 0 || WaitFor(m_socket, events, deadline) != 1) {
            ERR_clear_error();
            Close();
            return false;
        }
    }
    if (SSL_get_verify_result(m_tls) != X509_V_OK) {
        Close();
        return false;
    }
    return true;
}

// The limit covers the whole buffer, not each piece. After a failure part of the data may already
// be sent, and the connection is left open for the caller to close.
bool Connection::Send(const void* data, size_t size, int timeoutMs) {
    if (m_socket < 0) return false;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (m_tls) {
            int r = SSL_write(m_tls, p, static_cast<int>(size));
            if (r > 0) {
                p += r;
                size -= static_cast<size_t>(r);
                continue;
            }
            int error = SSL_get_error(m_tls, r);
            short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
            if (events == 0 || WaitFor(m_socket, events, deadline) != 1) return false;
            // Goes round with p and size unchanged, because OpenSSL expects an unfinished
            // SSL_write to be repeated with the same arguments.
            continue;
        }
        ssize_t r = send(m_socket, p, size, MSG_NOSIGNAL);
        if (r > 0) {
            p += r;
            size -= static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitFor(m_socket, POLLOUT, deadline) != 1) return false;
            continue;
        }
        return false;
    }
    return true;
}

int Connection::Receive(void* buffer, size_t size, int timeoutMs) {
    if (m_socket < 0) return -1;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (m_tls) {
            // Reading comes before polling because OpenSSL may already hold decrypted bytes, which
            // a poll on the socket can't see.
            int r = SSL_read(m_tls, buffer, static_cast<int>(size));
            if (r > 0) return r;
            int error = SSL_get_error(m_tls, r);
            if (error == SSL_ERROR_ZERO_RETURN) return 0;
            short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
            if (events == 0) {
                ERR_clear_error();
                // A peer that drops the connection without a TLS close is an end all the same.
                return error == SSL_ERROR_SYSCALL ? 0 : -1;
            }
            int w = WaitFor(m_socket, events, deadline);
            if (w == 0) return kTimedOut;
            if (w < 0) return -1;
            continue;
        }
        ssize_t r = recv(m_socket, buffer, size, 0);
        if (r >= 0) return static_cast<int>(r);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        int w = WaitFor(m_socket, POLLIN, deadline);
        if (w == 0) return kTimedOut;
        if (w < 0) return -1;
    }
}

// Leaves the descriptor open on purpose: if it were closed here, its number could be reused for
// another file while the other thread still reads from it.
void Connection::Interrupt() {
    if (m_socket >= 0) shutdown(m_socket, SHUT_RDWR);
}

// SSL_set_fd doesn't hand over the socket, so it is closed separately, after the TLS state that
// uses it. Resetting both members makes a second call do nothing, as when the destructor follows a
// failed StartTls.
void Connection::Close() {
    if (m_tls) {
        SSL_free(m_tls);
        m_tls = nullptr;
    }
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
}

} // namespace platform::http
