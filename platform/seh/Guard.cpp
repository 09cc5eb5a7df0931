#include "platform/seh/Guard.h"

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <signal.h>
#include <ucontext.h>
#include <vector>

namespace platform::seh {
namespace {

struct GuardFrame {
    sigjmp_buf jump;
    GuardFrame* previous = nullptr;
    Filter filter = nullptr;
    bool handled = false;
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
    siglongjmp(frame->jump, 1);
}

void InstallHandlers() {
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

bool Guard(const std::function<void()>& body, Filter filter, Handler handler) {
    InstallHandlers();
    GuardFrame frame;
    frame.previous = t_top;
    frame.filter = filter;
    if (sigsetjmp(frame.jump, 1) != 0) {
        // Back from a fault: the signal mask was restored by siglongjmp.
        t_top = frame.previous;
        if (handler) handler();
        return false;
    }
    t_top = &frame;
    bool failed = false;
    std::string text;
    try {
        body();
    } catch (const std::exception& e) {
        failed = true;
        text = e.what();
    } catch (...) {
        failed = true;
        text = "unknown exception";
    }
    t_top = frame.previous;
    if (!failed) return true;
    FaultInfo fault;
    fault.description = text.c_str();
    if (filter) filter(fault);
    if (handler) handler();
    return false;
}

} // namespace platform::seh
