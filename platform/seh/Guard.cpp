#include "platform/seh/Guard.h"

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <vector>

namespace platform::seh {
namespace {

struct GuardFrame {
    sigjmp_buf jump;
    GuardFrame* previous = nullptr;
    Filter filter = nullptr;
    // The signal mask of the code that faulted, taken from the fault's context: the mask to put back on recovery.
    sigset_t faultMask;
};

thread_local GuardFrame* t_top = nullptr;
thread_local std::vector<char>* t_altStack = nullptr;

constexpr int kSignals[] = {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT};

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "access violation (SIGSEGV)";
    case SIGFPE: return "arithmetic fault (SIGFPE)";
    case SIGBUS: return "bus error (SIGBUS)";
    case SIGILL: return "illegal instruction (SIGILL)";
    case SIGABRT: return "abort (SIGABRT)";
    default: return "signal";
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
    int verdict = frame->filter ? frame->filter(fault) : EXCEPTION_EXECUTE_HANDLER;
    if (verdict != EXCEPTION_EXECUTE_HANDLER) {
        DefaultAndRaise(sig);
        return;
    }
    // The jump leaves the mask as the handler runs it (the caught signal blocked); the guard restores the faulting
    // code's mask after landing. Only the signals the kernel knows are copied: the rest of the context's set is not
    // filled by it.
    sigemptyset(&frame->faultMask);
    if (context) {
        const sigset_t& faulted = static_cast<const ucontext_t*>(context)->uc_sigmask;
        for (int s = 1; s < NSIG; ++s)
            if (sigismember(&faulted, s) == 1) sigaddset(&frame->faultMask, s);
    }
    siglongjmp(frame->jump, 1);
}

void InstallHandlers() {
    if (t_altStack) return; // this thread has been set up, and so has the process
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
        stack_t ss {};
        ss.ss_sp = t_altStack->data();
        ss.ss_size = t_altStack->size();
        sigaltstack(&ss, nullptr);
    }
}

} // namespace

bool InsideGuard() { return t_top != nullptr; }

bool GuardCall(void (*call)(void* body), void* body, Filter filter, Handler handler) {
    InstallHandlers();
    GuardFrame frame;
    frame.previous = t_top;
    frame.filter = filter;
    // No mask is saved here: that would be a system call on every entry, and the mask to restore after a fault is
    // the one in the fault's context anyway.
    if (sigsetjmp(frame.jump, 0) != 0) {
        // Back from a fault, still with the handler's mask (the caught signal blocked): a second fault of the same
        // kind would otherwise end the process.
        GuardFrame* landed = t_top;
        pthread_sigmask(SIG_SETMASK, &landed->faultMask, nullptr);
        t_top = landed->previous;
        if (handler) handler();
        return false;
    }
    t_top = &frame;
    const char* failure = nullptr;
    std::string text;
    try {
        call(body);
    } catch (const std::exception& e) {
        text = e.what();
        failure = text.c_str();
    } catch (...) {
        failure = "unknown exception";
    }
    t_top = frame.previous;
    if (!failure) return true;
    // The filter sees an exception without a context, once it is no longer in flight.
    FaultInfo fault;
    fault.description = failure;
    if (filter) filter(fault);
    if (handler) handler();
    return false;
}

} // namespace platform::seh
