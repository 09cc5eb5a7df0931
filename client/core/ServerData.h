// The handling of what the server sent. A report made meanwhile comes from the server's data, not from a fault of
// the client: the reporter logs it as a warning instead of showing it, marks nothing, and a fatal one throws
// DroppedMessage, which the dispatcher catches to drop the message.
#pragma once

#include "core/DebugLog.h"

class DroppedMessage : public FatalReport {
public:
    using FatalReport::FatalReport;
};

// Marks the handling of one received message on this thread (nesting allowed).
class ServerDataScope {
public:
    ServerDataScope() { ++s_nDepth; }
    ~ServerDataScope() { --s_nDepth; }
    ServerDataScope(const ServerDataScope&) = delete;
    ServerDataScope& operator=(const ServerDataScope&) = delete;
    static bool Active() { return s_nDepth > 0; }

private:
    static thread_local int s_nDepth;
};
