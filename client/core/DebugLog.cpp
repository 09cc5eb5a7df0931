#include "core/DebugLog.h"
#include "core/ServerData.h"
#include "core/TerminalLog.h"

#include "core/TextConv.h"

#include "platform/win32/Windows.h"

#include <OGRE/OgreLogManager.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

// One buffer for all three print functions; the main thread and the worker thread both print, so a lock keeps the
// format and the write together.
char g_printBuffer[1024];
std::recursive_mutex g_printMutex;

int g_traceToTerminal = -1; // -1: not yet read from the environment

// Lines printed before the engine's log exists, written into it once it does (bounded: a start that never reaches
// the engine keeps its first lines).
std::vector<std::pair<std::string, Ogre::LogMessageLevel>> g_earlyLines;
constexpr size_t kEarlyLinesKept = 2000;

void WriteOut(Ogre::LogMessageLevel level) {
    if (TraceToTerminal() || IsWarningOrError(g_printBuffer)) OutputDebugStringA(g_printBuffer);
    std::string line = g_printBuffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr();
    if (!logs || !logs->getDefaultLog()) {
        if (g_earlyLines.size() < kEarlyLinesKept) g_earlyLines.emplace_back(std::move(line), level);
        return;
    }
    // Lines already shown (or held back) above: the engine's log keeps them in its file without echoing them.
    for (const auto& [early, earlyLevel] : g_earlyLines)
        logs->logMessage(early, earlyLevel, true);
    g_earlyLines.clear();
    logs->logMessage(line, level, true);
}

const char* PrintV(Ogre::LogMessageLevel level, const char* format, va_list args) {
    std::lock_guard<std::recursive_mutex> lock(g_printMutex);
    std::vsnprintf(g_printBuffer, sizeof g_printBuffer, format ? format : "", args);
    g_printBuffer[sizeof g_printBuffer - 1] = '\0';
    WriteOut(level);
    return g_printBuffer;
}

CErrorReporter g_reporter;

} // namespace

CErrorReporter* pErrorReporter = &g_reporter;

bool TraceToTerminal() {
    if (g_traceToTerminal < 0) {
        const char* value = std::getenv("SUNHOLLOW_TRACE");
        g_traceToTerminal = value && *value && std::strcmp(value, "0") != 0 ? 1 : 0;
    }
    return g_traceToTerminal == 1;
}

void SetTraceToTerminal(bool on) {
    g_traceToTerminal = on ? 1 : 0;
}

bool IsWarningOrError(const char* text) {
    if (!text) return false;
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const words[] = {"warning", "error", "fail", "fatal", "except", "crash", "unable", "dropped"};
    return std::any_of(std::begin(words), std::end(words),
                       [&](const char* word) { return lower.find(word) != std::string::npos; });
}

const char* DebugPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* result = PrintV(Ogre::LML_CRITICAL, format, args);
    va_end(args);
    return result;
}

const char* DebugPrint2(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* result = PrintV(Ogre::LML_NORMAL, format, args);
    va_end(args);
    return result;
}

const char* DebugPrintUtf8(const char* text) {
    std::lock_guard<std::recursive_mutex> lock(g_printMutex);
    const char* converted = Utf8ToCodePage(text ? text : "", -1, nullptr);
    std::snprintf(g_printBuffer, sizeof g_printBuffer, "%s", converted);
    WriteOut(Ogre::LML_NORMAL);
    return g_printBuffer;
}

FatalReport::FatalReport(const char* message) {
    std::snprintf(m_message, sizeof m_message, "%s", message ? message : "");
}

void CErrorReporter::FormatMessage(char* out, unsigned capacity, const char* text, const char* file, int line) {
    if (!out || capacity == 0) return;
    std::string message = text ? text : "";
    if (file && *file) {
        message += " / ";
        message += file;
    }
    if (line != 0) message += "(" + std::to_string(line) + ")";
    std::snprintf(out, capacity, "%s", message.c_str());
}

thread_local int ServerDataScope::s_nDepth = 0;
thread_local uint32_t ServerDataScope::s_msgId = 0;

namespace {
std::mutex g_onceMutex;
// Keyed by the text's hash: the drop path of a flood asks once per message and must not copy the text each time.
std::set<std::pair<uint32_t, size_t>> g_onceTexts;
} // namespace

bool DebugPrintOncePerId(uint32_t msgId, const char* text) {
    if (!text) return false;
    const size_t hash = std::hash<std::string_view>()(text);
    {
        std::lock_guard<std::mutex> lock(g_onceMutex);
        if (!g_onceTexts.emplace(msgId, hash).second) return false;
    }
    DebugPrint("%s", text);
    return true;
}

bool CErrorReporter::ReportAssert(const char* text, const char* file, int line, bool fatal) {
    char message[2048];
    FormatMessage(message, sizeof message, text, file, line);
    if (ServerDataScope::Active()) {
        // Once per message id and text: the dispatcher's drop warning, limited per id, follows each fatal one.
        char line[2100];
        std::snprintf(line, sizeof line, "WARNING: received data: %s\n", message);
        DebugPrintOncePerId(ServerDataScope::MsgId(), line);
        if (fatal) throw DroppedMessage(message);
        return false;
    }
    m_bShowing = true;
    m_bFatal = fatal;
    if (fatal) {
        MessageBoxA(nullptr, message, "ERROR", MB_OK | MB_ICONERROR);
        // The flags stay set: the main loop ends before its next turn.
        if (std::current_exception()) throw;
        // Outside a handler there is nothing to rethrow; a new exception takes the same road to the crash guard.
        throw FatalReport(message);
    }
    MessageBoxA(nullptr, message, "WARNING", MB_OK | MB_ICONWARNING);
    m_bShowing = false;
    m_bFatal = false;
    return false;
}

void LeaveAfterFatalReport(int status) {
    {
        std::lock_guard<std::recursive_mutex> lock(g_printMutex);
        std::snprintf(g_printBuffer, sizeof g_printBuffer, "fatal report: the client ends (status %d)\n", status);
        WriteOut(Ogre::LML_CRITICAL);
    }
    std::fflush(nullptr);
    _exit(status);
}

namespace {
[[noreturn]] void ReportWith(const char* prefix, const char* file, int line) {
    char buffer[255];
    std::memset(buffer, 0, sizeof buffer);
    std::snprintf(buffer, sizeof buffer, "%sExcept function : %s, %d\n", prefix, file ? file : "", line);
    DebugPrint("%s", buffer);
    pErrorReporter->ReportAssert(buffer, "", 0, true);
    throw FatalReport(buffer); // not reached: a fatal report always throws
}
} // namespace

void ReportExceptFunction(const char* file, int line) {
    ReportWith("", file, line);
}
void ReportCheckObjectPoint(const char* file, int line) {
    ReportWith("Check object point. ", file, line);
}
