// The client object of the network library: one TCP connection, non-blocking reads in the caller's thread.
#include "wirelink/Frame.h"
#include "wirelink/INetClient.h"
#include "wirelink/LoginBlock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace wirelink {
namespace {

// The attribute lets the compiler check arguments against the format. A message longer than 511
// characters is cut.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::fprintf(stderr, "wirelink: %s\n", line);
}

// inet_addr as Windows reads it: up to four parts, each decimal, octal (leading 0) or hex (0x), the last part
// filling the remaining bytes. Network byte order; INADDR_NONE when the text does not parse.
uint32_t ParseDotted(const char* text) {
    uint32_t parts[4] = {};
    int count = 0;
    const char* p = text;
    while (*p == ' ')
        ++p;
    if (!*p) return INADDR_NONE;
    for (;;) {
        if (count == 4) return INADDR_NONE;
        uint64_t value = 0;
        int base = 10;
        // The prefix picks the base of each part separately: "10" is ten, "010" is eight and
        // "0x10" is sixteen.
        if (*p == '0' && (p[1] == 'x' || p[1] == 'X')) {
            base = 16;
            p += 2;
        } else if (*p == '0') {
            base = 8;
        }
        const char* start = p;
        for (;; ++p) {
            int digit;
            if (*p >= '0' && *p <= '9')
                digit = *p - '0';
            else if (base == 16 && *p >= 'a' && *p <= 'f')
                digit = *p - 'a' + 10;
            else if (base == 16 && *p >= 'A' && *p <= 'F')
                digit = *p - 'A' + 10;
            else
                break;
            // Rejects 8 and 9 in an octal part, so "08" does not parse.
            if (digit >= base) return INADDR_NONE;
            value = value * base + digit;
            // Checking after every digit keeps value below 2^32 before the next multiplication, so
            // the 64-bit arithmetic cannot overflow however long the text is.
            if (value > 0xffffffffull) return INADDR_NONE;
        }
        // An empty part, as in "1..2" or a bare "0x", fails. A lone "0" passes because its zero
        // was not skipped and is read as an octal digit.
        if (p == start && base != 8) return INADDR_NONE;
        parts[count++] = static_cast<uint32_t>(value);
        if (*p == '.') {
            ++p;
            continue;
        }
        while (*p == ' ')
            ++p;
        if (*p) return INADDR_NONE;
        break;
    }
    uint32_t host = 0;
    switch (count) {
    case 1:
        host = parts[0];
        break;
    case 2:
        if (parts[0] > 0xff || parts[1] > 0xffffff) return INADDR_NONE;
        host = parts[0] << 24 | parts[1];
        break;
    case 3:
        if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xffff) return INADDR_NONE;
        host = parts[0] << 24 | parts[1] << 16 | parts[2];
        break;
    default:
        for (int i = 0; i < 4; ++i)
            if (parts[i] > 0xff) return INADDR_NONE;
        host = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
    }
    return htonl(host);
}

// The steady clock does not follow changes of the system time, so a deadline computed from it
// keeps its length.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Holds one connection at a time and takes no locks, so calls must not overlap between threads.
// Connect blocks until the greeting has arrived; after that, Send appends to m_tx and writes what
// the socket takes, while Poll writes the remainder, reads into m_rx and runs the callback. An
// m_socket of 0 or above means open. A failed send or flush leaves the socket open; Poll is where
// such a loss closes it.
class NetClient final : public INetClient {
public:
    int32_t GetVersion() override { return kProtocolVersion; }
    int32_t IsConnected() override { return m_socket >= 0 ? 1 : 0; }
    int32_t GetLastError() override { return m_lastError; }

    uint32_t AddressFromText(const char* text) override {
        if (!text) return INADDR_NONE;
        uint32_t address = ParseDotted(text);
        // Text that is not a numeric address goes on to the resolver, which can block the calling
        // thread. Empty text stops here without a lookup.
        if (address != INADDR_NONE || !*text) return address;
        addrinfo hints{};
        // The rest of the library handles IPv4 addresses only, and the cast of the first result to
        // sockaddr_in below relies on this restriction.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        if (getaddrinfo(text, nullptr, &hints, &result) != 0 || !result) return INADDR_NONE;
        address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(result);
        return address;
    }

    // The text is kept in m_text, so the next call overwrites what an earlier returned pointer
    // shows.
    const char* GetErrorText(uint32_t address) override {
        if (address == 0) {
            std::snprintf(m_text, sizeof(m_text), "%s", m_lastError ? std::strerror(m_lastError) : "no error");
        } else {
            in_addr a{};
            a.s_addr = address;
            inet_ntop(AF_INET, &a, m_text, sizeof(m_text));
        }
        return m_text;
    }

    int64_t GetBytesSent() override { return m_bytesSent; }
    int64_t GetBytesReceived() override { return m_bytesReceived; }
    void SetConnectTimeout(int32_t milliseconds) override {
        // Zero or a negative value restores the default.
        m_connectTimeoutMs = milliseconds > 0 ? milliseconds : 3000;
    }

    void Disconnect() override {
        if (m_socket >= 0) ::close(m_socket);
        m_socket = -1;
        // Only a connection that got past its greeting counts as lost; giving up during Connect
        // before that point does not make Poll report a loss.
        m_lost = m_wasConnected;
        m_haveSalt = false;
        // Frames still waiting to be sent are dropped. Received bytes stay in m_rx until the next
        // Connect clears them.
        m_tx.clear();
        m_txSent = 0;
    }

    // One deadline covers both the TCP connection and the greeting: with 3000 ms allowed and 1000
    // ms spent connecting, 2000 ms remain for the greeting. An existing connection is closed
    // first, even when the new arguments turn out to be invalid.
    int32_t Connect(uint32_t address, int32_t port, int32_t, uint32_t clientVersion, NetRecvCallback callback,
                    int32_t maxFrame, int32_t, int32_t) override {
        Disconnect();
        m_wasConnected = false;
        m_lost = false;
        m_rx.Clear();
        m_callback = callback;
        m_rx.SetMaxPayload(maxFrame > 0 ? uint32_t(maxFrame) : kDefaultMaxPayload);
        m_maxPayload = maxFrame > 0 ? uint32_t(maxFrame) : kDefaultMaxPayload;
        // INADDR_NONE is what AddressFromText returns on failure, so its result can be passed on
        // unchecked.
        if (port <= 0 || port > 65535 || address == INADDR_NONE) {
            m_lastError = EINVAL;
            return -1;
        }
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (s < 0) {
            m_lastError = errno;
            return -1;
        }
        int one = 1;
        // Turns off the delay TCP may apply to small segments, so short frames leave without
        // waiting for more data.
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = address;
        int64_t deadline = NowMs() + m_connectTimeoutMs;
        // A non-blocking connect normally reports EINPROGRESS; the outcome is collected after the
        // wait.
        if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS) {
            m_lastError = errno;
            ::close(s);
            return -1;
        }
        if (!WaitFor(s, POLLOUT, deadline)) {
            ::close(s);
            return -1;
        }
        int error = 0;
        socklen_t errorLength = sizeof(error);
        // The socket also becomes ready when the attempt has failed, so readiness alone proves
        // nothing; SO_ERROR tells success from refusal.
        getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &errorLength);
        if (error) {
            m_lastError = error;
            ::close(s);
            return -1;
        }
        m_socket = s;
        m_bytesSent = m_bytesReceived = 0;
        // The greeting brings the salt of the login block; frames behind it stay buffered for the first Poll.
        FrameView frame;
        // Tries to cut a frame first and waits for more bytes only when none is complete, so a
        // greeting that arrives in pieces is assembled over several rounds.
        for (;;) {
            FrameReader::Result r = m_rx.Next(frame);
            if (r == FrameReader::Result::Frame) {
                if (frame.msgId == kMsgHello && frame.length == kSaltSize) {
                    std::memcpy(m_salt.data(), frame.data, kSaltSize);
                    m_haveSalt = true;
                    break;
                }
                Log("connect: expected the greeting, got message 0x%x (%u bytes)", frame.msgId, frame.length);
                m_lastError = EPROTO;
                Disconnect();
                return -1;
            }
            if (r == FrameReader::Result::Error || !WaitFor(m_socket, POLLIN, deadline) || ReadAvailable() < 0) {
                if (r == FrameReader::Result::Error) Log("connect: greeting too long (%u bytes)", m_rx.ErrorLength());
                if (!m_lastError) m_lastError = ETIMEDOUT;
                Disconnect();
                return -1;
            }
        }
        // Set before the reply is sent, so that if sending fails, the Disconnect below marks the
        // connection as lost and Poll returns -1.
        m_wasConnected = true;
        QueueFrame(kMsgHelloReply, int32_t(clientVersion), nullptr, 0);
        if (FlushTx() < 0) {
            Disconnect();
            return -1;
        }
        return 0;
    }

    // m_tx keeps bytes already sent until the whole queue is through: with 100 queued and 40 sent,
    // 60 are pending.
    int32_t GetPendingSend() override { return int32_t(m_tx.size() - m_txSent); }

    // The object deletes itself, so the caller's pointer is invalid afterwards.
    void Release() override {
        Disconnect();
        delete this;
    }

    // Success means the frame was queued, not that it has left: when the socket is full, the rest
    // goes out with a later Send, Flush or Poll. Null data is accepted when length is 0.
    int32_t Send(uint32_t msgId, int32_t param, const void* data, int32_t length) override {
        if (m_socket < 0 || length < 0 || uint32_t(length) > m_maxPayload || (length > 0 && !data)) return -1;
        QueueFrame(msgId, param, data, uint32_t(length));
        if (FlushTx() < 0) {
            // The loss shows at the next Poll; the frame is gone with the connection.
            return -1;
        }
        return int32_t(kHeaderSize) + length;
    }

    int32_t Flush() override { return m_socket < 0 ? -1 : (FlushTx() < 0 ? -1 : 0); }

    int32_t Poll(int32_t) override {
        // Returns 0 rather than -1 before the first Connect and after one that failed before the
        // greeting.
        if (m_socket < 0) return m_lost || m_wasConnected ? -1 : 0;
        if (m_txSent < m_tx.size() && FlushTx() < 0) return Lost();
        // A chunk at a time: its whole frames are delivered before the next read, while its bytes are still in the
        // cache and the buffer stays one chunk long. The frames left behind the greeting go first.
        int delivered = 0;
        // A short read sets drained, which allows one more delivery pass before returning. With
        // 100000 bytes waiting, reads of 65536 and then 34464 bytes each have their whole frames
        // delivered; the second is short and ends the call.
        for (bool drained = false;;) {
            FrameView frame;
            for (;;) {
                FrameReader::Result r = m_rx.Next(frame);
                if (r == FrameReader::Result::NeedMore) break;
                if (r == FrameReader::Result::Error) {
                    Log("protocol error: a frame of %u bytes is above the limit of %u; closing", m_rx.ErrorLength(),
                        m_maxPayload);
                    m_lastError = EPROTO;
                    return Lost();
                }
                // The protocol's own messages are skipped without being counted or given a
                // sequence number.
                if (frame.msgId == kMsgHello || frame.msgId == kMsgHelloReply) continue;
                ++delivered;
                // Connect does not reset this, so numbering continues across reconnects of the
                // same object.
                ++m_sequence;
                // The callback may call Send or Disconnect: neither touches m_rx, where the
                // payload lies.
                if (m_callback) m_callback(frame.msgId, frame.param, frame.data, int32_t(frame.length), m_sequence);
                if (m_socket < 0) return -1; // disconnected from inside the callback
            }
            if (drained) return delivered;
            const int read = ReadChunk();
            if (read < 0) {
                if (m_rx.Buffered()) Log("connection closed inside a frame (%zu bytes unread)", m_rx.Buffered());
                // Frames may already have been delivered in this call; the loss still takes
                // precedence over their count.
                return Lost();
            }
            drained = read == 0;
        }
    }

    int32_t MakeLoginBlock(const char* account, const char* password, char* out, int32_t size) override {
        // The salt belongs to the current connection and is dropped with it, so a block must be
        // built anew after each Connect.
        if (!m_haveSalt || size < int32_t(kLoginBlockBytes)) return -1;
        return BuildLoginBlock(m_salt, account, password, out, size_t(size)) ? 0 : -1;
    }

private:
    ~NetClient() { Disconnect(); }

    // Unlike Disconnect, this marks the loss unconditionally and leaves m_tx as it is; the next
    // Connect empties it.
    int32_t Lost() {
        if (m_socket >= 0) ::close(m_socket);
        m_socket = -1;
        m_lost = true;
        m_haveSalt = false;
        return -1;
    }

    // Recomputes the remaining time on each round, so interrupting signals cannot extend the wait.
    // True can also mean an error or hang-up on the socket, which the caller finds with its next
    // socket call.
    bool WaitFor(int s, short events, int64_t deadline) {
        for (;;) {
            int64_t left = deadline - NowMs();
            if (left <= 0) {
                m_lastError = ETIMEDOUT;
                return false;
            }
            pollfd p{s, events, 0};
            int r = ::poll(&p, 1, int(left));
            if (r > 0) return true;
            if (r < 0 && errno != EINTR) {
                m_lastError = errno;
                return false;
            }
        }
    }

    // One read of at most a chunk: 1 when a whole chunk came (more may wait), 0 when the socket holds no more now,
    // -1 when the peer has closed or the socket failed.
    int ReadChunk() {
        for (;;) {
            // Reserving does not change the amount of buffered data; only Commit does, so a failed
            // read leaves m_rx consistent.
            char* into = m_rx.Reserve(kReadChunk);
            ssize_t n = ::recv(m_socket, into, kReadChunk, 0);
            if (n > 0) {
                m_rx.Commit(size_t(n));
                m_bytesReceived += n;
                // A partly filled chunk is taken to mean the socket is empty, which saves a
                // further recv just to see EAGAIN. Bytes arriving in between wait for the next
                // read.
                return size_t(n) < kReadChunk ? 0 : 1;
            }
            if (n == 0) {
                // An orderly close by the peer sets no errno, so an error code is supplied for
                // GetLastError.
                m_lastError = ECONNRESET;
                return -1;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            m_lastError = errno;
            return -1;
        }
    }

    // Reads everything the socket holds now. 0, or -1 when the peer has closed or the socket failed.
    int ReadAvailable() {
        for (;;) {
            const int read = ReadChunk();
            if (read <= 0) return read;
        }
    }

    void QueueFrame(uint32_t msgId, int32_t param, const void* data, uint32_t length) {
        // Restarts the buffer once everything in it has been sent. With bytes still pending, the
        // new frame goes behind them, which keeps the order.
        if (m_txSent == m_tx.size()) {
            m_tx.clear();
            m_txSent = 0;
        }
        AppendFrame(m_tx, msgId, param, data, length);
    }

    // Returns 0 both when the queue is empty and when the socket is full; in the second case
    // m_txSent marks where the next call resumes, possibly in the middle of a frame.
    int FlushTx() {
        while (m_txSent < m_tx.size()) {
            // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise
            // SIGPIPE, which by default ends the process.
            ssize_t n = ::send(m_socket, m_tx.data() + m_txSent, m_tx.size() - m_txSent, MSG_NOSIGNAL);
            if (n > 0) {
                m_txSent += size_t(n);
                m_bytesSent += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
            m_lastError = n < 0 ? errno : EPIPE;
            return -1;
        }
        m_tx.clear();
        m_txSent = 0;
        return 0;
    }

    static constexpr size_t kReadChunk = 64 * 1024;

    int m_socket = -1;
    // True once a greeting has arrived; it stays true after the connection closes, until the next
    // Connect.
    bool m_wasConnected = false;
    bool m_lost = false;
    bool m_haveSalt = false;
    Salt m_salt{};
    NetRecvCallback m_callback = nullptr;
    // The limit for outgoing payloads in Send; Connect gives m_rx the same value for incoming
    // ones.
    uint32_t m_maxPayload = kDefaultMaxPayload;
    FrameReader m_rx;
    std::vector<char> m_tx;
    size_t m_txSent = 0;
    uint32_t m_sequence = 0;
    int32_t m_lastError = 0;
    int32_t m_connectTimeoutMs = 3000;
    int64_t m_bytesSent = 0;
    int64_t m_bytesReceived = 0;
    char m_text[128] = {};
};

} // namespace
} // namespace wirelink

// The name must match exactly, version suffix included. The caller owns the returned object and
// ends it through Release.
extern "C" __attribute__((visibility("default"))) void* CreateInterface(const char* name, int* returnCode) {
    if (name && std::strcmp(name, INETCLIENT_INTERFACE_VERSION) == 0) {
        if (returnCode) *returnCode = 0;
        // Converting to INetClient first makes the void pointer address that base, which is the
        // type the caller casts it back to.
        return static_cast<INetClient*>(new wirelink::NetClient());
    }
    if (returnCode) *returnCode = 1;
    return nullptr;
}
