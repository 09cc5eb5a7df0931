// A step that reports its own failure and lets the caller's next step run.
#pragma once

#include "core/DebugLog.h"

// Runs body inside a catch-all. Its report is fatal as every report is (the main loop ends at its next turn), but the
// rethrow stops here, so a sequence of steps (a frame's steps, the return to the login screen) still completes.
template <class Body> void RunReportedStep(const char* file, int line, Body&& body) {
    try {
        body();
    } catch (...) {
        try {
            ReportExceptFunction(file, line);
        } catch (...) {
            // Reported above; the report's rethrow ends here by design.
        }
    }
}

#define REPORTED_STEP(...) RunReportedStep(__FILE__, __LINE__, [&] { __VA_ARGS__; })
