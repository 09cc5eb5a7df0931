// The demo road from the updater, as tools/demo.sh walks it: nginx serves the sample patch site (the tree's
// configuration, through tools/patchsite.sh), the updater's own window takes the sample server, patches a copy of
// the installation and starts itself again, finds it up to date, fetches the line list from the test server and
// starts the client against it; the client's login screen shows the notice the patch brought.
#include "../ChildProcess.h"
#include "../updater_ui/UpdaterScreen.h"
#include "../../updater/TestSupport.h"
#include "updater/IniFile.h"
#include "platform/process/Process.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace updatertest;
using namespace updateruitest;

namespace {

bool HaveNginx() {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin";
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(':', start);
        std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && access((folder + "/nginx").c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Pixels of the patched notice's colour (0xF0C040; anti-aliased glyphs keep it in their cores) in the notice's band
// of a screen picture: the login layout puts the notice 132 to 172 pixels above the middle of the client window,
// which fills the screen.
int NoticeColouredPixels(const std::string& png) {
    Ogre::Root root("", "", (fs::temp_directory_path() / "demo_update_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    Ogre::Image picture;
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(new std::ifstream(png, std::ios::binary)));
    picture.load(stream, "png");
    int count = 0;
    const uint32_t middle = picture.getHeight() / 2;
    for (uint32_t y = middle - 180; y < middle - 124; ++y)
        for (uint32_t x = 0; x < picture.getWidth(); ++x) {
            const Ogre::ColourValue c = picture.getColourAt(x, y, 0);
            if (std::abs(c.r - 0.94f) < 0.06f && std::abs(c.g - 0.75f) < 0.06f && std::abs(c.b - 0.25f) < 0.08f)
                ++count;
        }
    return count;
}

class DemoUpdate : public PrivateScreenTest {
protected:
    void SetUp() override {
        if (!HaveNginx()) GTEST_SKIP() << "needs nginx";
        if (screen->Display().empty()) GTEST_SKIP() << "needs Xvfb";
        setenv("SUNHOLLOW_SWAPSTUB_DELAY_MS", "200", 1);
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        // The installation as tools/demo.sh makes it from the build.
        for (const std::string name :
             {"main", "update", "swapstub", "libwirelink.so", "Plugins.cfg", "resources.cfg", "media", "skin"})
            fs::copy(std::string(SH_BIN_DIR) + "/" + name, install / name, fs::copy_options::recursive);
    }

    void TearDown() override {
        for (const char* program : {"update", "swapstub", "main"})
            for (auto pid : platform::process::FindProcessesByExecutable(install / program, false))
                platform::process::Terminate(pid);
        if (site && site->pid > 0) {
            kill(site->pid, SIGTERM);
            site->Wait(10);
        }
    }

    bool ClientRunning() { return !platform::process::FindProcessesByExecutable(install / "main", false).empty(); }

    std::string Shot(const char* name) {
        std::string path = std::string(SH_SCREENSHOT_DIR) + "/" + name;
        platform::mfc::probe::SaveScreen(path);
        return path;
    }

    TempDir installDir, runDir;
    struct Folder {
        std::string path;
        std::string operator/(const std::string& name) const { return path + "/" + name; }
    };
    Folder install{installDir.Path()}, run{runDir.Path()};
    std::unique_ptr<integration::ChildProcess> server, site, updater;
    UpdaterScreen look{SH_BIN_DIR "/skin"};
};

TEST_F(DemoUpdate, ThePatchReachesTheLoginScreen) {
    const int web = FreePort(), line = FreePort();
    const int port = integration::StartTestServer(server, {"--line-port", std::to_string(line)});
    ASSERT_GT(port, 0);
    const std::string built = SH_PATCH_SITE;
    ASSERT_EQ(0, integration::ChildProcess("patchsite.sh", {"settings", built, install.path, std::to_string(web)}, "",
                                           SH_TOOLS_DIR)
                     .Wait(20));
    EXPECT_EQ("1.0.0.1", ProfileGetString(install / "Update.ini", "FTPConfig", "CurrentVersion"));
    site = std::make_unique<integration::ChildProcess>(
        "patchsite.sh",
        std::vector<std::string>{"serve", built, run / "site", std::to_string(web), std::to_string(line)},
        run / "site.log", SH_TOOLS_DIR);
    ASSERT_TRUE(WaitFor([&] { return PortOpen(web); }, 10000)) << ReadFile(run / "site.log");

    const std::string log = run / "update.log";
    updater = std::make_unique<integration::ChildProcess>("update", std::vector<std::string>{}, log, install.path);
    ASSERT_TRUE(WaitFor([&] { return look.ServerPageShown(); }, 30000)) << "no server page\n" << ReadFile(log);
    Pause(300);
    Shot("demo-server-page.png");
    // "Sunhollow" is the list's only server and stands selected: "next" takes it.
    ASSERT_TRUE(look.ClickNext());
    look.AwayFromTheWindow();
    ASSERT_TRUE(WaitFor([&] { return look.UpdatePageShown(); }, 15000)) << "no update page\n" << ReadFile(log);

    ASSERT_TRUE(WaitFor(
        [&] { return ProfileGetString(install / "Update.ini", "FTPConfig", "CurrentVersion") == "1.0.0.2"; }, 30000))
        << "the patch was not applied\n"
        << ReadFile(log);
    Pause(500);
    Shot("demo-patched.png");
    // Once the patch is in, "Enter Game" hands over to swapstub, which starts the updater again.
    EXPECT_TRUE(WaitFor([&] { return updater->Wait(1) != -1; }, 60000, [&] { look.ClickOk(); }))
        << "the updater did not end after its patch\n"
        << ReadFile(log);
    EXPECT_EQ("1.0.0.2", ProfileGetString(install / "Update.ini", "FTPConfig", "CurrentVersion"));
    const std::string notice = FirstLine(SH_NOTICE_FILE);
    ASSERT_FALSE(notice.empty());
    EXPECT_NE(std::string::npos, ReadFile(install / "media/gui/layouts/Login.layout").find(notice));
    EXPECT_EQ(std::string::npos, ReadFile(SH_BIN_DIR "/media/gui/layouts/Login.layout").find(notice))
        << "the build's own tree is never patched";

    // The restarted updater finds the installation up to date and goes on to the line list.
    ASSERT_TRUE(WaitFor([&] { return look.ServerPageShown(); }, 30000)) << "no server page after the restart\n"
                                                                        << ReadFile(log);
    Pause(300);
    ASSERT_TRUE(look.ClickNext());
    look.AwayFromTheWindow();
    ASSERT_TRUE(WaitFor([&] { return look.UpdatePageShown(); }, 15000)) << ReadFile(log);
    ASSERT_TRUE(WaitFor([&] { return ClientRunning(); }, 30000, [&] { look.ClickOk(); }))
        << "the client was not started\n"
        << ReadFile(log);
    EXPECT_EQ("1.0.0.2", ProfileGetString(install / "Update.ini", "FTPConfig", "CurrentVersion"));
    const auto client = platform::process::FindProcessesByExecutable(install / "main", false);
    ASSERT_FALSE(client.empty());
    std::string arguments = ReadFile("/proc/" + std::to_string(client[0]) + "/cmdline");
    std::replace(arguments.begin(), arguments.end(), '\0', ' ');
    EXPECT_NE(std::string::npos, arguments.find("-ip 127.0.0.1 -port " + std::to_string(port) + " ")) << arguments;

    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("gStateLogin Enter") != std::string::npos; }, 90000))
        << ReadFile(log);
    Pause(2500); // the login screen's first frames
    const std::string shot = Shot("demo-login-notice.png");
    EXPECT_GT(NoticeColouredPixels(shot), 200) << "the patched notice is not on the screen: " << shot;
}

} // namespace
