#include "TestSupport.h"

#include "updater/UpdateManager.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <minizip/zip.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace updatertest {

TempDir::TempDir() {
    char pattern[] = "/tmp/updater-test-XXXXXX";
    char* made = mkdtemp(pattern);
    m_path = made ? made : "/tmp";
}

TempDir::~TempDir() {
    std::error_code error;
    if (m_path != "/tmp") fs::remove_all(m_path, error);
}

void WriteFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string PatternBytes(size_t size, uint32_t seed) {
    std::string data(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = static_cast<char>(x);
    }
    return data;
}

int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

std::string TreeListing(const std::string& folder) {
    std::vector<std::string> lines;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::string line = it->path().lexically_relative(folder).string();
        auto status = it->symlink_status();
        if (fs::is_symlink(status))
            line += " -> " + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            line += "/";
        else
            line += " " + std::to_string(fs::file_size(it->path())) + " " + Sha256OfFile(it->path());
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& line : lines)
        listing += line + "\n";
    return listing;
}

bool PortOpen(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

Nginx::Nginx(const std::string& root, int rateBytesPerSecond,
             const std::vector<std::pair<std::string, std::string>>& tlsServers) {
    for (const char* d : {"body", "proxy", "fastcgi", "uwsgi", "scgi", "logs"})
        fs::create_directories(m_state / d);
    m_port = FreePort();
    std::string s = m_state.Path();
    std::ostringstream conf;
    // As root (CI) the workers would otherwise drop to an account that cannot read our temporary folders.
    if (geteuid() == 0) conf << "user root;\n";
    conf << "worker_processes 2;\n"
         << "error_log " << s << "/logs/error.log warn;\n"
         << "events { worker_connections 256; }\n"
         << "http {\n"
         << "  access_log off;\n"
         << "  client_body_temp_path " << s << "/body;\n"
         << "  proxy_temp_path " << s << "/proxy;\n"
         << "  fastcgi_temp_path " << s << "/fastcgi;\n"
         << "  uwsgi_temp_path " << s << "/uwsgi;\n"
         << "  scgi_temp_path " << s << "/scgi;\n"
         << "  default_type application/octet-stream;\n"
         << "  sendfile on;\n";
    auto server = [&](const std::string& listen, const std::string& tls) {
        conf << "  server {\n"
             << "    listen " << listen << ";\n"
             << tls << "    root " << root << ";\n"
             << "    location /files/ { alias " << root << "/; }\n"
             << "    location /slow/ { alias " << root << "/; limit_rate " << rateBytesPerSecond << "; }\n"
             << "    location /moved/ {\n"
             << "      add_header Set-Cookie \"session=k7f3; Path=/\";\n"
             << "      rewrite ^/moved/(.*)$ /files/$1 redirect;\n"
             << "    }\n"
             << "    location /nocookie/ { rewrite ^/nocookie/(.*)$ /files/$1 redirect; }\n"
             << "    location = /loop { add_header Set-Cookie \"round=1; Path=/\"; return 302 /loop; }\n"
             << "    location = /error { return 500; }\n"
             << "    location /tohttp/ {\n"
             << "      add_header Set-Cookie \"secret=s1; Path=/\";\n"
             << "      rewrite ^/tohttp/(.*)$ http://127.0.0.1:" << m_port << "/files/$1 redirect;\n"
             << "    }\n"
             << "  }\n";
    };
    server("127.0.0.1:" + std::to_string(m_port), "");
    for (const auto& [certificate, key] : tlsServers) {
        m_tlsPorts.push_back(FreePort());
        server("127.0.0.1:" + std::to_string(m_tlsPorts.back()) + " ssl",
               "    ssl_certificate " + certificate + ";\n    ssl_certificate_key " + key + ";\n");
    }
    conf << "}\n";
    WriteFile(m_state / "nginx.conf", conf.str());
    std::string globals = "daemon off; pid " + s + "/nginx.pid;";
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that crashes takes its server with it
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        execlp("nginx", "nginx", "-e", (s + "/logs/error.log").c_str(), "-p", s.c_str(), "-c",
               (s + "/nginx.conf").c_str(), "-g", globals.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    m_pid = pid;
    auto allOpen = [this] {
        if (!PortOpen(m_port)) return false;
        for (int port : m_tlsPorts)
            if (!PortOpen(port)) return false;
        return true;
    };
    for (int i = 0; i < 200 && !allOpen(); ++i) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            std::fprintf(stderr, "nginx ended at start:\n%s\n", ReadFile(s + "/logs/error.log").c_str());
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Nginx::~Nginx() {
    if (m_pid > 0) {
        kill(m_pid, SIGQUIT);
        int status = 0;
        for (int i = 0; i < 250 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (kill(m_pid, 0) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
}

std::string Nginx::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int ListenOnLoopback(int* port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(s, 64);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    *port = ntohs(a.sin_port);
    return s;
}

ScriptedServer::ScriptedServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = ListenOnLoopback(&m_port);
    m_thread = std::thread(&ScriptedServer::Run, this);
}

ScriptedServer::~ScriptedServer() {
    m_stop = true;
    m_thread.join();
    close(m_listen);
}

std::string ScriptedServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void ScriptedServer::Run() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept(m_listen, nullptr, nullptr);
        if (c < 0) continue;
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd q{c, POLLIN, 0};
            if (poll(&q, 1, 2000) <= 0) break;
            ssize_t r = recv(c, buffer, sizeof buffer, 0);
            if (r <= 0) break;
            request.append(buffer, static_cast<size_t>(r));
        }
        ++m_requests;
        std::string reply = m_handler(request);
        size_t sent = 0;
        while (sent < reply.size()) {
            ssize_t r = send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (r <= 0) break;
            sent += static_cast<size_t>(r);
        }
        close(c);
    }
}

MisbehavingServer::MisbehavingServer(Script script) : m_script(std::move(script)) {
    m_listen = ListenOnLoopback(&m_port);
    m_acceptor = std::thread([this] {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(m_listen, nullptr, nullptr);
            if (c >= 0) m_threads.emplace_back(&MisbehavingServer::Serve, this, c, m_connections++);
        }
    });
}

MisbehavingServer::~MisbehavingServer() {
    m_stop = true;
    m_acceptor.join();
    for (std::thread& t : m_threads)
        t.join();
    close(m_listen);
}

std::string MisbehavingServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<MisbehavingServer::Chunk> MisbehavingServer::Trickle(const std::string& text, int pauseMs) {
    std::vector<Chunk> chunks;
    for (char c : text)
        chunks.push_back({std::string(1, c), pauseMs});
    return chunks;
}

void MisbehavingServer::Serve(int c, int number) {
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && !m_stop) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 20) == 0) continue;
        ssize_t r = recv(c, buffer, sizeof buffer, 0);
        if (r <= 0) break;
        request.append(buffer, static_cast<size_t>(r));
    }
    Reply reply = m_script(request, number);
    bool broken = false;
    for (const Chunk& chunk : reply.chunks) {
        if (m_stop || broken) break;
        for (size_t sent = 0; sent < chunk.bytes.size() && !broken;) {
            ssize_t r = send(c, chunk.bytes.data() + sent, chunk.bytes.size() - sent, MSG_NOSIGNAL);
            broken = r <= 0;
            sent += r > 0 ? static_cast<size_t>(r) : 0;
        }
        for (int waited = 0; waited < chunk.pauseMs && !m_stop; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Held: silent until the client goes away or the server ends.
    while (reply.hold && !m_stop && !broken) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 20) > 0 && recv(c, buffer, sizeof buffer, 0) <= 0) break;
    }
    close(c);
}

bool WriteSelfSignedCertificate(const std::string& certificate, const std::string& key, const std::string& altNames) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x509 = X509_new();
    if (!pkey || !x509) return false;
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), static_cast<long>(std::rand()) + 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509), 86400);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("updater test"), -1, -1,
                               0);
    X509_set_issuer_name(x509, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
    for (auto [nid, value] :
         {std::pair<int, std::string>{NID_subject_alt_name, altNames}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (!extension) return false;
        X509_add_ext(x509, extension, -1);
        X509_EXTENSION_free(extension);
    }
    bool ok = X509_sign(x509, pkey, EVP_sha256()) > 0;
    FILE* c = std::fopen(certificate.c_str(), "wb");
    FILE* k = std::fopen(key.c_str(), "wb");
    ok =
        ok && c && k && PEM_write_X509(c, x509) && PEM_write_PrivateKey(k, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(x509);
    EVP_PKEY_free(pkey);
    return ok;
}

bool WriteZip(const std::string& path, const std::vector<ZipItem>& items) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    for (const ZipItem& item : items) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mon = 4;
        info.tmz_date.tm_mday = 17;
        info.tmz_date.tm_hour = 12;
        uint32_t mode = item.link ? (S_IFLNK | 0777) : item.unixMode ? (S_IFREG | item.unixMode) : 0;
        info.external_fa = static_cast<uLong>(mode) << 16;
        int method = item.store ? 0 : Z_DEFLATED;
        // "Made by" Unix (3) so that the mode bits count.
        if (zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    mode ? (3 << 8) | 20 : 20, 0, 0) != ZIP_OK)
            return false;
        if (!item.content.empty())
            zipWriteInFileInZip(zip, item.content.data(), static_cast<unsigned>(item.content.size()));
        zipCloseFileInZip(zip);
    }
    if (zipClose(zip, nullptr) != ZIP_OK) return false;
    bool marked = false;
    for (const ZipItem& item : items)
        marked = marked || item.name.find('\x01') != std::string::npos;
    if (marked) {
        std::string bytes = ReadFile(path);
        for (const ZipItem& item : items) {
            if (item.name.find('\x01') == std::string::npos) continue;
            std::string real = item.name;
            for (char& c : real)
                if (c == '\x01') c = '\0';
            for (size_t at = bytes.find(item.name); at != std::string::npos; at = bytes.find(item.name, at))
                bytes.replace(at, real.size(), real);
        }
        WriteFile(path, bytes);
    }
    return true;
}

} // namespace updatertest
