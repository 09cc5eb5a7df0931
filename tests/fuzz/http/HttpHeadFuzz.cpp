// A server's reply head from any bytes, read as the header exchange reads it: the status, the headers a download
// and a redirect look at, and the redirect's address split as the next request would split it.
#include "updater/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string received(reinterpret_cast<const char*>(data), size);
    size_t total = 0;

    ReplyHead head;
    std::string body;
    if (ParseReplyHead(received, &head, &body)) {
        if (head.status < 100 || head.status > 599) __builtin_trap();
        if (head.head.size() > 16 * 1024 || head.head.size() < 2 || head.head.compare(head.head.size() - 2, 2, "\r\n"))
            __builtin_trap();
        if (head.head.size() + 2 + body.size() != received.size()) __builtin_trap();
        for (const char* name : {"Location", "Set-Cookie", "Content-Length", "content-length", "", ":"}) {
            std::string value;
            if (!head.Header(name, &value)) continue;
            if (value.size() > head.head.size()) __builtin_trap();
            total += value.size();
            UrlParts parts;
            if (SplitUrl(value, &parts)) total += parts.host.size() + parts.object.size();
        }
    }

    // The address itself, as a version list or a redirect may give it.
    UrlParts parts;
    if (SplitUrl(received, &parts)) {
        if (parts.host.empty() || parts.object.empty() || parts.object[0] != '/' || parts.port == 0) __builtin_trap();
        for (char c : parts.object)
            if (static_cast<unsigned char>(c) <= ' ') __builtin_trap(); // would break the request line
        const std::string request = HttpClient::BuildRequest(parts.host, parts.object, "", 0);
        total += request.size();
    }
    return total == SIZE_MAX ? 1 : 0;
}
