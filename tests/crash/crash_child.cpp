// A client-shaped loop of ticks, each inside the crash guard, for the crash trace tests. One tick crashes in the way
// the first argument names; the loop goes on and the program ends with 0 when every tick has run.
#include "core/BugReport.h"
#include "core/CrashTrace.h"

#include "platform/dbghelp/DbgHelp.h"
#include "platform/seh/Guard.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>

namespace {

const int kTicks = 8;
const int kCrashTick = 3;

// The test-only hook: a null write with recognisable locals around it.
__attribute__((noinline)) void CrashNullWrite(int nTick) {
    int nCrashMarker = 4242 + nTick;
    double fRatio = 0.5;
    const char* szStage = "null write";
    int* pBadAddress = reinterpret_cast<int*>(0x10);
    char szPassword[32] = "hunter2-secret";
    platform::dbghelp::SecretScope secret(szPassword, sizeof szPassword);
    const char* pPassword = szPassword;
    int* volatile pTarget = nullptr;
    *pTarget = nCrashMarker; // the faulting line
    std::printf("%d %f %s %p %s\n", nCrashMarker, fRatio, szStage, static_cast<void*>(pBadAddress), pPassword);
}

__attribute__((noinline)) int Recurse(int nDepth) {
    if (nDepth == 0) {
        int* volatile pTarget = nullptr;
        *pTarget = 1;
        return 0;
    }
    return Recurse(nDepth - 1) + 1;
}

// Machine code without symbols or line information: push rbp; mov rbp, rsp; mov dword [0], 42; pop rbp; ret.
__attribute__((noinline)) void CallCodeWithoutSymbols() {
    static const unsigned char code[] = {0x55, 0x48, 0x89, 0xe5, 0xc7, 0x04, 0x25, 0x00, 0x00,
                                         0x00, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x5d, 0xc3};
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return;
    std::memcpy(page, code, sizeof code);
    mprotect(page, 4096, PROT_READ | PROT_EXEC);
    reinterpret_cast<void (*)()>(page)();
}

__attribute__((noinline)) void Tick(const char* mode, int nTick) {
    if (std::strcmp(mode, "twice") == 0) {
        if (nTick == 2 || nTick == 5) CrashNullWrite(nTick);
        return;
    }
    if (nTick != kCrashTick) return;
    if (std::strcmp(mode, "recursion") == 0)
        Recurse(1024);
    else if (std::strcmp(mode, "nosymbols") == 0)
        CallCodeWithoutSymbols();
    else if (std::strcmp(mode, "throw") == 0)
        throw std::runtime_error("thrown in a tick");
    else
        CrashNullWrite(nTick);
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "null";
    for (int nTick = 0; nTick < kTicks; ++nTick) {
        bool ok = platform::seh::Guard([&] { Tick(mode, nTick); }, CrashTraceFilter, BugReport);
        std::printf("tick %d %s\n", nTick, ok ? "ok" : "crashed");
        std::fflush(stdout);
    }
    return 0;
}
