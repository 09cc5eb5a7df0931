// Shared pieces of the network core's tests: a scripted client object and a capture of the network log lines.
#pragma once

#include "net/NetLog.h"
#include "net/NetMgr.h"
#include "wirelink/INetClient.h"

#include <string>
#include <vector>

// One Send call as the fake received it. The payload is a copy, so a test can read it after the
// sender's buffer is gone.
struct SentFrame {
    uint32_t id;
    int32_t param;
    std::string payload;
};

// Nothing here touches a socket: results come from the public fields, and calls are counted or
// recorded there for the test to read.
class FakeNetClient final : public INetClient {
public:
    int32_t GetVersion() override { return 1; }
    int32_t IsConnected() override { return 1; }
    int32_t GetLastError() override { return 0; }
    uint32_t AddressFromText(const char*) override { return 0x0100007f; }
    const char* GetErrorText(uint32_t) override { return "fake"; }
    int64_t GetBytesSent() override { return 0; }
    int64_t GetBytesReceived() override { return 0; }
    void SetConnectTimeout(int32_t) override {}
    void Disconnect() override {}
    int32_t Connect(uint32_t, int32_t, int32_t, uint32_t, NetRecvCallback callback, int32_t maxFrame, int32_t,
                    int32_t) override {
        ++connectCalls;
        lastMaxFrame = maxFrame;
        // Kept public so that a test can call it and play the part of an arriving frame.
        this->callback = callback;
        // Scripted results are used up front to back, one for each attempt; once the list is
        // empty, Connect returns 0.
        return connectResults.empty() ? 0 : TakeFront(connectResults);
    }
    int32_t GetPendingSend() override { return 0; }
    // Counts only and does not delete the object, so its lifetime stays with the test that made
    // it.
    void Release() override { ++releaseCalls; }
    int32_t Send(uint32_t id, int32_t param, const void* data, int32_t length) override {
        // A null pointer is recorded as an empty payload whatever length came with it, since a
        // std::string must not be built from null.
        sent.push_back({id, param, std::string(static_cast<const char*>(data ? data : ""), data ? length : 0)});
        return sendResult;
    }
    int32_t Flush() override { return 0; }
    int32_t Poll(int32_t) override {
        ++pollCalls;
        return pollResult;
    }
    int32_t MakeLoginBlock(const char*, const char*, char*, int32_t) override { return 0; }
    // How many frames of that id were sent.
    int SentCount(uint32_t id) const {
        int n = 0;
        for (const SentFrame& frame : sent)
            n += frame.id == id;
        return n;
    }

    std::vector<int32_t> connectResults;
    int connectCalls = 0;
    int32_t lastMaxFrame = 0;
    NetRecvCallback callback = nullptr;
    int releaseCalls = 0;
    int pollCalls = 0;
    int32_t pollResult = 0;
    int32_t sendResult = 7;
    std::vector<SentFrame> sent;

private:
    static int32_t TakeFront(std::vector<int32_t>& v) {
        int32_t r = v.front();
        v.erase(v.begin());
        return r;
    }
};

// Collects the network log lines written while it lives.
class NetLogCapture {
public:
    // Old lines go before the observer is set, so a capture starts empty. Captures must not
    // overlap: a second one clears the first one's lines, and its end removes the observer for
    // both.
    NetLogCapture() {
        Lines().clear();
        ResetNetLogDropsForTest();
        // The lambda captures nothing, so it reaches the lines through the static Lines().
        SetNetLogObserverForTest([](const char* line) { Lines().push_back(line); });
    }
    ~NetLogCapture() { SetNetLogObserverForTest(nullptr); }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    int Count(const std::string& text) const {
        int n = 0;
        for (const std::string& l : Lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
};
