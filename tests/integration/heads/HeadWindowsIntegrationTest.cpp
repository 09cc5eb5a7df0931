// The windows over scene objects as the client draws them in the village: a buff icon whose time counts down and
// whose tooltip shows on hover, damage numbers that pop and rise over the picked target, the selection marker over
// it, a chat bubble that fades after ten seconds, and name tags over the player and the NPC.
#include "../ChildProcess.h"
#include "../ClientRoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

bool WaitFor(integration::ChildProcess& process, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (process.Log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct Report {
    float t = 0;
    int icon = 0;
    std::string time;
    int tooltip = 0, bubble = 0;
    float alpha = 0;
    int marker = 0;
    float markerX = 0;
    int popups = 0;
    float popupY = 0;
    int tagMe = 0, tagTarget = 0;
};

std::vector<Report> Reports(const std::string& log) {
    std::vector<Report> reports;
    const std::regex line("heads hook: t=([0-9.]+) icon ([01]) time '([^']*)' tooltip ([01]) bubble ([01]) alpha "
                          "([0-9.]+) marker ([01]) x (-?[0-9.]+) popups ([0-9]) y (-?[0-9.]+) tags me ([01]) target "
                          "([01])");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        reports.push_back({std::stof(m[1]), std::stoi(m[2]), m[3], std::stoi(m[4]), std::stoi(m[5]), std::stof(m[6]),
                           std::stoi(m[7]), std::stof(m[8]), std::stoi(m[9]), std::stof(m[10]), std::stoi(m[11]),
                           std::stoi(m[12])});
    }
    return reports;
}

// The first report at or after t (the client reports twice a second until its hook is done).
const Report& At(const std::vector<Report>& reports, float t) {
    for (const Report& report : reports)
        if (report.t >= t) return report;
    static const Report none{-1.0f};
    ADD_FAILURE() << "no report at " << t << " s";
    return none;
}

} // namespace

TEST(HeadWindows, BuffPopupsMarkerBubbleAndNameTagsInTheVillage) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    const std::filesystem::path folder = std::filesystem::path(SH_BIN_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    for (const char* name : {"heads_buff_tooltip_popups.png", "heads_popups_rising.png", "heads_bubble_gone.png"})
        std::filesystem::remove(folder / name);

    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin, {"SUNHOLLOW_HEADS_HOOK", folder.string()}}, "heads"));
    integration::ChildProcess& client = *road.client;

    ASSERT_TRUE(WaitFor(client, "heads hook: target", 150)) << client.Log();
    ASSERT_TRUE(WaitFor(client, "heads hook: done", 60)) << client.Log();
    const std::string text = client.Log();
    EXPECT_EQ(text.find("[message box]"), std::string::npos) << text;
    EXPECT_EQ(text.find("heads hook: target -1"), std::string::npos) << "a target was picked";
    EXPECT_NE(text.find("heads hook: buff 101 given, the player holds 1"), std::string::npos) << text;
    const std::vector<Report> reports = Reports(text);
    ASSERT_GE(reports.size(), 20u) << text;

    // The buff's icon and its time counting down; the tooltip once the pointer rests on it.
    const Report& early = At(reports, 2.0f);
    const Report& later = At(reports, 5.0f);
    EXPECT_EQ(early.icon, 1);
    EXPECT_EQ(later.icon, 1);
    ASSERT_FALSE(early.time.empty());
    ASSERT_FALSE(later.time.empty());
    EXPECT_GT(std::stoi(early.time), std::stoi(later.time)) << early.time << " then " << later.time;
    EXPECT_EQ(At(reports, 4.0f).tooltip, 1);

    // Damage numbers shown and rising (a smaller screen y) over the picked target, the marker over it.
    bool rose = false;
    for (size_t i = 1; i < reports.size(); ++i) {
        if (reports[i].t > 7.0f) break;
        if (reports[i].popups > 0 && reports[i - 1].popupY > 0 && reports[i].popupY > 0 &&
            reports[i].popupY < reports[i - 1].popupY)
            rose = true;
    }
    EXPECT_TRUE(rose);
    EXPECT_GE(At(reports, 4.0f).popups, 1);
    EXPECT_EQ(At(reports, 3.0f).marker, 1);
    EXPECT_GT(At(reports, 3.0f).markerX, 0.0f);
    EXPECT_LT(At(reports, 3.0f).markerX, 1.0f);

    // The bubble: shown at full strength for ten seconds, fading after them, gone a second later.
    EXPECT_EQ(At(reports, 3.0f).bubble, 1);
    EXPECT_NEAR(At(reports, 11.5f).alpha, 0.8f, 0.01f);
    const Report& fading = At(reports, 12.3f);
    EXPECT_TRUE(fading.bubble == 0 || fading.alpha < 0.8f) << fading.alpha;
    EXPECT_EQ(At(reports, 13.4f).bubble, 0);

    // Name tags over the player and over the NPC it picked.
    EXPECT_EQ(At(reports, 3.0f).tagMe, 1);
    EXPECT_EQ(At(reports, 3.0f).tagTarget, 1);

    for (const char* name : {"heads_buff_tooltip_popups.png", "heads_popups_rising.png", "heads_bubble_gone.png"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}
