// Structured exception guards: run a function so that a fault or an uncaught exception inside it ends in a filter
// (which may write a crash trace from the fault's context) and a handler, and the caller goes on.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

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

// The guard itself, over a type-erased body. Entering it makes no system call: the signal mask is put back only on
// the way back from a fault.
bool GuardCall(void (*call)(void* body), void* body, Filter filter, Handler handler);

// Runs body. When a fault or an exception escapes it: filter (when given), then handler (when given); returns false.
// Returns true when body ends normally. Guards nest; each thread has its own. Never inlined, so that a crash trace
// shows the caller's own line rather than this header's.
template <class Body> [[gnu::noinline]] bool Guard(Body&& body, Filter filter, Handler handler) {
    using Callable = std::remove_reference_t<Body>;
    return GuardCall([](void* b) { (*static_cast<Callable*>(b))(); },
                     const_cast<void*>(static_cast<const void*>(std::addressof(body))), filter, handler);
}

// True while the calling thread runs inside at least one guard.
bool InsideGuard();

} // namespace platform::seh
