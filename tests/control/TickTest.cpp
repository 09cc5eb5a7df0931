// The client tick and the per-frame callback: smoothing, cap, pacing, keep-alive, pending actions, step order and
// the lost-connection watch; the cast bar the interface step fills.
#include "ControlFixture.h"

#include "core/TextConv.h"
#include "gameui/GameUIWnd.h"
#include "world/LoadingScreen.h"
#include "panels/UIExitGame.h"
#include "core/Utility.h"

#include "platform/win32/Windows.h"

#include <cmath>

namespace {

// Steady raw frame times through the callback; the smoothed time after each frame, worked by hand from
// smoothed = (0.2 * sum of the last nine capped times + capped) * 0.33.
struct SmoothingCase {
    // `raw` is fed frame by frame from a reset state, and `smoothed` is compared once, after the
    // last of them. `what` names the case in a failure message.
    const char* what;
    std::vector<float> raw;
    float smoothed;
};

// The newest frame counts twice, inside the sum and on its own. With steady input and a full ring
// the factor is (0.2 * 9 + 1) * 0.33 = 0.924, so the smoothed time settles a little below the raw
// one: 20 ms gives 18.48 ms. The 0.25 s cap is applied before a time enters the ring.
const SmoothingCase kSmoothingCases[] = {
    {"first 20 ms frame: the sum starts from zero", {0.02f}, (0.2f * 0.02f + 0.02f) * 0.33f},           // 0.00792
    {"second 20 ms frame", {0.02f, 0.02f}, (0.2f * 0.04f + 0.02f) * 0.33f},                             // 0.00924
    {"ring full of 20 ms frames", std::vector<float>(12, 0.02f), (0.2f * 0.18f + 0.02f) * 0.33f},       // 0.01848
    {"a 1 s stall counts as 0.25 s", {1.0f}, (0.2f * 0.25f + 0.25f) * 0.33f},                           // 0.099
    {"steady stalls stay below the cap", std::vector<float>(12, 1.0f), (0.2f * 2.25f + 0.25f) * 0.33f}, // 0.231
    {"one stall after steady 20 ms frames",
     [] {
         // After twelve steady frames the sum holds eight of 0.02 and the capped stall: 0.16 +
         // 0.25 = 0.41.
         std::vector<float> v(12, 0.02f);
         v.push_back(1.0f);
         return v;
     }(),
     (0.2f * (0.16f + 0.25f) + 0.25f) * 0.33f}, // 0.10956
    {"ten frames: the slot of nine frames ago leaves the sum",
     {0.1f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f},
     (0.2f * 0.18f + 0.02f) * 0.33f},
};

} // namespace

TEST_F(ControlTest, SmoothedFrameTimeFollowsTheRingOfTen) {
    for (const auto& c : kSmoothingCases) {
        // The ring outlives a case; without the reset the previous case's times would still be in
        // the sum.
        ResetFrameStateForTest();
        for (float seconds : c.raw)
            ASSERT_TRUE(GameFrameUpdate(seconds)) << c.what;
        EXPECT_NEAR(control->GetFrameTime(), c.smoothed, 1e-5) << c.what;
        // The raw time is the last input as given, so a 1 s stall reads 1.0 here although it was
        // smoothed as 0.25.
        EXPECT_FLOAT_EQ(control->GetRawFrameTime(), c.raw.back()) << c.what;
    }
}

// Checks the wait through the fake clock and the pump count, which must agree because each 1 ms
// pass adds one to both.
TEST_F(ControlTest, PacingHoldsTheFrameToTwentyFiveMilliseconds) {
    // Steady raw time: milliseconds the pacing loop waits once the ring is full, (0.025 - smoothed) truncated.
    struct Case {
        float raw;
        DWORD wait;
    };
    // Smoothed times are 0.924 of the raw ones: 20 ms gives 18.48 and leaves 6.52, cut to 6; 10 ms
    // gives 9.24 and leaves 15.76, cut to 15. 50 ms gives 46.2, and 300 ms is capped and gives
    // 231, both past 25 ms, so neither waits.
    const Case cases[] = {{0.02f, 6}, {0.01f, 15}, {0.05f, 0}, {0.3f, 0}};
    for (const auto& c : cases) {
        ResetFrameStateForTest();
        // Twelve frames are more than the ring holds, so the measured frame that follows sees a
        // steady sum.
        for (int i = 0; i < 12; ++i)
            GameFrameUpdate(c.raw);
        int pumpsBefore = host.pumps;
        DWORD before = host.now;
        ASSERT_TRUE(GameFrameUpdate(c.raw));
        // One sleep of 1 ms always, then the wait in 1 ms passes, each taking one window message.
        EXPECT_EQ(host.now - before, 1 + c.wait) << c.raw;
        // Nine pumps belong to the steps and are taken whatever the frame time; the rest come from
        // the wait. At 20 ms that makes 6 + 9 = 15.
        EXPECT_EQ(host.pumps - pumpsBefore, static_cast<int>(c.wait) + 9) << c.raw;
    }
    // The first frames wait close to 25 ms: 0.00792 s smoothed leaves 17 ms.
    ResetFrameStateForTest();
    DWORD before = host.now;
    GameFrameUpdate(0.02f);
    EXPECT_EQ(host.now - before, 1u + 17u);
}

TEST_F(ControlTest, PacingLoopRunsAtLeastOnceWhenTheWaitTruncatesToZero) {
    // smoothed just under 0.025 s: the wait is 0 ms but the loop body still runs once.
    ResetFrameStateForTest();
    // The steady factor of 0.924 turned round: about 26.95 ms raw settles at 24.9 ms smoothed.
    // That leaves 0.1 ms, which truncates to 0 but is still under the limit.
    float raw = 0.0249f / ((0.2f * 9.0f + 1.0f) * 0.33f);
    for (int i = 0; i < 12; ++i)
        GameFrameUpdate(raw);
    // Guards the setup: at 0.025 s or more the loop would not be entered and the counts below
    // would test something else.
    ASSERT_LT(control->GetFrameTime(), 0.025f);
    DWORD before = host.now;
    int pumpsBefore = host.pumps;
    GameFrameUpdate(raw);
    // 1 ms for the fixed sleep and 1 ms for the single pass. A frame past the limit, such as the
    // 50 ms one in the test above, moves the clock by 1 ms in total.
    EXPECT_EQ(host.now - before, 2u);
    EXPECT_EQ(host.pumps - pumpsBefore, 1 + 9);
}

TEST_F(ControlTest, KeepAliveEveryThirtySecondsWhileTheConnectionIsOpen) {
    control->SetInWorld(true);
    GameFrameUpdate(0.05f);
    EXPECT_EQ(KeepAlivesSent(), 0) << "no connection";

    control->SetInWorld(false);
    net.open = true;
    GameFrameUpdate(0.05f);
    ASSERT_EQ(KeepAlivesSent(), 1) << "first frame with the connection open, outside the world too";
    // The time is taken from the message and not from the host, because the frame's own sleeps
    // have moved the clock on since it was sent.
    DWORD first = net.sent.back().param;
    EXPECT_EQ(net.sent.back().id, kKeepAliveMsg);

    // Set from `first` and not added to `now`, so the sleeps of earlier frames do not blur the
    // limit. The interval must be exceeded, not just reached.
    host.now = first + 30000;
    GameFrameUpdate(0.05f);
    EXPECT_EQ(KeepAlivesSent(), 1) << "exactly 30 s is not enough";

    host.now = first + 30001;
    GameFrameUpdate(0.05f);
    ASSERT_EQ(KeepAlivesSent(), 2);
    // Equal to the time set before the frame, so the keep-alive reads the clock before the frame
    // sleeps.
    EXPECT_EQ(net.sent.back().param, first + 30001) << "the parameter is the tick count";

    net.exists = false;
    // Far past the interval, so a missing message can't be put down to the time.
    host.now += 60000;
    GameFrameUpdate(0.05f);
    EXPECT_EQ(KeepAlivesSent(), 2) << "no network manager";
}

// Replaces the work of each step with a letter in the host's log, where the pumps land too. Step c
// throws, and d to i must still appear after it.
TEST_F(ControlTest, StepsRunInOrderWithPumpsAndAFailingStepIsReportedWhileTheNextStillRuns) {
    // Starts from the default list and swaps just `run`, so whatever else a step carries, such as
    // whether a pump precedes it, stays as in the game.
    std::vector<FrameStep> steps = DefaultFrameSteps();
    ASSERT_EQ(steps.size(), 9u);
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string name(1, static_cast<char>('a' + i));
        // The name is captured by value because the local string ends with each pass of the loop,
        // before the step runs.
        steps[i].run = [this, name](float smoothed, float raw) {
            host.log.push_back(name);
            if (name == "c") throw std::runtime_error("step c fails");
        };
    }
    SetFrameStepsForTest(&steps);
    host.log.clear();
    // 0.3 s is capped to 0.25, and a first frame then smooths to 0.099 s. That is over 0.025 s, so
    // each pump in the log belongs to the steps.
    ASSERT_TRUE(GameFrameUpdate(0.3f)) << "a long frame: no pacing pumps";

    std::vector<std::string> order;
    // The fixed 1 ms sleep is left out, as only the order of steps and pumps is compared.
    for (const auto& entry : host.log)
        if (entry != "sleep") order.push_back(entry);
    // Steps g and h run back to back without a pump between them, and one more pump follows i:
    // nine pumps for nine steps.
    const std::vector<std::string> expected = {"pump", "a",    "pump", "b",    "pump", "c", "pump", "d", "pump",
                                               "e",    "pump", "f",    "pump", "g",    "h", "pump", "i", "pump"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(pErrorReporter->IsFatal()) << "the failing step is reported; the main loop ends at its next turn";
}

TEST_F(ControlTest, StepsGetTheSmoothedOrTheRawTime) {
    std::vector<FrameStep> steps = DefaultFrameSteps();
    float gotSmoothed = 0, gotRaw = 0;
    // Only the first step is replaced; the others keep their default work.
    steps[0].run = [&](float smoothed, float raw) {
        gotSmoothed = smoothed;
        gotRaw = raw;
    };
    SetFrameStepsForTest(&steps);
    GameFrameUpdate(1.0f);
    // The 1 s frame is capped to 0.25 for smoothing: (0.2 * 0.25 + 0.25) * 0.33 = 0.099.
    EXPECT_NEAR(gotSmoothed, 0.099f, 1e-5);
    EXPECT_FLOAT_EQ(gotRaw, 1.0f) << "the raw time is not capped";
}

// Takes away the engine, the network and the object manager one at a time, restoring the first
// two, so each false result has a single cause. One counter covers all three frames and must stay
// at 0.
TEST_F(ControlTest, MissingCentralObjectEndsTheFrameBeforeAnyStep) {
    std::vector<FrameStep> steps = DefaultFrameSteps();
    int ran = 0;
    for (auto& step : steps)
        step.run = [&](float, float) { ++ran; };
    SetFrameStepsForTest(&steps);

    host.engineReady = false;
    EXPECT_FALSE(GameFrameUpdate(0.05f));
    host.engineReady = true;
    net.exists = false;
    EXPECT_FALSE(GameFrameUpdate(0.05f));
    net.exists = true;
    delete objects;
    // Lets TearDown delete a null pointer instead of the freed object manager.
    objects = nullptr;
    EXPECT_FALSE(GameFrameUpdate(0.05f));
    EXPECT_EQ(ran, 0);
    EXPECT_FLOAT_EQ(control->GetRawFrameTime(), 0.05f) << "the raw time is still recorded";
}

TEST_F(ControlTest, TickRunsPendingActionPollFrameInOrderAndNothingWhileTheSceneChanges) {
    // The action is set while the scene changes, so it must survive the blocked tick untouched and
    // be carried out by the first tick after the change.
    control->SetSceneChanging(true);
    control->SetPendingAction(PENDING_SEND_TRADE_MONEY);
    control->Tick();
    EXPECT_EQ(net.polls, 0);
    EXPECT_EQ(host.frames, 0);
    EXPECT_EQ(control->GetPendingAction(), PENDING_SEND_TRADE_MONEY);

    control->SetSceneChanging(false);
    control->Tick();
    EXPECT_EQ(control->GetPendingAction(), PENDING_NONE);
    EXPECT_EQ(net.polls, 1);
    EXPECT_EQ(host.frames, 1);

    control->SetRunning(false);
    // The frame count stays at the 1 from the tick before.
    control->Tick();
    EXPECT_EQ(host.frames, 1) << "a stopped controller does not tick";
}

TEST_F(ControlTest, PendingActions) {
    // 1 sends the trade money, 2 and 3 leave the world for the login screen (3 reloading the network library),
    // 5 closes the window; each is cleared. Other codes stay and do nothing.
    control->SetServer(0x0100007f, 10002);
    struct Case {
        int32_t action;
        int32_t after;
        bool toLogin;
        std::vector<std::string> netCalls;
    };
    const Case cases[] = {
        {PENDING_SEND_TRADE_MONEY, PENDING_NONE, false, {}},
        {PENDING_LEAVE_TO_LOGIN, PENDING_NONE, true, {"Connect"}},
        {PENDING_LEAVE_AFTER_LOST_CONNECTION, PENDING_NONE, true, {"Release", "Init", "Connect"}},
        {PENDING_CLOSE_WINDOW, PENDING_NONE, false, {}},
        {7, 7, false, {}},
    };
    for (const auto& c : cases) {
        net.calls.clear();
        // Clears the login state that an earlier case entered; otherwise a case that should not
        // reach it would appear to.
        GameStateMachine::Instance().ResetForTest();
        control->SetLeaving(false);
        control->SetPendingAction(c.action);
        control->DoPendingAction();
        EXPECT_EQ(control->GetPendingAction(), c.after) << c.action;
        EXPECT_EQ(GameStateMachine::Instance().IsCurrentState(&gStateLogin), c.toLogin) << c.action;
        EXPECT_EQ(net.Calls(), c.netCalls) << c.action;
        EXPECT_FALSE(pErrorReporter->IsFatal()) << c.action;
    }
}

TEST_F(ControlTest, LostConnectionBoxAfterMoreThanThreeSecondsOfLoss) {
    // The box count may already be above zero from other tests, so the checks compare against this
    // starting value.
    int boxes = platform::win32::MessageBoxCount();
    net.pollResult = -1;
    DWORD start = host.now;
    // The first failed poll just starts the count; no box appears yet.
    control->CheckDisconnect();
    EXPECT_EQ(platform::win32::MessageBoxCount(), boxes);

    // A good answer in between does not restart the count.
    host.now = start + 2900;
    // The loss is timed from the first failure at `start`, so this good answer at 2900 ms leaves
    // the box due just after 3000 ms, not 3000 ms after the next failure.
    net.pollResult = 0;
    control->CheckDisconnect();
    net.pollResult = -1;
    host.now = start + 3000;
    control->CheckDisconnect();
    EXPECT_EQ(platform::win32::MessageBoxCount(), boxes) << "3000 ms exactly is not enough";

    host.now = start + 3001;
    control->CheckDisconnect();
    ASSERT_EQ(platform::win32::MessageBoxCount(), boxes + 1);
    // Non-interactive: the box answers OK at once, which hands the return to the login screen to the next tick.
    EXPECT_EQ(control->GetPendingAction(), PENDING_LEAVE_AFTER_LOST_CONNECTION);
    // The flag that the box is up is down again once the box has been answered.
    EXPECT_FALSE(CGameControl::IsDisconnectBoxShown());
}

TEST_F(ControlTest, NoPollWhileLeavingOrWhileTheWorkerConnects) {
    control->SetLeaving(true);
    control->CheckDisconnect();
    EXPECT_EQ(net.polls, 0);
    control->SetLeaving(false);
    // No worker runs in this test, so the task word stays at TASK_CONNECT until it is cleared by
    // hand.
    control->SetTask(TASK_CONNECT);
    control->CheckDisconnect();
    EXPECT_EQ(net.polls, 0);
    control->SetTask(TASK_NONE);
    control->CheckDisconnect();
    // With both conditions gone the same call polls, which shows that they alone had held it back.
    EXPECT_EQ(net.polls, 1);
}

TEST_F(ControlTest, DisconnectBoxOkHandsTheReturnToTheNextTick) {
    // The argument is the box's answer: 0 stands for OK and leads to the login screen, while 1
    // leaves the pending action as it was.
    control->OnDisconnectBox(1);
    EXPECT_EQ(control->GetPendingAction(), PENDING_NONE) << "only OK leaves";
    control->OnDisconnectBox(0);
    EXPECT_EQ(control->GetPendingAction(), PENDING_LEAVE_AFTER_LOST_CONNECTION);
}

// Needs no fakes, so it builds its own controller outside the fixture.
TEST(WindowTitle, IsTheTitleTextAndTheVersionInBracketsInTheGameCodePage) {
    CGameControl control;
    std::string title = BuildWindowTitle(control);
    // The version of the Update.ini beside the programs.
    std::string expected = std::string(gTextWindowTitle.c_str()) + " 【" + control.GetVersion() + "】 ";
    EXPECT_FALSE(control.GetVersion().empty());
    // The title is built in the game's code page and converted to UTF-8 before comparing. The
    // space after the closing bracket is part of the expected text.
    EXPECT_EQ(std::string(CodePageToUtf8(title.c_str(), -1, nullptr)), expected);
}

TEST_F(ControlTest, TheCastBarFillsThroughTheFrameStep) {
    // The interface's frame step advances a running cast bar by the raw frame time, and ends it when full.
    CGameUIWnd gameUi;
    gLoadingBar.Start(0.5f, false, false);
    ASSERT_TRUE(gLoadingBar.IsRunning());
    ASSERT_TRUE(GameFrameUpdate(0.3f));
    // Shows that the bar gets the raw time: a first frame of 0.3 s smooths to just 0.099.
    EXPECT_NEAR(gLoadingBar.GetElapsed(), 0.3f, 1e-5);
    ASSERT_TRUE(GameFrameUpdate(0.3f));
    // The second frame would bring the bar to 0.6 s, past its length of 0.5 s, so it ends.
    EXPECT_FALSE(gLoadingBar.IsRunning());
    gLoadingBar.Hide();
}
