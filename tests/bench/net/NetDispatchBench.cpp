// One million small messages from a loopback peer, polled and dispatched as the client tick does it, against a bare
// loop that reads the same frames from the same kind of socket into a 64 KiB buffer and walks their headers: the
// floor that the socket itself sets. The messages are monster move orders of one record each; in the drop case their
// count does not match their payload, so each takes the handler's drop path (a peer flooding bad frames).
#include "handlers/MsgRoutes.h"
#include "net/NetMgr.h"
#include "platform/win32/Windows.h"
#include "tests/bench/BenchRatio.h"
#include "wirelink/Frame.h"
#include "world/Npc.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kMessages = 1000000;
constexpr uint32_t kMoveOrder = 0x20004;

enum class Records { Valid, CountMismatch };

// The peer's bytes, made before any timing starts: the greeting, then kMessages move orders of one 20-byte record,
// whose count is 1 (valid) or 2 (dropped). Both streams have the same length.
const std::vector<char>& PeerBytes(Records records) {
    auto make = [](int32_t count) {
        std::vector<char> out;
        const char salt[wirelink::kSaltSize] = {};
        wirelink::AppendFrame(out, wirelink::kMsgHello, 1, salt, sizeof(salt));
        monster_action_change record;
        record.fColumn = 20;
        record.nSpeed = 170;
        for (int i = 0; i < kMessages; ++i) {
            record.nId = 9000 + i % 100;
            wirelink::AppendFrame(out, kMoveOrder, count, &record, sizeof(record));
        }
        return out;
    };
    static const std::vector<char> valid = make(1);
    static const std::vector<char> mismatched = make(2);
    return records == Records::Valid ? valid : mismatched;
}

// Accepts one connection and writes the peer's bytes to it.
void RunPeer(int listenSocket, Records records) {
    int s = ::accept(listenSocket, nullptr, nullptr);
    const std::vector<char>& out = PeerBytes(records);
    size_t at = 0;
    while (at < out.size()) {
        ssize_t n = ::send(s, out.data() + at, out.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += size_t(n);
    }
    // Let the client read everything before the close.
    char sink[256];
    while (::recv(s, sink, sizeof(sink), 0) > 0) {
    }
    ::close(s);
}

// A listening loopback socket and the peer thread that serves it.
struct Peer {
    int listenSocket = -1;
    uint16_t port = 0;
    std::thread thread;

    explicit Peer(Records records = Records::Valid) {
        listenSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listenSocket, reinterpret_cast<sockaddr*>(&at), sizeof(at));
        ::listen(listenSocket, 1);
        socklen_t size = sizeof(at);
        getsockname(listenSocket, reinterpret_cast<sockaddr*>(&at), &size);
        port = ntohs(at.sin_port);
        PeerBytes(records);
        thread = std::thread(RunPeer, listenSocket, records);
    }
    ~Peer() {
        if (thread.joinable()) thread.join();
        ::close(listenSocket);
    }
};

// The floor: a non-blocking TCP socket as wirelink opens it, read into a 64 KiB buffer whose frames are counted by
// their headers; a frame cut by the buffer's end is moved to the front for the next read.
void BM_BareReadLoop(benchmark::State& state) {
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        Peer peer;
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        int one = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(peer.port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        state.ResumeTiming();
        int64_t frames = -1; // the greeting is not counted
        int64_t checksum = 0;
        size_t filled = 0;
        while (frames < kMessages) {
            ssize_t n = ::recv(s, buffer.data() + filled, buffer.size() - filled, 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == EINPROGRESS)) continue;
            if (n <= 0) break;
            filled += size_t(n);
            size_t at = 0;
            while (filled - at >= wirelink::kHeaderSize) {
                const uint32_t length = wirelink::ReadU32(buffer.data() + at);
                if (filled - at < wirelink::kHeaderSize + length) break;
                checksum += wirelink::ReadU32(buffer.data() + at + 4);
                at += wirelink::kHeaderSize + length;
                ++frames;
            }
            std::memmove(buffer.data(), buffer.data() + at, filled - at);
            filled -= at;
        }
        benchmark::DoNotOptimize(checksum);
        state.PauseTiming();
        ::close(s);
        state.counters["messages"] = double(frames);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BareReadLoop)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The client's poll: every message through the receive callback's guard, the dispatcher and the window pump.
void DispatchMillion(benchmark::State& state, Records records) {
    // The client's own routes, so that every message is looked up and reaches its handler.
    InstallMsgRoutes();
    NetMgr net;
    if (net.Init() != 0) {
        state.SkipWithError("libwirelink.so not found beside the program");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Peer peer(records);
        if (net.Connect(htonl(INADDR_LOOPBACK), peer.port, 1) != 0) {
            state.SkipWithError("connect failed");
            return;
        }
        state.ResumeTiming();
        int64_t delivered = 0;
        while (delivered < kMessages) {
            int n = net.Poll();
            if (n < 0) break;
            delivered += n;
        }
        state.PauseTiming();
        net.GetClient()->Disconnect();
        state.counters["messages"] = double(delivered);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    net.Release();
}

void BM_DispatchMillionFromLoopback(benchmark::State& state) {
    DispatchMillion(state, Records::Valid);
}
BENCHMARK(BM_DispatchMillionFromLoopback)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The same frames with a count that does not match the payload: every one is dropped with the handler's warning.
void BM_DropMillionFromLoopback(benchmark::State& state) {
    DispatchMillion(state, Records::CountMismatch);
}
BENCHMARK(BM_DropMillionFromLoopback)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

LRESULT BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The same with a window open, as in the client: the pump after each message then asks the window system for events.
void BM_DispatchMillionWithWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    static HWND window = [] {
        WNDCLASSEXA windowClass;
        windowClass.lpfnWndProc = BenchWindowProc;
        windowClass.lpszClassName = "BenchClass";
        RegisterClassExA(&windowClass);
        HWND made =
            CreateWindowExA(0, "BenchClass", "bench", WS_CAPTION, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(made, SW_SHOWNORMAL);
        return made;
    }();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    DispatchMillion(state, Records::Valid);
}
BENCHMARK(BM_DispatchMillionWithWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"net_dispatch", "BM_DispatchMillionFromLoopback", "BM_BareReadLoop"},
                                 {"net_dispatch_window", "BM_DispatchMillionWithWindow", "BM_BareReadLoop"},
                                 {"net_drop", "BM_DropMillionFromLoopback", "BM_BareReadLoop"}});
}
