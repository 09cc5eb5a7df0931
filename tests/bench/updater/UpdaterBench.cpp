// Download and unpack speed of the updater against curl and unzip on the same files in the same run.
// The ratios (ours / theirs, wall time) are printed at the end.
#include "../../updater/TestSupport.h"

#include "platform/process/Process.h"
#include "updater/ModulePath.h"
#include "updater/ResumableDownload.h"
#include "updater/UpdateManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

using namespace updatertest;
namespace fs = std::filesystem;

namespace {

// Times three jobs of the updater and prints ratios once the runs are over. The download and
// unpack benchmarks, ours and theirs, share one Fixture with the served files, while the patch
// list makes its own folder and needs no server. A timed iteration hands its seconds to Record,
// which passes them to the library and adds them to g_seconds under a name. main looks up the same
// names, so a key renamed in one place drops its ratio without an error.
constexpr size_t kDownloadBytes = 200u << 20;

// Members are built in declaration order, so root exists when nginx is given its path, and
// destroyed in reverse, so nginx ends before the folders do. Declaring nginx above root would
// break both.
struct Fixture {
    Fixture() : nginx(root.Path(), 1 << 30) {
        // Incompressible content, so that nothing along the way can shortcut it.
        std::string block = PatternBytes(8 << 20, 11);
        {
            FILE* f = std::fopen((root / "big.zip").c_str(), "wb");
            // Twenty-five blocks of 8 MiB make exactly 200 MiB. A size that is no multiple of the
            // block would leave the file larger than kDownloadBytes and falsify the reported byte
            // rates.
            for (size_t written = 0; written < kDownloadBytes; written += block.size())
                std::fwrite(block.data(), 1, block.size(), f);
            std::fclose(f);
        }
        digest = Sha256OfFile(root / "big.zip");
        // A patch-like archive: many files, some text-like (compressible), some not.
        std::vector<ZipItem> items;
        for (int i = 0; i < 120; ++i) {
            // Odd files hold pattern bytes seeded by i, even ones 1 MiB of one letter and then the
            // number. The number keeps files 0 and 26, both filled with 'a', from being equal.
            std::string content = i % 2 ? PatternBytes(1 << 20, static_cast<uint32_t>(i))
                                        : std::string(1 << 20, static_cast<char>('a' + i % 26)) + std::to_string(i);
            items.push_back({"data/set" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".bin", content});
        }
        WriteZip(root / "patch.zip", items);
    }
    TempDir root, work;
    Nginx nginx;
    std::string digest;
};

// Built on first use, ended in main so that nginx stops with the run.
std::unique_ptr<Fixture> g_fixture;
// The benchmarks call it before their timing loop, so making the files and starting nginx is not
// timed.
Fixture& Shared() {
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

std::map<std::string, double> g_seconds; // mean wall time per benchmark

// Adds each iteration's share: of 3 iterations, 0.9 s, 0.6 s and 0.6 s add 0.3, 0.2 and 0.2, which
// leaves the mean 0.7. This holds while a benchmark runs once; repetitions would add further means
// to the same key.
void Record(benchmark::State& state, const std::string& name, double seconds) {
    state.SetIterationTime(seconds);
    g_seconds[name] += seconds / static_cast<double>(state.max_iterations);
}

double Seconds(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

void BM_Download(benchmark::State& state) {
    Fixture& f = Shared();
    const int parts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Without these two removals an iteration could resume or reuse what the one before it
        // left.
        fs::remove(f.work / "bin.zip");
        fs::remove(f.work / "break.cfg");
        auto began = std::chrono::steady_clock::now();
        ResumableDownload download;
        download.SetBreakFile(f.work / "break.cfg");
        if (download.Start(f.nginx.Url("/files/big.zip"), f.work / "bin.zip", nullptr, parts) != 0 ||
            download.Wait() != 0) {
            state.SkipWithError("download failed");
            return;
        }
        download.Close();
        Record(state, "download" + std::to_string(parts), Seconds(began));
    }
    // Fast only counts when the bytes are right.
    if (Sha256OfFile(f.work / "bin.zip") != f.digest) state.SkipWithError("downloaded bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_Download)->Arg(1)->Arg(4)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Curl(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        fs::remove(f.work / "curl.zip");
        auto began = std::chrono::steady_clock::now();
        // The time includes starting the curl process and waiting for its exit, while our download
        // runs inside this process.
        auto pid = platform::process::Spawn("curl", {"-s", "-o", f.work / "curl.zip", f.nginx.Url("/files/big.zip")});
        platform::process::WaitForExit(pid, -1);
        Record(state, "curl", Seconds(began));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_Curl)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExtractZip(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        fs::remove_all(f.work / "ours");
        fs::create_directories(f.work / "ours");
        auto began = std::chrono::steady_clock::now();
        if (!ExtractZip(f.root / "patch.zip", f.work / "ours")) {
            state.SkipWithError("unpack failed");
            return;
        }
        Record(state, "extract", Seconds(began));
    }
}
BENCHMARK(BM_ExtractZip)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Unzip(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        fs::remove_all(f.work / "theirs");
        auto began = std::chrono::steady_clock::now();
        auto pid = platform::process::Spawn("unzip", {"-q", "-o", f.root / "patch.zip", "-d", f.work / "theirs"});
        platform::process::WaitForExit(pid, -1);
        Record(state, "unzip", Seconds(began));
    }
}
BENCHMARK(BM_Unzip)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The patch list from a version list of 40,000 entries in shuffled order (with upgrades, downgrades and digests).
void BM_PatchList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TempDir dir;
    std::string plus = "[version+]\r\n", minus = "[version-]\r\n", sha = "[sha256]\r\n";
    uint32_t x = 12345;
    for (int i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        uint32_t v = 0x02000000u + (x >> 8) % 0x00ffffffu; // above the installed 1.0.0.5
        std::string text = std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." +
                           std::to_string((v >> 8) & 255) + "." + std::to_string(v & 255);
        plus += text + "=" + std::to_string(1000 + i) + "/http://patches.example/p" + std::to_string(i) + ".zip\r\n";
        sha += text + "=" + std::string(64, 'a') + "\r\n";
        // These are 10,000 lines, but i % 250 takes only 125 even values here, so versions repeat.
        // The PatchCount check below expects the upgrades alone to be counted.
        if (i % 4 == 0) minus += "0.9." + std::to_string(i % 250) + "=1/http://patches.example/d.zip\r\n";
    }
    WriteFile(dir / "version.txt", plus + minus + sha);
    WriteFile(dir / "Update.ini", "[FTPConfig]\nCurrentVersion=1.0.0.5\n");
    SetModuleFolder(dir.Path());
    for (auto _ : state) {
        UpdateManager engine;
        auto began = std::chrono::steady_clock::now();
        if (!engine.GetUpdateInfo(dir / "Update.ini", nullptr) || engine.PatchCount() != count) {
            state.SkipWithError("patch list not built");
            // Leaves by break, not return, so that the module folder is still reset below before
            // dir goes out of scope.
            break;
        }
        Record(state, "patchlist" + std::to_string(count), Seconds(began));
    }
    SetModuleFolder("");
}
BENCHMARK(BM_PatchList)->Arg(40000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    // One line a script can read per pair ("NAME ours/baseline = R"), after the times it comes from.
    auto ratio = [](const char* ours, const char* theirs) {
        // A filtered run may lack one side. count is asked first because g_seconds[] would insert
        // a missing name with 0.
        if (!g_seconds.count(ours) || !g_seconds.count(theirs) || g_seconds[theirs] <= 0) return;
        std::printf("%s %.3f s, %s %.3f s\n", ours, g_seconds[ours], theirs, g_seconds[theirs]);
        std::printf("%s_%s ours/baseline = %.3f\n", ours, theirs, g_seconds[ours] / g_seconds[theirs]);
    };
    ratio("download1", "curl");
    ratio("download4", "curl");
    ratio("extract", "unzip");
    if (g_seconds.count("patchlist40000"))
        std::printf("patch list of 40000 entries: %.3f s\n", g_seconds["patchlist40000"]);
    return 0;
}
