// A run that ends on a fatal report, built with AddressSanitizer for the fatal-exit test: the sound layer runs its
// refill thread (null output), a fatal report inside the crash guard writes the trace, and the client's own exit
// path ends the process. "return" leaves main with the sound still open instead, as a run that never closes it.
#include "core/BugReport.h"
#include "core/CrashTrace.h"
#include "core/DebugLog.h"
#include "shell/MainWnd.h"

#include "platform/fsound/FSound.h"
#include "platform/seh/Guard.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "fatal";
    FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND);
    if (!FSOUND_Init(44100, 8, 0)) {
        std::printf("no sound\n");
        return 2;
    }
    if (std::strcmp(mode, "return") == 0) return 0;
    platform::seh::Guard([] { pErrorReporter->ReportAssert("fatal in the child", __FILE__, __LINE__, true); },
                         CrashTraceFilter, BugReport);
    if (pErrorReporter->IsFatal()) ExitAfterFatalReport();
    std::printf("the fatal report did not mark the run\n");
    return 3;
}
