// The test server: a test peer for the client on loopback. It speaks wirelink's wire protocol through the same
// framing code, checks the login block, and plays scenario files. No persistence, no game rules.
#include "tools/testserver/Scenario.h"

#include "wirelink/Frame.h"
#include "wirelink/LoginBlock.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <list>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

// The handlers only set a flag, which is all a signal handler can do portably; Run reads the flags
// between polls. A signal also interrupts poll, and its timeout of at most 200 ms covers one that
// arrives just before the call.
volatile sig_atomic_t g_stop = 0;
void OnStopSignal(int) {
    g_stop = 1;
}
// SIGUSR1 plays the `on usr1` rules on every open connection: a test says when, the scenario says what.
volatile sig_atomic_t g_usr1 = 0;
void OnUser1Signal(int) {
    g_usr1 = 1;
}

bool g_verbose = false;

// The clock starts at the first call, since the static is initialized then. It is a steady clock,
// so setting the system time does not shift delays that are already queued.
int64_t NowMs() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Owns everything a delayed rest needs, because the received frame is gone by the time it runs.
// Whoever moves a Pending must point context.data at the new payload afterwards: a short string
// keeps its characters inside the object, so they move with it.
struct Pending {
    int64_t dueMs = 0;
    std::vector<testserver::Action> actions; // the rest of a rule after a delay
    testserver::EvalContext context;
    std::string payload; // the received payload the context points into
};

// One client connection. The bytes of tx from txSent on are still to be sent. Code that wants to
// end the connection sets closing and leaves the session in place; only Run erases it, so
// references held further up the call chain stay valid.
struct Session {
    int socket = -1;
    int number = 0;
    wirelink::Salt salt{};
    wirelink::FrameReader reader{wirelink::kDefaultMaxPayload};
    std::vector<char> tx;
    size_t txSent = 0;
    bool closing = false;
    std::list<Pending> pending;
    std::map<std::string, int64_t> vars;
};

class Server {
public:
    explicit Server(testserver::Scenario& scenario) : m_scenario(scenario) {}

    bool Listen(int port) {
        // Port 0 lets the system choose, so the real port is read back from the socket. The port
        // file and the line list both give out this value.
        m_listen = OpenListener(port, "");
        if (m_listen < 0) return false;
        sockaddr_in at{};
        socklen_t size = sizeof(at);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &size);
        m_port = ntohs(at.sin_port);
        return true;
    }

    int Port() const { return m_port; }

    // The updater's line-list service on a port of its own: it speaks first, one reply naming this server as the
    // only line, then closes.
    bool ListenLines(int port) {
        m_lineListen = OpenListener(port, " for the line list");
        return m_lineListen >= 0;
    }

    void Run() {
        while (!g_stop) {
            // The array is rebuilt on each pass: slots 0 and 1 are the listeners, and the sessions
            // follow from slot 2 in list order. Without a line list its slot holds -1, which poll
            // ignores.
            std::vector<pollfd> fds;
            fds.push_back({m_listen, POLLIN, 0});
            fds.push_back({m_lineListen, POLLIN, 0});
            // POLLOUT is asked for only while bytes are waiting. An idle socket is nearly always
            // writable, so asking for it all the time would make poll return at once and the loop
            // spin.
            for (Session& s : m_sessions)
                fds.push_back({s.socket, short(POLLIN | (s.txSent < s.tx.size() ? POLLOUT : 0)), 0});
            int r = ::poll(fds.data(), fds.size(), NextTimeout());
            // An interrupted poll is no failure: the pass goes on so that the signal's flag is
            // seen, and the r > 0 checks below skip the sockets.
            if (r < 0 && errno != EINTR) break;
            if (g_usr1) {
                // Cleared before the rules play, so a signal that arrives meanwhile causes another
                // round instead of being lost.
                g_usr1 = 0;
                PlaySignalRules();
            }
            if (r > 0 && (fds[0].revents & POLLIN)) Accept();
            if (r > 0 && (fds[1].revents & POLLIN)) AnswerLineList();
            // k walks the polled array in step with the sessions, also when one is erased.
            // Sessions that Accept has just appended lie past the end of fds; the size check skips
            // their socket events until the next pass.
            size_t k = 2;
            for (auto it = m_sessions.begin(); it != m_sessions.end(); ++k) {
                Session& s = *it;
                if (r > 0 && k < fds.size() && fds[k].fd == s.socket) {
                    // A hang-up or an error goes to Read as well: recv reports it there, and Read
                    // sets closing.
                    if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) Read(s);
                    if (!s.closing && (fds[k].revents & POLLOUT)) Flush(s);
                }
                // Runs for each session on each pass, whatever poll said. It also flushes, which
                // is how output queued by PlaySignalRules gets out.
                RunDue(s);
                if (s.closing) {
                    // Sends what was queued before the close, for example by a send action just
                    // ahead of it, as far as the socket takes it at once.
                    Flush(s);
                    std::fprintf(stderr, "testserver: connection %d closed\n", s.number);
                    ::close(s.socket);
                    it = m_sessions.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (Session& s : m_sessions)
            ::close(s.socket);
        ::close(m_listen);
        if (m_lineListen >= 0) ::close(m_lineListen);
    }

private:
    // A non-blocking socket listening on the loopback port (0: any free one), or -1.
    static int OpenListener(int port, const char* what) {
        // Non-blocking, because Accept and AnswerLineList call accept4 until it fails; on a
        // blocking socket that last call would hang the whole server.
        int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listener < 0) return -1;
        int one = 1;
        // Lets a restarted server bind its port while connections of the previous run are still in
        // TIME_WAIT.
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        at.sin_port = htons(uint16_t(port));
        if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || ::listen(listener, 16) != 0) {
            std::fprintf(stderr, "testserver: cannot listen%s on port %d: %s\n", what, port, std::strerror(errno));
            ::close(listener);
            return -1;
        }
        return listener;
    }

    // Length, line count, the 84-byte line records, the archive's length and the archive: an empty zip (its end
    // record alone), since the service must send one.
    void AnswerLineList() {
        for (;;) {
            // The accepted socket is a blocking one, unlike a session's, so a single send can
            // deliver the whole reply. The send timeout set below keeps a peer that does not read
            // from holding up the loop for long.
            int c = ::accept4(m_lineListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            auto int32 = [](std::string& out, int32_t value) {
                // Writes the low byte first, whatever the host's byte order: 118 becomes 76 00 00
                // 00.
                for (int i = 0; i < 4; ++i)
                    out += char(uint32_t(value) >> (8 * i));
            };
            char record[84] = {};
            std::snprintf(record, 64, "Sunhollow 1");
            // The address goes in as network order, bytes 7f 00 00 01, but the port as a 32-bit
            // integer in host order. Bytes of the record that are not set here stay zero.
            const uint32_t address = htonl(INADDR_LOOPBACK);
            const int32_t port = m_port;
            std::memcpy(record + 68, &address, 4);
            std::memcpy(record + 72, &port, 4);
            // Four signature bytes and 18 zeros make the 22 bytes of a zip end record. The zeros
            // are added by count because a literal with zero bytes would be cut at the first one.
            std::string archive = "PK\x05\x06" + std::string(18, '\0');
            std::string body;
            int32(body, 1);
            body.append(record, sizeof(record));
            int32(body, int32_t(archive.size()));
            body += archive;
            std::string reply;
            // The length counts its own four bytes. The body has 4 + 84 + 4 + 22 = 114 bytes, so
            // 118 is sent.
            int32(reply, int32_t(body.size() + 4));
            reply += body;
            timeval wait{2, 0};
            setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
            bool sent = ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL) == ssize_t(reply.size());
            std::fprintf(stderr, "testserver: line list %s\n", sent ? "sent" : "not sent");
            ::close(c);
        }
    }

    int NextTimeout() const {
        int64_t next = -1;
        for (const Session& s : m_sessions)
            for (const Pending& p : s.pending)
                if (next < 0 || p.dueMs < next) next = p.dueMs;
        if (next < 0) return 200; // wake now and then to see a stop signal
        // An overdue entry gives 0, so poll returns at once. One due in 50 ms gives 50, and one
        // due in 3 seconds gives 200 and is looked at again on later passes.
        return int(std::clamp<int64_t>(next - NowMs(), 0, 200));
    }

    void Accept() {
        for (;;) {
            int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (c < 0) return;
            int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            m_sessions.emplace_back();
            // The reference, and the pointer to the session's vars in its contexts, stay good
            // because list elements do not move.
            Session& s = m_sessions.back();
            s.socket = c;
            s.number = ++m_connections;
            s.salt = wirelink::RandomSalt();
            std::fprintf(stderr, "testserver: connection %d opened\n", s.number);
            // The hello is queued before any start rule plays, so it is the first frame on the
            // wire. It carries the salt that CheckLogin later uses for this connection.
            wirelink::AppendFrame(s.tx, wirelink::kMsgHello, wirelink::kProtocolVersion, s.salt.data(),
                                  uint32_t(s.salt.size()));
            testserver::EvalContext context = MakeContext(s, 0, 0, nullptr, 0);
            for (const testserver::Rule& rule : m_scenario.Rules())
                if (rule.trigger == testserver::Rule::Trigger::Start) Play(s, rule.actions, context, "");
            Flush(s);
        }
    }

    // Play's result is not used here or in Accept, so a stop in a signal or start rule ends that
    // rule alone. Nothing is flushed here; RunDue does that later in the same pass.
    void PlaySignalRules() {
        for (Session& s : m_sessions) {
            testserver::EvalContext context = MakeContext(s, 0, 0, nullptr, 0);
            for (const testserver::Rule& rule : m_scenario.Rules())
                if (rule.trigger == testserver::Rule::Trigger::Signal) Play(s, rule.actions, context, "");
        }
    }

    // A file of frames, sent as it stands: frames may lie about their lengths or run into each other.
    void SendRaw(Session& s, const std::string& path) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            // A file that cannot be opened is only logged, and the rule goes on with its next
            // action.
            std::fprintf(stderr, "testserver: connection %d: raw frames %s: %s\n", s.number, path.c_str(),
                         std::strerror(errno));
            return;
        }
        char chunk[65536];
        size_t total = 0;
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0; total += n)
            s.tx.insert(s.tx.end(), chunk, chunk + n);
        std::fclose(file);
        std::fprintf(stderr, "testserver: connection %d: %zu bytes of raw frames from %s\n", s.number, total,
                     path.c_str());
    }

    // The clocks are a snapshot, but vars points at the session's live map, so a variable set by
    // one action is seen by the expressions evaluated after it. data is not owned: the caller
    // keeps the bytes alive.
    testserver::EvalContext MakeContext(const Session& s, uint32_t id, int32_t param, const char* data, int32_t len) {
        testserver::EvalContext c;
        c.msgId = id;
        c.param = param;
        c.data = data;
        c.length = len;
        c.tickMs = NowMs();
        c.unixTime = int64_t(std::time(nullptr));
        c.connection = s.number;
        c.vars = &s.vars;
        return c;
    }

    void Read(Session& s) {
        for (;;) {
            // recv writes straight into the reader's buffer: Reserve makes the room and Commit
            // says how much of it was filled. The loop drains the socket until it would block.
            char* into = s.reader.Reserve(65536);
            ssize_t n = ::recv(s.socket, into, 65536, 0);
            if (n > 0) {
                s.reader.Commit(size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            s.closing = true; // the peer closed or the socket failed
            break;
        }
        // Frames are taken out even if the peer has just closed, so the last messages it sent
        // still reach their rules.
        wirelink::FrameView frame;
        for (;;) {
            auto r = s.reader.Next(frame);
            if (r == wirelink::FrameReader::Result::NeedMore) break;
            if (r == wirelink::FrameReader::Result::Error) {
                std::fprintf(stderr, "testserver: connection %d: protocol error (frame of %u bytes); closing\n",
                             s.number, s.reader.ErrorLength());
                // After a framing error nothing tells where the next frame begins, so the
                // connection cannot go on.
                s.closing = true;
                break;
            }
            // The frame points into the reader's buffer, which the rules below do not touch.
            OnFrame(s, frame);
        }
        Flush(s);
    }

    void OnFrame(Session& s, const wirelink::FrameView& frame) {
        if (g_verbose)
            std::fprintf(stderr, "testserver: %d < 0x%x param %d, %u bytes\n", s.number, frame.msgId, frame.param,
                         frame.length);
        // The reply to the hello is only logged; no rule gets to see it.
        if (frame.msgId == wirelink::kMsgHelloReply) {
            std::fprintf(stderr, "testserver: connection %d: client version 0x%08x\n", s.number, uint32_t(frame.param));
            return;
        }
        testserver::EvalContext context = MakeContext(s, frame.msgId, frame.param, frame.data, int32_t(frame.length));
        // The rules work on a copy of the payload. TextMatches, CheckLogin and Play need a string,
        // and the context is pointed at the same bytes. Play copies it once more if a delay has to
        // keep it.
        std::string payload(frame.data ? frame.data : "", frame.length);
        context.data = payload.data();
        bool handled = false;
        for (const testserver::Rule& rule : m_scenario.Rules()) {
            if (rule.trigger == testserver::Rule::Trigger::Start || rule.trigger == testserver::Rule::Trigger::Signal ||
                rule.msgId != frame.msgId)
                continue;
            // The condition is evaluated for each message, so it can depend on variables that an
            // earlier rule has just set. The fraction is cut off before comparing: 7.9 matches
            // parameter 7.
            if (rule.paramEquals && int64_t(rule.paramEquals->Eval(context)) != frame.param) continue;
            if (!testserver::TextMatches(rule, payload)) continue;
            handled = true;
            bool stop = false;
            // A refused login counts as handled too; it plays the elseActions. Either list can end
            // in stop and so hold back the later rules.
            if (rule.trigger == testserver::Rule::Trigger::Login) {
                bool ok = CheckLogin(s, rule, payload);
                stop = Play(s, ok ? rule.actions : rule.elseActions, context, payload);
            } else {
                stop = Play(s, rule.actions, context, payload);
            }
            // A rule that stops keeps the later rules of this message from running.
            if (stop) break;
        }
        if (!handled && g_verbose) std::fprintf(stderr, "testserver: no rule for 0x%x\n", frame.msgId);
    }

    bool CheckLogin(const Session& s, const testserver::Rule& rule, const std::string& payload) {
        // The whole block must lie inside the payload before a pointer into it is formed. With a
        // 64-byte block at offset 4, a payload of 67 bytes is refused and one of 68 is checked.
        if (payload.size() < size_t(rule.loginOffset) + wirelink::kLoginBlockBytes) {
            std::fprintf(stderr, "testserver: connection %d: login refused: no login block\n", s.number);
            return false;
        }
        const char* block = payload.data() + rule.loginOffset;
        std::string account = wirelink::LoginBlockAccount(block);
        const wirelink::Verifier* verifier = m_scenario.FindAccount(account);
        // An unknown account has no verifier, which refuses the login before the block is checked.
        // The log line is the same as for a block that fails.
        bool ok = verifier && wirelink::CheckLoginBlock(s.salt, block, *verifier);
        std::fprintf(stderr, "testserver: connection %d: login of '%s' %s\n", s.number, account.c_str(),
                     ok ? "accepted" : "refused");
        return ok;
    }

    // True when the actions ended in "stop".
    bool Play(Session& s, const std::vector<testserver::Action>& actions, testserver::EvalContext context,
              const std::string& payload) {
        for (size_t k = 0; k < actions.size(); ++k) {
            const testserver::Action& a = actions[k];
            if (a.kind == testserver::Action::Kind::Delay) {
                Pending p;
                p.dueMs = NowMs() + a.delayMs;
                // Takes the actions after the delay. For send A, delay 500, send B, send C, the
                // delay is at k = 1 and B and C are stored; reached at 1000 ms, they are due at
                // 1500.
                p.actions.assign(actions.begin() + long(k) + 1, actions.end());
                p.payload = payload;
                p.context = context;
                s.pending.push_back(std::move(p));
                // Set only now, since the move into the list may have moved the characters.
                s.pending.back().context.data = s.pending.back().payload.data();
                // A delay does not hold back other rules: later rules for the same message play
                // right away, before the stored rest. A stop in that rest can therefore no longer
                // affect them.
                return false;
            }
            if (a.kind == testserver::Action::Kind::Close) {
                // A closed connection answers nothing more.
                s.closing = true;
                return true;
            }
            if (a.kind == testserver::Action::Kind::Stop) return true;
            if (a.kind == testserver::Action::Kind::Set) {
                // Goes into the map that context.vars points at, so the next action already reads
                // the new value. Fractions are cut off.
                s.vars[a.variable] = int64_t(a.param->Eval(context));
                continue;
            }
            if (a.kind == testserver::Action::Kind::Raw) {
                SendRaw(s, a.rawPath);
                continue;
            }
            // The context may be from before a delay, so the clocks are renewed for each send;
            // payload and parameter then read the same time. The context is a copy, so the
            // caller's stays as it was.
            context.tickMs = NowMs();
            context.unixTime = int64_t(std::time(nullptr));
            std::string out = testserver::BuildPayload(a, context);
            // Going through 64 bits lets a scenario write a parameter as unsigned: 4294967295 is
            // sent as -1.
            int32_t param = int32_t(int64_t(a.param->Eval(context)));
            // This only queues the frame; the bytes leave with the next Flush.
            wirelink::AppendFrame(s.tx, a.msgId, param, out.data(), uint32_t(out.size()));
            if (g_verbose)
                std::fprintf(stderr, "testserver: %d > 0x%x param %d, %zu bytes\n", s.number, a.msgId, param,
                             out.size());
        }
        return false;
    }

    void RunDue(Session& s) {
        int64_t now = NowMs();
        // Entries run in the order they were queued, not by due time, when several are due in one
        // pass. A close in one of them leaves the rest unplayed.
        for (auto it = s.pending.begin(); it != s.pending.end() && !s.closing;) {
            if (it->dueMs <= now) {
                // Taken off the list before it plays, because Play may append a new entry if the
                // rest holds another delay. Appending to a list leaves the iterator valid, and the
                // loop reaches the new entry too.
                Pending p = std::move(*it);
                it = s.pending.erase(it);
                p.context.data = p.payload.data();
                Play(s, p.actions, p.context, p.payload);
            } else {
                ++it;
            }
        }
        Flush(s);
    }

    void Flush(Session& s) {
        while (s.txSent < s.tx.size()) {
            ssize_t n = ::send(s.socket, s.tx.data() + s.txSent, s.tx.size() - s.txSent, MSG_NOSIGNAL);
            if (n > 0) {
                // The socket may take only part: of 100000 bytes it might accept 60000, and the
                // next send starts at 60000.
                s.txSent += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The send buffer is full. txSent keeps the place, and Run asks for POLLOUT as long as
            // bytes remain.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            s.closing = true;
            return;
        }
        // Emptied only once everything is out, so txSent stays a valid index when frames are
        // appended in the meantime.
        s.tx.clear();
        s.txSent = 0;
    }

    // Not owned: the scenario must outlive the server, and main declares it first for that.
    testserver::Scenario& m_scenario;
    int m_listen = -1;
    int m_lineListen = -1;
    int m_port = 0;
    int m_connections = 0;
    std::list<Session> m_sessions;
};

std::string ProgramFolder() {
    char path[4096];
    // readlink writes no terminator, so one byte is kept free for it.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return "./";
    path[n] = '\0';
    std::string p(path);
    // Keeps the final slash, so main can append a folder name: /opt/x/testserver gives /opt/x/.
    return p.substr(0, p.rfind('/') + 1);
}

// A folder that cannot be opened gives an empty list, not an error, so the default folder may be
// absent.
std::vector<std::string> ScenarioFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".scn") == 0) files.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    // readdir returns names in no fixed order. Sorting makes the order of loading repeatable,
    // which matters because a rule can stop later ones.
    std::sort(files.begin(), files.end());
    return files;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: testserver [--port N] [--port-file PATH] [--scenario FILE]... [--scenario-dir DIR] "
                 "[--no-default] [--line-port N] [--verbose]\n"
                 "  Without --scenario or --no-default, every *.scn beside the program in scenarios/ is played.\n"
                 "  --line-port serves the updater's line list there, naming this server as its one line.\n");
}

} // namespace

int main(int argc, char** argv) {
    int port = 10002;
    std::string portFile;
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    bool defaults = true;
    int linePort = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps past the option's value. If there is none it returns null, the option's condition
        // fails, and the chain falls through to the usage text.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--port" && (v = value()))
            port = std::atoi(v);
        else if (a == "--port-file" && (v = value()))
            portFile = v;
        else if (a == "--scenario" && (v = value()))
            files.push_back(v);
        else if (a == "--scenario-dir" && (v = value()))
            dirs.push_back(v);
        else if (a == "--line-port" && (v = value()))
            linePort = std::atoi(v);
        else if (a == "--no-default")
            defaults = false;
        else if (a == "--verbose")
            g_verbose = true;
        else {
            Usage();
            return 2;
        }
    }
    // The default folder loads first, then the given folders in their order, then the single
    // files, wherever they stood on the command line.
    if (defaults) dirs.insert(dirs.begin(), ProgramFolder() + "scenarios");
    testserver::Scenario scenario;
    std::vector<std::string> all;
    for (const std::string& d : dirs)
        for (const std::string& f : ScenarioFilesIn(d))
            all.push_back(f);
    all.insert(all.end(), files.begin(), files.end());
    for (const std::string& f : all) {
        std::string error;
        if (!scenario.LoadFile(f, error)) {
            std::fprintf(stderr, "testserver: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "testserver: scenario %s\n", f.c_str());
    }

    // The sockets already send with MSG_NOSIGNAL; this also covers the log and stdout when the
    // reader of their pipe has gone.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGUSR1, OnUser1Signal);

    Server server(scenario);
    if (!server.Listen(port)) return 1;
    if (linePort >= 0 && !server.ListenLines(linePort)) return 1;
    if (!portFile.empty()) {
        // Written under another name and then renamed, so a script waiting for the port file never
        // reads a half-written one. It appears only after the sockets listen, so a client can
        // connect as soon as it is there.
        std::string tmp = portFile + ".tmp";
        if (FILE* f = std::fopen(tmp.c_str(), "w")) {
            std::fprintf(f, "%d\n", server.Port());
            std::fclose(f);
            std::rename(tmp.c_str(), portFile.c_str());
        }
    }
    std::printf("testserver: listening on 127.0.0.1:%d\n", server.Port());
    // Stdout is buffered in full when it goes to a pipe, and Run does not return until the server
    // stops, so a waiting parent would not see the line without this.
    std::fflush(stdout);
    server.Run();
    return 0;
}
