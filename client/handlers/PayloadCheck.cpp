/*
 * Tests a payload's pointer and length before a handler reads it, and reports each failure through
 * one rate-limited log line.
 */
#include "handlers/PayloadCheck.h"

#include "net/NetLog.h"

void WarnPayloadDropped(const char* handler, uint32_t msgId, int32_t ulLen, const char* why) {
    NetLogDropLine(msgId, "WARNING: %s dropped message 0x%x (%d bytes): %s\n", handler, msgId, ulLen, why);
}

bool CheckPayloadLength(const char* handler, uint32_t msgId, const char* pchData, int32_t ulLen, int32_t expected) {
    if (pchData && ulLen == expected) return true;
    WarnPayloadDropped(handler, msgId, ulLen, "unexpected length");
    return false;
}

bool CheckPayloadMinimum(const char* handler, uint32_t msgId, const char* pchData, int32_t ulLen, int32_t minimum) {
    // The comparison is signed, so a negative length fails too. A null pointer fails whatever the
    // length.
    if (pchData && ulLen >= minimum) return true;
    WarnPayloadDropped(handler, msgId, ulLen, "too short");
    return false;
}
