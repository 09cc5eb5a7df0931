// Fixtures of the updater tests: temporary folders, a loopback nginx with our configuration, a scripted HTTP
// server for replies nginx will not give, and a zip writer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace updatertest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Deterministic bytes that differ along the file, so a misplaced range shows.
std::string PatternBytes(size_t size, uint32_t seed);
int FreePort();
// A listening TCP socket on a free loopback port (in *port).
int ListenOnLoopback(int* port);
// Every entry under folder, sorted: relative name, then "/" for a folder, "-> target" for a link, or the size and
// SHA-256 of a file. Two listings are equal only when the trees are byte-identical.
std::string TreeListing(const std::string& folder);
// Something accepts connections on the loopback port.
bool PortOpen(int port);

class Nginx {
public:
    // Serves root on a free loopback port: /files/ as they are, /slow/ at rateBytesPerSecond per connection,
    // /moved/<name> redirects to /files/<name> with a cookie, /loop redirects to itself, /error answers 500,
    // /nocookie/<name> redirects without a cookie, /tohttp/<name> redirects with a cookie to /files/<name> of the
    // plain server.
    // Each TLS server (certificate, key) listens on a port of its own with the same locations.
    explicit Nginx(const std::string& root, int rateBytesPerSecond = 1 << 20,
                   const std::vector<std::pair<std::string, std::string>>& tlsServers = {});
    ~Nginx();
    bool Running() const { return m_pid > 0; }
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    int TlsPort(size_t index) const { return m_tlsPorts[index]; }

private:
    TempDir m_state;
    int m_pid = -1;
    int m_port = 0;
    std::vector<int> m_tlsPorts;
};

// A self-signed certificate (PEM) naming subjectAltName (e.g. "IP:127.0.0.1,DNS:localhost"), and its key.
bool WriteSelfSignedCertificate(const std::string& certificate, const std::string& key, const std::string& altNames);

// One connection: the request text in, the raw bytes to send back; the connection is closed after sending.
class ScriptedServer {
public:
    using Handler = std::function<std::string(const std::string& request)>;
    explicit ScriptedServer(Handler handler);
    ~ScriptedServer();
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    int Requests() const { return m_requests; }

private:
    void Run();
    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// A server that misbehaves on purpose, each connection on a thread of its own: the script turns the request (and the
// number of the connection, from 0) into chunks sent with pauses between them, and says whether the connection is
// then closed or held open, silent, until the server ends.
class MisbehavingServer {
public:
    struct Chunk {
        std::string bytes;
        int pauseMs = 0; // after the bytes
    };
    struct Reply {
        std::vector<Chunk> chunks;
        bool hold = false;
    };
    using Script = std::function<Reply(const std::string& request, int connection)>;
    explicit MisbehavingServer(Script script);
    ~MisbehavingServer();
    std::string Url(const std::string& path) const;
    int Connections() const { return m_connections; }
    // The text one byte at a time, pauseMs after each.
    static std::vector<Chunk> Trickle(const std::string& text, int pauseMs);

private:
    void Serve(int socket, int number);
    Script m_script;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptor;
    std::vector<std::thread> m_threads;
};

struct ZipItem {
    std::string name;
    std::string content;
    uint32_t unixMode = 0644; // 0: made on a system without modes
    bool link = false;        // stored as a symbolic link whose target is content
    bool store = false;       // no compression
};
// Writes a zip archive with minizip. In names, "\x01" stands for a NUL byte (minizip takes C strings); it is put in
// the local and the central header after writing.
bool WriteZip(const std::string& path, const std::vector<ZipItem>& items);

} // namespace updatertest
