// Crashes the child program inside its loop of ticks and reads the trace it leaves.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace crashtest;

// Runs the crash child in a scratch folder, turns the trace it leaves into a list of frames, and
// compares names, variable lines and places with what the child's source says they must be.
// RunChild does the running and hands the text below the banner to ParseFrames; HasValue and
// ValueOf then search a single frame. Frame 0 is the innermost one, where the crash happened, and
// its caller follows at index 1. The expected numbers come from constants in the child, so the two
// sides must change together.
struct TraceFrame {
    std::string name;                // the name line without its "() "
    std::vector<std::string> values; // the variable lines
    std::string place;               // "file(line)" or "__Unknown_File__"
};

// A status of -1 and empty strings are the starting state. The banner and frames stay empty when
// the trace is missing or its head has another shape, so tests check the frame count before they
// index.
struct ChildRun {
    int status = -1;
    std::string output;
    std::string trace;
    std::string banner;
    std::vector<TraceFrame> frames;
};

const std::string kStars(71, '*');
const std::string kSeparator(42, '-');

// Reads one frame per round: name line, heading, variable lines up to the separator, then the
// place. A bad name line records a failure and ends the loop, since the following lines could no
// longer be matched to their roles; frames read before it are still returned.
std::vector<TraceFrame> ParseFrames(const std::string& body) {
    std::vector<TraceFrame> frames;
    std::istringstream in(body);
    std::string line;
    while (std::getline(in, line)) {
        TraceFrame frame;
        // The length test must come first: for a line shorter than three characters, size() - 3
        // would wrap around and compare would throw.
        if (line.size() < 3 || line.compare(line.size() - 3, 3, "() ") != 0) {
            ADD_FAILURE() << "not a frame name line: " << line;
            break;
        }
        frame.name = line.substr(0, line.size() - 3);
        std::getline(in, line);
        EXPECT_EQ(line, "--local variables:--");
        while (std::getline(in, line) && line != kSeparator)
            frame.values.push_back(line);
        std::getline(in, frame.place);
        frames.push_back(frame);
    }
    return frames;
}

ChildRun RunChild(const char* mode) {
    ScratchDir dir;
    ChildRun run;
    // The child changes into the scratch folder before it starts, which is why the trace is looked
    // for there. A relative program path would be resolved from that folder too.
    pid_t pid = Spawn({CRASH_CHILD_PROGRAM, mode}, dir.Path(), dir.File("out.txt"), dir.File("err.txt"));
    run.status = WaitFor(pid, 60000);
    // The files must be read into strings here, because the folder is removed when dir goes out of
    // scope.
    run.output = ReadFile(dir.File("out.txt"));
    run.trace = ReadFile(dir.File("Trace.Output.txt"));
    // Banner: "\n/***...\n<date time>\n***.../\n\n", then the frames.
    std::string head = "\n/" + kStars + "\n";
    // The slash after the stars tells the closing line from the opening one, whose stars are
    // followed directly by a newline.
    size_t end = run.trace.find(kStars + "/\n\n");
    if (run.trace.compare(0, head.size(), head) == 0 && end != std::string::npos) {
        run.banner = run.trace.substr(head.size(), end - head.size());
        // Skips the 71 stars and the three characters "/\n\n", 74 in all, so the body starts at
        // the first frame's name line.
        run.frames = ParseFrames(run.trace.substr(end + kStars.size() + 3));
    }
    return run;
}

// Finds the expected line number in the child's source at run time, so edits there need no change
// here. The first line holding the marker wins, so the marker text must not appear earlier in that
// source; -1 means it was not found.
int LineOf(const char* marker) {
    std::istringstream in(ReadFile(CRASH_CHILD_SOURCE));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line.find(marker) != std::string::npos) return number;
    return -1;
}

bool HasValue(const TraceFrame& frame, const std::string& text) {
    for (const auto& v : frame.values)
        if (v == text) return true;
    return false;
}

// Serves lines whose end varies from run to run, such as addresses. The result points into
// frame.values and lasts only as long as that frame.
const std::string* ValueOf(const TraceFrame& frame, const std::string& prefix) {
    for (const auto& v : frame.values)
        if (v.compare(0, prefix.size(), prefix) == 0) return &v;
    return nullptr;
}

} // namespace

TEST(CrashTrace, EveryModeLeavesOneTraceAndTheLoopGoesOn) {
    struct Case {
        const char* mode;
        std::vector<int> crashedTicks;
    };
    const Case cases[] = {{"null", {3}}, {"recursion", {3}}, {"nosymbols", {3}}, {"throw", {3}}, {"twice", {2, 5}}};
    for (const auto& c : cases) {
        ChildRun run = RunChild(c.mode);
        EXPECT_EQ(run.status, 0) << c.mode << "\n" << run.output;
        // Eight ticks match the child's loop count. Looking for the ticks after the crash proves
        // that the guard returned and the loop went on.
        for (int tick = 0; tick < 8; ++tick) {
            bool crashed = std::find(c.crashedTicks.begin(), c.crashedTicks.end(), tick) != c.crashedTicks.end();
            std::string line = "tick " + std::to_string(tick) + (crashed ? " crashed\n" : " ok\n");
            EXPECT_NE(run.output.find(line), std::string::npos) << c.mode << ": " << line;
        }
        EXPECT_TRUE(std::regex_match(run.banner, std::regex(R"(\d{4}-[1-9]\d?-[1-9]\d? \d{1,2}\.\d{1,2}\.\d{1,2}\n)")))
            << c.mode << ": " << run.banner;
        EXPECT_FALSE(run.frames.empty()) << c.mode;
        // Only the last crash is kept: one banner.
        EXPECT_EQ(run.trace.find("\n/" + kStars, 1), std::string::npos) << c.mode;
    }
}

TEST(CrashTrace, NullWriteNamesFunctionLineAndLocals) {
    ChildRun run = RunChild("null");
    ASSERT_GE(run.frames.size(), 3u) << run.trace;
    const TraceFrame& top = run.frames[0];
    EXPECT_NE(top.name.find("CrashNullWrite"), std::string::npos) << top.name;
    // The place must be the line of the write itself, not the line after it.
    EXPECT_EQ(top.place, "crash_child.cpp(" + std::to_string(LineOf("// the faulting line")) + ")");
    EXPECT_TRUE(HasValue(top, "(Param)(int) nTick = 3")) << run.trace;
    // The child sets the marker to 4242 + nTick, so tick 3 gives 4245.
    EXPECT_TRUE(HasValue(top, "(Local)(int) nCrashMarker = 4245")) << run.trace;
    EXPECT_TRUE(HasValue(top, "(Local)(double) fRatio = 0.5")) << run.trace;
    // A null pointer gets the plain number with no address part after it, so the whole line can be
    // compared.
    EXPECT_TRUE(HasValue(top, "(Local)(__int64) pTarget = 0")) << run.trace;
    const std::string* stage = ValueOf(top, "(Local)(__int64) szStage = ");
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(std::regex_match(*stage, std::regex(R"(.* = \d+   \(0x[0-9a-f]+\)\*szStage =  str:null write)")))
        << *stage;
    // An address that cannot be read ends the line with the marker.
    EXPECT_TRUE(HasValue(top, "(Local)(__int64) pBadAddress = 16   (0x10)*pBadAddress =  __Unkonw_Symbol__"))
        << run.trace;
    // The caller follows, with its own line.
    EXPECT_NE(run.frames[1].name.find("Tick"), std::string::npos) << run.frames[1].name;
    EXPECT_EQ(run.frames[1].place.rfind("crash_child.cpp(", 0), 0u) << run.frames[1].place;
}

TEST(CrashTrace, PasswordBuffersAreNeverPrinted) {
    ChildRun run = RunChild("null");
    // Without a trace the search for the password text would succeed trivially, so a frame is
    // required first.
    ASSERT_FALSE(run.frames.empty());
    EXPECT_EQ(run.trace.find("hunter2"), std::string::npos);
    EXPECT_TRUE(HasValue(run.frames[0], "(Local)szPassword = <hidden>")) << run.trace;
    const std::string* pointer = ValueOf(run.frames[0], "(Local)(__int64) pPassword = ");
    ASSERT_NE(pointer, nullptr);
    // The pointer's own address may be shown, but the text it leads to must be hidden as well as
    // the buffer itself.
    EXPECT_NE(pointer->find(")*pPassword = <hidden>"), std::string::npos) << *pointer;
}

TEST(CrashTrace, DeepRecursionIsCutAtTheFrameBound) {
    ChildRun run = RunChild("recursion");
    // Recurse(1024) goes down to depth 0, making 1025 nested calls, and the trace stops after
    // 1000. Counting from the innermost call, the frame index equals nDepth, so the last one kept
    // is 999.
    ASSERT_EQ(run.frames.size(), 1000u);
    EXPECT_TRUE(HasValue(run.frames[0], "(Param)(int) nDepth = 0"));
    EXPECT_TRUE(HasValue(run.frames[999], "(Param)(int) nDepth = 999"));
}

TEST(CrashTrace, CodeWithoutSymbolsIsUnknownAndTheCallerFollows) {
    ChildRun run = RunChild("nosymbols");
    ASSERT_GE(run.frames.size(), 2u) << run.trace;
    EXPECT_EQ(run.frames[0].name, "__Unknown__");
    EXPECT_TRUE(run.frames[0].values.empty());
    EXPECT_EQ(run.frames[0].place, "__Unknown_File__");
    EXPECT_NE(run.frames[1].name.find("CallCodeWithoutSymbols"), std::string::npos) << run.trace;
}

TEST(CrashTrace, SecondCrashReplacesTheFirst) {
    ChildRun run = RunChild("twice");
    ASSERT_FALSE(run.frames.empty());
    // The crashes come at ticks 2 and 5. The marker of the first would be 4242 + 2 = 4244, which
    // must be gone from the trace.
    EXPECT_TRUE(HasValue(run.frames[0], "(Param)(int) nTick = 5")) << run.trace;
    EXPECT_EQ(run.trace.find("nCrashMarker = 4244"), std::string::npos);
}
