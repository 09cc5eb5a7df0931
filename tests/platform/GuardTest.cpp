#include "platform/seh/Guard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <vector>

namespace {

std::vector<int> g_filtered;
int g_handled = 0;

int RecordFilter(const platform::seh::FaultInfo& fault) {
    g_filtered.push_back(fault.signal);
    return platform::seh::EXCEPTION_EXECUTE_HANDLER;
}
void RecordHandler() { ++g_handled; }

void Reset() {
    g_filtered.clear();
    g_handled = 0;
}

int* volatile g_null = nullptr;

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
            bool inner = platform::seh::Guard([] { *g_null = 1; }, RecordFilter, RecordHandler);
            EXPECT_FALSE(inner);
        },
        nullptr, [] {});
    EXPECT_TRUE(outer);
    EXPECT_EQ(g_handled, 1);
    EXPECT_EQ(outerHandled, 0);
}

TEST(Guard, FaultInfoCarriesTheContextForSignalsOnly) {
    static const void* context = reinterpret_cast<const void*>(1);
    static void* address = nullptr;
    auto filter = [](const platform::seh::FaultInfo& fault) {
        context = fault.context;
        address = fault.address;
        return platform::seh::EXCEPTION_EXECUTE_HANDLER;
    };
    platform::seh::Guard([] { *g_null = 3; }, filter, nullptr);
    EXPECT_NE(context, nullptr);
    EXPECT_EQ(address, nullptr);   // the null page
    platform::seh::Guard([] { throw std::logic_error("x"); }, filter, nullptr);
    EXPECT_EQ(context, nullptr);
}
