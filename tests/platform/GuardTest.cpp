/*
 * Provokes real faults, raised signals and C++ exceptions inside guarded calls and checks that
 * each is stopped there and the program carries on. A fault passes to the filter, which notes the
 * signal and asks for the handler, then to the handler, and the guarded call returns false. The
 * recording filter and handler share global counters, so a test that checks them has to reset them
 * first. Further tests cover nesting, the signal mask, worker threads, stack overflow and a filter
 * that never returns.
 */
#include "platform/seh/Guard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::vector<int> g_filtered;
int g_handled = 0;

// Exceptions arrive here too, with signal 0, so the list shows both the order and the kind of what
// was caught.
int RecordFilter(const platform::seh::FaultInfo& fault) {
    g_filtered.push_back(fault.signal);
    return platform::seh::EXCEPTION_EXECUTE_HANDLER;
}
void RecordHandler() {
    ++g_handled;
}

void Reset() {
    g_filtered.clear();
    g_handled = 0;
}

// The pointer itself is volatile, so the compiler has to load it at each use. It can't see the
// null at compile time and drop or replace the write, and the store really faults.
int* volatile g_null = nullptr;

sigset_t CurrentMask() {
    sigset_t mask;
    sigemptyset(&mask);
    // With a null set the first argument is ignored: the call changes nothing and only reports the
    // calling thread's mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return mask;
}

bool SameMask(const sigset_t& a, const sigset_t& b) {
    for (int s = 1; s < NSIG; ++s)
        if (sigismember(&a, s) != sigismember(&b, s)) return false;
    return true;
}

// Deep enough to run off any thread's stack; the volatile buffer keeps each frame on it.
volatile int g_depthLimit = 1 << 30;
// The limit is volatile, so the recursion can't be proved endless or cut short. Reading pad after
// the inner call keeps the frame alive and prevents a tail call. At 1 KB or more a frame, 1 << 30
// levels would need over a terabyte of stack.
int Recurse(int depth) {
    volatile char pad[1024];
    pad[0] = char(depth);
    if (depth >= g_depthLimit) return pad[0];
    return Recurse(depth + 1) + pad[0];
}

} // namespace

TEST(Guard, FaultsAndExceptionsReachFilterThenHandlerAndTheLoopGoesOn) {
    Reset();
    // A loop of ticks in which one tick writes through a null pointer, one divides by zero and one throws.
    int ticksRun = 0;
    for (int tick = 0; tick < 6; ++tick) {
        bool ok = platform::seh::Guard(
            [&] {
                if (tick == 1) *g_null = 42;
                if (tick == 2) raise(SIGFPE);
                if (tick == 3) throw std::runtime_error("bad tick");
                if (tick == 4) throw 7;
                ++ticksRun;
            },
            RecordFilter, RecordHandler);
        // Ticks 0 and 5 complete. Ticks 1 to 4 leave the body before the increment, which gives 2
        // runs, 4 handler calls and 4 filter records.
        EXPECT_EQ(ok, tick == 0 || tick == 5) << tick;
    }
    EXPECT_EQ(ticksRun, 2);
    EXPECT_EQ(g_handled, 4);
    ASSERT_EQ(g_filtered.size(), 4u);
    EXPECT_EQ(g_filtered[0], SIGSEGV);
    EXPECT_EQ(g_filtered[1], SIGFPE);
    EXPECT_EQ(g_filtered[2], 0);
    EXPECT_EQ(g_filtered[3], 0);
    EXPECT_FALSE(platform::seh::InsideGuard());
}

TEST(Guard, NestedGuardsCatchAtTheInnermost) {
    Reset();
    int outerHandled = 0;
    bool outer = platform::seh::Guard(
        [&] {
            EXPECT_TRUE(platform::seh::InsideGuard());
            // The inner guard deals with the fault and returns false, so the outer body runs to
            // its end and the outer guard returns true.
            bool inner = platform::seh::Guard([] { *g_null = 1; }, RecordFilter, RecordHandler);
            EXPECT_FALSE(inner);
        },
        nullptr, [] {});
    EXPECT_TRUE(outer);
    EXPECT_EQ(g_handled, 1);
    EXPECT_EQ(outerHandled, 0);
}

TEST(Guard, FaultInfoCarriesTheContextForSignalsOnly) {
    // These are static so that the filter can write to them without capturing anything.
    static const void* context = reinterpret_cast<const void*>(1);
    static void* address = nullptr;
    auto filter = [](const platform::seh::FaultInfo& fault) {
        context = fault.context;
        address = fault.address;
        return platform::seh::EXCEPTION_EXECUTE_HANDLER;
    };
    platform::seh::Guard([] { *g_null = 3; }, filter, nullptr);
    EXPECT_NE(context, nullptr);
    EXPECT_EQ(address, nullptr); // the null page
    platform::seh::Guard([] { throw std::logic_error("x"); }, filter, nullptr);
    // The signal before left a non-null context here, so null proves that the exception's own
    // information was delivered.
    EXPECT_EQ(context, nullptr);
}

TEST(Guard, EveryFaultKindIsCaughtAgainAndAgainWithTheMaskAsBefore) {
    // The mask is put back only after a fault: a signal left blocked would make the next fault of its kind fatal.
    sigset_t blocked;
    sigemptyset(&blocked);
    // One signal is blocked beforehand, so the mask to restore isn't empty. A guard that merely
    // cleared the mask after a fault would fail the comparison.
    sigaddset(&blocked, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    const sigset_t before = CurrentMask();
    struct Case {
        const char* what;
        int signal;
        void (*fault)();
    };
    const Case cases[] = {
        {"null write", SIGSEGV, [] { *g_null = 5; }},    {"raise SIGFPE", SIGFPE, [] { raise(SIGFPE); }},
        {"raise SIGBUS", SIGBUS, [] { raise(SIGBUS); }}, {"raise SIGILL", SIGILL, [] { raise(SIGILL); }},
        {"abort", SIGABRT, [] { std::abort(); }},
    };
    for (const Case& c : cases) {
        Reset();
        // Later rounds matter most: a signal left blocked by the first catch would only do harm
        // when it is raised again.
        for (int round = 0; round < 3; ++round) {
            EXPECT_FALSE(platform::seh::Guard(c.fault, RecordFilter, RecordHandler)) << c.what << " " << round;
            EXPECT_TRUE(SameMask(CurrentMask(), before)) << c.what << " " << round;
        }
        EXPECT_EQ(g_filtered, std::vector<int>(3, c.signal)) << c.what;
        EXPECT_EQ(g_handled, 3) << c.what;
    }
    EXPECT_TRUE(platform::seh::Guard([] {}, RecordFilter, RecordHandler));
    pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
}

TEST(Guard, WorkerThreadsAndStackOverflowsReachTheirOwnGuard) {
    Reset();
    std::vector<int> seen;
    // One copy per thread: the filter runs on the faulting thread, so the worker reads back what
    // its own fault stored.
    static thread_local int t_filtered = 0;
    auto filter = [](const platform::seh::FaultInfo& fault) {
        t_filtered = fault.signal;
        return platform::seh::EXCEPTION_EXECUTE_HANDLER;
    };
    std::thread worker([&] {
        for (int round = 0; round < 2; ++round) {
            // A stack overflow: the filter runs on the thread's signal stack.
            t_filtered = 0;
            bool ok = platform::seh::Guard([] { Recurse(0); }, filter, RecordHandler);
            seen.push_back(ok ? -1 : t_filtered);
            // Cleared between faults, since both give SIGSEGV and a stale value would pass for a
            // new one.
            t_filtered = 0;
            ok = platform::seh::Guard([] { *g_null = 9; }, filter, RecordHandler);
            seen.push_back(ok ? -1 : t_filtered);
        }
        seen.push_back(platform::seh::InsideGuard() ? 1 : 0);
    });
    // The join must come before the checks, because the worker fills the list and the handler
    // count without a lock.
    worker.join();
    EXPECT_EQ(seen, (std::vector<int>{SIGSEGV, SIGSEGV, SIGSEGV, SIGSEGV, 0}));
    EXPECT_EQ(g_handled, 4);
    EXPECT_FALSE(platform::seh::InsideGuard());
}

// A filter that never returns (as one stuck on a lock the fault left held) ends the process instead of hanging it.
TEST(GuardDeathTest, AFilterStuckOnASignalEndsTheProcessAtItsTimeLimit) {
    // This style runs the death test in a freshly started copy of the program, which avoids
    // forking with threads around. The time limit is set in that child, so this process keeps its
    // own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto stuck = [](const platform::seh::FaultInfo&) -> int {
        for (;;)
            pause();
    };
    EXPECT_EXIT(
        {
            platform::seh::SetSignalFilterTimeLimit(1);
            platform::seh::Guard([] { *g_null = 1; }, stuck, nullptr);
        },
        testing::KilledBySignal(SIGALRM), "");
}
