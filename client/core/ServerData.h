// The handling of what the server sent. A report made meanwhile comes from the server's data, not from a fault of
// the client: the reporter logs its text once per message id instead of showing it, marks nothing, and a fatal one
// throws DroppedMessage, which the dispatcher catches to drop the message with a limited warning.
#pragma once

#include "core/DebugLog.h"

#include <cstdint>

class DroppedMessage : public FatalReport {
public:
    using FatalReport::FatalReport;
};

// Marks the handling of one received message on this thread (nesting allowed; the innermost id is current).
class ServerDataScope {
public:
    explicit ServerDataScope(uint32_t msgId) : m_previousId(s_msgId) {
        ++s_nDepth;
        s_msgId = msgId;
    }
    ~ServerDataScope() {
        --s_nDepth;
        s_msgId = m_previousId;
    }
    ServerDataScope(const ServerDataScope&) = delete;
    ServerDataScope& operator=(const ServerDataScope&) = delete;
    static bool Active() { return s_nDepth > 0; }
    static uint32_t MsgId() { return s_msgId; }

private:
    uint32_t m_previousId;
    static thread_local int s_nDepth;
    static thread_local uint32_t s_msgId;
};

// Writes text to the debug log the first time it comes for the message id and never again for that id: a peer
// that repeats one bad message does not repeat the same explanation in the log. Returns whether it was written.
bool DebugPrintOncePerId(uint32_t msgId, const char* text);
