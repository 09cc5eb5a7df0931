// What of the debug output reaches the terminal: warnings and errors in every run, the full trace when asked. The
// debug log file gets all of it.
#pragma once

// The full trace goes to the terminal when the environment variable SUNHOLLOW_TRACE is set (to anything but "0") or
// the option -trace turned it on.
bool TraceToTerminal();
void SetTraceToTerminal(bool on);
// Whether a debug line reads as a warning or an error.
bool IsWarningOrError(const char* text);
