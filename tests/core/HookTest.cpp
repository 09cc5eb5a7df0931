/*
 * Exercises Hook, a named function slot that can be called whether or not a function has been
 * assigned, and the registry that lists the slots by name. A small table of three hooks with
 * different signatures is built afresh in each test, since entries join the registry while they
 * live and leave it when destroyed. The tests cover the fallback answer and its warning, real
 * calls, and the two name lists.
 */
#include "core/Hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

bool Listed(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The signatures differ on purpose: a value result, a reference argument without a result, and a
// class type whose empty answer is a default-constructed string.
struct Table {
    Hook<int(int)> twice{"Table.twice"};
    Hook<void(int&)> bump{"Table.bump"};
    Hook<std::string()> text{"Table.text"};
};

int Twice(int value) {
    return 2 * value;
}

TEST(Hook, AnUnsetEntryWarnsOnceAndAnswersZero) {
    Table table;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(table.twice(4), 0);
    EXPECT_EQ(table.twice(5), 0);
    // CallOr answers with its first argument when the entry is unset; the remaining arguments go
    // to the function when there is one.
    EXPECT_EQ(table.twice.CallOr(-1, 5), -1);
    EXPECT_EQ(table.text(), "");
    const std::string warned = ::testing::internal::GetCapturedStderr();
    size_t count = 0;
    // The entry was called three times while unset, twice directly and once through CallOr, yet
    // its name may appear just once in the output.
    for (size_t at = warned.find("Table.twice"); at != std::string::npos; at = warned.find("Table.twice", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << warned;
    EXPECT_NE(warned.find("warning: hook Table.text called but not set"), std::string::npos) << warned;
}

TEST(Hook, FunctionsAndCapturelessLambdasAreCalledWithTheirArguments) {
    Table table;
    table.twice = &Twice;
    EXPECT_EQ(table.twice(21), 42);
    EXPECT_EQ(table.twice.CallOr(-1, 3), 6);
    table.bump = [](int& value) { ++value; };
    int value = 1;
    table.bump(value);
    EXPECT_EQ(value, 2) << "a reference argument reaches the function";
    // Assigning nullptr makes the entry unset again, which its conversion to bool shows.
    table.twice = nullptr;
    EXPECT_FALSE(table.twice);
}

TEST(Hook, TheRegistryListsLiveEntriesAndTheUnsetOnes) {
    {
        Table table;
        table.twice = &Twice;
        const Table copy = table;
        EXPECT_EQ(copy.twice(2), 4) << "a copy keeps the function";
        const auto all = hooks::AllHookNames();
        const auto unset = hooks::UnsetHookNames();
        EXPECT_TRUE(Listed(all, "Table.twice"));
        EXPECT_FALSE(Listed(unset, "Table.twice"));
        EXPECT_TRUE(Listed(unset, "Table.bump"));
        // Two live tables both hold an entry of this name, but the list gives the name once.
        EXPECT_EQ(std::count(all.begin(), all.end(), "Table.bump"), 1) << "copies share a name";
    }
    // Both tables went out of scope with the block, so no entry keeps the name listed.
    EXPECT_FALSE(Listed(hooks::AllHookNames(), "Table.bump")) << "a destroyed table leaves the registry";
}

} // namespace
