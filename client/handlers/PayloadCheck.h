// The handlers' payload checks: a payload that fails its length check is dropped with a warning, never fatal.
#pragma once

#include <cstdint>
#include <cstring>

// True when the payload is present and exactly expected bytes; otherwise writes the drop warning.
bool CheckPayloadLength(const char* handler, uint32_t msgId, const char* pchData, int32_t ulLen, int32_t expected);
// True when the payload is present and at least minimum bytes.
bool CheckPayloadMinimum(const char* handler, uint32_t msgId, const char* pchData, int32_t ulLen, int32_t minimum);
// Writes the drop warning for a payload that failed a check of its own. The warnings of one message id are limited to
// a few a second; the rest are counted, and the count is written when the flood ends.
void WarnPayloadDropped(const char* handler, uint32_t msgId, int32_t ulLen, const char* why);

// The int32 at data, read unaligned; the caller has checked that the payload holds it.
inline int32_t PayloadInt(const char* data) {
    int32_t value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// A fixed record read unaligned from the payload; the caller has checked that the payload holds it.
template <class Record> Record PayloadRecord(const char* data) {
    Record record;
    std::memcpy(&record, data, sizeof record);
    return record;
}
