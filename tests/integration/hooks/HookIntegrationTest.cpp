// The client logs in, enters the village and lists the hook table entries that no owner has set; every one of them
// must be in the list below, with the reason it stays unset in this run.
#include "../ClientRoad.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

// Entries that may stay unset in the village of the sample world, with the reason: none today, every owner sets its
// entries. An entry goes here only with the system it waits for.
const std::map<std::string, const char*> kUnsetOnPurpose = {};

TEST(Hooks, EveryEntryIsSetByTheClientsOwnSetUp) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin, {"SUNHOLLOW_AUTOLOGIN_HOOKS", "1"}}, "hooks"));
    ASSERT_TRUE(road.Await("autologin: hooks listed", 150)) << road.client->Log();

    const std::string log = road.client->Log();
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(log, counts, std::regex("hooks listed, ([0-9]+) of ([0-9]+) unset")));
    EXPECT_GT(std::stoi(counts[2].str()), 100) << "the tables of the interface, the world, the items and the network";

    std::set<std::string> unset;
    const std::regex line("autologin: hook unset (\\S+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        unset.insert((*it)[1].str());
    for (const std::string& name : unset)
        EXPECT_TRUE(kUnsetOnPurpose.count(name)) << name << " is set by no owner";
    for (const auto& [name, reason] : kUnsetOnPurpose)
        EXPECT_TRUE(unset.count(name)) << name << " is set now: take it off the list (" << reason << ")";
    // An entry called while unset says so; only the listed ones may.
    const std::regex called("warning: hook (\\S+) called but not set");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), called); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(kUnsetOnPurpose.count((*it)[1].str())) << (*it)[1].str() << " was called unset";
}

} // namespace
