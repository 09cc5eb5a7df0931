// Process entry: OLE, then the application start inside a crash guard.
#include "core/BugReport.h"
#include "core/CrashTrace.h"
#include "core/DebugLog.h"
#include "core/TerminalLog.h"
#include "shell/MainWnd.h"

#include "platform/seh/Guard.h"
#include "platform/win32/Windows.h"

#include <cstring>

int main(int argc, char** argv) {
    platform::win32::SetProcessArguments(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-trace") == 0) SetTraceToTerminal(true);
    if (OleInitialize(nullptr) != S_OK) return 0;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Stays 0 when AppInit is cut short by a crash the guard catches, since the assignment is then
    // never reached.
    int result = 0;
    platform::seh::Guard([&] { result = AppInit(instance, SW_SHOWNORMAL); }, CrashTraceFilter, BugReport);
    // Checked only after the guard has returned, so it also covers a fatal report made while a
    // crash was being handled.
    if (pErrorReporter->IsFatal()) ExitAfterFatalReport();
    OleUninitialize();
    return result;
}
