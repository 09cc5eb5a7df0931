// The small mail component of the crash report: a MIME message with text and file parts, sent by plain SMTP with
// AUTH LOGIN. Every failure throws SMailer::MailException with the text of the failed step.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MUtils {

class WinSockException : public std::exception {
public:
    explicit WinSockException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// WSAStartup for version 2.0; throws "WSAStartup error" or, after WSACleanup, "Winsock version not support".
void StartWinSock();

} // namespace MUtils

namespace SMailer {

// The failing step of a session, in sending order, then the expected reply codes, then the two look-ups.
enum ErrorId {
    kSendHelo,
    kSendAuth,
    kSendUserName,
    kSendPassword,
    kSendMailFrom,
    kSendRcptTo,
    kSendData,
    kSendHeader,
    kSendContent,
    kSendEnd,
    kSendQuit,
    kReply220,
    kReply250,
    kReply334,
    kReply235,
    kReply354,
    kReply221,
    kServerInfo,
    kLocalHostName,
    kErrorCount
};

// The text of an error ("Send HELO cmd error", "Password error", ...); the table is built once on first use.
const std::string& ErrorText(ErrorId id);

class MailException : public std::exception {
public:
    explicit MailException(ErrorId id) : m_id(id), m_text(ErrorText(id)) {}
    const char* what() const noexcept override { return m_text.c_str(); }
    ErrorId Id() const { return m_id; }

private:
    ErrorId m_id;
    std::string m_text;
};

// Standard alphabet, "=" padding, no line breaks.
std::string Base64Encode(const void* data, size_t length);
inline std::string Base64Encode(const std::string& text) {
    return Base64Encode(text.data(), text.size());
}

class MimePart {
public:
    virtual ~MimePart() = default;
    virtual std::string ContentType() const = 0;
    virtual std::string ContentDisposition() const = 0; // empty: no disposition line
    virtual std::string TransferEncoding() const = 0;
    virtual std::string Body() const = 0;
};

class TextPart : public MimePart {
public:
    TextPart(std::string charset, std::string text) : m_charset(std::move(charset)), m_text(std::move(text)) {}
    std::string ContentType() const override { return "text/plain; charset=" + m_charset; }
    std::string ContentDisposition() const override { return {}; }
    std::string TransferEncoding() const override { return "8bit"; }
    std::string Body() const override { return m_text; }

private:
    std::string m_charset;
    std::string m_text;
};

// A file attachment; a file that cannot be opened gives an empty body.
class FilePart : public MimePart {
public:
    explicit FilePart(std::string path);
    std::string ContentType() const override { return "application/octet-stream; name=" + m_name; }
    std::string ContentDisposition() const override { return "attachment; filename=" + m_name; }
    std::string TransferEncoding() const override { return "base64"; }
    // The base64 of the file, in lines of 76 characters (mail lines have a length limit).
    std::string Body() const override;
    const std::string& FileName() const { return m_name; }

private:
    std::string m_path;
    std::string m_name;
};

class MailMessage {
public:
    void SetSender(std::string name, std::string address) {
        m_senderName = std::move(name);
        m_senderAddress = std::move(address);
    }
    // A second recipient with a display name already present is ignored.
    void AddRecipient(const std::string& name, const std::string& address) { m_recipients.emplace(name, address); }
    void SetSubject(std::string subject) { m_subject = std::move(subject); }
    void SetPriority(std::string priority) { m_priority = std::move(priority); }
    void AddPart(std::shared_ptr<MimePart> part) { m_parts.push_back(std::move(part)); }

    const std::string& SenderName() const { return m_senderName; }
    const std::string& SenderAddress() const { return m_senderAddress; }
    const std::map<std::string, std::string>& Recipients() const { return m_recipients; }
    const std::string& Subject() const { return m_subject; }
    const std::string& Priority() const { return m_priority; }
    const std::vector<std::shared_ptr<MimePart>>& Parts() const { return m_parts; }

private:
    std::string m_senderName;
    std::string m_senderAddress;
    std::map<std::string, std::string> m_recipients;
    std::string m_subject;
    std::string m_priority = "3";
    std::vector<std::shared_ptr<MimePart>> m_parts;
};

inline constexpr const char* kBoundary = "#BOUNDARY#";

// "Sat, 07 Mar 09 14:05:09 +0800" for that local time.
std::string FormatDate(const std::tm& local);
// The header lines of the mail, ending in the empty line.
std::string BuildHeader(const MailMessage& mail, const std::tm& local);
// One part: its boundary line, its header lines and its body.
std::string BuildPart(const MimePart& part);

// How long the session may wait: for the connection, for each reply (and each send), and for the whole exchange
// from the connect to the end of QUIT. A crashed client waits for its report only this long.
struct MailDeadlines {
    int connectMs = 5000;
    int replyMs = 5000;
    int totalMs = 20000;
};
void SetMailDeadlines(const MailDeadlines& deadlines);
const MailDeadlines& GetMailDeadlines();

class SmtpClient {
public:
    // Connects, greets with EHLO (HELO when the server refuses it) and, with an account, authenticates with AUTH
    // LOGIN. Throws MailException; the socket is closed then.
    SmtpClient(const std::string& server, const std::string& account, const std::string& password, int port = 25);
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    void Attach(const MailMessage* mail) { m_pMail = mail; }
    // Sends the attached mail: envelope, header, parts, end of mail.
    void Send();
    // QUIT, expecting 221, then closes the socket.
    void Close();

private:
    void SendLine(const std::string& line, ErrorId failure, bool echo = true);
    void Expect(const char* code, ErrorId failure);
    // Reads one whole reply; true when it carries code. An incomplete reply (silence, a closed peer) closes the socket.
    bool ExpectOptional(const char* code);
    void CloseSocket();
    // Milliseconds left of the whole exchange, at most limitMs; 0 when it is over.
    int Remaining(int limitMs) const;

    int m_socket = -1;
    std::chrono::steady_clock::time_point m_deadline;
    const MailMessage* m_pMail = nullptr;
};

} // namespace SMailer
