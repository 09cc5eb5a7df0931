/*
 * Drives the global error reporter and the debug print functions and checks what reaches the
 * message box, the terminal and the log file. A report fills a box whose caption and text the
 * tests read back through LastMessageBox; a warning then returns, while a fatal report leaves by
 * an exception. The reporter keeps its flags between calls, so the fixture resets it around each
 * test. The debug print tests need no fixture, but the last one switches the global trace setting
 * and creates its own engine log.
 */
#include "core/DebugLog.h"
#include "core/TerminalLog.h"

#include "platform/win32/Windows.h"

#include <OGRE/OgreLogManager.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {
// A fatal report leaves IsFatal set on the shared reporter, and the reset before and after each
// test keeps that out of the next one.
class Reporter : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SUNHOLLOW_NONINTERACTIVE", "1", 1);
        pErrorReporter->ResetForTest();
    }
    void TearDown() override { pErrorReporter->ResetForTest(); }
};
} // namespace

TEST_F(Reporter, MessageFormats) {
    struct Case {
        const char* text;
        const char* file;
        int line;
        const char* expected;
    };
    const Case cases[] = {
        {"pWnd", "client/ui/x.cpp", 12, "pWnd / client/ui/x.cpp(12)"},
        {"bVal", "client/ui/x.cpp", 0, "bVal / client/ui/x.cpp"},
        {"nLen > 0", "", 33, "nLen > 0(33)"},
        {"Except function : a.cpp, 5\n", "", 0, "Except function : a.cpp, 5\n"},
    };
    for (const auto& c : cases) {
        char out[256];
        CErrorReporter::FormatMessage(out, sizeof out, c.text, c.file, c.line);
        EXPECT_STREQ(out, c.expected);
    }
}

// A warning returns false to its caller, and by then the showing and fatal flags are down again.
TEST_F(Reporter, WarningReturnsFalseAndClearsFlags) {
    EXPECT_FALSE(pErrorReporter->ReportAssert("just so", "", 0, false));
    EXPECT_FALSE(pErrorReporter->IsShowing());
    EXPECT_FALSE(pErrorReporter->IsFatal());
    auto box = platform::win32::LastMessageBox();
    EXPECT_STREQ(box.caption, "WARNING");
    EXPECT_STREQ(box.text, "just so");
}

TEST_F(Reporter, FatalInsideAHandlerRethrowsTheSameException) {
    try {
        try {
            throw std::runtime_error("original");
        } catch (...) {
            // Called while an exception is being handled, a fatal report throws that same
            // exception on. It leaves the inner handler and arrives at the outer one with its type
            // and text intact.
            pErrorReporter->ReportAssert("in handler", "", 0, true);
        }
        FAIL() << "a fatal report returned";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "original");
    }
    EXPECT_TRUE(pErrorReporter->IsFatal());
    EXPECT_TRUE(pErrorReporter->IsShowing());
    EXPECT_STREQ(platform::win32::LastMessageBox().caption, "ERROR");
}

TEST_F(Reporter, FatalOutsideAHandlerThrowsANewException) {
    // No exception is in flight here to pass on, so the report throws a FatalReport of its own.
    EXPECT_THROW(pErrorReporter->ReportAssert("nLen > 0", "f.cpp", 9, true), FatalReport);
    EXPECT_TRUE(pErrorReporter->IsFatal());
}

TEST_F(Reporter, CatchAllConventionReportsFileAndLineAndRethrows) {
    auto body = [] {
        try {
            // An int is not a std::exception, so only a catch-all handler can take it; the macro
            // below supplies that handler for the try block.
            throw 5;
        }
        CATCH_REPORT()
    };
    EXPECT_THROW(body(), int);
    std::string text = platform::win32::LastMessageBox().text;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("Except function : ", 0), 0u);
    EXPECT_NE(text.find("ReporterTest.cpp, "), std::string::npos);
}

TEST(DebugPrint, BoundedAtTheBufferAndPercentLiteralForUtf8) {
    std::string big(5000, 'x');
    const char* out = DebugPrint("%s", big.c_str());
    // The 5000 characters are cut to 1023, which leaves the last byte of the buffer for the
    // terminating zero.
    EXPECT_EQ(std::strlen(out), 1023u);
    EXPECT_EQ(std::string(out), big.substr(0, 1023));
    EXPECT_STREQ(DebugPrint2("%d-%s", 7, "a"), "7-a");
    // The text is not used as a format, so "%d" and "%s" in it come out as they are and no
    // arguments are read for them.
    EXPECT_STREQ(DebugPrintUtf8("100%d done %s"), "100%d done %s");
}

TEST(DebugPrint, TheTerminalGetsWarningsOrTheFullTraceAndTheLogFileKeepsAll) {
    // The engine's log echoes to the terminal by default, as the running client's log does with the full trace.
    std::string file = ::testing::TempDir() + "debugprint_once.txt";
    // Ogre's log manager is a singleton, which DebugPrint's output reaches through the default
    // log. The arguments below make this log the default, echo it to the terminal and keep its
    // file output on.
    auto* logs = new Ogre::LogManager();
    logs->createLog(file, true, true, false);
    auto count = [&](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // With the trace on, any line is expected on the terminal. With it off, the rows with
    // "warning", "failed" and "ERROR" still appear and the plain one does not.
    const struct {
        bool trace;
        const char* line;
        size_t onTerminal;
    } cases[] = {{true, "one line 7", 1},       {true, "another line", 1},      {false, "a trace line", 0},
                 {false, "warning: a drop", 1}, {false, "load of x failed", 1}, {false, "ERROR: no such", 1}};
    for (const auto& c : cases) {
        SetTraceToTerminal(c.trace);
        ::testing::internal::CaptureStderr();
        DebugPrint2("%s\n", c.line);
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        // The count must match exactly: the engine's echo and the direct print together may not
        // show a line twice.
        EXPECT_EQ(count(terminal, c.line), c.onTerminal) << c.line << ": " << terminal;
    }
    SetTraceToTerminal(true);
    ::testing::internal::CaptureStderr();
    DebugPrint("critical %d\n", 7);
    EXPECT_EQ(count(::testing::internal::GetCapturedStderr(), "critical 7"), 1u);
    SetTraceToTerminal(false);
    // Deleting the manager closes the log, so the file is complete before it is read.
    delete logs;
    std::ifstream in(file);
    std::stringstream logged;
    logged << in.rdbuf();
    // The file has each line once whatever the trace setting was, including "a trace line", which
    // stayed off the terminal.
    for (const auto& c : cases)
        EXPECT_EQ(count(logged.str(), c.line), 1u) << c.line;
    EXPECT_EQ(count(logged.str(), "critical 7"), 1u);
    std::remove(file.c_str());
}
