// The crash trace: the guard filter that writes the faulting thread's stack to "Trace.Output.txt".
#pragma once

#include "platform/seh/Guard.h"

// Writes the trace and always chooses to handle the fault.
int CrashTraceFilter(const platform::seh::FaultInfo& fault);
