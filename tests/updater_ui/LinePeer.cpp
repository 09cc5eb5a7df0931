/*
 * Runs a small TCP service on a loopback port for the tests, and builds the byte replies it can
 * send. One background thread accepts connections and serves them one at a time: the next client
 * waits until the current script has returned and its socket is closed. The port is known before
 * the thread starts, so a test can connect as soon as the constructor returns.
 */
#include "LinePeer.h"

#include "../updater/TestSupport.h"

#include "platform/winsock/WinSock.h"

#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace updateruitest {

LinePeer::LinePeer(Script script) : m_script(std::move(script)) {
    int port = 0;
    m_listen = updatertest::ListenOnLoopback(&port);
    m_port = port;
    m_thread = std::thread([this] {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms limit lets the loop see m_stop even when nobody connects.
            if (poll(&p, 1, 50) <= 0) continue;
            int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) continue;
            ++m_connections;
            m_script([client](const std::string& bytes) {
                size_t sent = 0;
                while (sent < bytes.size()) {
                    // MSG_NOSIGNAL turns a write to a client that has gone into an error return,
                    // where SIGPIPE would end the test program.
                    ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) return;
                    sent += static_cast<size_t>(n);
                }
            });
            close(client);
        }
    });
}

LinePeer::~LinePeer() {
    // Stop, join, then close: the thread still polls m_listen until it has been joined.
    m_stop = true;
    m_thread.join();
    close(m_listen);
}

std::string Int32(int32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
    return bytes;
}

LineRecord MakeLine(const char* name, const char* address, int port) {
    LineRecord line{};
    std::snprintf(line.name, sizeof line.name, "%s", name);
    line.address = platform::winsock::InetAddr(address);
    line.port = port;
    return line;
}

std::string MakeReply(const std::vector<LineRecord>& lines, const std::string& archive) {
    std::string body = Int32(static_cast<int32_t>(lines.size()));
    body.append(reinterpret_cast<const char*>(lines.data()), lines.size() * sizeof(LineRecord));
    body += Int32(static_cast<int32_t>(archive.size())) + archive;
    // The leading length counts its own four bytes: with no lines and an empty archive the body is
    // 4 + 4 bytes and the length sent is 12.
    return Int32(static_cast<int32_t>(body.size() + 4)) + body;
}

} // namespace updateruitest
