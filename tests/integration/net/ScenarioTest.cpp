/*
 * Feeds small scenario scripts to Scenario::LoadText and checks the rules that come out.
 * Conditions and expressions are evaluated against an EvalContext filled by hand, and BuildPayload
 * turns a send action into bytes that are compared one by one, so no server or socket takes part.
 * The final test loads scenario files by relative path and therefore needs a working directory
 * that holds the scenarios folder.
 */
#include "tools/testserver/Scenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using testserver::Scenario;

TEST(Scenario, SendFieldsAndExpressions) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(s.LoadText(R"(
account demo demo
on 0x10001
  send 0x10001 param i32 time+1 f32 runtime   # echo
on 0x20 param 7
  send 0x21 in.i32(4)*2 u8 255 i16 -2 str "ab" strz "c" fixstr 4 "toolong" zeros 2 hex 0aff copy 0 2 i64 len
)",
                           "t.scn", error))
        << error;
    ASSERT_EQ(s.Rules().size(), 2u);
    EXPECT_NE(s.FindAccount("demo"), nullptr);
    EXPECT_EQ(s.FindAccount("nobody"), nullptr);

    const testserver::Rule& echo = s.Rules()[0];
    testserver::EvalContext c;
    c.param = 1234;
    c.unixTime = 100;
    c.tickMs = 2500;
    EXPECT_EQ(echo.actions[0].param->Eval(c), 1234);
    // time+1 gives 100 + 1 = 101, and runtime is the tick count in seconds, 2500 / 1000 = 2.5. Two
    // four-byte fields make the 8 bytes.
    std::string p = testserver::BuildPayload(echo.actions[0], c);
    ASSERT_EQ(p.size(), 8u);
    int32_t t;
    float run;
    std::memcpy(&t, p.data(), 4);
    std::memcpy(&run, p.data() + 4, 4);
    EXPECT_EQ(t, 101);
    EXPECT_FLOAT_EQ(run, 2.5f);

    const testserver::Rule& rule = s.Rules()[1];
    EXPECT_EQ(rule.paramEquals->Eval(c), 7);
    const char in[8] = {'x', 'y', 0, 0, 21, 0, 0, 0};
    c.data = in;
    c.length = 8;
    // in.i32(4) reads the little-endian bytes 21, 0, 0, 0 at offset 4, and 21 * 2 = 42.
    EXPECT_EQ(rule.actions[0].param->Eval(c), 42);
    p = testserver::BuildPayload(rule.actions[0], c);
    // In script order: u8 255, i16 -2 as fe ff, "ab" without a terminator, "c" with one, "toolong"
    // cut to four characters with no terminator, two zeros, the hex bytes, the two payload bytes
    // copied from offset 0, and len (8) as eight bytes.
    const char expected[] = {char(255), char(0xfe), char(0xff), 'a', 'b', 'c', 0, 't', 'o', 'o', 'l', 0, 0,
                             0x0a,      char(0xff), 'x',        'y', 8,   0,   0, 0,   0,   0,   0,   0};
    EXPECT_EQ(p, std::string(expected, sizeof(expected)));

    // Payload reads outside the payload are 0, not an overread.
    c.length = 2;
    // The buffer still holds 21 at offset 4, so a result of 0 shows that c.length sets the bound.
    EXPECT_EQ(rule.actions[0].param->Eval(c), 0);
}

TEST(Scenario, LoginRulesAndErrors) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(s.LoadText("on login 0x40001 0\n send 0x40001 0\nelse\n send 0x40001 1\n close\non start\n delay 10\n",
                           "l.scn", error))
        << error;
    ASSERT_EQ(s.Rules().size(), 2u);
    EXPECT_EQ(s.Rules()[0].actions.size(), 1u);
    EXPECT_EQ(s.Rules()[0].elseActions.size(), 2u);

    struct Case {
        const char* text;
        const char* where;
    };
    // In turn: an action before any rule, an open parenthesis, a field without its value, an else
    // under a plain rule, an open string, an unknown action, and an odd number of hex digits.
    const Case bad[] = {{"send 1 0\n", "b.scn:1"},
                        {"on 1\n send 1 (2\n", "b.scn:2"},
                        {"on 1\n send 1 0 i32\n", "b.scn:2"},
                        {"on 1\nelse\n", "b.scn:2"},
                        {"on 1\n send 1 0 str \"x\n", "b.scn:2"},
                        {"on 1\n jump\n", "b.scn:2"},
                        {"on 1\n send 1 0 hex abc\n", "b.scn:2"}};
    for (const Case& c : bad) {
        Scenario t;
        EXPECT_FALSE(t.LoadText(c.text, "b.scn", error)) << c.text;
        // rfind from position 0 matches a prefix, so the message has to begin with the file name
        // and line number; its wording is free.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

TEST(Scenario, TextConditionsVariablesAndStop) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(s.LoadText(
        "on 6 text 2 \"Ta\\x00\"\n stop\non 6 param 1+var.seen*9 text 0 \"x\"\n set seen var.seen+1\n", "v.scn", error))
        << error;
    ASSERT_EQ(s.Rules().size(), 2u);
    const testserver::Rule& taken = s.Rules()[0];
    // The length is given because the literal holds a zero byte. The text is compared at offset 2,
    // and the bytes after it do not matter.
    EXPECT_TRUE(testserver::TextMatches(taken, std::string("..Ta\0rest", 8)));
    EXPECT_FALSE(testserver::TextMatches(taken, "..Tax"));
    EXPECT_FALSE(testserver::TextMatches(taken, "..T")) << "a payload too short to hold the text";
    EXPECT_EQ(taken.actions[0].kind, testserver::Action::Kind::Stop);
    const testserver::Rule& counted = s.Rules()[1];
    std::map<std::string, int64_t> vars;
    testserver::EvalContext c;
    c.vars = &vars;
    EXPECT_EQ(counted.paramEquals->Eval(c), 1) << "a variable is 0 until set";
    vars["seen"] = 2;
    // Multiplication binds first: 1 + 2 * 9 = 19, not 27.
    EXPECT_EQ(counted.paramEquals->Eval(c), 19);
    EXPECT_EQ(counted.actions[0].kind, testserver::Action::Kind::Set);
    EXPECT_EQ(counted.actions[0].variable, "seen");
    EXPECT_EQ(counted.actions[0].param->Eval(c), 3);
    for (const char* bad : {"on 6 text x \"a\"\n", "on 6 text 0 a\n", "on 6 param\n", "on 6\n set seen\n"}) {
        Scenario t;
        EXPECT_FALSE(t.LoadText(bad, "b.scn", error)) << bad;
    }
}

TEST(Scenario, ShippedScenariosParse) {
    Scenario s;
    std::string error;
    for (const char* file : {"scenarios/base.scn", "scenarios/demo.scn", "scenarios/road.scn"})
        EXPECT_TRUE(s.LoadFile(file, error)) << error;
    EXPECT_NE(s.FindAccount("demo"), nullptr);
}

} // namespace
