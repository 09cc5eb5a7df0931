// A fake clock, message pump and network for driving the controller without a window, engine or server.
#pragma once

#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "shell/GameFrame.h"
#include "shell/TickHost.h"
#include "shell/states/GameStateMachine.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Time moves only when the code under test sleeps (or the test moves it).
class FakeHost : public TickHost {
public:
    // Reading the clock costs no time, so two reads with no Sleep between them give the same
    // value.
    DWORD Now() override { return now; }
    // Adds the full request to `now` and returns at once. A 6 ms pacing wait therefore shows up as
    // exactly 6 on the clock, however slow the machine is.
    void Sleep(DWORD milliseconds) override {
        now += milliseconds;
        ++sleeps;
        log.push_back("sleep");
    }
    // Reports that no message was waiting, but still counts and logs the attempt, so tests can
    // check how often the frame pumps and where the pumps fall between the steps.
    bool PumpOneMessage() override {
        ++pumps;
        log.push_back("pump");
        return false;
    }
    // Takes the engine's place: the controller's tick ends up in the real frame callback with
    // `frameSeconds` as its raw time. The callback's result is dropped here, so tests that need it
    // call GameFrameUpdate directly.
    void RenderOneFrame() override {
        ++frames;
        GameFrameUpdate(frameSeconds);
    }
    bool EngineReady() override { return engineReady; }

    DWORD now = 100000;
    int sleeps = 0;
    int pumps = 0;
    int frames = 0;
    float frameSeconds = 0.02f;
    bool engineReady = true;
    std::vector<std::string> log;
};

class FakeNet : public ControlNet {
public:
    struct Sent {
        uint32_t id;
        uint32_t param;
    };

    bool Exists() override { return exists; }
    bool HasClient() override { return hasClient; }
    bool IsOpen() override { return open; }
    int Init() override {
        calls.push_back("Init");
        return initResult;
    }
    void Release() override { calls.push_back("Release"); }
    // May run on the worker thread. `connecting` goes up before the delay and comes down after the
    // call is recorded, which lets a test wait until a connection is under way and then act during
    // it.
    int Connect(uint32_t address, int port, uint32_t version) override {
        connecting = true;
        // A real sleep, not the fake clock, because the main thread has to overlap with this call.
        // It happens before the lock is taken, so Calls() is not held up by it.
        if (connectDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(connectDelayMs));
        {
            std::lock_guard<std::mutex> guard(lock);
            calls.push_back("Connect");
            lastAddress = address;
            lastPort = port;
            lastVersion = version;
        }
        connecting = false;
        // The tests use 0 for a connection that succeeds and 1 for one that is refused.
        return connectResult;
    }
    // Tests set the result to -1 for a lost connection and 0 for a good answer; `polls` shows
    // whether the controller asked at all.
    int Poll() override {
        ++polls;
        return pollResult;
    }
    int SendMsg(uint32_t id, uint32_t param) override {
        sent.push_back({id, param});
        return 0;
    }
    void Destroy() override { calls.push_back("Destroy"); }

    // Hands out a copy made under the lock, so a test can compare it while the worker may still be
    // recording a Connect.
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }

    bool exists = true;
    bool hasClient = true;
    bool open = false;
    int initResult = 0;
    // Atomic because the test thread sets it and Connect may read it on the worker.
    std::atomic<int> connectResult{0};
    int connectDelayMs = 0;
    std::atomic<bool> connecting{false};
    int pollResult = 0;
    int polls = 0;
    std::vector<Sent> sent;
    std::mutex lock;
    std::vector<std::string> calls;
    uint32_t lastAddress = 0;
    int lastPort = 0;
    uint32_t lastVersion = 0;
};

// A controller with the scene controller, its camera and the object manager present, over the fakes.
class ControlTest : public ::testing::Test {
protected:
    // The fakes go in before the controller is built. The frame state, disconnect watch, error
    // reporter and state machine outlive a single test, so each is reset here to keep one test's
    // leftovers out of the next.
    void SetUp() override {
        SetTickHost(&host);
        SetControlNet(&net);
        ResetFrameStateForTest();
        CGameControl::ResetDisconnectWatchForTest();
        pErrorReporter->ResetForTest();
        GameStateMachine::Instance().ResetForTest();
        control = new CGameControl();
        scene = new CSceneControl();
        scene->CreateCamera();
        objects = new CObjectManager();
    }

    // The objects are deleted while the fakes are still installed, so a destructor that reaches
    // for the host or network finds them. The step override is withdrawn because tests pass the
    // address of a local vector that is gone by now.
    void TearDown() override {
        delete control;
        delete scene;
        delete objects;
        SetFrameStepsForTest(nullptr);
        SetTickHost(nullptr);
        SetControlNet(nullptr);
        GameStateMachine::Instance().ResetForTest();
        pErrorReporter->ResetForTest();
    }

    int KeepAlivesSent() const {
        int count = 0;
        for (const auto& message : net.sent)
            count += message.id == kKeepAliveMsg;
        return count;
    }

    FakeHost host;
    FakeNet net;
    // Owned by the fixture and deleted in TearDown. A test that frees one of the three early must
    // set its pointer to null, or it is deleted twice.
    CGameControl* control = nullptr;
    CSceneControl* scene = nullptr;
    CObjectManager* objects = nullptr;
};

// Waits for a condition with a bound, so a broken hand-over fails instead of hanging.
template <class Condition> bool WaitFor(Condition condition, int timeoutMs = 3000) {
    // Measured in real time, since the fake clock does not move while a worker runs. The condition
    // is tested before the deadline, so it is evaluated at least once even with a timeout of 0.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
