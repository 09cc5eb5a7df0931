/*
 * Encodes messages into wire frames and manages the receive buffer that frames are cut from.
 * Received bytes enter at m_end, through Append or through Reserve followed by Commit, and Next
 * consumes them at m_begin.
 */
#include "wirelink/Frame.h"

#include <cstring>

namespace wirelink {

// The header goes field by field at offsets 0, 4 and 8, so a 5-byte payload adds 17 bytes; data
// may be null when length is 0.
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

// May move or reallocate the buffer, so earlier pointers into it become invalid.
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

void FrameReader::Clear() {
    m_begin = m_end = 0;
    m_error = false;
    m_errorLength = 0;
}

} // namespace wirelink
