// The crash report mail: base64, the Date line, the SMTP session against a scripted peer, and the whole report
// against a real SMTP server on loopback whose MIME parser reads it back.
#include "TestSupport.h"

#include "core/BugReport.h"
#include "core/CrashMail.h"
#include "shell/GameControl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>

namespace {

using namespace crashtest;

// ---- the four report settings, through the test reader

std::map<std::string, std::string> g_settings;
// Counts the lookups, so a test can show that a report stopped before it read a setting. Atomic
// because it may be touched while the peer's thread runs.
std::atomic<int> g_settingReads{0};
// A key that is not in the map reads as an empty string, so erasing an entry acts as a setting
// that was never made.
std::string ReadTestSetting(const char* key) {
    ++g_settingReads;
    auto it = g_settings.find(key);
    return it == g_settings.end() ? std::string() : it->second;
}

// ---- a scripted SMTP peer: one session, replies by command, every received line recorded

class ScriptedPeer {
public:
    // Listens before the thread starts, so a client can connect as soon as the constructor
    // returns, even if the thread has not reached accept yet. Replies that are not in the map take
    // the standard text given in Serve.
    explicit ScriptedPeer(std::map<std::string, std::string> replies) : m_replies(std::move(replies)) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, so the system picks a free one; getsockname then reads back
        // which it was.
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listen, 1);
        m_thread = std::thread([this] { Serve(); });
    }
    // The shutdown wakes a thread that is still waiting in accept. Without it the join would hang
    // for a peer that nobody connected to.
    ~ScriptedPeer() {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        if (m_thread.joinable()) m_thread.join();
    }
    int Port() const { return m_port; }
    // The command words in order: EHLO, HELO, AUTH, USER, PASS, MAIL, RCPT, DATA, END, QUIT. A reply "(silent)"
    // is never sent: the peer then waits until the client goes.
    std::vector<std::string> Commands() {
        // Waits for the session to end before it reads the list, which the thread fills without a
        // lock. The call therefore blocks until the client has connected and gone; joinable lets
        // it be called again.
        if (m_thread.joinable()) m_thread.join();
        return m_commands;
    }
    std::string Data() {
        if (m_thread.joinable()) m_thread.join();
        return m_data;
    }

private:
    // Looks up the scripted reply for a command and adds the line end. A reply of several lines
    // carries its inner line ends itself and gets only the last one here.
    std::string Reply(const std::string& command, const std::string& standard) {
        auto it = m_replies.find(command);
        return (it == m_replies.end() ? standard : it->second) + "\r\n";
    }
    // Reads a byte at a time so that nothing beyond the line is taken from the socket. The line
    // end is cut off, and false means that the connection closed or failed before a whole line
    // came.
    bool ReadLine(int s, std::string& line) {
        line.clear();
        char c;
        while (recv(s, &c, 1, 0) == 1) {
            line += c;
            if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
                line.resize(line.size() - 2);
                return true;
            }
        }
        return false;
    }
    // Runs one session on the peer's thread: greeting, then one reply for each command until QUIT,
    // a refused password, a silent reply or the client's departure. It does not accept a second
    // connection.
    void Serve() {
        int s = accept(m_listen, nullptr, nullptr);
        if (s < 0) return;
        // Sends a reply and returns true; false tells the caller that the session is over.
        auto say = [&](const std::string& text) {
            // Swallows whatever the client still sends until it closes its end. The client sees an
            // open connection without an answer, which is what its deadlines are for.
            if (text.rfind("(silent)", 0) == 0) {
                char c;
                while (recv(s, &c, 1, 0) == 1) {
                }
                return false;
            }
            // If the client has already closed, MSG_NOSIGNAL makes send fail instead of raising
            // SIGPIPE, which would end the whole test process.
            send(s, text.data(), text.size(), MSG_NOSIGNAL);
            return true;
        };
        std::string greeting = Reply("greeting", "220 scripted peer");
        // A greeting other than 220 ends the session before a command is read, so the recorded
        // list stays empty.
        if (!say(greeting) || greeting.compare(0, 3, "220") != 0) {
            close(s);
            return;
        }
        std::string line;
        std::string expecting; // "USER" or "PASS" inside AUTH LOGIN
        while (ReadLine(s, line)) {
            std::string word = line.substr(0, line.find(' '));
            // The two credential lines of AUTH LOGIN are bare base64 without a command word. They
            // are recorded as USER and PASS according to their place in the exchange.
            if (!expecting.empty()) word = expecting;
            m_commands.push_back(word);
            std::string reply;
            if (word == "EHLO")
                reply = Reply(word, "250-scripted peer\r\n250 AUTH LOGIN");
            else if (word == "HELO")
                reply = Reply(word, "250 hello");
            else if (word == "AUTH")
                expecting = "USER", reply = Reply(word, "334 VXNlcm5hbWU6");
            else if (word == "USER")
                expecting = "PASS", reply = Reply(word, "334 UGFzc3dvcmQ6");
            else if (word == "PASS")
                expecting.clear(), reply = Reply(word, "235 welcome");
            else if (word == "MAIL" || word == "RCPT")
                reply = Reply(word, "250 ok");
            else if (word == "DATA") {
                reply = Reply(word, "354 go ahead");
                if (!say(reply)) break;
                // A refused DATA has no body after it; the next line is a command again, such as
                // QUIT.
                if (reply.compare(0, 3, "354") != 0) continue;
                // A line holding a single dot ends the body. Text lines that begin with a dot
                // arrive with the dot doubled, so they are not mistaken for the end.
                while (ReadLine(s, line) && line != ".")
                    m_data += line + "\n";
                // END is not a command the client sends. It marks the end of the body in the list
                // and lets a script give its own answer to the finished mail.
                m_commands.push_back("END");
                if (!say(Reply("END", "250 queued"))) break;
                continue;
            } else if (word == "QUIT") {
                say(Reply(word, "221 bye"));
                break;
            } else
                reply = "500 unknown";
            if (!say(reply)) break;
            // A refused password closes the connection, so no QUIT is recorded after it. After
            // other refusals the loop goes on and the client decides what comes next.
            if (reply.compare(0, 1, "2") != 0 && reply.compare(0, 1, "3") != 0 && word == "PASS") break;
        }
        close(s);
    }

    int m_listen = -1;
    int m_port = 0;
    std::map<std::string, std::string> m_replies;
    std::vector<std::string> m_commands;
    std::string m_data;
    std::thread m_thread;
};

// ---- a controller in the world, a scratch working folder, the test settings

class BugReportTest : public ::testing::Test {
protected:
    // Puts a report within reach of success: a scratch working folder holding the two files to
    // attach, a controller that is in the world, and settings for account, password and recipient.
    // The server is left out, because each test sets it once its peer has a port.
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        // The attachments are named without a folder, so the working folder decides which files
        // are written and mailed.
        std::filesystem::current_path(m_dir.Path());
        m_control = std::make_unique<CGameControl>();
        m_control->SetInWorld(true);
        // Replaces the whole map, so a server or account set by an earlier test is gone.
        g_settings = {{"BugReportAccount", "reporter@loopback.test"},
                      {"BugReportPassword", "Pa55-w0rd!"},
                      {"BugReportRecipient", "Crash Desk"}};
        SetReportSettingReader(ReadTestSetting);
        // Long enough that its base64 would break a mail server's line limit unless it is cut into lines.
        std::string log;
        // The bytes 01, fe and ff are not plain text; they come back unchanged only if the file is
        // encoded and decoded byte for byte.
        for (int i = 0; log.size() < 3000; ++i)
            log += "debug log line " + std::to_string(i) + " \x01\xfe\xff\n";
        WriteFile("korv_dbg.txt", log);
        WriteFile("Trace.Output.txt", std::string("\n/") + std::string(71, '*') + "\ntrace body\n");
    }
    void TearDown() override {
        SetReportSettingReader(nullptr);
        // The controller goes before the old working folder is restored, so it lives entirely
        // within the scratch folder.
        m_control.reset();
        std::filesystem::current_path(m_previous);
    }
    // Runs the report; returns what went to standard output and standard error (the debug output).
    std::pair<std::string, std::string> Report() {
        // Both captures have to start before BugReport runs, since the session echo goes to one
        // stream and the error texts to the other.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        BugReport();
        std::string err = testing::internal::GetCapturedStderr();
        return {testing::internal::GetCapturedStdout(), err};
    }
    // Looks for the password as it is and in base64, the form in which AUTH LOGIN sends it; an
    // echoed credential line would hold the second.
    void ExpectNoPassword(const std::string& text) {
        const std::string& password = g_settings["BugReportPassword"];
        EXPECT_EQ(text.find(password), std::string::npos);
        EXPECT_EQ(text.find(SMailer::Base64Encode(password)), std::string::npos);
    }

    ScratchDir m_dir;
    std::filesystem::path m_previous;
    std::unique_ptr<CGameControl> m_control;
};

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

} // namespace

TEST(CrashMail, Base64) {
    struct Case {
        std::string in;
        const char* out;
    };
    // Covers the three lengths of the last group: one byte left over gives two "=", two bytes give
    // one, three give none. The last row holds a zero byte, so its length is passed explicitly: ff
    // fe 00 splits into the six-bit values 63, 63, 56 and 0, which are "/", "/", "4" and "A".
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"abcd", "YWJjZA=="},
                          {"foobar", "Zm9vYmFy"},
                          {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto& c : cases)
        EXPECT_EQ(SMailer::Base64Encode(c.in), c.out) << c.in;
}

TEST(CrashMail, FilePartEncodesTheFileOrNothing) {
    ScratchDir dir;
    WriteFile(dir.File("four.bin"), "\x01\x02\x03\x04");
    SMailer::FilePart four(dir.File("four.bin"));
    // Four bytes are one full group and one byte over: "AQID" and then "BA" with two "=".
    EXPECT_EQ(four.Body(), "AQIDBA==");
    EXPECT_EQ(four.ContentType(), "application/octet-stream; name=four.bin");
    EXPECT_EQ(four.ContentDisposition(), "attachment; filename=four.bin");
    // The path as the report writes it: folder, "\", name.
    SMailer::FilePart missing(dir.Path() + "\\absent.txt");
    // The name is what follows the last backslash. A file that is not there gives an empty body
    // rather than an error, so the part can still be sent.
    EXPECT_EQ(missing.FileName(), "absent.txt");
    EXPECT_EQ(missing.Body(), "");
    // Long files come in lines of 76 characters.
    WriteFile(dir.File("long.bin"), std::string(600, 'z'));
    std::string body = SMailer::FilePart(dir.File("long.bin")).Body();
    // 600 bytes make 800 base64 characters, so the body must be broken; the first break comes
    // after 76.
    EXPECT_EQ(body.find("\r\n"), 76u);
    // A leading dot is doubled, ".title" to "..title", because a dot at the start of a line has a
    // meaning of its own in the SMTP body; the receiver takes one away again.
    EXPECT_EQ(SMailer::BuildPart(SMailer::TextPart("gb2312", ".title")),
              "--#BOUNDARY#\r\nContent-Type: text/plain; charset=gb2312\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
              "..title\r\n\r\n");
}

TEST(CrashMail, DateLineAndHeader) {
    // Years count from 1900 and months from 0, so this is 7 March 2009. The weekday field stays 0,
    // which would be Sunday; the expected "Sat" therefore has to be worked out from the date.
    std::tm local{};
    local.tm_year = 2009 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    // The test sets no time zone, so the "+0800" has to come out the same on whatever machine runs
    // it.
    EXPECT_EQ(SMailer::FormatDate(local), "Sat, 07 Mar 09 14:05:09 +0800");

    SMailer::MailMessage mail;
    mail.SetSender("Reporter", "r@x");
    mail.AddRecipient("B", "b@x");
    mail.AddRecipient("A", "a@x");
    mail.AddRecipient("A", "other@x"); // a second recipient of one display name is ignored
    mail.SetSubject("S");
    // The recipients are listed by display name and not in the order they were added: A comes
    // before B. The empty line at the end separates the header from the parts.
    EXPECT_EQ(SMailer::BuildHeader(mail, local),
              "From: \"Reporter\" <r@x>\r\nTo: \"A\" <a@x>, \"B\" <b@x>\r\nDate: Sat, 07 Mar 09 14:05:09 +0800\r\n"
              "Subject: S\r\nX-Mailer: SMailer\r\nX-Priority: 3\r\nMIME-Version: 1.0\r\n"
              "Content-type: multipart/mixed; boundary=\"#BOUNDARY#\"\r\n\r\n");
}

TEST_F(BugReportTest, SessionAgainstScriptedPeer) {
    // In SMTP "250-" means that more lines follow and "250 " marks the last one. The client must
    // read through the 300-character line and the short one up to "250 done" before it sends its
    // next command, or its later replies would be out of step.
    const std::string longReply = "250-" + std::string(300, 'h') + "\r\n250-more\r\n250 done";
    struct Case {
        const char* name;
        std::string account;
        std::map<std::string, std::string> replies;
        const char* error; // written to the debug output; empty when the mail went out
        const char* commands;
    };
    // Each row changes at most one answer of the peer and states how the session then goes. A
    // refused EHLO is retried as HELO and the mail still goes out. A refusal from RCPT onwards
    // still ends with QUIT, while a refused AUTH or password ends without it.
    const Case cases[] = {
        {"with AUTH", "reporter@loopback.test", {}, "", "EHLO AUTH USER PASS MAIL RCPT DATA END QUIT"},
        {"empty account skips AUTH", "", {}, "", "EHLO MAIL RCPT DATA END QUIT"},
        {"EHLO refused: HELO", "r@x", {{"EHLO", "502 not implemented"}}, "", "EHLO HELO AUTH USER PASS MAIL RCPT DATA END QUIT"},
        {"550 to RCPT TO",
         "r@x",
         {{"RCPT", "550 no such user"}},
         "General server error",
         "EHLO AUTH USER PASS MAIL RCPT QUIT"},
        {"535 to the password", "r@x", {{"PASS", "535 bad credentials"}}, "Password error", "EHLO AUTH USER PASS"},
        {"reply longer than the buffer", "", {{"EHLO", longReply}}, "", "EHLO MAIL RCPT DATA END QUIT"},
        {"no greeting", "", {{"greeting", "554 go away"}}, "Server connect error", ""},
        {"AUTH refused", "r@x", {{"AUTH", "504 unknown mechanism"}}, "Server authentication error", "EHLO AUTH"},
        {"DATA refused", "", {{"DATA", "451 later"}}, "Server not ready for data", "EHLO MAIL RCPT DATA QUIT"},
        {"mail refused", "", {{"END", "552 too big"}}, "General server error", "EHLO MAIL RCPT DATA END QUIT"},
        {"QUIT unanswered",
         "",
         {{"QUIT", "500 what"}},
         "Server didn't terminate session",
         "EHLO MAIL RCPT DATA END QUIT"},
    };
    for (const auto& c : cases) {
        // A peer serves one session, so each row gets a new one, and its port has to be in the
        // settings before the report starts.
        ScriptedPeer peer(c.replies);
        g_settings["BugReportServer"] = "127.0.0.1:" + std::to_string(peer.Port());
        g_settings["BugReportAccount"] = c.account;
        auto [out, err] = Report();
        // Reading the commands waits for the peer's thread, which is why it comes after the report
        // has finished.
        EXPECT_EQ(Joined(peer.Commands()), c.commands) << c.name;
        if (*c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << c.name << "\n" << err;
        } else {
            // 221 answers QUIT, so its echo shows that the session was carried to its regular end.
            EXPECT_NE(out.find("[INFO]RECV(221):221"), std::string::npos) << c.name << "\n" << out;
        }
        // A refused greeting has an empty command list; there the client never reaches its first
        // command.
        if (*c.commands) {
            EXPECT_NE(out.find("[INFO]SEND:EHLO "), std::string::npos) << c.name;
        }
        if (!c.account.empty() && std::string(c.commands).find("PASS") != std::string::npos) {
            // The two credential lines are sent but not echoed.
            EXPECT_EQ(out.find(SMailer::Base64Encode(c.account)), std::string::npos) << c.name;
        }
        ExpectNoPassword(out);
        ExpectNoPassword(err);
    }
}

// Two conditions stop a report before it connects: the player is not in the world, or no server is
// set. The second leaves a note in the debug output.
TEST_F(BugReportTest, NothingIsSentOutsideTheWorldOrWithoutServer) {
    ScriptedPeer peer({});
    g_settings["BugReportServer"] = "127.0.0.1:" + std::to_string(peer.Port());
    m_control->SetInWorld(false);
    Report();
    m_control->SetInWorld(true);
    g_settings.erase("BugReportServer");
    auto [out, err] = Report();
    EXPECT_NE(err.find("no report server"), std::string::npos) << err;
    // A report that is not mailed leaves the trace file with its contents.
    EXPECT_NE(ReadFile("Trace.Output.txt").find("trace body"), std::string::npos);
    // Neither report connected: the peer is still waiting; a last connection ends it.
    g_settings["BugReportServer"] = "127.0.0.1:" + std::to_string(peer.Port());
    // Without this session the peer would still be waiting in accept, and Commands would wait for
    // its thread without end.
    Report();
    std::vector<std::string> commands = peer.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "EHLO"), 1);
}

// A server that accepts and then stays silent costs the crashed client its deadlines, not for ever.
TEST_F(BugReportTest, SilentServerMeetsTheDeadlines) {
    // Milliseconds, short enough for the test to sit through them; the last one is the figure the
    // elapsed time is measured against below.
    SMailer::SetMailDeadlines({500, 400, 1500});
    struct Case {
        const char* name;
        std::map<std::string, std::string> replies;
        const char* error;
        const char* commands;
    };
    // The silence is placed at the greeting, at the first command and after the body. In the last
    // case the client gives up without QUIT, so the list stops at END.
    const Case cases[] = {
        {"no greeting", {{"greeting", "(silent)"}}, "Server connect error", ""},
        {"no answer to EHLO", {{"EHLO", "(silent)"}}, "Send HELO cmd error", "EHLO"},
        {"no answer after the body", {{"END", "(silent)"}}, "General server error",
         "EHLO AUTH USER PASS MAIL RCPT DATA END"},
    };
    for (const auto& c : cases) {
        ScriptedPeer peer(c.replies);
        g_settings["BugReportServer"] = "127.0.0.1:" + std::to_string(peer.Port());
        const auto start = std::chrono::steady_clock::now();
        auto [out, err] = Report();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The bound is the longest deadline plus one second of slack for a slow machine.
        EXPECT_LT(elapsed, std::chrono::milliseconds(1500 + 1000)) << c.name;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.name << "\n" << err;
        EXPECT_EQ(Joined(peer.Commands()), c.commands) << c.name;
    }
    // The deadlines are shared by the whole process; without this the tests that follow would run
    // with the short ones.
    SMailer::SetMailDeadlines({});
}

namespace {
// Lets the nested report run on the first matching read only. If BugReport did not stop a nested
// call, that call would read the same key again, and this counter keeps the recursion from going
// on.
std::atomic<int> g_nestedDepth{0};
std::string ReadSettingAndCrashAgain(const char* key) {
    // A second crash while the first report is being built: its report must not start.
    if (std::string(key) == "BugReportAccount" && g_nestedDepth++ == 0) {
        // The outer lookup of this key has not been counted yet, because ReadTestSetting runs
        // after the block. A change in the number can thus come only from the nested report.
        int before = g_settingReads.load();
        BugReport();
        EXPECT_EQ(g_settingReads.load(), before) << "the nested report read its settings";
    }
    return ReadTestSetting(key);
}
} // namespace

TEST_F(BugReportTest, CrashWhileMailingIsNotReportedAgain) {
    ScriptedPeer peer({});
    g_settings["BugReportServer"] = "127.0.0.1:" + std::to_string(peer.Port());
    // Replaces the reader installed by SetUp; TearDown clears it again.
    SetReportSettingReader(ReadSettingAndCrashAgain);
    auto [out, err] = Report();
    // The nested call leaves "not mailed" in the debug output, while the outer report goes on and
    // opens its one session.
    EXPECT_NE(err.find("not mailed"), std::string::npos) << err;
    std::vector<std::string> commands = peer.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "EHLO"), 1);
}

TEST_F(BugReportTest, RealServerReceivesTheReport) {
    // The order matters: SetUp writes the trace file once, and the second round deletes it.
    for (bool withTrace : {true, false}) {
        SCOPED_TRACE(withTrace ? "with trace" : "trace missing");
        if (!withTrace) std::filesystem::remove("Trace.Output.txt");
        ScratchDir peerDir;
        // The peer is a separate Python process that is told which login to expect and writes its
        // port, its errors and what it received into peerDir.
        pid_t pid = Spawn({SYSTEM_PYTHON, SMTP_PEER_SCRIPT, "--out", peerDir.Path(), "--user",
                           g_settings["BugReportAccount"], "--password", g_settings["BugReportPassword"]},
                          peerDir.Path(), peerDir.File("port.txt"), peerDir.File("peer.err"));
        std::string port;
        // Polls for up to 500 times 10 ms, five seconds. The newline shows that the number has
        // been written completely; a partly written port would lead to the wrong address.
        for (int i = 0; i < 500 && port.find('\n') == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            port = ReadFile(peerDir.File("port.txt"));
        }
        ASSERT_NE(port.find('\n'), std::string::npos) << ReadFile(peerDir.File("peer.err"));
        g_settings["BugReportServer"] = "127.0.0.1:" + port.substr(0, port.find('\n'));
        auto [out, err] = Report();
        // The server ends by itself after the session. Its exit has to come before the files are
        // read, so that the summary and the decoded parts are complete.
        EXPECT_EQ(WaitFor(pid, 20000), 0) << ReadFile(peerDir.File("peer.err"));
        // 235 is the answer to an accepted password, so the login really took place.
        EXPECT_NE(out.find("[INFO]RECV(235):235"), std::string::npos) << out;
        ExpectNoPassword(out);
        ExpectNoPassword(err);

        std::map<std::string, std::string> headers;
        std::vector<std::vector<std::string>> parts;
        std::string login;
        std::string rcpt;
        std::istringstream summary(ReadFile(peerDir.File("summary.txt")));
        std::string line;
        // Each summary line is tab-separated and its first field tells its kind. The field counts
        // are checked before indexing, so a short line is skipped.
        while (std::getline(summary, line)) {
            std::vector<std::string> fields;
            std::istringstream in(line);
            std::string field;
            while (std::getline(in, field, '\t'))
                fields.push_back(field);
            if (fields.size() >= 3 && fields[0] == "header") headers[fields[1]] = fields[2];
            // Part lines are kept whole; the checks below use field 2 for the type, 3 for the
            // disposition, 4 for the file name and 5 for the encoding.
            if (!fields.empty() && fields[0] == "part") parts.push_back(fields);
            if (fields.size() >= 2 && fields[0] == "login") login = fields[1];
            if (fields.size() >= 2 && fields[0] == "rcpt_to") rcpt = fields[1];
        }
        EXPECT_EQ(login, "reporter@loopback.test");
        // The account serves as login, sender address and recipient address. The recipient setting
        // supplies only the display name, as the To line below shows.
        EXPECT_EQ(rcpt, "reporter@loopback.test");
        EXPECT_EQ(headers["From"], "\"Sunhollow BUG Reporter\" <reporter@loopback.test>");
        EXPECT_EQ(headers["To"], "\"Crash Desk\" <reporter@loopback.test>");
        EXPECT_EQ(headers["Subject"], "Sunhollow Error");
        EXPECT_EQ(headers["X-Mailer"], "SMailer");
        EXPECT_EQ(headers["X-Priority"], "3");
        EXPECT_EQ(headers["MIME-Version"], "1.0");
        EXPECT_EQ(headers["Content-Type"], "multipart/mixed; boundary=\"#BOUNDARY#\"");
        // The mail carries the current time, so only the shape of the date can be checked, along
        // with the fixed "+0800".
        EXPECT_TRUE(std::regex_match(headers["Date"],
                                     std::regex(R"([A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \+0800)")))
            << headers["Date"];
        // Three parts are expected in both rounds. A wrong count stops the test here, because the
        // checks below index into the list.
        ASSERT_EQ(parts.size(), 3u);
        const char* names[] = {"korv_dbg.txt", "Trace.Output.txt"};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(parts[i][2], std::string("application/octet-stream; name=") + names[i]);
            EXPECT_EQ(parts[i][3], std::string("attachment; filename=") + names[i]);
            EXPECT_EQ(parts[i][4], names[i]);
            EXPECT_EQ(parts[i][5], "base64");
        }
        // Compares the decoded attachment with the file on disk, including the bytes that are not
        // text.
        EXPECT_EQ(ReadFile(peerDir.File("part1.bin")), ReadFile("korv_dbg.txt"));
        // With the trace file gone its part is still sent under the same name, but with an empty
        // body.
        EXPECT_EQ(ReadFile(peerDir.File("part2.bin")), withTrace ? ReadFile("Trace.Output.txt") : "");
        EXPECT_EQ(parts[2][2], "text/plain; charset=gb2312");
        EXPECT_EQ(parts[2][5], "8bit");
        // The main window of this test has no title: the part is there, with an empty text.
        EXPECT_EQ(ReadFile(peerDir.File("part3.bin")).find_first_not_of("\r\n"), std::string::npos);
    }
}
