#include "net/NetLog.h"

#include "core/DebugLog.h"
#include "core/ServerData.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace {

NetLogObserver s_observer = nullptr;

constexpr int kDropLinesPerSecond = 3;
constexpr int64_t kSecondMs = 1000;

// One message id's drop warnings: the second in which lines are being written and how many, the warnings not
// written since the flood began, and when the last one came.
struct DropState {
    int64_t windowStartMs = 0;
    int linesInWindow = 0;
    int64_t unwritten = 0;
    int64_t lastDropMs = 0;
    char lastLine[256] = {};
};

std::mutex s_dropMutex;
// Keyed by the message id, or by a call site's format string with the top bit set (user-space addresses never
// have it), so the two kinds of keys never meet.
std::map<uint64_t, DropState> s_drops;
std::atomic<bool> s_dropsCounted{false};
std::set<std::pair<uint32_t, const char*>> s_onceTextsAt;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void WriteLine(const char* line) {
    if (s_observer) s_observer(line);
    bool ascii = true;
    for (const char* p = line; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) {
            ascii = false;
            break;
        }
    // The log is in the game code page; texts with Chinese characters are converted on the way.
    if (ascii)
        DebugPrint2("%s", line);
    else
        DebugPrintUtf8(line);
}

} // namespace

void SetNetLogObserverForTest(NetLogObserver observer) {
    s_observer = observer;
}

void ResetNetLogDropsForTest() {
    std::lock_guard<std::mutex> lock(s_dropMutex);
    s_drops.clear();
    s_dropsCounted.store(false, std::memory_order_relaxed);
}

void NetLogLine(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    WriteLine(line);
}

namespace {

void LimitedDropLine(uint64_t key, const char* format, va_list args) {
    const int64_t now = NowMs();
    char line[1024];
    {
        std::lock_guard<std::mutex> lock(s_dropMutex);
        DropState& state = s_drops[key];
        state.lastDropMs = now;
        if (now - state.windowStartMs >= kSecondMs) {
            state.windowStartMs = now;
            state.linesInWindow = 0;
        }
        if (state.linesInWindow >= kDropLinesPerSecond) {
            ++state.unwritten;
            s_dropsCounted.store(true, std::memory_order_relaxed);
            return;
        }
        ++state.linesInWindow;
        std::vsnprintf(line, sizeof(line), format, args);
        // The count line names the warning it counts, without its line end.
        size_t end = std::snprintf(state.lastLine, sizeof state.lastLine, "%s", line);
        end = std::min(end, sizeof state.lastLine - 1);
        while (end > 0 && (state.lastLine[end - 1] == '\n' || state.lastLine[end - 1] == '\r'))
            state.lastLine[--end] = '\0';
    }
    WriteLine(line);
}

} // namespace

void NetLogDropLine(uint32_t msgId, const char* format, ...) {
    va_list args;
    va_start(args, format);
    LimitedDropLine(msgId, format, args);
    va_end(args);
}

void NetLogDropWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LimitedDropLine((uint64_t(1) << 63) | reinterpret_cast<uintptr_t>(format), format, args);
    va_end(args);
}

void NetLogFlushDrops() {
    if (!s_dropsCounted.load(std::memory_order_relaxed)) return;
    const int64_t now = NowMs();
    char lines[8][400];
    int ready = 0;
    {
        std::lock_guard<std::mutex> lock(s_dropMutex);
        bool stillCounting = false;
        for (auto it = s_drops.begin(); it != s_drops.end();) {
            DropState& state = it->second;
            if (now - state.lastDropMs < kSecondMs) {
                stillCounting = stillCounting || state.unwritten > 0;
                ++it;
                continue;
            }
            if (state.unwritten > 0) {
                if (ready == 8) {
                    stillCounting = true;
                    ++it;
                    continue;
                }
                std::snprintf(lines[ready++], sizeof lines[0], "%s ... dropped %lld more times\n", state.lastLine,
                              static_cast<long long>(state.unwritten));
            }
            it = s_drops.erase(it);
        }
        s_dropsCounted.store(stillCounting, std::memory_order_relaxed);
    }
    for (int k = 0; k < ready; ++k)
        WriteLine(lines[k]);
}

void NetLogOncePerId(uint32_t msgId, const char* text) {
    if (!text) return;
    {
        // The callers pass fixed texts: a repeat is found by its address, without reading the text.
        std::lock_guard<std::mutex> lock(s_dropMutex);
        if (!s_onceTextsAt.emplace(msgId, text).second) return;
    }
    if (DebugPrintOncePerId(msgId, text) && s_observer) s_observer(text);
}
