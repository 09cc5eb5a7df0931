/*
 * Learns the length and final address of a remote file by sending GET requests and reading the
 * reply heads. GetHeader drives the work: it splits and resolves the address, opens a connection,
 * exchanges one request for one head, and goes round again with the new address on a redirect. The
 * member fields describe the current address and cookie; Open and RequestCookie read them, so they
 * depend on GetHeader having filled them. Exchange and BuildRequest are static and use none of
 * that state.
 */
#include "updater/HttpClient.h"

#include "updater/ModulePath.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

int HttpClient::s_resolvePauseMs = 2000;
NetTimeouts g_netTimeouts;

namespace {

// Counts the blank line that ends the head. Exchange uses it to stop reading, and ParseReplyHead
// applies it exactly.
constexpr size_t kMaxHead = 16 * 1024;

// The length test keeps the loop inside the text. The casts matter because tolower is undefined
// for negative char values.
bool StartsWithNoCase(const std::string& text, size_t at, const char* word) {
    size_t n = std::strlen(word);
    if (text.size() < at + n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

bool Resolve(const std::string& host, int attempts, uint32_t* address) {
    for (int i = 0; i < attempts; ++i) {
        // Pauses between attempts only, not before the first: four attempts at the default 2000 ms
        // wait 6 seconds in all.
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(HttpClient::s_resolvePauseMs));
        if (platform::http::ResolveIpv4(host, address)) return true;
        UpdaterDebug("Get gethostbyname(%s) error\n", host.c_str());
    }
    return false;
}

// A Location may be relative to the address that answered.
std::string AbsoluteLocation(const std::string& location, const UrlParts& from) {
    if (location.find("://") != std::string::npos) return location;
    std::string base = std::string(from.tls ? "https://" : "http://") + from.host + ":" + std::to_string(from.port);
    if (!location.empty() && location[0] == '/') return base + location;
    // Keeps the path up to its last slash: "/a/b/list.txt" with the location "new.txt" becomes
    // "/a/b/new.txt".
    std::string folder = from.object.substr(0, from.object.rfind('/') + 1);
    return base + folder + location;
}

} // namespace

bool SplitUrl(const std::string& url, UrlParts* parts) {
    UrlParts p;
    size_t at;
    if (StartsWithNoCase(url, 0, "http://")) {
        at = 7;
    } else if (StartsWithNoCase(url, 0, "https://")) {
        at = 8;
        p.tls = true;
        p.port = 443;
    } else {
        return false;
    }
    size_t slash = url.find_first_of("/?#", at);
    std::string authority = url.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (slash != std::string::npos) {
        p.object = url.substr(slash);
        // A query may follow the host directly, but the request line needs a path that begins with
        // a slash.
        if (p.object[0] != '/') p.object = "/" + p.object;
        // A fragment is meant for the client alone and is not part of an HTTP request.
        size_t fragment = p.object.find('#');
        if (fragment != std::string::npos) p.object.resize(fragment);
    }
    // User information is never sent; it has no place in an update address.
    size_t user = authority.rfind('@');
    if (user != std::string::npos) authority = authority.substr(user + 1);
    size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        authority.resize(colon);
        // An empty port, as in "host:", keeps the default of the scheme, 80 or 443.
        if (!port.empty()) {
            char* end = nullptr;
            long value = std::strtol(port.c_str(), &end, 10);
            // Trailing text such as "80x" leaves end short of the terminator. An overflowing
            // number is clamped by strtol and fails the range test, so the cast below cannot lose
            // digits.
            if (*end != 0 || value <= 0 || value > 65535) return false;
            p.port = static_cast<uint16_t>(value);
        }
    }
    if (authority.empty()) return false;
    for (char c : p.object)
        if (static_cast<unsigned char>(c) <= ' ') return false; // would break the request line
    p.host = authority;
    *parts = p;
    return true;
}

bool ReplyHead::Header(const char* name, std::string* value) const {
    // Starts at the first line break, so the status line is not searched as a header.
    size_t line = head.find("\r\n");
    while (line != std::string::npos) {
        line += 2;
        size_t end = head.find("\r\n", line);
        if (end == std::string::npos) end = head.size();
        size_t n = std::strlen(name);
        // The colon must follow the name directly, or a longer header name with the same beginning
        // would match.
        if (StartsWithNoCase(head, line, name) && line + n < head.size() && head[line + n] == ':') {
            // For an empty value the search stops at the line break or beyond, so b >= end yields
            // an empty string instead of text from the next header.
            size_t b = head.find_first_not_of(" \t", line + n + 1);
            size_t e = head.find_last_not_of(" \t", end == 0 ? 0 : end - 1);
            *value = (b == std::string::npos || b >= end || e < b) ? "" : head.substr(b, e - b + 1);
            return true;
        }
        // end points at the line break, which the top of the loop skips. After the last header no
        // break is left, end becomes the size of the head, and the loop finishes.
        line = end == head.size() ? std::string::npos : end;
    }
    return false;
}

bool ParseReplyHead(const std::string& received, ReplyHead* head, std::string* bodyStart) {
    size_t end = received.find("\r\n\r\n");
    if (end == std::string::npos || end + 4 > kMaxHead) return false;
    // Keeps the line break of the last header but not the blank line. The head and body start are
    // stored before the status is checked, so they may be filled even when the result is false.
    head->head = received.substr(0, end + 2);
    if (bodyStart) *bodyStart = received.substr(end + 4);
    size_t space = head->head.find(' ');
    size_t lineEnd = head->head.find("\r\n");
    if (space == std::string::npos || space > lineEnd || !StartsWithNoCase(head->head, 0, "HTTP/")) return false;
    // The tests run left to right and stop at the first mismatch, so a short status is not read
    // past its end. "HTTP/1.1 206 Partial" gives 2 * 100 + 0 * 10 + 6 = 206.
    const char* digits = head->head.c_str() + space + 1;
    if (!(digits[0] >= '1' && digits[0] <= '5') || !std::isdigit(static_cast<unsigned char>(digits[1])) ||
        !std::isdigit(static_cast<unsigned char>(digits[2])))
        return false;
    head->status = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    return true;
}

std::string HttpClient::BuildRequest(const std::string& host, const std::string& object, const std::string& cookie,
                                     int64_t firstByte) {
    std::string request = "GET " + object + " HTTP/1.1\r\n";
    request += "Host: " + host + " \r\n";
    request += "Accept:*/*\r\n";
    request += "User-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n";
    request += "Connection:close\r\n";
    // The cookie of a redirect goes back as a standard Cookie header: a header name with a space in it is refused
    // outright (400) by standard servers.
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    // Sent even for byte 0, where "bytes=0-" asks for the whole file; a server may then answer 206
    // instead of 200, and GetHeader accepts both.
    request += "Range: bytes=" + std::to_string(firstByte) + "-\r\n";
    request += "\r\n";
    return request;
}

namespace {

std::string Origin(bool tls, const std::string& host, uint16_t port) {
    std::string origin = std::string(tls ? "https://" : "http://") + host + ":" + std::to_string(port);
    for (char& c : origin)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return origin;
}

} // namespace

std::string HttpClient::RequestCookie() const {
    return !m_cookie.empty() && m_cookieOrigin == Origin(m_tls, m_host, m_port) ? m_cookie : std::string();
}

bool HttpClient::Open(platform::http::Connection& connection) const {
    // Uses the address already resolved; the host name is needed again only for TLS. The connect
    // and the handshake are each given connectMs.
    if (!connection.Connect(m_address, m_port, g_netTimeouts.connectMs)) return false;
    if (m_tls && !connection.StartTls(m_host, g_netTimeouts.connectMs)) return false;
    return true;
}

HttpClient::ExchangeResult HttpClient::Exchange(platform::http::Connection& connection, const std::string& request,
                                                ReplyHead* head, std::string* bodyStart,
                                                const std::atomic<bool>* stop) {
    if (!connection.Send(request.data(), request.size(), g_netTimeouts.connectMs)) return ExchangeResult::NoReply;
    std::string received;
    char buffer[4096];
    // The whole head is kept, however it is split across reads; a server that trickles it or never sends it is
    // given up at the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_netTimeouts.headMs);
    // Searches all the text received so far, because the four end bytes may be split between two
    // reads.
    while (received.find("\r\n\r\n") == std::string::npos) {
        if (received.size() > kMaxHead) return ExchangeResult::BadHead;
        if (stop && *stop) return ExchangeResult::NoReply;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            UpdaterDebug("no whole reply head within %d ms\n", g_netTimeouts.headMs);
            return ExchangeResult::NoReply;
        }
        // Waits 100 ms at most per call, so that *stop and the deadline are looked at again soon
        // even when the server is silent.
        int n = connection.Receive(buffer, sizeof buffer, static_cast<int>(std::min<int64_t>(left.count(), 100)));
        if (n == platform::http::Connection::kTimedOut) continue;
        // A closed or failed connection ends the reading. Nothing received then counts as NoReply,
        // while a partial head fails in ParseReplyHead and becomes BadHead.
        if (n <= 0) break;
        received.append(buffer, static_cast<size_t>(n));
    }
    if (received.empty()) return ExchangeResult::NoReply;
    return ParseReplyHead(received, head, bodyStart) ? ExchangeResult::Ok : ExchangeResult::BadHead;
}

// *length is written only on success. After a failure the fields may describe an address part of
// the way along the redirects.
int HttpClient::GetHeader(const std::string& url, int64_t* length) {
    UrlParts parts;
    if (!SplitUrl(url, &parts)) return kBadUrl;
    if (!Resolve(parts.host, 2, &m_address)) return kCannotResolve;
    m_url = url;
    m_host = parts.host;
    m_object = parts.object;
    m_port = parts.port;
    m_tls = parts.tls;
    // A cookie left by an earlier call must not go out with the first request of this one.
    m_cookie.clear();
    m_cookieOrigin.clear();

    for (int redirects = 0;; ++redirects) {
        const bool redirected = redirects > 0;
        // A new connection for each round, since every request asks the server to close after its
        // reply.
        platform::http::Connection connection;
        if (!Open(connection)) return redirected ? kRedirectCannotConnect : (m_tls ? kTlsFailed : kCannotConnect);
        std::string request = BuildRequest(m_host, m_object, RequestCookie(), 0);
        UpdaterDebug("%s", request.c_str());
        ReplyHead head;
        ExchangeResult exchanged = Exchange(connection, request, &head, nullptr);
        if (exchanged == ExchangeResult::NoReply) return kNoReply;
        if (exchanged == ExchangeResult::BadHead) return kNoStatus;
        UpdaterDebug("%s\n", head.head.c_str());

        if (head.status / 100 == 3) {
            std::string location, cookie;
            if (!head.Header("Location", &location) || location.empty()) return kRedirectNoLocation;
            // A redirect is followed only if it sets a cookie with attributes: "id=7; Path=/" is
            // cut to "id=7", and a value without a semicolon is refused.
            if (!head.Header("Set-Cookie", &cookie)) return kRedirectNoCookie;
            size_t semicolon = cookie.find(';');
            if (semicolon == std::string::npos) return kRedirectNoCookie;
            cookie.resize(semicolon);
            // redirects counts those already followed, so five are followed and a sixth redirect
            // reply fails.
            if (redirects >= kMaxRedirects) return kTooManyRedirects;
            UrlParts current{m_tls, m_host, m_object, m_port};
            // Must be taken before the fields are overwritten below; otherwise the cookie would be
            // credited to the redirect's target and sent there.
            const std::string setBy = Origin(m_tls, m_host, m_port);
            std::string next = AbsoluteLocation(location, current);
            UrlParts target;
            if (!SplitUrl(next, &target)) return kRedirectCannotResolve;
            if (!Resolve(target.host, 4, &m_address)) return kRedirectCannotResolve;
            m_url = next;
            m_host = target.host;
            m_object = target.object;
            m_port = target.port;
            m_tls = target.tls;
            m_cookie = cookie;
            m_cookieOrigin = setBy;
            continue;
        }
        if (head.status / 100 != 2) return kBadStatus;
        std::string value;
        // A reply without a stated length, such as a chunked one, is refused even when its status
        // is good.
        if (!head.Header("Content-Length", &value) || value.empty()) return kNoLength;
        char* end = nullptr;
        long long n = std::strtoll(value.c_str(), &end, 10);
        // Text after the number or a negative value is refused; zero is a valid length.
        if (*end != 0 || n < 0) return kNoLength;
        *length = n;
        return 0;
    }
}
