// The updater as a player meets it: its window on the screen, a server chosen with the mouse, a patch downloaded
// with its progress, the restart through swapstub, and the client started with the first game server line.
#include "../../updater/TestSupport.h"
#include "../../updater_ui/LinePeer.h"
#include "UpdaterScreen.h"
#include "updater/IniFile.h"
#include "updater/LocalConfig.h"
#include "platform/mfc/Canvas.h"
#include "platform/mfc/ScreenProbe.h"
#include "platform/process/Process.h"
#include "platform/text/Iconv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace fs = std::filesystem;
namespace probe = platform::mfc::probe;
using namespace updatertest;
using namespace updateruitest;

namespace {

std::string Shot(const char* name) {
    std::string path = std::string(SH_SCREENSHOT_DIR) + "/" + name;
    probe::SaveScreen(path);
    return path;
}

class UpdaterWindow : public PrivateScreenTest {
protected:
    void SetUp() override {
        if (screen->Display().empty()) GTEST_SKIP() << "needs Xvfb";
        ASSERT_TRUE(nginx.Running());
        setenv("SUNHOLLOW_SWAPSTUB_DELAY_MS", "200", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        base = "http://127.0.0.1:" + std::to_string(nginx.Port());

        // The installation: the updater, swapstub, the skin and a stand-in client that records its arguments.
        fs::copy_file(SH_UPDATE_DIALOG, install / "update");
        fs::copy_file(SH_SWAPSTUB, install / "swapstub");
        fs::copy(SH_SKIN_DIR, install / "skin");
        WriteFile(install / "main", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/client-arguments.txt\"\n");
        fs::permissions(install / "main", fs::perms::owner_all);
        ProfileWriteString(install / "Update.ini", "FTPConfig", "CurrentVersion", "1.0.0.1");
        ProfileWriteString(install / "MUpdate.ini", "FTPConfig", "CurrentVersion", "1.0");
        ProfileWriteString(install / "Update.ini", "Updater", "ServerListUrl", base + "/files/server.cfg");
        ProfileWriteString(install / "Update.ini", "Updater", "LaunchPageUrl", base + "/files/launch.html");
        ProfileWriteString(install / "Update.ini", "Updater", "ManualPatchUrl", base + "/files/manual.html");

        // What the update server publishes: the server list, the launch page, one patch served slowly enough that
        // its progress shows.
        std::string moon = platform::text::Utf8ToGbk("月影");
        struct Entry {
            int id, state, recommended, marker;
            std::string name;
        };
        const Entry entries[] = {{101001, 1, 1, 1, "Amberfall"},  {101002, 2, 0, 0, "Brightwell"},
                                 {101003, 1, 0, 0, "Cinderglen"}, {201001, 3, 1, 0, "Duskmere"},
                                 {201002, 4, 0, 2, "Emberlow"},   {102001, 0, 0, 0, "Fernhollow"},
                                 {102002, 1, 0, 0, moon}};
        std::string list;
        int n = 1;
        for (const Entry& e : entries) {
            std::string k = std::to_string(n++);
            list += "id" + k + "=" + std::to_string(e.id) + "\nline" + k + "=" + std::to_string(e.state) + "\nloginIP" +
                    k + "=127.0.0.1\nver" + k + "=1.0.0.2\nname" + k + "=" + e.name + "\nloginPort" + k + "=" +
                    std::to_string(peer.Port()) + "\ncommend" + k + "=" + std::to_string(e.recommended) + "\nflag" + k +
                    "=" + std::to_string(e.marker) + "\nupdateAddr" + k + "=" + base + "/files/version.txt\n";
        }
        WriteFile(server / "server.cfg", list);
        WriteFile(server / "launch.html",
                  "<html><body style='margin:0;background:#1b2633;color:#eee;font-family:sans-serif'>"
                  "<div style='padding:28px'><h1 style='color:#dcb057;margin:0 0 12px'>News of the realm</h1>"
                  "<p>The harvest festival begins at dusk. Lanterns line the road to the Hollow.</p>"
                  "<ul><li>New line opened on Amberfall</li><li>Market stalls now keep their wares overnight</li>"
                  "</ul></div></body></html>");
        ASSERT_TRUE(
            WriteZip(server / "patch-1.0.0.2.zip", {{"data/patched.txt", "patched"},
                                                    {"data/filler.bin", PatternBytes(3000000, 7), 0644, false, true}}));
        WriteFile(server / "version.txt",
                  "[version+]\r\n1.0.0.2=" + std::to_string(fs::file_size(server / "patch-1.0.0.2.zip")) + "/" + base +
                      "/slow/patch-1.0.0.2.zip\r\n");
    }

    void TearDown() override {
        // Whatever of ours still runs from the installation (the restarted updater included) ends here.
        for (const char* program : {"update", "swapstub"})
            for (auto pid : platform::process::FindProcessesByExecutable(install / program, false))
                platform::process::Terminate(pid);
    }

    bool ServerPageShown() { return look.ServerPageShown(); }
    bool UpdatePageShown() { return look.UpdatePageShown(); }
    void AwayFromTheWindow() { look.AwayFromTheWindow(); }

    // Area button k, shown place j of the selected area.
    void ClickArea(int k) { ASSERT_TRUE(probe::Click(150, 259 + 42 * k + 20)); }
    void ClickPlace(int j) { ASSERT_TRUE(probe::Click(228 + 133 * (j % 4) + 60, 272 + 53 * (j / 4) + 12)); }
    void ClickNext() { ASSERT_TRUE(look.ClickNext()); }
    void ClickOk() { look.ClickOk(); }

    TempDir installDir, serverDir;
    struct Folder {
        std::string path;
        std::string operator/(const std::string& name) const { return path + "/" + name; }
    };
    Folder install{installDir.Path()}, server{serverDir.Path()};
    Nginx nginx{serverDir.Path(), 300 * 1024};
    LinePeer peer{[this](auto send) {
        send(MakeReply({MakeLine("Line One", "10.0.0.5", 10002), MakeLine("Line Two", "10.0.0.6", 10003)}, infoZip));
    }};
    std::string infoZip = [] {
        TempDir scratch;
        WriteZip(scratch / "info.zip", {{"notice.txt", "lines are open"}});
        return ReadFile(scratch / "info.zip");
    }();
    std::string base;
    UpdaterScreen look{SH_SKIN_DIR};
};

TEST_F(UpdaterWindow, ChooseAServerPatchRestartAndEnterTheGame) {
    auto first = platform::process::Spawn(install / "update", {}, install.path);
    ASSERT_NE(platform::process::kNoProcess, first);
    ASSERT_TRUE(WaitFor([&] { return ServerPageShown(); }, 30000)) << "the server page did not appear";
    Pause(300);
    Shot("server-page.png");
    // The window takes the outline of its skin: the blue corners are not drawn.
    EXPECT_NE(0x0000ffL, probe::ScreenPixel(3, 3));
    EXPECT_EQ(probe::ScreenPixel(1270, 1010), probe::ScreenPixel(3, 3));
    // "nextstep" under the mouse shows its hover picture, and its normal one when the mouse leaves.
    probe::MoveMouse(771 + 52, 631 + 10);
    EXPECT_TRUE(WaitFor([&] { return look.Shows(351, 10, 60, 781, 691); }, 3000)) << "no hover picture";
    AwayFromTheWindow();
    EXPECT_TRUE(WaitFor([&] { return look.Shows(346, 10, 60, 781, 691); }, 3000)) << "hover picture stays";

    // Daydreams area 1, then its third place: Cinderglen.
    ClickArea(1);
    ClickPlace(2);
    AwayFromTheWindow();
    Pause(300);
    EXPECT_TRUE(look.Shows(345, 8, 21, 228 + 266 + 8, 272 + 21)) << "the chosen entry is not drawn as selected";
    Shot("server-chosen.png");
    // A press on the page's empty parts moves the window; it must not have moved with the clicks.
    EXPECT_TRUE(ServerPageShown());

    ClickNext();
    AwayFromTheWindow();
    ASSERT_TRUE(WaitFor([&] { return UpdatePageShown(); }, 15000)) << "the update page did not appear";
    // The patch comes slowly: its bar grows on the panel.
    bool progressShown = WaitFor([&] { return look.Shows(371, 1, 4, 120, 674); }, 20000);
    EXPECT_TRUE(progressShown) << "no progress drawn";
    Shot("update-progress.png");

    // Once the patch is in, "ok" hands over to swapstub, which starts the updater again.
    EXPECT_TRUE(WaitFor([&] { return !platform::process::IsRunning(first); }, 40000, [&] { ClickOk(); }))
        << "the updater did not end after its patch";
    EXPECT_EQ("1.0.0.2", ProfileGetString(install / "Update.ini", "FTPConfig", "CurrentVersion"));
    EXPECT_EQ("patched", ReadFile(install / "data/patched.txt"));

    // The restarted updater: no patch due now, so the line list is fetched and the game may be entered. The server
    // the patch came from stands first and chosen in its "Recent" row.
    ASSERT_TRUE(WaitFor([&] { return ServerPageShown(); }, 30000)) << "the restarted updater shows no server page";
    Pause(300);
    EXPECT_TRUE(WaitFor([&] { return look.Shows(345, 118, 21, 228 + 118, 672 + 21); }, 3000))
        << "the recent row shows no chosen server";
    Shot("server-recent.png");
    ClickArea(2);
    AwayFromTheWindow();
    Pause(300);
    Shot("server-area.png");
    ClickArea(1);
    ClickPlace(0); // Amberfall
    ClickNext();
    AwayFromTheWindow();
    ASSERT_TRUE(WaitFor([&] { return UpdatePageShown(); }, 15000));
    WaitFor([&] { return FileExists(install / "notice.txt"); }, 15000);
    Pause(800);
    Shot("update-done.png");
    // The news page is drawn in its area (its own background, not the view's white), as the updater sets it up.
    EXPECT_TRUE(WaitFor([&] { return probe::ScreenPixel(400, 500) == 0x1b2633L; }, 5000))
        << std::hex << probe::ScreenPixel(400, 500);
    // The run has ended: both bars stand full to their ends.
    EXPECT_TRUE(WaitFor(
        [&] { return look.Shows(371, 500, 4, 119 + 500, 674) && look.Shows(373, 500, 4, 119 + 500, 694); }, 5000))
        << "the bars are not full at the end";
    EXPECT_TRUE(WaitFor([&] { return FileExists(install / "client-arguments.txt"); }, 20000, [&] { ClickOk(); }))
        << "the client was not started";
    EXPECT_EQ("-ip 10.0.0.5 -port 10002\n", ReadFile(install / "client-arguments.txt"));
    EXPECT_EQ("lines are open", ReadFile(install / "notice.txt"));
    EXPECT_GE(peer.Connections(), 1);

    LocalConfig saved;
    ASSERT_TRUE(saved.Load(install / "local.cfg"));
    EXPECT_EQ(0, std::memcmp(saved.bytes, "KORVATH SYSTEM", 14));
    EXPECT_EQ(101001, saved.RecentId(0));
    EXPECT_EQ(101003, saved.RecentId(1)) << "the server of the patch, before";
}

} // namespace
