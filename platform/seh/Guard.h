// Structured exception guards: run a function so that a fault or an uncaught exception inside it ends in a filter
// (which may write a crash trace from the fault's context) and a handler, and the caller goes on.
#pragma once

namespace platform::seh {

struct FaultInfo {
    int signal = 0;                // SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT; 0 for a C++ exception
    void* address = nullptr;       // the faulting address a signal names (si_addr)
    const void* context = nullptr; // the ucontext_t of the fault; null for an exception
    const char* description = "";  // signal name or the exception's what()
};

// Runs before the stack is left: for a signal it runs on the signal stack with the fault's context intact.
// Returns EXCEPTION_EXECUTE_HANDLER (1) to handle; any other value lets the fault take its default course.
using Filter = int (*)(const FaultInfo& fault);
using Handler = void (*)();

constexpr int EXCEPTION_EXECUTE_HANDLER = 1;
constexpr int EXCEPTION_CONTINUE_SEARCH = 0;

namespace detail {

// One guard on the calling thread's chain: where a fault lands (the compiler's own jump buffer: frame and stack
// pointer and the landing address, taken in three stores; the registers the caller keeps are saved by the guard's
// prologue, which the landing knows about), the guard below it, its filter and its handler. The way out of a fault or
// an exception reads both from the frame, so the guard keeps no copy of its arguments across the body.
struct GuardFrame {
    void* jump[5];
    GuardFrame* previous;
    Filter filter;
    Handler handler;
};

extern constinit thread_local GuardFrame* t_top __attribute__((tls_model("local-exec")));
// The process's handlers and this thread's signal stack are in place.
extern constinit thread_local bool t_ready __attribute__((tls_model("local-exec")));

void Prepare();
// Keeps the body between the frame's link and unlink: no load or store of the body moves across either. Everything
// the body computes starts from memory (the closure is passed by reference to a guard that is never inlined), so no
// faulting instruction of it can move ahead of the link either.
inline void Fence() {
    asm volatile("" ::: "memory");
}
// Back from a fault: the faulting code's signal mask again, the frame unlinked, its handler; false.
bool Landed();
// Inside a catch: keeps the exception's text for Failed.
void TakeException();
// After a caught exception (no longer in flight): the frame's filter with its text, then its handler; false.
bool Failed(const GuardFrame& frame);

} // namespace detail

// Runs body. When a fault or an exception escapes it: filter (when given), then handler (when given); returns false.
// Returns true when body ends normally. Guards nest; each thread has its own. Entering one makes no system call and
// no call besides the body's: every message and every tick runs inside one. Never inlined, so that a crash trace
// shows the caller's own line rather than this header's, and so that the landing's frame is this function's.
template <class Body> [[gnu::noinline]] bool Guard(Body&& body, Filter filter, Handler handler) {
    // The arguments go into the frame first: no copy of them is kept around the set-up call.
    detail::GuardFrame frame;
    frame.filter = filter;
    frame.handler = handler;
    if (!detail::t_ready) detail::Prepare();
    frame.previous = detail::t_top;
    if (__builtin_setjmp(frame.jump) != 0) return detail::Landed();
    detail::t_top = &frame;
    detail::Fence();
    bool failed = false;
    try {
        body();
    } catch (...) {
        detail::TakeException();
        failed = true;
    }
    detail::Fence();
    detail::t_top = frame.previous;
    return failed ? detail::Failed(frame) : true;
}

// True while the calling thread runs inside at least one guard.
bool InsideGuard();

// The longest a filter may run on a signal (20 s unless set): a filter that hangs there, typically in the allocator
// of a heap the fault left locked or broken, ends the process by SIGALRM instead of leaving it hung. 0 sets no limit.
void SetSignalFilterTimeLimit(unsigned seconds);

} // namespace platform::seh
