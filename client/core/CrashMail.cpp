/*
 * Builds a multipart MIME message and delivers it over a blocking SMTP session. The SmtpClient
 * constructor does everything up to the login, Send runs one mail transaction, and Close says
 * QUIT. Each step sends a command and then reads the whole reply, so commands and replies stay
 * paired. A step that fails throws a MailException with its ErrorId, and each wait on the socket
 * is cut to what remains of one deadline fixed at construction.
 */
#include "core/CrashMail.h"

#include "platform/files/FileResolver.h"
#include "platform/winsock/WinSock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace MUtils {

void StartWinSock() {
    WSADATA data;
    uint16_t wanted = MAKEWORD_WS(2, 0);
    if (WSAStartup(wanted, &data) != 0) throw WinSockException("WSAStartup error");
    // WSAStartup may succeed with a different version than the one asked for; that start still
    // counts, so it is undone before throwing.
    if (data.wVersion != wanted) {
        WSACleanup();
        throw WinSockException("Winsock version not support");
    }
}

} // namespace MUtils

namespace SMailer {

const std::string& ErrorText(ErrorId id) {
    // Indexed by ErrorId, so the order here must follow the enum: a new id needs its text at the
    // same position.
    static const std::string texts[kErrorCount] = {
        "Send HELO cmd error",
        "Send AUTH cmd error",
        "Send user name error",
        "Send user password error",
        "Send MAIL FROM cmd error",
        "Send RCPT TO cmd error",
        "Send DATA cmd error",
        "Send mail header error",
        "Send mail content error",
        "Send mail end error",
        "Send QUIT cmd error",
        "Server connect error",
        "General server error",
        "Server authentication error",
        "Password error",
        "Server not ready for data",
        "Server didn't terminate session",
        "Get server infomation error",
        "Get local host name error",
    };
    // Static because the function returns a reference, which must stay valid for an id out of
    // range too.
    static const std::string unknown;
    return id >= 0 && id < kErrorCount ? texts[id] : unknown;
}

std::string Base64Encode(const void* data, size_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = static_cast<const unsigned char*>(data);
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    // Three bytes form one 24-bit number that is cut into four 6-bit indices: "Man" becomes
    // "TWFu".
    for (; i + 3 <= length; i += 3) {
        uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One or two bytes are left over; the missing ones count as zero bits and "=" fills the group
    // to four characters: "M" gives "TQ==", "Ma" gives "TWE=".
    if (i < length) {
        uint32_t v = in[i] << 16;
        if (i + 1 < length) v |= in[i + 1] << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < length ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

FilePart::FilePart(std::string path) : m_path(std::move(path)) {
    // Either slash ends the folder part, so a path joined with a backslash also yields the bare
    // file name; without a slash the whole path is the name.
    size_t slash = m_path.find_last_of("/\\");
    m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

std::string FilePart::Body() const {
    std::string bytes;
    if (FILE* file = platform::files::Open(m_path, "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    std::string encoded = Base64Encode(bytes);
    // RFC 2045 lines of 76 characters: a mail server refuses lines of more than 1000.
    std::string body;
    // Room for two more bytes per full line: 200 characters need breaks at 76 and 152, so 204
    // bytes.
    body.reserve(encoded.size() + encoded.size() / 76 * 2);
    for (size_t at = 0; at < encoded.size(); at += 76) {
        // The break goes before each line except the first, so the body has no trailing one;
        // append shortens the last line by itself.
        if (at) body += "\r\n";
        body.append(encoded, at, 76);
    }
    return body;
}

std::string FormatDate(const std::tm& local) {
    // Day and month names are the English ones whatever the locale.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // mktime normalizes the struct it is given, so it works on a copy: only the weekday is taken
    // over, and the other fields print as passed in.
    std::tm t = local;
    std::tm copy = local;
    // mktime fills in the weekday from the date.
    if (std::mktime(&copy) != -1) t.tm_wday = copy.tm_wday;
    char text[64];
    // The double modulo keeps a negative index inside the table: -1 becomes 6. The year is printed
    // with two digits, so tm_year 109 (2009) gives "09".
    std::snprintf(text, sizeof text, "%s, %02d %s %02d %02d:%02d:%02d +0800", days[(t.tm_wday % 7 + 7) % 7], t.tm_mday,
                  months[(t.tm_mon % 12 + 12) % 12], (t.tm_year + 1900) % 100, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

namespace {

// Gives "Desk" <address>, or only <address> when the name is empty.
std::string Address(const std::string& name, const std::string& address) {
    std::string text;
    if (!name.empty()) text += "\"" + name + "\" ";
    return text + "<" + address + ">";
}

// A line of the mail data that begins with "." gets a second one, or the server would take it as the end.
std::string DotStuff(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // True at the start, so a dot opening the text is doubled as well: ".a\r\n.b" becomes
    // "..a\r\n..b".
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == '.') out += '.';
        out += c;
        lineStart = c == '\n';
    }
    return out;
}

} // namespace

std::string BuildHeader(const MailMessage& mail, const std::tm& local) {
    std::string header = "From: " + Address(mail.SenderName(), mail.SenderAddress()) + "\r\n";
    header += "To: ";
    bool first = true;
    // Recipients is a map keyed by display name, so the list comes out in name order, not in the
    // order of adding.
    for (const auto& [name, address] : mail.Recipients()) {
        if (!first) header += ", ";
        header += Address(name, address);
        first = false;
    }
    header += "\r\n";
    header += "Date: " + FormatDate(local) + "\r\n";
    header += "Subject: " + mail.Subject() + "\r\n";
    header += "X-Mailer: SMailer\r\n";
    header += "X-Priority: " + mail.Priority() + "\r\n";
    header += "MIME-Version: 1.0\r\n";
    header += std::string("Content-type: multipart/mixed; boundary=\"") + kBoundary + "\"\r\n";
    // The empty line ends the mail header; without it the first boundary line would be read as a
    // header field.
    header += "\r\n";
    return header;
}

std::string BuildPart(const MimePart& part) {
    std::string text = std::string("--") + kBoundary + "\r\n";
    text += "Content-Type: " + part.ContentType() + "\r\n";
    std::string disposition = part.ContentDisposition();
    if (!disposition.empty()) text += "Content-Disposition: " + disposition + "\r\n";
    // The second line break makes the empty line between the part's header and its body.
    text += "Content-Transfer-Encoding: " + part.TransferEncoding() + "\r\n\r\n";
    text += DotStuff(part.Body()) + "\r\n\r\n";
    return text;
}

namespace {
// Shared by all sessions. A session reads totalMs once, at construction, but replyMs again at each
// send and reply.
MailDeadlines g_deadlines;
} // namespace

void SetMailDeadlines(const MailDeadlines& deadlines) {
    g_deadlines = deadlines;
}

const MailDeadlines& GetMailDeadlines() {
    return g_deadlines;
}

// The overall deadline starts in the initializer, so the time spent on the name look-up is already
// counted against it.
SmtpClient::SmtpClient(const std::string& server, const std::string& account, const std::string& password, int port)
    : m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(g_deadlines.totalMs)) {
    try {
        hostent* host = gethostbyname(server.c_str());
        if (!host || host->h_addrtype != AF_INET || !host->h_addr_list || !host->h_addr_list[0])
            throw MailException(kServerInfo);
        in_addr address{};
        std::memcpy(&address, host->h_addr_list[0], sizeof address);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        // A failed or timed-out connection shows as the missing greeting.
        m_socket = platform::winsock::ConnectTcp(text, static_cast<uint16_t>(port), Remaining(g_deadlines.connectMs));
        if (m_socket < 0) throw MailException(kReply220);
        // In SMTP the server speaks first; its greeting has to be read before EHLO, or it would be
        // taken for the answer to EHLO.
        Expect("220", kReply220);

        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0) throw MailException(kLocalHostName);
        // EHLO opens the extensions (AUTH among them); a server that refuses it is greeted the old way.
        SendLine(std::string("EHLO ") + name + "\r\n", kSendHelo);
        // A refusal leaves the session open for HELO. An incomplete reply has closed the socket,
        // and then the HELO line throws at once.
        if (!ExpectOptional("250")) {
            SendLine(std::string("HELO ") + name + "\r\n", kSendHelo);
            Expect("250", kReply250);
        }

        if (!account.empty()) {
            SendLine("AUTH LOGIN\r\n", kSendAuth);
            Expect("334", kReply334);
            // The credential lines are never echoed.
            SendLine(Base64Encode(account) + "\r\n", kSendUserName, false);
            Expect("334", kReply334);
            // Held in a named string so that the encoded password can be overwritten both after
            // sending and when sending throws.
            std::string secret = Base64Encode(password) + "\r\n";
            try {
                SendLine(secret, kSendPassword, false);
            } catch (...) {
                std::fill(secret.begin(), secret.end(), '\0');
                throw;
            }
            std::fill(secret.begin(), secret.end(), '\0');
            Expect("235", kReply235);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the socket must
        // be closed here.
        CloseSocket();
        throw;
    }
}

int SmtpClient::Remaining(int limitMs) const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now()).count();
    // With a limit of 5000, 12000 ms left gives 5000, 3000 gives 3000, and a passed deadline gives
    // 0. The clamp comes before the cast, so the result fits an int.
    return static_cast<int>(std::clamp<long long>(left, 0, limitMs));
}

SmtpClient::~SmtpClient() {
    CloseSocket();
}

void SmtpClient::CloseSocket() {
    // Setting m_socket to -1 makes a second call harmless; error paths, Close and the destructor
    // can each call it without closing a descriptor twice.
    if (m_socket >= 0) closesocket(m_socket);
    m_socket = -1;
}

void SmtpClient::SendLine(const std::string& line, ErrorId failure, bool echo) {
    if (echo) std::cout << "[INFO]SEND:" << line << std::flush;
    if (m_socket < 0) throw MailException(failure);
    const int waitMs = Remaining(g_deadlines.replyMs);
    // Must come before the timeval: a zero SO_SNDTIMEO means no timeout at all, so an expired
    // deadline would turn into an endless wait.
    if (waitMs <= 0) throw MailException(failure);
    timeval limit{waitMs / 1000, (waitMs % 1000) * 1000};
    setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    size_t sent = 0;
    // send may take only part of the data, which is likely for a large attachment, so the loop
    // continues from the first unsent byte.
    while (sent < line.size()) {
        // A peer that went away must not end the client through SIGPIPE.
        ssize_t n = send(m_socket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) throw MailException(failure);
        sent += static_cast<size_t>(n);
    }
}

void SmtpClient::Expect(const char* code, ErrorId failure) {
    if (!ExpectOptional(code)) throw MailException(failure);
}

bool SmtpClient::ExpectOptional(const char* code) {
    // A reply may span several lines ("250-...") and more than one read: it is read whole, so the next reply starts
    // clean. A server that stays silent past the reply's deadline (or the exchange's) fails the step.
    std::string reply;
    char buffer[256];
    bool complete = false;
    // The size cap ends the loop for a server that never finishes its reply; such a reply counts
    // as incomplete.
    while (!complete && m_socket >= 0 && reply.size() < 65536) {
        const int waitMs = Remaining(g_deadlines.replyMs);
        if (waitMs <= 0) break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_socket, &readable);
        timeval limit{waitMs / 1000, (waitMs % 1000) * 1000};
        if (select(m_socket + 1, &readable, nullptr, nullptr, &limit) <= 0) break;
        ssize_t n = recv(m_socket, buffer, 255, 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<size_t>(n));
        if (reply.size() < 2 || reply.compare(reply.size() - 2, 2, "\r\n") != 0) continue;
        // The search starts before the closing line break, so it finds the one ahead of the last
        // line. For "250-a\r\n250 b\r\n" (14 bytes) it finds 5, lastStart becomes 7 and last is
        // "250 b".
        size_t lastStart = reply.rfind("\r\n", reply.size() - 3);
        lastStart = lastStart == std::string::npos ? 0 : lastStart + 2;
        std::string last = reply.substr(lastStart, reply.size() - 2 - lastStart);
        // A "-" after the three digits announces another line; a space or a bare code ends the
        // reply.
        complete = last.size() < 4 || last[3] != '-';
    }
    std::cout << "[INFO]RECV(" << code << "):" << reply << std::flush;
    if (!complete) {
        // What was half read cannot be told from the next reply: the session cannot go on.
        CloseSocket();
        return false;
    }
    return reply.compare(0, 3, code) == 0;
}

void SmtpClient::Send() {
    if (!m_pMail) return;
    const MailMessage& mail = *m_pMail;
    // The server accepts each command only after the one before it: sender, recipients, then DATA.
    // Between the 354 and the final dot it sends no replies, so the header and the parts go out
    // without an Expect.
    SendLine("MAIL FROM: <" + mail.SenderAddress() + ">\r\n", kSendMailFrom);
    Expect("250", kReply250);
    for (const auto& [name, address] : mail.Recipients()) {
        SendLine("RCPT TO: <" + address + ">\r\n", kSendRcptTo);
        Expect("250", kReply250);
    }
    SendLine("DATA\r\n", kSendData);
    Expect("354", kReply354);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SendLine(BuildHeader(mail, local), kSendHeader);
    for (const auto& part : mail.Parts()) {
        if (part) SendLine(BuildPart(*part), kSendContent);
    }
    // The boundary with "--" behind it closes the multipart body. The line with a single dot then
    // ends the mail data, and only after it does the server answer 250.
    SendLine(std::string("\r\n--") + kBoundary + "--\r\n" + ".\r\n", kSendEnd);
    Expect("250", kReply250);
}

void SmtpClient::Close() {
    try {
        SendLine("QUIT\r\n", kSendQuit);
        Expect("221", kReply221);
    } catch (...) {
        // The socket is closed whether or not the server answers QUIT; the error is still passed
        // on to the caller.
        CloseSocket();
        throw;
    }
    CloseSocket();
}

} // namespace SMailer
