// One million small messages from a loopback peer, polled and dispatched as the client tick does it.
#include "net/NetMgr.h"
#include "wirelink/Frame.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kMessages = 1000000;

// Accepts one connection, greets it and writes count frames of an 8-byte payload.
void RunPeer(int listenSocket, int count) {
    int s = ::accept(listenSocket, nullptr, nullptr);
    std::vector<char> out;
    const char salt[wirelink::kSaltSize] = {};
    wirelink::AppendFrame(out, wirelink::kMsgHello, 1, salt, sizeof(salt));
    ::send(s, out.data(), out.size(), MSG_NOSIGNAL);
    out.clear();
    const char payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < count; ++i)
        wirelink::AppendFrame(out, 0x20004, i, payload, sizeof(payload));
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

void BM_DispatchMillionFromLoopback(benchmark::State& state) {
    NetMgr net;
    if (net.Init() != 0) {
        state.SkipWithError("libwirelink.so not found beside the program");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        int l = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(l, reinterpret_cast<sockaddr*>(&at), sizeof(at));
        ::listen(l, 1);
        socklen_t size = sizeof(at);
        getsockname(l, reinterpret_cast<sockaddr*>(&at), &size);
        std::thread peer(RunPeer, l, kMessages);
        if (net.Connect(htonl(INADDR_LOOPBACK), ntohs(at.sin_port), 1) != 0) {
            state.SkipWithError("connect failed");
            peer.join();
            ::close(l);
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
        peer.join();
        ::close(l);
        state.counters["messages"] = double(delivered);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    net.Release();
}
BENCHMARK(BM_DispatchMillionFromLoopback)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
