// The HTTP client: its request text, address splitting, and header exchanges against nginx and a scripted server.
#include "TestSupport.h"

#include "updater/HttpClient.h"
#include "updater/ResumableDownload.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>

using namespace updatertest;

// Works from plain text outwards: the request, address and reply-head functions are checked on
// strings, then GetHeader over local sockets, then whole downloads through ResumableDownload.
// GetHeader returns 0 or one of the HttpClient codes and leaves the address and cookie it ended
// with in the client's fields, which later assertions read. Within a test one client often serves
// several calls, so each exchange must also cope with what the previous one left behind.
// s_resolvePauseMs and SSL_CERT_FILE are process-wide and are not put back by the tests that set
// them.
TEST(UpdaterHttp, RequestText) {
    // Compared byte for byte, including the blank after the host and the missing blanks after
    // Accept: and Connection:, so tidying the format fails here. An empty cookie gives no Cookie
    // line, while offset 0 still sends a Range.
    EXPECT_EQ(HttpClient::BuildRequest("update.example", "/p/v.txt", "", 0),
              "GET /p/v.txt HTTP/1.1\r\nHost: update.example \r\nAccept:*/*\r\n"
              "User-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\nConnection:close\r\n"
              "Range: bytes=0-\r\n\r\n");
    // The offset is the first byte wanted: 5000 becomes the open-ended range bytes=5000-.
    std::string withCookie = HttpClient::BuildRequest("h", "/a.zip", "sid=7", 5000);
    EXPECT_NE(withCookie.find("Connection:close\r\nCookie: sid=7\r\nRange: bytes=5000-\r\n\r\n"), std::string::npos);
}

TEST(UpdaterHttp, SplitUrl) {
    struct Case {
        const char* url;
        bool ok;
        bool tls;
        const char* host;
        const char* object;
        int port;
    };
    // A missing port takes the scheme's default (80 or 443) and a missing path becomes "/". The
    // scheme matches in either case, the query stays in the object, the fragment is dropped, and
    // user:pw@ does not reach the host. An unknown scheme, an empty host, a port above 65535 and a
    // blank in the path are refused.
    const Case cases[] = {
        {"http://h.example/a/b.zip", true, false, "h.example", "/a/b.zip", 80},
        {"http://10.0.0.5:8080", true, false, "10.0.0.5", "/", 8080},
        {"HTTPS://secure.example/v.txt?x=1#frag", true, true, "secure.example", "/v.txt?x=1", 443},
        {"http://user:pw@h/x", true, false, "h", "/x", 80},
        {"ftp://h/x", false, false, "", "", 0},
        {"http://:80/x", false, false, "", "", 0},
        {"http://h:99999/x", false, false, "", "", 0},
        {"http://h/a b", false, false, "", "", 0},
    };
    for (const Case& c : cases) {
        UrlParts parts;
        ASSERT_EQ(SplitUrl(c.url, &parts), c.ok) << c.url;
        // The remaining columns of a refused address are only fillers and are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(parts.tls, c.tls) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.object, c.object) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
    }
}

TEST(UpdaterHttp, ReplyHeads) {
    ReplyHead head;
    std::string body;
    // Header names match whatever their case, and blanks around a value are trimmed, so "  5000 "
    // reads back as "5000". What follows the empty line is handed out as body, since one read can
    // bring content along with the head.
    ASSERT_TRUE(ParseReplyHead("HTTP/1.1 206 Partial Content\r\ncontent-length:  5000 \r\n\r\nBODY", &head, &body));
    EXPECT_EQ(head.status, 206);
    std::string value;
    ASSERT_TRUE(head.Header("Content-Length", &value));
    EXPECT_EQ(value, "5000");
    EXPECT_EQ(body, "BODY");
    EXPECT_FALSE(head.Header("Location", &value));
    EXPECT_FALSE(ParseReplyHead("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", &head, &body)); // cut short
    EXPECT_FALSE(ParseReplyHead("garbage\r\n\r\n", &head, &body));
    // A status has to be a number as a whole: 2x0 is refused, not read as 2.
    EXPECT_FALSE(ParseReplyHead("HTTP/1.1 2x0\r\n\r\n", &head, &body));
}

namespace {

// Answers every request with one fixed reply.
std::string Reply(const std::string& text) {
    return text;
}

} // namespace

TEST(UpdaterHttp, HeaderExchangeWithScriptedReplies) {
    HttpClient::s_resolvePauseMs = 1;
    struct Case {
        const char* reply;
        int code;
        int64_t length;
    };
    // The rows also fix the order of the checks. The 404 carries a Content-Length, yet length
    // stays 0, so the status decides first. The redirect to port 1 must fail on its cookie before
    // any connection is tried, or the code would be kCannotConnect. An empty reply and an
    // unreadable one have different codes.
    const Case cases[] = {
        {"HTTP/1.1 206 Partial Content\r\nContent-Length: 5000\r\n\r\n", 0, 5000},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", HttpClient::kBadStatus, 0},
        {"HTTP/1.1 500 Oops\r\n\r\n", HttpClient::kBadStatus, 0},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n", HttpClient::kNoLength, 0},
        {"HTTP/1.1 302 Found\r\nSet-Cookie: a=b; Path=/\r\n\r\n", HttpClient::kRedirectNoLocation, 0},
        // A cookie without ";" is not usable, even with a good location.
        {"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/x\r\nSet-Cookie: a=b\r\n\r\n",
         HttpClient::kRedirectNoCookie, 0},
        {"NONSENSE\r\n\r\n", HttpClient::kNoStatus, 0},
        {"", HttpClient::kNoReply, 0},
    };
    for (const Case& c : cases) {
        std::string reply = c.reply;
        // The handler keeps its own copy of the reply for as long as the server lives. Server and
        // client are new for each row, so no cookie or address carries over.
        ScriptedServer server([reply](const std::string&) { return Reply(reply); });
        HttpClient http;
        int64_t length = 0;
        EXPECT_EQ(http.GetHeader(server.Url("/file.zip"), &length), c.code) << c.reply;
        EXPECT_EQ(length, c.length) << c.reply;
    }
    // The head arrives in pieces: nothing of it is lost.
    ScriptedServer split([](const std::string&) {
        // The filler puts Content-Length more than 3000 bytes into the head, so the client must go
        // on collecting until the empty line. Status 200 is accepted here just as 206 is above.
        return std::string("HTTP/1.1 200 OK\r\nX-Filler: ") + std::string(3000, 'f') + "\r\nContent-Length: 77\r\n\r\n";
    });
    HttpClient http;
    int64_t length = 0;
    EXPECT_EQ(http.GetHeader(split.Url("/f"), &length), 0);
    EXPECT_EQ(length, 77);

    // Nobody listening ends the exchange at once.
    int port = FreePort();
    EXPECT_EQ(http.GetHeader("http://127.0.0.1:" + std::to_string(port) + "/x", &length), HttpClient::kCannotConnect);
    // The .invalid ending is reserved and never resolves, so this does not depend on the network's
    // names.
    EXPECT_EQ(http.GetHeader("http://no-such-host.invalid/x", &length), HttpClient::kCannotResolve);
    EXPECT_EQ(http.GetHeader("gopher://h/x", &length), HttpClient::kBadUrl);
}

TEST(UpdaterHttp, ARedirectCookieGoesOnlyToItsOrigin) {
    HttpClient::s_resolvePauseMs = 1;
    // Declared before the servers, and so destroyed after them: the handler writes to both
    // variables by reference while the test is running, which is also why each access takes the
    // lock.
    std::string seen;
    std::mutex lock;
    ScriptedServer target([&](const std::string& request) {
        std::lock_guard<std::mutex> hold(lock);
        seen += request;
        return std::string("HTTP/1.1 206 Partial Content\r\nContent-Length: 10\r\n\r\n0123456789");
    });
    // Uses target by reference for its address, so target has to be declared first.
    ScriptedServer origin([&](const std::string& request) {
        // Once on itself (the cookie comes back), then to another host.
        if (request.find("GET /second") != 0)
            return std::string("HTTP/1.1 302 Found\r\nLocation: /second\r\nSet-Cookie: a=1; Path=/\r\n\r\n");
        // Turns a lost cookie into a failed exchange: the 500 makes GetHeader return kBadStatus,
        // and the ASSERT below stops the test.
        if (request.find("Cookie: a=1") == std::string::npos) return std::string("HTTP/1.1 500 No cookie\r\n\r\n");
        return "HTTP/1.1 302 Found\r\nLocation: " + target.Url("/x.zip") + "\r\nSet-Cookie: b=2; Path=/\r\n\r\n";
    });
    HttpClient http;
    int64_t length = 0;
    ASSERT_EQ(http.GetHeader(origin.Url("/first"), &length), 0);
    // The last hop went to target, while b=2 was set by origin, so there is nothing to send to the
    // current address.
    EXPECT_EQ(http.RequestCookie(), "");
    TempDir work;
    ResumableDownload download;
    download.SetBreakFile(work / "break.cfg");
    // The same chain again through a whole download, so that the requests made by
    // ResumableDownload are recorded in seen too.
    ASSERT_EQ(download.Start(origin.Url("/first?.zip"), work / "bin.zip", nullptr, 1), 0);
    ASSERT_EQ(download.Wait(), 0);
    download.Close();
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_NE(seen.find("GET /x.zip"), std::string::npos);
    // Searches for the bare word in everything target received, so neither a=1 nor b=2 may have
    // arrived in any request.
    EXPECT_EQ(seen.find("Cookie"), std::string::npos) << seen;
}

TEST(UpdaterHttp, RedirectsAgainstNginx) {
    TempDir root;
    WriteFile(root / "patch.zip", PatternBytes(12345, 1));
    Nginx nginx(root.Path());
    ASSERT_TRUE(nginx.Running());

    HttpClient http;
    int64_t length = 0;
    ASSERT_EQ(http.GetHeader(nginx.Url("/files/patch.zip"), &length), 0);
    EXPECT_EQ(length, 12345);
    EXPECT_TRUE(http.m_cookie.empty());

    // Redirected with a cookie: the final address and the cookie stay for the parts.
    ASSERT_EQ(http.GetHeader(nginx.Url("/moved/patch.zip"), &length), 0);
    EXPECT_EQ(length, 12345);
    EXPECT_EQ(http.m_object, "/files/patch.zip");
    EXPECT_EQ(http.m_cookie, "session=k7f3");

    // The same client goes on after each failure. The address after the loop must give its own
    // code, so the count of redirects may not carry over from one call to the next.
    EXPECT_EQ(http.GetHeader(nginx.Url("/loop"), &length), HttpClient::kTooManyRedirects);
    EXPECT_EQ(http.GetHeader(nginx.Url("/nocookie/patch.zip"), &length), HttpClient::kRedirectNoCookie);
    EXPECT_EQ(http.GetHeader(nginx.Url("/files/missing.zip"), &length), HttpClient::kBadStatus);
    EXPECT_EQ(http.GetHeader(nginx.Url("/error"), &length), HttpClient::kBadStatus);
}

TEST(UpdaterHttp, HttpsChecksCertificateAndHostName) {
    TempDir root, certs;
    const std::string data = PatternBytes(300000, 4);
    WriteFile(root / "patch.zip", data);
    // The names in the certificates make the cases: the first covers both hosts used below, the
    // second only a host that is never asked for, the third the right address but without being
    // trusted.
    ASSERT_TRUE(WriteSelfSignedCertificate(certs / "good.pem", certs / "good.key", "IP:127.0.0.1,DNS:localhost"));
    ASSERT_TRUE(WriteSelfSignedCertificate(certs / "other.pem", certs / "other.key", "DNS:other.example"));
    ASSERT_TRUE(WriteSelfSignedCertificate(certs / "stranger.pem", certs / "stranger.key", "IP:127.0.0.1"));
    // Trusted: the first two; the third is signed by nobody we know.
    WriteFile(certs / "trusted.pem", ReadFile(certs / "good.pem") + ReadFile(certs / "other.pem"));
    // OpenSSL takes its default trusted certificates from this variable, so it is set before the
    // first HTTPS exchange. A self-signed certificate listed there is its own root.
    setenv("SSL_CERT_FILE", (certs / "trusted.pem").c_str(), 1);
    Nginx nginx(root.Path(), 1 << 20,
                {{certs / "good.pem", certs / "good.key"},
                 {certs / "other.pem", certs / "other.key"},
                 {certs / "stranger.pem", certs / "stranger.key"}});
    ASSERT_TRUE(nginx.Running());
    // server is the position in the certificate list given to nginx, so reordering that list
    // changes which case each port tests.
    auto url = [&](const char* host, size_t server, const char* path) {
        return std::string("https://") + host + ":" + std::to_string(nginx.TlsPort(server)) + path;
    };

    HttpClient http;
    int64_t length = 0;
    ASSERT_EQ(http.GetHeader(url("127.0.0.1", 0, "/files/patch.zip"), &length), 0);
    EXPECT_EQ(length, static_cast<int64_t>(data.size()));
    ASSERT_EQ(http.GetHeader(url("localhost", 0, "/moved/patch.zip"), &length), 0);
    EXPECT_TRUE(http.m_tls);
    EXPECT_EQ(http.m_cookie, "session=k7f3");
    // m_cookie is what was stored, RequestCookie what may go to the current address; here, still
    // on HTTPS at the same origin, they agree.
    EXPECT_EQ(http.RequestCookie(), "session=k7f3");
    // From HTTPS to plain HTTP the cookie stays behind.
    ASSERT_EQ(http.GetHeader(url("127.0.0.1", 0, "/tohttp/patch.zip"), &length), 0);
    EXPECT_FALSE(http.m_tls);
    EXPECT_EQ(http.RequestCookie(), "");
    EXPECT_EQ(http.GetHeader(url("127.0.0.1", 1, "/files/patch.zip"), &length), HttpClient::kTlsFailed); // name
    EXPECT_EQ(http.GetHeader(url("127.0.0.1", 2, "/files/patch.zip"), &length), HttpClient::kTlsFailed); // trust

    TempDir work;
    ResumableDownload download;
    download.SetBreakFile(work / "break.cfg");
    ASSERT_EQ(download.Start(url("localhost", 0, "/files/patch.zip"), work / "bin.zip", nullptr, 4), 0);
    ASSERT_EQ(download.Wait(), 0);
    download.Close();
    // Compared inside EXPECT_TRUE so that a mismatch does not print 300000 bytes.
    EXPECT_TRUE(ReadFile(work / "bin.zip") == data);
}
