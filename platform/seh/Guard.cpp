#include "platform/seh/Guard.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

namespace platform::seh {

namespace detail {
constinit thread_local GuardFrame* t_top = nullptr;
constinit thread_local bool t_ready = false;
} // namespace detail

namespace {

using detail::GuardFrame;
using detail::t_top;

// The signal mask of the code that faulted, taken from the fault's context: the mask to put back on the landing. One
// fault at a time lands on a thread.
thread_local sigset_t t_faultMask;
// The text of the exception a guard caught, read by Failed once it is no longer in flight.
thread_local std::string t_exceptionText;
std::atomic<unsigned> g_filterTimeLimit{20};
thread_local std::vector<char>* t_altStack = nullptr;

constexpr int kSignals[] = {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT};

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "access violation (SIGSEGV)";
    case SIGFPE:
        return "arithmetic fault (SIGFPE)";
    case SIGBUS:
        return "bus error (SIGBUS)";
    case SIGILL:
        return "illegal instruction (SIGILL)";
    case SIGABRT:
        return "abort (SIGABRT)";
    default:
        return "signal";
    }
}

void DefaultAndRaise(int sig) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    raise(sig);
}

void OnSignal(int sig, siginfo_t* info, void* context) {
    GuardFrame* frame = t_top;
    if (!frame) {
        // Outside every guard a fault keeps its ordinary meaning.
        DefaultAndRaise(sig);
        return;
    }
    FaultInfo fault;
    fault.signal = sig;
    fault.address = info ? info->si_addr : nullptr;
    fault.context = context;
    fault.description = SignalName(sig);
    // SIGALRM's default action ends the process; the caught signal alone is blocked while the handler runs.
    const unsigned limit = g_filterTimeLimit.load(std::memory_order_relaxed);
    if (limit != 0 && frame->filter) alarm(limit);
    int verdict = frame->filter ? frame->filter(fault) : EXCEPTION_EXECUTE_HANDLER;
    if (limit != 0 && frame->filter) alarm(0);
    if (verdict != EXCEPTION_EXECUTE_HANDLER) {
        DefaultAndRaise(sig);
        return;
    }
    // The jump leaves the mask as the handler runs it (the caught signal blocked); the landing restores the faulting
    // code's mask. Only the signals the kernel knows are copied: the rest of the context's set is not filled by it.
    sigemptyset(&t_faultMask);
    if (context) {
        const sigset_t& faulted = static_cast<const ucontext_t*>(context)->uc_sigmask;
        for (int s = 1; s < NSIG; ++s)
            if (sigismember(&faulted, s) == 1) sigaddset(&t_faultMask, s);
    }
    __builtin_longjmp(frame->jump, 1);
}

} // namespace

bool InsideGuard() {
    return t_top != nullptr;
}

void SetSignalFilterTimeLimit(unsigned seconds) {
    g_filterTimeLimit.store(seconds, std::memory_order_relaxed);
}

namespace detail {

void Prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : kSignals) {
            struct sigaction sa {};
            sa.sa_sigaction = OnSignal;
            sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&sa.sa_mask);
            sigaction(sig, &sa, nullptr);
        }
    });
    if (!t_altStack) {
        // A stack overflow must still reach the filter, so each guarded thread gets its own signal stack.
        t_altStack = new std::vector<char>(256 * 1024);
        stack_t ss{};
        ss.ss_sp = t_altStack->data();
        ss.ss_size = t_altStack->size();
        sigaltstack(&ss, nullptr);
    }
    t_ready = true;
}

bool Landed() {
    // Still with the signal handler's mask (the caught signal blocked): a second fault of the same kind would
    // otherwise end the process.
    GuardFrame* landed = t_top;
    pthread_sigmask(SIG_SETMASK, &t_faultMask, nullptr);
    t_top = landed->previous;
    if (landed->handler) landed->handler();
    return false;
}

void TakeException() {
    try {
        throw;
    } catch (const std::exception& e) {
        t_exceptionText = e.what();
    } catch (...) {
        t_exceptionText = "unknown exception";
    }
}

bool Failed(const GuardFrame& frame) {
    // A copy: the filter or the handler may run guards of their own that fail.
    const std::string text = std::move(t_exceptionText);
    FaultInfo fault;
    fault.description = text.c_str();
    if (frame.filter) frame.filter(fault);
    if (frame.handler) frame.handler();
    return false;
}

} // namespace detail

} // namespace platform::seh
