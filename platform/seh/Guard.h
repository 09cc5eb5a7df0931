// Structured exception guards: run a function so that a fault or an uncaught exception inside it ends in a filter
// (which may write a crash trace from the fault's context) and a handler, and the caller goes on.
#pragma once

#include <functional>

namespace platform::seh {

struct FaultInfo {
    int signal = 0;                  // SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT; 0 for a C++ exception
    void* address = nullptr;         // the faulting address a signal names (si_addr)
    const void* context = nullptr;   // the ucontext_t of the fault; null for an exception
    const char* description = "";    // signal name or the exception's what()
};

// Runs before the stack is left: for a signal it runs on the signal stack with the fault's context intact.
// Returns EXCEPTION_EXECUTE_HANDLER (1) to handle; any other value lets the fault take its default course.
using Filter = int (*)(const FaultInfo& fault);
using Handler = void (*)();

constexpr int EXCEPTION_EXECUTE_HANDLER = 1;
constexpr int EXCEPTION_CONTINUE_SEARCH = 0;

// Runs body. When a fault or an exception escapes it: filter (when given), then handler (when given); returns false.
// Returns true when body ends normally. Guards nest; each thread has its own.
bool Guard(const std::function<void()>& body, Filter filter, Handler handler);

// True while the calling thread runs inside at least one guard.
bool InsideGuard();

} // namespace platform::seh
