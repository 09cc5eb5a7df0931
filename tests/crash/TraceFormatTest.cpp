// The variable lines of the crash trace, by size and base type.
#include "core/CrashTrace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>

namespace {

using platform::dbghelp::BaseType;
using platform::dbghelp::SymbolInfo;

// Checks the text of single variable lines without a crash: Symbol describes a variable of the
// test by hand, Dump has DumpSymbolValue write it to a temporary file and returns the bytes, and
// the tests compare them with the expected line. The file position after writing gives the length,
// and the rewind is needed before a stream may change from writing to reading. A symbol that
// writes nothing yields an empty string.
std::string Dump(const SymbolInfo& symbol) {
    std::FILE* file = std::tmpfile();
    DumpSymbolValue(symbol, file);
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    size_t n = std::fread(text.data(), 1, text.size(), file);
    text.resize(n);
    std::fclose(file);
    return text;
}

// Only the address is recorded, so the variable must still exist when Dump runs. The param flag
// chooses between the "(Param)" and "(Local)" prefix.
SymbolInfo Symbol(const char* name, const void* address, size_t size, BaseType base, bool param = false) {
    SymbolInfo s;
    s.name = name;
    s.address = reinterpret_cast<uintptr_t>(address);
    s.size = size;
    s.baseType = base;
    s.isParam = param;
    s.isLocal = !param;
    return s;
}

} // namespace

TEST(TraceFormat, ValueLinesBySizeAndBaseType) {
    char c = 'A';
    int16_t s = -2;
    int32_t i = -7;
    uint32_t u = 4000000000u;
    // 1.5 and 2.25 are exact in binary, so their printed text has no rounding tail.
    float f = 1.5f;
    double d = 2.25;
    int64_t zero = 0;
    int32_t raw4 = 99;
    // The first four bytes, read as a little-endian int, give the 5 that the line shows before the
    // size.
    unsigned char twelve[12] = {5, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        SymbolInfo symbol;
        const char* expected;
    };
    // Size and base type together choose the tag: Float gives float at 4 bytes and double at 8,
    // while Long at 4 bytes prints as int. The unsigned case lies above the signed maximum of
    // 2147483647, so printing it as signed would show a negative number.
    const Case cases[] = {
        {Symbol("c", &c, 1, BaseType::Char), "(Local)(char) c = A\n"},
        {Symbol("s", &s, 2, BaseType::Int, true), "(Param)(short) s = -2\n"},
        {Symbol("i", &i, 4, BaseType::Int), "(Local)(int) i = -7\n"},
        {Symbol("l", &i, 4, BaseType::Long), "(Local)(int) l = -7\n"},
        {Symbol("u", &u, 4, BaseType::UInt), "(Local)(uint) u = 4000000000\n"},
        {Symbol("f", &f, 4, BaseType::Float), "(Local)(float) f = 1.5\n"},
        {Symbol("e", &raw4, 4, BaseType::Other), "(Local)e = 99\n"},
        {Symbol("d", &d, 8, BaseType::Float), "(Local)(double) d = 2.25\n"},
        {Symbol("z", &zero, 8, BaseType::Other), "(Local)(__int64) z = 0\n"},
        {Symbol("big", twelve, 12, BaseType::Other), "(Local)big = 5 (size:12)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dump(c.symbol), c.expected);
}

TEST(TraceFormat, TypeNameIsCutAtThirtyCharacters) {
    int32_t v = 1;
    SymbolInfo s = Symbol("v", &v, 4, BaseType::Int);
    // The name has 39 characters; the expected line keeps the first 30, ending in "And".
    std::strcpy(s.typeName, "AVeryLongTypeNameThatGoesOnAndOnForever");
    EXPECT_EQ(Dump(s), "(Local)(AVeryLongTypeNameThatGoesOnAnd)(int) v = 1\n");
}

TEST(TraceFormat, PointerPartShowsWhatTheAddressHolds) {
    // Each width reads a different value from the same little-endian bytes: 0x41 is 'A', two bytes
    // give 0x0741 and four give 0x05060741.
    int64_t target = 0x0102030405060741; // 'A' in its first byte
    const int64_t* pointer = &target;
    // The symbol's address is that of the pointer variable, so the dump reads the pointer first
    // and then what it points to.
    SymbolInfo s = Symbol("p", &pointer, 8, BaseType::Other);
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "(Local)(__int64) p = %lld   (0x%llx)*p =  char:A| wchar:%u| int:%d| int64:%lld|\n",
                  static_cast<long long>(reinterpret_cast<uintptr_t>(pointer)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)), 0x0741u, 0x05060741,
                  static_cast<long long>(target));
    EXPECT_EQ(Dump(s), expected);
}

TEST(TraceFormat, TextIsBoundedAndUnreadableMemoryIsMarked) {
    std::string longText(200, 'x');
    const char* text = longText.c_str();
    std::string line = Dump(Symbol("sz", &text, 8, BaseType::Char));
    // The text must be longer than kMaxTraceText for the dots to appear; 200 characters serve for
    // that.
    EXPECT_NE(line.find(" str:" + std::string(kMaxTraceText, 'x') + "...\n"), std::string::npos) << line;

    // A page that cannot be read: the value line ends with the marker, and nothing faults.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    const void* bad = page;
    // Here the variable is readable and only its target is not, so the address is still printed.
    // It differs between runs, so only the end of the line is compared.
    line = Dump(Symbol("pBad", &bad, 8, BaseType::Other));
    const std::string end = ")*pBad =  __Unkonw_Symbol__\n";
    // Keeps the subtraction in the next check from wrapping on a short line.
    ASSERT_GT(line.size(), end.size());
    EXPECT_EQ(line.substr(line.size() - end.size()), end);
    // The variable itself unreadable.
    EXPECT_EQ(Dump(Symbol("gone", page, 4, BaseType::Int)), "(Local)(int) gone =  __Unkonw_Symbol__\n");
    munmap(page, 4096);
}

TEST(TraceFormat, RegisterSymbolsAreSkipped) {
    int32_t v = 3;
    SymbolInfo s = Symbol("r", &v, 4, BaseType::Int);
    // The address still points to a readable int, so the empty result comes from the flag alone.
    s.inRegister = true;
    EXPECT_EQ(Dump(s), "");
}
