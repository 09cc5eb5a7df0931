// The updater's small HTTP/1.1 client: GET only, a header exchange that learns a file's length and follows
// redirects, and the request text that every download part sends. https:// addresses go through TLS with the
// certificate and host name checked.
#pragma once

#include "platform/http/Connection.h"

#include <atomic>
#include <cstdint>
#include <string>

struct UrlParts {
    bool tls = false;
    std::string host;
    std::string object = "/";
    uint16_t port = 80;
};

// Splits an http:// or https:// address. False for another scheme, no host or a bad port.
bool SplitUrl(const std::string& url, UrlParts* parts);

// The parsed head of a reply.
struct ReplyHead {
    int status = 0;
    std::string head; // the whole head, status line included, up to the blank line
    // Value of the first header of that name (case ignored), without surrounding blanks; false when absent.
    bool Header(const char* name, std::string* value) const;
};

// 0 and the head when a full head ("\r\n\r\n") arrived; *bodyStart receives the bytes after it.
// A reply cut short, a head without a status, or one larger than 16 KiB is a failure.
bool ParseReplyHead(const std::string& received, ReplyHead* head, std::string* bodyStart);

// Time limits of every exchange with an update server. Tests shorten them.
struct NetTimeouts {
    int connectMs = 10000;     // a connect, and the TLS handshake after it
    int headMs = 30000;        // the whole reply head, however it trickles in
    int stallMs = 30000;       // a connection that brings no byte for this long is given up and made again
    int noProgressMs = 120000; // a download that gains no byte for this long fails
    int retryPauseMs = 100;    // first pause before a part connects again; doubled per failure up to retryPauseMaxMs
    int retryPauseMaxMs = 5000;
    // A part that gains less than rateFloorBytesPerSecond over a window of rateWindowMs (or less than it has left) is
    // dropped and connected again from where it stood, at most slowRetries times; then the download fails as too
    // slow. A whole download ends by deadlineSlackMs plus its length at the floor rate.
    int rateFloorBytesPerSecond = 1024;
    int rateWindowMs = 30000;
    int slowRetries = 3;
    int deadlineSlackMs = 60000;
};
extern NetTimeouts g_netTimeouts;

class HttpClient {
public:
    enum : int {
        kBadUrl = 301,
        kCannotResolve = 302,
        kNoSocket = 312,
        kCannotConnect = 313,
        kTlsFailed = 314,
        kNoReply = 316,
        kNoStatus = 389,
        kRedirectNoLocation = 398,
        kRedirectNoCookie = 403,
        kRedirectCannotResolve = 426,
        kRedirectNoSocket = 436,
        kRedirectCannotConnect = 437,
        kNoLength = 473,
        kBadStatus = 481,
        kTooManyRedirects = 490,
    };
    static constexpr int kMaxRedirects = 5;

    static std::string BuildRequest(const std::string& host, const std::string& object, const std::string& cookie,
                                    int64_t firstByte);

    // 0 with *length set, or one of the codes above. Leaves the final address, host, object, port and cookie here.
    int GetHeader(const std::string& url, int64_t* length);

    // Sends a request on an open connection and reads the reply head, which must be whole within
    // g_netTimeouts.headMs. *stop, when given, ends the wait early.
    enum class ExchangeResult { Ok, NoReply, BadHead };
    static ExchangeResult Exchange(platform::http::Connection& connection, const std::string& request, ReplyHead* head,
                                   std::string* bodyStart, const std::atomic<bool>* stop = nullptr);

    // Opens a connection to the current address, with TLS when the address asks for it.
    bool Open(platform::http::Connection& connection) const;
    // The cookie that a request to the current address carries: a redirect's cookie goes back only to the origin
    // (scheme, host and port) that set it, so never to another host, nor from HTTPS to plain HTTP.
    std::string RequestCookie() const;

    std::string m_url;
    std::string m_host;
    std::string m_object;
    std::string m_cookie;
    std::string m_cookieOrigin; // the origin that set m_cookie
    uint16_t m_port = 80;
    uint32_t m_address = 0;
    bool m_tls = false;

    // Pause between name resolution attempts; tests shorten it.
    static int s_resolvePauseMs;
};
