// The debug-help layer: guarded reads, secrets, and symbols of the running test itself.
#include "platform/dbghelp/DbgHelp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/mman.h>

namespace dbg = platform::dbghelp;

// Exercises the debug-help layer inside the test process: memory reads that report failure instead
// of faulting, marks that keep buffers and names secret, and a walk over the test's own stack. The
// walk test depends on ProbeFrame, which captures its own frame while its variables are still
// alive and passes their values back as text. Symbol lookups sit between SymInitialize and
// SymCleanup.
TEST(DbgHelp, GuardedReadsFailWithoutFaulting) {
    long value = 0x1234;
    long copy = 0;
    EXPECT_TRUE(dbg::ReadMemory(reinterpret_cast<uintptr_t>(&value), &copy, sizeof copy));
    EXPECT_EQ(copy, 0x1234);
    EXPECT_FALSE(dbg::ReadMemory(0, &copy, sizeof copy));
    EXPECT_FALSE(dbg::ReadMemory(0x10, &copy, sizeof copy));
    // A read that starts on a readable page and runs into an unreadable one fails as a whole.
    auto* pages = static_cast<char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // Only the second page loses its access, so pages + 4096 is the exact border between readable
    // and unreadable bytes.
    mprotect(pages + 4096, 4096, PROT_NONE);
    char buffer[16];
    EXPECT_TRUE(dbg::ReadMemory(reinterpret_cast<uintptr_t>(pages + 4096 - 8), buffer, 8));
    // Eight of the sixteen bytes are readable, yet the result must be false rather than a partial
    // success.
    EXPECT_FALSE(dbg::ReadMemory(reinterpret_cast<uintptr_t>(pages + 4096 - 8), buffer, 16));
    munmap(pages, 8192);
}

TEST(DbgHelp, SecretRegionsAndNames) {
    char password[16] = "open-sesame";
    {
        dbg::SecretScope scope(password, sizeof password);
        auto base = reinterpret_cast<uintptr_t>(password);
        struct Case {
            uintptr_t address;
            size_t size;
            bool secret;
        };
        // The secret range is half open, from base up to but not including base + 16. A read of 8
        // bytes at base - 8 ends just before it and is allowed; a ninth byte touches the first
        // secret one.
        const Case cases[] = {{base, 1, true},       {base + 15, 1, true}, {base - 4, 8, true},
                              {base + 16, 4, false}, {base - 8, 8, false}, {base - 8, 9, true}};
        for (const auto& c : cases)
            EXPECT_EQ(dbg::IsSecret(c.address, c.size), c.secret) << c.address - base;
    }
    // The scope wipes the buffer and lifts the mark.
    EXPECT_EQ(std::string(password, sizeof password), std::string(sizeof password, '\0'));
    EXPECT_FALSE(dbg::IsSecret(reinterpret_cast<uintptr_t>(password), sizeof password));

    EXPECT_FALSE(dbg::IsSecretName("m_szLoginPassword"));
    EXPECT_TRUE(dbg::MarkSecretName("m_szLoginPassword"));
    EXPECT_TRUE(dbg::IsSecretName("m_szLoginPassword"));
    // A marked name does not cover a shorter name that it begins with.
    EXPECT_FALSE(dbg::IsSecretName("m_szLogin"));
}

namespace {

// Kept out of line so that it has a frame of its own to find. It returns the number of frames
// walked; if the walk is too short or symbols cannot be loaded, name and symbols stay untouched.
__attribute__((noinline)) int ProbeFrame(int nProbeParam, std::string& name, std::vector<std::string>& symbols) {
    // Being volatile keeps the value in memory, where the symbol callback can read it.
    volatile int nProbeLocal = 31337;
    dbg::StackFrame frames[8];
    int count = dbg::StackWalk(nullptr, frames, 8);
    if (count < 2 || !dbg::SymInitialize()) return count;
    char text[256];
    if (dbg::SymFromAddr(frames[0].lookupPc, text, sizeof text)) name = text;
    dbg::SymEnumSymbols(
        frames[0],
        [](const dbg::SymbolInfo& s, void* user) {
            auto* out = static_cast<std::vector<std::string>*>(user);
            int value = 0;
            // Takes only variables that live in memory and are as large as an int; the arrays here
            // fail the size test.
            if (!s.inRegister && s.size == sizeof value && dbg::ReadMemory(s.address, &value, sizeof value))
                out->push_back(std::string(s.isParam ? "param " : "local ") + s.name + "=" + std::to_string(value));
        },
        &symbols);
    dbg::SymCleanup();
    return count + nProbeLocal * 0 + nProbeParam * 0;
}

} // namespace

TEST(DbgHelp, WalksOwnStackWithNamesAndLocals) {
    std::string name;
    std::vector<std::string> symbols;
    EXPECT_GE(ProbeFrame(27, name, symbols), 2);
    EXPECT_NE(name.find("ProbeFrame"), std::string::npos) << name;
    // "::ProbeFrame" is 12 characters long, so the name must end right there.
    EXPECT_EQ(name.substr(name.size() - 12), "::ProbeFrame") << "no parameter list in the name: " << name;
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "param nProbeParam=27"), symbols.end());
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "local nProbeLocal=31337"), symbols.end());

    char file[512];
    int line = 0;
    dbg::StackFrame frames[2];
    // This call must stay exactly four lines above the __LINE__ check below. Adding or removing a
    // line between them breaks the test.
    ASSERT_GE(dbg::StackWalk(nullptr, frames, 2), 1);
    ASSERT_TRUE(dbg::SymInitialize());
    ASSERT_TRUE(dbg::SymGetLineFromAddr(frames[0].lookupPc, file, sizeof file, &line));
    EXPECT_NE(std::string(file).find("DbgHelpTest.cpp"), std::string::npos) << file;
    EXPECT_EQ(line, __LINE__ - 4);
    dbg::SymCleanup();
}
