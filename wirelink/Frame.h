// The wire protocol's framing, shared by the client library and the test server: one frame per message, a
// little-endian header {uint32 payload length, uint32 message id, int32 parameter} and the payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wirelink {

constexpr size_t kHeaderSize = 12;
// The default and largest payload the client accepts (the connect call's limit).
constexpr uint32_t kDefaultMaxPayload = 0x100000;

// Family 0 is the protocol's own and never reaches the game: the server's greeting carries the salt of the login
// block (param = protocol version, payload = kSaltSize bytes); the client answers with its version (param).
constexpr uint32_t kMsgHello = 0x00000001;
constexpr uint32_t kMsgHelloReply = 0x00000002;
constexpr int32_t kProtocolVersion = 1;
constexpr size_t kSaltSize = 16;

struct FrameView {
    uint32_t msgId = 0;
    int32_t param = 0;
    const char* data = nullptr; // null when the payload is empty
    uint32_t length = 0;
};

// Appends one encoded frame to out.
void AppendFrame(std::vector<char>& out, uint32_t msgId, int32_t param, const void* data, uint32_t length);

// Cuts a byte stream into frames. Bytes are appended as they arrive; Next hands out whole frames in order. A header
// whose length exceeds the limit is a protocol error: the reader stops for good (the connection must be closed).
class FrameReader {
public:
    explicit FrameReader(uint32_t maxPayload = kDefaultMaxPayload) : m_maxPayload(maxPayload) {}

    void SetMaxPayload(uint32_t maxPayload) { m_maxPayload = maxPayload; }
    void Append(const char* bytes, size_t count);
    // Space for count more bytes at the end of the buffer, to receive into directly; Commit says how many arrived.
    char* Reserve(size_t count);
    void Commit(size_t count);

    enum class Result { Frame, NeedMore, Error };
    // The frame stays valid until the next call of Append, Reserve or Next. Inline: the client's poll calls it for
    // every frame.
    inline Result Next(FrameView& frame);

    bool HasError() const { return m_error; }
    uint32_t ErrorLength() const { return m_errorLength; }
    size_t Buffered() const { return m_end - m_begin; }
    void Clear();

private:
    void Compact();

    std::vector<char> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    uint32_t m_maxPayload;
    bool m_error = false;
    uint32_t m_errorLength = 0;
};

// Little-endian 32-bit values at any alignment.
inline uint32_t ReadU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
inline void WriteU32(char* p, uint32_t value) {
    p[0] = char(value & 0xff);
    p[1] = char((value >> 8) & 0xff);
    p[2] = char((value >> 16) & 0xff);
    p[3] = char((value >> 24) & 0xff);
}

FrameReader::Result FrameReader::Next(FrameView& frame) {
    if (m_error) return Result::Error;
    const size_t available = m_end - m_begin;
    if (available < kHeaderSize) return Result::NeedMore;
    const char* head = m_buffer.data() + m_begin;
    const uint32_t length = ReadU32(head);
    if (length > m_maxPayload) {
        m_error = true;
        m_errorLength = length;
        return Result::Error;
    }
    if (available < kHeaderSize + length) return Result::NeedMore;
    frame.length = length;
    frame.msgId = ReadU32(head + 4);
    frame.param = static_cast<int32_t>(ReadU32(head + 8));
    frame.data = length ? head + kHeaderSize : nullptr;
    m_begin += kHeaderSize + length;
    if (m_begin == m_end) m_begin = m_end = 0;
    return Result::Frame;
}

} // namespace wirelink
