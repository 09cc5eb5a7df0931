/*
 * Logs the fault's description, empty when null, and has the guard run its handler.
 */
#include "shell/CrashTrace.h"

#include "shell/DebugLog.h"

int CrashTraceFilter(const platform::seh::FaultInfo& fault) {
    DebugPrint("crash: %s\n", fault.description ? fault.description : "");
    return platform::seh::EXCEPTION_EXECUTE_HANDLER;
}
