// An empty body called through the crash guard, against the same body called plainly. Every client tick and every
// received message runs inside a guard, so its cost without a fault is paid all the time.
#include "platform/seh/Guard.h"
#include "tests/bench/BenchRatio.h"

#include <benchmark/benchmark.h>

namespace {

int g_calls = 0;

__attribute__((noinline)) void EmptyBody() {
    ++g_calls;
    benchmark::ClobberMemory();
}

int IgnoreFilter(const platform::seh::FaultInfo&) { return platform::seh::EXCEPTION_EXECUTE_HANDLER; }
void IgnoreHandler() {}

void BM_PlainCall(benchmark::State& state) {
    for (auto _ : state)
        EmptyBody();
}
BENCHMARK(BM_PlainCall);

void BM_GuardedCall(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::seh::Guard([] { EmptyBody(); }, IgnoreFilter, IgnoreHandler));
}
BENCHMARK(BM_GuardedCall);

// Two guards deep, as a received message is (the poll's guard around the receive callback's).
void BM_NestedGuardedCall(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::seh::Guard(
            [] { platform::seh::Guard([] { EmptyBody(); }, IgnoreFilter, IgnoreHandler); }, IgnoreFilter,
            IgnoreHandler));
}
BENCHMARK(BM_NestedGuardedCall);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"guard", "BM_GuardedCall", "BM_PlainCall"},
                                 {"guard_nested", "BM_NestedGuardedCall", "BM_PlainCall"}});
}
