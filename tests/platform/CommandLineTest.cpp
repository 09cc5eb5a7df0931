/*
 * Checks the command line's parameters and defaults, bounded formatting, the millisecond clock and
 * the parsing of dotted addresses, mostly from tables of inputs and expected results.
 */
#include "platform/tier/Tier.h"
#include "platform/winsock/WinSock.h"

#include <gtest/gtest.h>

#include <string>

TEST(CommandLine, ParametersWithDefaults) {
    struct Case {
        const char* line;
        int size;
        int port;
        const char* ip;
    };
    const Case cases[] = {
        {"main", 1024, 10002, ""},
        {"main -size 800 -ip 127.0.0.1 -port 7000", 800, 7000, "127.0.0.1"},
        {"\"/opt/game dir/main\" -port abc -size", 1024, 10002, ""},   // values that do not parse keep defaults
        {"main -ip -port 5", 1024, 5, ""},                               // a switch is no value
        {"main -SIZE 800", 800, 10002, ""},                              // names ignore case
        {"main -size -1", -1, 10002, ""},
    };
    for (const auto& c : cases) {
        // CommandLine() is one shared object, so each new line must replace the former one whole:
        // the port 5 of one case may not show up in the next, which expects 10002.
        CommandLine()->CreateCmdLine(c.line);
        EXPECT_EQ(CommandLine()->ParmValue("-size", 1024), c.size) << c.line;
        EXPECT_EQ(CommandLine()->ParmValue("-port", 10002), c.port) << c.line;
        EXPECT_STREQ(CommandLine()->ParmValue("-ip", ""), c.ip) << c.line;
    }
}

TEST(Tier, BoundedFormatting) {
    char buffer[8];
    // The result is the 7 characters stored, not the 12 that C's snprintf would report.
    EXPECT_EQ(Q_snprintf(buffer, sizeof buffer, "%s", "abcdefghijkl"), 7);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(Q_snprintf(buffer, sizeof buffer, "%d", 42), 2);
    EXPECT_STREQ(buffer, "42");
    uint64_t a = Plat_MSTime();
    uint64_t b = Plat_MSTime();
    EXPECT_LE(a, b);
}

TEST(WinSock, InetAddrAsWindowsHasIt) {
    struct Case {
        const char* text;
        uint32_t hostOrder;
    };
    // With fewer than four parts the last one fills the remaining bytes: in 10.0.258 it is 258 =
    // 0x0102. A leading 0 means octal, so 017 is 15.
    const Case cases[] = {
        {"127.0.0.1", 0x7f000001u}, {"10.1.2.3", 0x0a010203u}, {"0x7f.1", 0x7f000001u}, {"10.0.258", 0x0a000102u},
        {"017.0.0.1", 0x0f000001u}, {"1.2.3.256", 0xffffffffu}, {"", 0xffffffffu},        {"a.b.c.d", 0xffffffffu},
        {"1.2.3.4.5", 0xffffffffu}, {"1.2.3.4 ", 0x01020304u},
    };
    for (const auto& c : cases) EXPECT_EQ(ntohl(platform::winsock::InetAddr(c.text)), c.hostOrder) << c.text;
}
