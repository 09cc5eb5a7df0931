// The crash trace: the guard filter that writes the faulting thread's stack to "Trace.Output.txt".
#pragma once

#include "platform/dbghelp/DbgHelp.h"
#include "platform/seh/Guard.h"

#include <cstdio>

// Writes the trace and always chooses to handle the fault.
int CrashTraceFilter(const platform::seh::FaultInfo& fault);

// The steps of the filter: the frames from a fault's context (null: the caller's own stack), and one variable line.
void DumpStackFrames(const void* context, std::FILE* out);
void DumpSymbolValue(const platform::dbghelp::SymbolInfo& symbol, std::FILE* out);

// What the last caught crash was ("access violation (SIGSEGV) at 0x0"), for the report; empty before any crash.
const char* LastCrashText();

// The most frames a trace holds.
constexpr int kMaxTraceFrames = 1000;
// Text contents (what a char pointer points to) are printed up to this many bytes.
constexpr int kMaxTraceText = 64;
