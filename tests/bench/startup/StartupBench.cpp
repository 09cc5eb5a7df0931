// The client's start as a new user meets it, under the X server with software GL: main against the test server on
// loopback, from its start to the login screen, and its resident memory on the login screen and in the village a few
// seconds after entering it (through its test-only auto-login). The baseline, in the same run, is startup_baseline:
// the same engine and interface with the same resource groups, showing only the login layout.
#include "tests/bench/BenchRatio.h"
#include "tests/integration/ChildProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using integration::ChildProcess;

// The least resident set seen per name, in MB: the best run, as for the times.
std::map<std::string, double> g_residentMb;

void Keep(const std::string& name, double mb) {
    auto [at, added] = g_residentMb.emplace(name, mb);
    if (!added) at->second = std::min(at->second, mb);
}

double ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}

// Reads a growing log from where it stopped, so that waiting costs the process under test little.
class LogWatch {
public:
    explicit LogWatch(const std::string& path) : m_path(path) {}
    // Seconds from start until the text shows; negative after the limit or when the process ends.
    double Await(ChildProcess& process, const std::string& text, Clock::time_point start, int limitSeconds) {
        while (Clock::now() - start < std::chrono::seconds(limitSeconds)) {
            std::ifstream in(m_path, std::ios::binary);
            in.seekg(std::streamoff(m_read));
            std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            m_read += more.size();
            m_tail += more;
            if (m_tail.find(text) != std::string::npos) {
                m_tail.erase(0, m_tail.find(text) + text.size());
                return std::chrono::duration<double>(Clock::now() - start).count();
            }
            // Keep only what a text cut by the read could still need.
            if (m_tail.size() > 4096) m_tail.erase(0, m_tail.size() - 4096);
            if (process.pid <= 0 || ::waitpid(process.pid, nullptr, WNOHANG) == process.pid) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

private:
    std::string m_path;
    size_t m_read = 0;
    std::string m_tail;
};

std::string LogPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()) + ".log"))
        .string();
}

// A fresh player folder: every run starts as a new user's first.
std::string FreshUserFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_startup_user_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("needs an X server (DISPLAY)");
    return false;
}

constexpr int kSettleMs = 1500; // after the screen shows, before its memory is read

// main against a fresh test server and a fresh player folder, timed to the awaited text in its log; its resident
// memory read after settleMs under the key.
void TimeClient(benchmark::State& state, const char* autoLogin, const char* awaited, int settleMs, const char* key) {
    if (!HaveDisplay(state)) return;
    for (auto _ : state) {
        std::unique_ptr<ChildProcess> server;
        const int port = integration::StartTestServer(server);
        if (port == 0) return state.SkipWithError("no test server");
        setenv("XDG_DATA_HOME", FreshUserFolder().c_str(), 1);
        if (autoLogin) setenv("SUNHOLLOW_AUTOLOGIN", autoLogin, 1);
        const std::string log = LogPath(key);
        const Clock::time_point start = Clock::now();
        ChildProcess client("main", {"-ip", "127.0.0.1", "-port", std::to_string(port)}, log);
        unsetenv("SUNHOLLOW_AUTOLOGIN");
        LogWatch watch(log);
        const double seconds = watch.Await(client, awaited, start, 180);
        if (seconds < 0) return state.SkipWithError((std::string("no \"") + awaited + "\" in the log").c_str());
        state.SetIterationTime(seconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        Keep(key, ResidentMb(client.pid));
    }
    state.counters["resident_mb"] = g_residentMb[key];
}

void BM_StartToLoginScreen(benchmark::State& state) {
    TimeClient(state, nullptr, "StateLogin Enter", kSettleMs, "login_ours");
}
BENCHMARK(BM_StartToLoginScreen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_BaselineToLoginLayout(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    for (auto _ : state) {
        const std::string log = LogPath("bench_startup_baseline");
        const Clock::time_point start = Clock::now();
        ChildProcess baseline("startup_baseline", {}, log);
        LogWatch watch(log);
        const double seconds = watch.Await(baseline, "login layout shown", start, 120);
        if (seconds < 0) return state.SkipWithError("the baseline did not show its layout");
        state.SetIterationTime(seconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        Keep("login_baseline", ResidentMb(baseline.pid));
    }
    state.counters["resident_mb"] = g_residentMb["login_baseline"];
}
BENCHMARK(BM_BaselineToLoginLayout)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The demo account entering the village; its memory some seconds after the world started.
void BM_VillageResident(benchmark::State& state) {
    TimeClient(state, "demo:demo", "> SEND: Msg: 0x10001, Param:0,", 5000, "village_ours");
}
BENCHMARK(BM_VillageResident)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    const int status =
        bench::RunWithRatios(argc, argv, {{"startup", "BM_StartToLoginScreen", "BM_BaselineToLoginLayout"}});
    const double baseline = g_residentMb.count("login_baseline") ? g_residentMb["login_baseline"] : 0;
    if (baseline > 0) {
        for (const auto& [name, key] : {std::pair{"memory_login", "login_ours"}, {"memory_village", "village_ours"}})
            if (g_residentMb.count(key)) std::printf("%s ours/baseline = %.3f\n", name, g_residentMb[key] / baseline);
        std::printf("resident MB: login %.0f, village %.0f, baseline %.0f\n", g_residentMb["login_ours"],
                    g_residentMb["village_ours"], baseline);
    }
    std::fflush(stdout);
    return status;
}
