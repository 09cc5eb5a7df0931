// The worker thread: the task word, the connection and its outcome applied on the main thread, links, shutdown.
#include "ControlFixture.h"

#include "shell/WorkerThread.h"

#include "platform/win32/Windows.h"

#include <cstring>

// The leaving flag goes up before each case and must come down only where the connection succeeds,
// so it is checked as the opposite of the result.
TEST_F(ControlTest, ConnectServer) {
    struct Case {
        const char* what;
        bool hasClient;
        uint32_t ip;
        int connectResult;
        bool reload;
        bool connected;
        std::vector<std::string> calls;
    };
    // The first three rows have a network that would accept (result 0), so their failure comes
    // from the check named in the row, before any network call. A reload puts Release and Init
    // ahead of Connect.
    const Case cases[] = {
        {"no client interface", false, 0x0100007f, 0, false, false, {}},
        {"no server address", true, 0, 0, false, false, {}},
        {"address text the library could not read", true, 0xffffffffu, 0, false, false, {}},
        {"both attempts refused", true, 0x0100007f, 1, false, false, {"Connect"}},
        {"connected", true, 0x0100007f, 0, false, true, {"Connect"}},
        {"reload first", true, 0x0100007f, 0, true, true, {"Release", "Init", "Connect"}},
    };
    for (const auto& c : cases) {
        net.calls.clear();
        net.hasClient = c.hasClient;
        net.connectResult = c.connectResult;
        control->SetServer(c.ip, 10002);
        control->SetLeaving(true);
        EXPECT_EQ(control->ConnectServer(c.reload), c.connected) << c.what;
        EXPECT_EQ(net.Calls(), c.calls) << c.what;
        EXPECT_EQ(control->IsLeaving(), !c.connected) << c.what;
    }
    // The version is "0.1.8.9" packed as an address: the bytes 0, 1, 8, 9.
    unsigned char bytes[4];
    // Copies the bytes in memory order, which is the order the packed address is defined in;
    // shifting the integer would depend on the machine's byte order.
    std::memcpy(bytes, &net.lastVersion, 4);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 8);
    EXPECT_EQ(bytes[3], 9);
    EXPECT_EQ(net.lastPort, 10002);
}

// A library that fails to load does not come back as a plain false: the report is thrown out of
// ConnectServer, and the reporter is also left marked fatal.
TEST_F(ControlTest, ReloadThatCannotLoadTheLibraryIsFatal) {
    control->SetServer(0x0100007f, 10002);
    net.initResult = -1;
    EXPECT_THROW(control->ConnectServer(true), FatalReport);
    EXPECT_TRUE(pErrorReporter->IsFatal());
}

TEST_F(ControlTest, StartUpConnectionFailureShowsFailAndQuitsOnTheMainThread) {
    control->SetServer(0x0100007f, 10002);
    // Set before the worker starts, so the thread can't connect with the default success.
    net.connectResult = 1;
    control->StartWorkerThread();
    control->SetTask(TASK_CONNECT);
    // The worker puts the task word back to TASK_NONE when it is done, which is the signal that
    // its outcome is ready to be applied.
    ASSERT_TRUE(WaitFor([&] { return control->GetTask() == TASK_NONE; }));

    // Nothing of the outcome happens on the worker: the next tick applies it.
    EXPECT_EQ(control->GetPendingAction(), PENDING_NONE);
    // Counted after the worker has finished, so the one extra box must come from ApplyTaskResults
    // on this thread.
    int boxes = platform::win32::MessageBoxCount();
    control->ApplyTaskResults();
    ASSERT_EQ(platform::win32::MessageBoxCount(), boxes + 1);
    EXPECT_STREQ(platform::win32::LastMessageBox().caption, "Fail");
    EXPECT_EQ(control->GetPendingAction(), PENDING_CLOSE_WINDOW) << "OK quits";
    // The thread is joined here, before TearDown deletes the controller it works on.
    EXPECT_TRUE(control->StopWorkerThread(1000));
}

TEST_F(ControlTest, StartUpConnectionSuccessMovesToLoginOnTheMainThread) {
    control->SetServer(0x0100007f, 10002);
    control->StartWorkerThread();
    control->SetTask(TASK_CONNECT);
    ASSERT_TRUE(WaitFor([&] { return control->GetTask() == TASK_NONE; }));
    // The connection is already made at this point, yet no state has been entered: the worker
    // leaves the change to the main thread.
    EXPECT_EQ(GameStateMachine::Instance().CurrentState(), nullptr);
    control->ApplyTaskResults();
    EXPECT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateLogin));
    control->ApplyTaskResults(); // applied once
    EXPECT_TRUE(control->StopWorkerThread(1000));
}

TEST_F(ControlTest, UnknownTaskStaysAndDoesNothing) {
    control->SetTask(7);
    // Runs the task on the test's own thread, so no worker and no waiting are needed. A code it
    // does not know is left in place, not cleared like a finished task.
    RunGameTask(control);
    EXPECT_EQ(control->GetTask(), 7);
    EXPECT_TRUE(net.Calls().empty());
}

TEST_F(ControlTest, OpenLinkTaskIsClearedAfterItRuns) {
    // An empty link opens nothing (a real one would start the desktop's handler).
    control->RequestOpenLink("");
    EXPECT_EQ(control->GetTask(), TASK_OPEN_LINK);
    // The request just posts the task word; the link is handled when the task runs, and the word
    // is cleared after that.
    RunGameTask(control);
    EXPECT_EQ(control->GetTask(), TASK_NONE);
}

TEST_F(ControlTest, ShutdownLetsARunningConnectionFinishAndJoinsTheWorker) {
    control->SetServer(0x0100007f, 10002);
    // Real milliseconds, long enough for Shutdown to be called while Connect is still sleeping.
    net.connectDelayMs = 300;
    control->StartWorkerThread();
    ASSERT_TRUE(control->IsWorkerRunning());
    control->SetTask(TASK_CONNECT);
    // Without this wait Shutdown could come before the worker has picked up the task, and nothing
    // would be running to wait for.
    ASSERT_TRUE(WaitFor([&] { return net.connecting.load(); }));

    control->Shutdown();
    EXPECT_FALSE(control->IsWorkerRunning());
    // Connect is recorded after its delay, so finding it first in the list shows that the worker
    // was waited for and not abandoned halfway.
    EXPECT_EQ(net.Calls().front(), "Connect") << "the connection finished before the thread ended";
    EXPECT_EQ(control->GetTask(), TASK_NONE);
    objects = nullptr; // the shutdown freed the object manager
}

TEST_F(ControlTest, IdleWorkerEndsWithinItsPollStep) {
    control->StartWorkerThread();
    // No task was ever set, so the thread has to notice the stop request while idle. The limit of
    // 1000 is real time, as the worker is a real thread.
    EXPECT_TRUE(control->StopWorkerThread(1000)) << "joined, not left running";
    EXPECT_FALSE(control->IsWorkerRunning());
}
