// The client's three print functions, its assertion reporter and the catch-all convention built on both.
#pragma once

#include <exception>

// Format with printf rules (at most 1023 characters), write to the debugger output and, once the engine's log exists,
// to the engine log at the critical level (DebugPrint) or the normal level (DebugPrint2). Returns the shared buffer.
const char* DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* DebugPrint2(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One UTF-8 text, converted to the game code page and written as DebugPrint2 does; a '%' in it stays literal.
const char* DebugPrintUtf8(const char* text);

// Thrown by a fatal report made outside any exception handler, where there is nothing to rethrow.
class FatalReport : public std::exception {
public:
    explicit FatalReport(const char* message);
    const char* what() const noexcept override { return m_message; }

private:
    char m_message[1024] = {};
};

class CErrorReporter {
public:
    // Shows "ERROR" (fatal) or "WARNING". A fatal report marks the run as failed and rethrows the exception being
    // handled (or throws FatalReport outside a handler); a warning returns false.
    bool ReportAssert(const char* text, const char* file, int line, bool fatal);

    bool IsShowing() const { return m_bShowing; }
    bool IsFatal() const { return m_bFatal; }
    // Tests only: start afresh.
    void ResetForTest() { m_bShowing = false; m_bFatal = false; }

    static void FormatMessage(char* out, unsigned capacity, const char* text, const char* file, int line);

private:
    volatile bool m_bShowing = false;
    volatile bool m_bFatal = false;
};

extern CErrorReporter* pErrorReporter;

// The exit status of a run that ended on a fatal report.
constexpr int kFatalExitStatus = 1;
// The end of a run after a fatal report, once the crash trace and the report are written and the caller has stopped
// the threads it owns: flushes the debug output and leaves with _exit, so that no static destructor runs while a
// thread still uses what it destroys.
[[noreturn]] void LeaveAfterFatalReport(int status);

// The catch-all convention: print "Except function : <file>, <line>" and report it as fatal (which rethrows).
[[noreturn]] void ReportExceptFunction(const char* file, int line);
[[noreturn]] void ReportCheckObjectPoint(const char* file, int line);

#define CATCH_REPORT()                                                                                                 \
    catch (...) {                                                                                                      \
        ReportExceptFunction(__FILE__, __LINE__);                                                                      \
    }

// Assertions report the failed expression, the source path and the line as fatal.
#define SH_ASSERT(expr)                                                                                                \
    do {                                                                                                               \
        if (!(expr)) pErrorReporter->ReportAssert(#expr, __FILE__, __LINE__, true);                                    \
    } while (0)
