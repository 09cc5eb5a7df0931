// The end of a run: after a fatal report the process leaves in order (trace written, threads stopped, no static
// destructor meeting a running thread), and a run that never closes its sound ends cleanly too. The child is built
// with AddressSanitizer, which would report a use of the sound layer's freed state.
#include "tests/crash/TestSupport.h"

#include "core/DebugLog.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace crashtest;

TEST(FatalExit, EndsInOrderUnderAddressSanitizer) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("SUNHOLLOW_NONINTERACTIVE", "1", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0", 1);
    struct Case {
        const char* mode;
        int status;
        bool trace;
    };
    const Case cases[] = {{"fatal", kFatalExitStatus, true}, {"return", 0, false}};
    for (const Case& c : cases) {
        ScratchDir dir;
        pid_t pid = Spawn({FATAL_CHILD_PROGRAM, c.mode}, dir.Path(), dir.File("out.txt"), dir.File("err.txt"));
        const int status = WaitFor(pid, 60000);
        const std::string output = ReadFile(dir.File("out.txt")) + ReadFile(dir.File("err.txt"));
        EXPECT_EQ(status, c.status) << c.mode << "\n" << output;
        EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << c.mode << "\n" << output;
        EXPECT_EQ(output.find("terminate called"), std::string::npos) << c.mode << "\n" << output;
        const std::string trace = ReadFile(dir.File("Trace.Output.txt"));
        if (c.trace) {
            EXPECT_NE(output.find("[message box] ERROR: fatal in the child"), std::string::npos) << output;
            EXPECT_NE(trace.find("CrashTraceFilter()"), std::string::npos) << "the trace is written\n" << trace;
            EXPECT_NE(trace.find("\nmain()"), std::string::npos) << "down to the child's main\n" << trace;
            EXPECT_NE(output.find("fatal report: the client ends"), std::string::npos) << output;
        }
    }
}
