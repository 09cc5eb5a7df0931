#include "wirelink/Frame.h"

#include <cstring>

namespace wirelink {

uint32_t ReadU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteU32(char* p, uint32_t value) {
    p[0] = char(value & 0xff);
    p[1] = char((value >> 8) & 0xff);
    p[2] = char((value >> 16) & 0xff);
    p[3] = char((value >> 24) & 0xff);
}

void AppendFrame(std::vector<char>& out, uint32_t msgId, int32_t param, const void* data, uint32_t length) {
    size_t at = out.size();
    out.resize(at + kHeaderSize + length);
    WriteU32(&out[at], length);
    WriteU32(&out[at + 4], msgId);
    WriteU32(&out[at + 8], static_cast<uint32_t>(param));
    if (length) std::memcpy(&out[at + kHeaderSize], data, length);
}

void FrameReader::Compact() {
    if (m_begin == 0) return;
    if (m_end > m_begin) std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
}

char* FrameReader::Reserve(size_t count) {
    // Move the unread tail to the front only when it is small or the buffer would otherwise grow.
    if (m_begin && (m_end - m_begin < 4096 || m_end + count > m_buffer.size())) Compact();
    if (m_end + count > m_buffer.size()) m_buffer.resize(m_end + count);
    return m_buffer.data() + m_end;
}

void FrameReader::Commit(size_t count) {
    m_end += count;
}

void FrameReader::Append(const char* bytes, size_t count) {
    if (!count) return;
    std::memcpy(Reserve(count), bytes, count);
    Commit(count);
}

FrameReader::Result FrameReader::Next(FrameView& frame) {
    if (m_error) return Result::Error;
    size_t available = m_end - m_begin;
    if (available < kHeaderSize) return Result::NeedMore;
    const char* head = m_buffer.data() + m_begin;
    uint32_t length = ReadU32(head);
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

void FrameReader::Clear() {
    m_begin = m_end = 0;
    m_error = false;
    m_errorLength = 0;
}

} // namespace wirelink
