/*
 * Tests the frame cutter and the login block by direct calls, and the client library through the
 * INetClient that CreateInterface returns from libwirelink.so. The client tests talk to Peer, a
 * small loopback server that accepts one connection on its own thread, because Connect does not
 * succeed until the greeting has arrived. Polling the client hands received frames to Collect,
 * which appends them to the shared g_received; a test that counts frames clears it first. The
 * usual order is AcceptAsync, Connect, Join, traffic, then Release while the library is still
 * loaded.
 */
#include "wirelink/Frame.h"
#include "wirelink/INetClient.h"
#include "wirelink/LoginBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using wirelink::FrameReader;
using wirelink::FrameView;

// Joins the frames into one byte stream. Each gets its place in the list as its parameter,
// starting at 0, behind a 12-byte header.
std::vector<char> Frames(std::initializer_list<std::pair<uint32_t, std::string>> list) {
    std::vector<char> out;
    int32_t param = 0;
    for (const auto& [id, payload] : list)
        wirelink::AppendFrame(out, id, param++, payload.data(), uint32_t(payload.size()));
    return out;
}

TEST(FrameReader, CutsAStreamIntoFramesWhateverTheChunks) {
    std::vector<char> stream = Frames({{0x220002, "abc"}, {0x10001, ""}, {0x140004, std::string(70000, 'x')}});
    // The sizes split headers at every byte, split them unevenly, match the header length, cut the
    // 70000-byte payload many times, and pass everything at once.
    for (size_t chunk : {size_t(1), size_t(5), size_t(12), size_t(4096), stream.size()}) {
        FrameReader reader;
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            reader.Append(stream.data() + at, std::min(chunk, stream.size() - at));
            FrameView f;
            // One Append can complete several frames, three when the whole stream is a single
            // chunk, so the reader is drained before the next one.
            while (reader.Next(f) == FrameReader::Result::Frame) {
                got.push_back({f.msgId, f.length});
                if (f.msgId == 0x220002) EXPECT_EQ(std::string(f.data, f.length), "abc");
                if (f.length == 0) EXPECT_EQ(f.data, nullptr);
            }
        }
        ASSERT_EQ(got.size(), 3u) << chunk;
        EXPECT_EQ(got[1], (std::pair<uint32_t, uint32_t>{0x10001, 0}));
        EXPECT_EQ(got[2].second, 70000u);
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

TEST(FrameReader, AHeaderAboveTheLimitIsAProtocolError) {
    FrameReader reader(100);
    // The limit counts the payload alone: 100 bytes pass although the frame with its header is 112
    // bytes long.
    std::vector<char> ok = Frames({{1, std::string(100, 'a')}});
    reader.Append(ok.data(), ok.size());
    FrameView f;
    EXPECT_EQ(reader.Next(f), FrameReader::Result::Frame);
    char head[12];
    // Just a header is fed, with length 101, id 2 and parameter 0. The error has to come from the
    // length field, without waiting for a payload.
    wirelink::WriteU32(head, 101);
    wirelink::WriteU32(head + 4, 2);
    wirelink::WriteU32(head + 8, 0);
    reader.Append(head, sizeof(head));
    EXPECT_EQ(reader.Next(f), FrameReader::Result::Error);
    EXPECT_EQ(reader.ErrorLength(), 101u);
    std::vector<char> more = Frames({{3, "x"}});
    reader.Append(more.data(), more.size());
    EXPECT_EQ(reader.Next(f), FrameReader::Result::Error); // stays stopped
}

TEST(LoginBlock, ChecksOnlyTheRightPasswordWithTheSameSalt) {
    wirelink::Salt salt = wirelink::RandomSalt();
    char block[64];
    ASSERT_TRUE(wirelink::BuildLoginBlock(salt, "demo", "s3cret-pass", block, sizeof(block)));
    EXPECT_EQ(wirelink::LoginBlockAccount(block), "demo");
    // std::search returns the end of the range when it finds nothing.
    EXPECT_EQ(std::search(block, block + 64, "s3cret", "s3cret" + 6), block + 64); // the password never travels
    EXPECT_TRUE(wirelink::CheckLoginBlock(salt, block, wirelink::MakeVerifier("demo", "s3cret-pass")));
    EXPECT_FALSE(wirelink::CheckLoginBlock(salt, block, wirelink::MakeVerifier("demo", "s3cret-pasS")));
    wirelink::Salt other = salt;
    // One flipped bit is enough: a block made for one greeting's salt does not check under
    // another.
    other[0] ^= 1;
    EXPECT_FALSE(wirelink::CheckLoginBlock(other, block, wirelink::MakeVerifier("demo", "s3cret-pass")));

    // Refused are an empty account, an account of 32 characters, and an output buffer one byte
    // short of the 64-byte block.
    EXPECT_FALSE(wirelink::BuildLoginBlock(salt, "", "x", block, sizeof(block)));
    EXPECT_FALSE(wirelink::BuildLoginBlock(salt, std::string(32, 'a').c_str(), "x", block, sizeof(block)));
    EXPECT_FALSE(wirelink::BuildLoginBlock(salt, "demo", "x", block, 63));
    // A block without a single zero byte gives an empty account name.
    std::memset(block, 'a', sizeof(block));
    EXPECT_EQ(wirelink::LoginBlockAccount(block), "");
}

// --- the client library over loopback, against a peer written here ---

struct Library {
    // If the library does not load, create stays null, and Make then returns null instead of
    // calling through it.
    Library() {
        handle = dlopen("./libwirelink.so", RTLD_NOW | RTLD_LOCAL);
        if (handle) create = reinterpret_cast<void* (*)(const char*, int*)>(dlsym(handle, "CreateInterface"));
    }
    // Unloading removes the code behind the client's methods, so a client must be released before
    // its Library goes out of scope.
    ~Library() {
        if (handle) dlclose(handle);
    }
    INetClient* Make() {
        // Starting at -1 means that the factory itself has to write the 0 that reports success.
        int code = -1;
        auto* client = static_cast<INetClient*>(create ? create("INetClient_003", &code) : nullptr);
        EXPECT_EQ(code, 0);
        return client;
    }
    void* handle = nullptr;
    void* (*create)(const char*, int*) = nullptr;
};

// The peer's end of one connection. The accept thread sets socket, so Join has to come before any
// use of it from the test's thread.
class Peer {
public:
    Peer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof(at));
        ::listen(m_listen, 4);
        // The port was left at 0 for the system to choose, so it is read back here and converted
        // from network byte order.
        socklen_t size = sizeof(at);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &size);
        port = ntohs(at.sin_port);
    }
    ~Peer() {
        // The thread uses both sockets, so it has to end before they are closed. It waits in
        // accept, so once AcceptAsync has run a client must connect or this join blocks.
        if (m_thread.joinable()) m_thread.join();
        Close();
        ::close(m_listen);
    }
    // Accepts one connection on a thread and greets it (unless told not to); behind goes out in the same write.
    void AcceptAsync(bool greet = true, std::vector<char> behind = {}) {
        // greet and behind are captured by copy because the thread runs on after AcceptAsync has
        // returned.
        m_thread = std::thread([this, greet, behind] {
            socket = ::accept(m_listen, nullptr, nullptr);
            if (greet) {
                std::vector<char> hello;
                wirelink::AppendFrame(hello, wirelink::kMsgHello, 1, salt.data(), uint32_t(salt.size()));
                hello.insert(hello.end(), behind.begin(), behind.end());
                Write(hello);
            }
        });
    }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would end
    // the test program.
    void Write(const std::vector<char>& bytes) { ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Reads one whole frame (blocking).
    bool ReadFrame(uint32_t& id, int32_t& param, std::string& payload) {
        char head[12];
        if (!ReadAll(head, 12)) return false;
        uint32_t length = wirelink::ReadU32(head);
        id = wirelink::ReadU32(head + 4);
        param = int32_t(wirelink::ReadU32(head + 8));
        // An empty payload needs no further read: ReadAll returns true at once for a length of 0.
        payload.resize(length);
        return ReadAll(payload.data(), length);
    }
    void Close() {
        if (socket >= 0) ::close(socket);
        socket = -1;
    }

    int port = 0;
    int socket = -1;
    wirelink::Salt salt = wirelink::RandomSalt();

private:
    bool ReadAll(char* into, size_t n) {
        while (n) {
            // A stream may hand over fewer bytes than asked for, so the loop goes on until n is
            // used up. A closed connection (0) and an error (-1) both count as failure.
            ssize_t r = ::recv(socket, into, n, 0);
            if (r <= 0) return false;
            into += r;
            n -= size_t(r);
        }
        return true;
    }
    int m_listen = -1;
    std::thread m_thread;
};

std::vector<std::pair<uint32_t, std::string>> g_received;
int32_t Collect(uint32_t id, int32_t, const char* data, int32_t length, uint32_t) {
    // An empty payload can arrive as a null pointer, from which a string must not be built.
    g_received.push_back({id, std::string(data ? data : "", size_t(length))});
    return 0;
}

uint32_t Loopback() {
    return htonl(INADDR_LOOPBACK);
}

// Connects to a peer that accepts (AcceptAsync) and reads the client's reply to the greeting: its parameter, the
// client version; -1 when the handshake fails.
int64_t Handshake(INetClient* client, Peer& peer, uint32_t version) {
    if (client->Connect(Loopback(), peer.port, 0, version, &Collect, 0x100000, 0, 0) != 0) return -1;
    peer.Join();
    uint32_t id;
    int32_t param;
    std::string payload;
    if (!peer.ReadFrame(id, param, payload) || id != wirelink::kMsgHelloReply) return -1;
    // Going through uint32_t keeps a version with its top bit set positive, so it cannot be
    // mistaken for the -1 of a failure: 0xffffffff comes back as 4294967295.
    return uint32_t(param);
}

// Polls until g_received holds the given number of frames, for about one second (200 waits of 5
// ms). A negative result ends it at once, but running out of time does not show in the return
// value, so callers check g_received too. A count that is never reached, such as 99, waits for the
// connection to be lost.
int PollUntil(INetClient* client, size_t frames, int expectResult = 0) {
    int last = 0;
    for (int i = 0; i < 200 && g_received.size() < frames; ++i) {
        last = client->Poll(0);
        if (last < 0) return last;
        usleep(5000);
    }
    return last;
}

TEST(NetClient, ConnectsDeliversInOrderAndReportsTheLostPeer) {
    Library library;
    ASSERT_NE(library.create, nullptr) << dlerror();
    // Another interface version is refused, and the code pointer may be null.
    EXPECT_EQ(library.create("INetClient_002", nullptr), nullptr);
    INetClient* client = library.Make();
    ASSERT_NE(client, nullptr);
    g_received.clear();
    EXPECT_EQ(client->MakeLoginBlock("demo", "demo", nullptr, 64), -1); // no greeting yet

    Peer peer;
    peer.AcceptAsync();
    ASSERT_EQ(Handshake(client, peer, 0x09080100), 0x09080100);
    uint32_t id;
    int32_t param;
    std::string payload;

    char block[64] = {};
    EXPECT_EQ(client->MakeLoginBlock("demo", "pw", block, 64), 0);
    EXPECT_TRUE(wirelink::CheckLoginBlock(peer.salt, block, wirelink::MakeVerifier("demo", "pw")));

    // Send returns the bytes of the whole frame, 12 of header and 64 of payload.
    EXPECT_EQ(client->Send(0x40001, 0, block, 64), 12 + 64);
    ASSERT_TRUE(peer.ReadFrame(id, param, payload));
    EXPECT_EQ(id, 0x40001u);
    EXPECT_EQ(payload, std::string(block, 64));

    // Two frames, the second split over two writes: delivered whole and in order.
    std::vector<char> bytes = Frames({{0x220002, "first"}, {0x220003, "second"}});
    // The first frame takes 12 + 5 = 17 bytes, so a cut at 20 sends three bytes of the second
    // frame's header along with it.
    std::vector<char> head(bytes.begin(), bytes.begin() + 20), tail(bytes.begin() + 20, bytes.end());
    peer.Write(head);
    PollUntil(client, 1);
    peer.Write(tail);
    PollUntil(client, 2);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0], (std::pair<uint32_t, std::string>{0x220002, "first"}));
    EXPECT_EQ(g_received[1].second, "second");

    peer.Close();
    EXPECT_EQ(PollUntil(client, 99), -1);
    // The loss is not reported just once: later polls repeat it, and sending fails as well.
    EXPECT_EQ(client->Poll(0), -1);
    EXPECT_EQ(client->Send(1, 0, nullptr, 0), -1);
    client->Release();
}

TEST(NetClient, ABurstOfManyReadsArrivesWholeAndInOrderBeforeTheLoss) {
    Library library;
    INetClient* client = library.Make();
    ASSERT_NE(client, nullptr);
    g_received.clear();
    Peer peer;
    // A frame in the greeting's own write waits in the buffer for the first poll.
    std::vector<std::pair<uint32_t, std::string>> expected = {{0x30001, "behind the greeting"}};
    peer.AcceptAsync(true, Frames({{0x30001, "behind the greeting"}}));
    // The reply is read, so that the close below ends the stream rather than resetting it.
    ASSERT_EQ(Handshake(client, peer, 1), 1);
    // Far more than one read holds: small frames that straddle the reads, one frame longer than a read, and a last
    // frame cut short by the close.
    std::vector<char> burst;
    for (int i = 0; i < 6000; ++i) {
        // Lengths run from 0 to 60, so empty payloads occur too, and the changing letter helps to
        // reveal a frame out of place.
        std::string payload(size_t(i % 61), char('a' + i % 26));
        if (i == 3000) payload = std::string(300000, 'L');
        wirelink::AppendFrame(burst, 0x40000u + uint32_t(i), i, payload.data(), uint32_t(payload.size()));
        expected.push_back({0x40000u + uint32_t(i), payload});
    }
    // This frame has 12 + 11 = 23 bytes. Without the last three its header is complete but three
    // payload bytes are missing, so it is left out of expected.
    std::vector<char> cut = Frames({{0x7, "never whole"}});
    burst.insert(burst.end(), cut.begin(), cut.end() - 3);
    // A blocking send of this size can stall until the client reads, so the writing runs beside
    // the polling loop.
    std::thread writer([&] {
        peer.Write(burst);
        peer.Close();
    });
    int last = 0;
    for (int i = 0; i < 400 && last >= 0; ++i) {
        last = client->Poll(0);
        // Sleeps when a poll returned 0 and otherwise polls again at once, which keeps a long
        // burst moving.
        if (last == 0) usleep(2000);
    }
    // Joined before the assertions: a failed one returns from the test, and destroying a thread
    // that is still joinable ends the program.
    writer.join();
    EXPECT_EQ(last, -1);
    ASSERT_EQ(g_received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(g_received[i], expected[i]) << "frame " << i;
    client->Release();
}

TEST(NetClient, AFrameAboveTheLimitClosesTheConnection) {
    Library library;
    INetClient* client = library.Make();
    ASSERT_NE(client, nullptr);
    g_received.clear();
    Peer peer;
    peer.AcceptAsync();
    // The sixth argument is the payload limit, here 1000, so the 1001-byte frame below is one byte
    // too long.
    ASSERT_EQ(client->Connect(Loopback(), peer.port, 0, 1, &Collect, 1000, 0, 0), 0);
    peer.Join();
    std::vector<char> bytes = Frames({{0x10, "ok"}, {0x11, std::string(1001, 'z')}});
    peer.Write(bytes);
    EXPECT_EQ(PollUntil(client, 99), -1);
    ASSERT_EQ(g_received.size(), 1u); // the frame before the bad one still arrives
    EXPECT_EQ(client->IsConnected(), 0);
    client->Release();
}

TEST(NetClient, ConnectFailsWithoutAPeerOrAGreeting) {
    Library library;
    INetClient* client = library.Make();
    ASSERT_NE(client, nullptr);
    client->SetConnectTimeout(300);
    int closedPort;
    {
        // Binding and then closing a listener yields a port that was free a moment ago and has
        // nobody listening on it.
        Peer gone;
        closedPort = gone.port;
    }
    EXPECT_EQ(client->Connect(Loopback(), closedPort, 0, 1, &Collect, 0x100000, 0, 0), -1);
    EXPECT_EQ(client->Poll(0), 0); // never connected: nothing to report lost

    Peer silent;
    // This peer accepts but sends nothing, so the failure comes from the missing greeting and not
    // from the TCP connection.
    silent.AcceptAsync(false);
    EXPECT_EQ(client->Connect(Loopback(), silent.port, 0, 1, &Collect, 0x100000, 0, 0), -1);
    silent.Join();
    client->Release();
}

TEST(NetClient, OperationsSitAtTheirTablePositions) {
    Library library;
    INetClient* client = library.Make();
    ASSERT_NE(client, nullptr);
    // Calls through the raw method table, which fixes the order of the virtual methods: moving one
    // in INetClient would break callers that rely on its position. This depends on an ABI where
    // the object starts with its table pointer and the object is passed as the first argument.
    void** table = *reinterpret_cast<void***>(client);
    auto addressFromText = reinterpret_cast<uint32_t (*)(INetClient*, const char*)>(table[3]);
    auto poll = reinterpret_cast<int32_t (*)(INetClient*, int32_t)>(table[14]);
    auto release = reinterpret_cast<void (*)(INetClient*)>(table[11]);
    EXPECT_EQ(addressFromText(client, "127.0.0.1"), htonl(INADDR_LOOPBACK));
    // In the two-part form the last number fills the remaining 24 bits, so 0x7f.1 is 127.0.0.1. A
    // part above 255, as in the next check, gives 0xffffffff.
    EXPECT_EQ(addressFromText(client, "0x7f.1"), htonl(0x7f000001));
    EXPECT_EQ(addressFromText(client, "1.2.3.256"), 0xffffffffu);
    EXPECT_EQ(poll(client, 0), 0);
    release(client);
}

} // namespace
