/*
 * Mails the crash trace, the debug log and the window title after a caught crash, over one
 * blocking SMTP session. BugReport is the entry point: it prints the crash text, asks the
 * installed host for permission, and lets one report through at a time. The settings, the session
 * and its cleanup follow in one run, so the calling thread waits until the mail is sent or has
 * failed.
 */
#include "core/BugReport.h"

#include "core/CrashMail.h"
#include "core/CrashTrace.h"
#include "core/DebugLog.h"
#include "core/Settings.h"

#include "platform/dbghelp/DbgHelp.h"
#include "platform/win32/Windows.h"
#include "platform/winsock/WinSock.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace {

ReportSettingReader g_readSetting = nullptr;
BugReportHost g_host;
// Set while a report is being mailed: a crash inside the mailing must not mail again.
std::atomic<bool> g_reporting{false};

std::string Setting(const char* key) {
    return g_readSetting ? g_readSetting(key) : ReadSetting(key);
}

// "host" or "host:port".
void SplitServer(const std::string& text, std::string& host, int& port) {
    // The fallback is set first and replaced only once the port has passed its check: "relay:2525"
    // gives "relay" and 2525, while plain "relay" keeps port 25.
    host = text;
    port = 25;
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return;
    int value = std::atoi(text.c_str() + colon + 1);
    if (value <= 0 || value > 65535) return;
    host = text.substr(0, colon);
    port = value;
}

void Wipe(std::string& text) {
    // The bytes are overwritten before clear(), which only resets the length and would leave them
    // in the buffer.
    platform::dbghelp::WipeSecret(text.data(), text.size());
    text.clear();
}

void MailReport() {
    std::string server = Setting("BugReportServer");
    if (server.empty()) {
        DebugPrint("BugReport: warning: no report server set; the trace stays in Trace.Output.txt\n");
        return;
    }
    try {
        MUtils::StartWinSock();
    } catch (const MUtils::WinSockException& e) {
        OutputDebugStringA(e.what());
        return;
    }
    std::string account = Setting("BugReportAccount");
    std::string password = Setting("BugReportPassword");
    std::string recipient = Setting("BugReportRecipient");

    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    std::string title = g_host.WindowTitle();

    SMailer::MailMessage mail;
    mail.SetSender("Sunhollow BUG Reporter", account);
    mail.AddRecipient(recipient, account);
    mail.SetPriority("3");
    mail.SetSubject("Sunhollow Error");
    mail.AddPart(std::make_shared<SMailer::FilePart>(folder + "\\" + "korv_dbg.txt"));
    mail.AddPart(std::make_shared<SMailer::FilePart>(folder + "\\" + "Trace.Output.txt"));
    mail.AddPart(std::make_shared<SMailer::TextPart>("gb2312", title.c_str()));

    std::string host;
    int port = 25;
    SplitServer(server, host, port);
    try {
        SMailer::SmtpClient client(host, account, password, port);
        Wipe(password);
        // The client keeps only a pointer; mail is declared before it and so outlives it.
        client.Attach(&mail);
        try {
            client.Send();
        } catch (const SMailer::MailException&) {
            // The session is ended even after a failed send; a failure while ending adds nothing.
            try {
                client.Close();
            } catch (const SMailer::MailException&) {
            }
            throw;
        }
        client.Close();
    } catch (const SMailer::MailException& e) {
        OutputDebugStringA(e.what());
        OutputDebugStringA("\n");
    }
    // Covers a constructor that threw before the first wipe; otherwise the string is already
    // empty.
    Wipe(password);
    WSACleanup();
}

} // namespace

void SetBugReportHost(const BugReportHost& host) {
    g_host = host;
}

void SetReportSettingReader(ReportSettingReader reader) {
    g_readSetting = reader;
}

void BugReport() {
    const char* crash = LastCrashText();
    DebugPrint("BugReport: %s\n", crash && *crash ? crash : "crash");
    if (!g_host.MayMail()) return;
    bool expected = false;
    // Exactly one caller can turn the flag from false to true; a nested or parallel crash finds it
    // true and leaves.
    if (!g_reporting.compare_exchange_strong(expected, true)) {
        DebugPrint("BugReport: a crash while reporting; this one is not mailed\n");
        return;
    }
    MailReport();
    g_reporting.store(false);
}
