#include "core/DebugLog.h"
#include "core/ServerData.h"

#include "core/TextConv.h"

#include "platform/win32/Windows.h"

#include <OGRE/OgreLogManager.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

// One buffer for all three print functions; the main thread and the worker thread both print, so a lock keeps the
// format and the write together.
char g_printBuffer[1024];
std::recursive_mutex g_printMutex;

void WriteOut(Ogre::LogMessageLevel level) {
    OutputDebugStringA(g_printBuffer);
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr()) {
        std::string line = g_printBuffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // The line reached the terminal above; the engine's log keeps it in its file without echoing it again.
        logs->logMessage(line, level, true);
    }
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

bool CErrorReporter::ReportAssert(const char* text, const char* file, int line, bool fatal) {
    char message[2048];
    FormatMessage(message, sizeof message, text, file, line);
    if (ServerDataScope::Active()) {
        DebugPrint("WARNING: received data: %s\n", message);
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
