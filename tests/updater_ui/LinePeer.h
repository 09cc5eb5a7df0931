// A line-list service for the tests: each accepted connection runs a script that sends what it likes and closes.
#pragma once

#include "updater/UpdateApp.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace updateruitest {

class LinePeer {
public:
    // script(send): send(bytes) writes to the connection; the connection closes when the script returns.
    using Script = std::function<void(const std::function<void(const std::string&)>& send)>;
    explicit LinePeer(Script script);
    ~LinePeer();
    int Port() const { return m_port; }
    int Connections() const { return m_connections; }

private:
    Script m_script;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

std::string Int32(int32_t value);
LineRecord MakeLine(const char* name, const char* address, int port);
// length, count, records, archive length, archive: each part as the service sends it.
std::string MakeReply(const std::vector<LineRecord>& lines, const std::string& archive);

} // namespace updateruitest
