// The updater's window as the window tests see it on the screen: which page shows (by pixels of its skin) and where
// its buttons are pressed, through the screen probe's injected mouse.
#pragma once

#include "platform/mfc/Canvas.h"
#include "platform/mfc/ScreenProbe.h"
#include "platform/process/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace updateruitest {

inline void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs, const std::function<void()>& between = {}) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        if (between) between();
        Pause(100);
    }
    return condition();
}

// A screen of the test's own: injected clicks must not land in another test's window.
class PrivateScreen {
public:
    PrivateScreen() {
        if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
        for (int number = 160 + platform::process::CurrentPid() % 40; number < 260; ++number) {
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (std::filesystem::exists(lock) && HolderRunning(lock)) continue;
            m_pid = platform::process::Spawn(
                "/usr/bin/Xvfb", {":" + std::to_string(number), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "",
                true);
            // Two suites starting together may pick the same number: the screen is ours only when its lock names
            // our server.
            auto ours = [&] {
                std::ifstream in(lock);
                long holder = 0;
                return in >> holder && holder == static_cast<long>(m_pid) &&
                       std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number));
            };
            if (m_pid != platform::process::kNoProcess &&
                WaitFor([&] { return ours() || !platform::process::IsRunning(m_pid); }, 10000) && ours()) {
                m_display = ":" + std::to_string(number);
                return;
            }
            Stop();
        }
    }
    ~PrivateScreen() { Stop(); }
    const std::string& Display() const { return m_display; }

private:
    // A lock left by a server that was killed names a process that is gone; the new server takes its number over.
    static bool HolderRunning(const std::string& lock) {
        std::ifstream in(lock);
        long holder = 0;
        return !(in >> holder) || holder <= 0 || platform::process::IsRunning(static_cast<platform::process::Pid>(holder));
    }
    void Stop() {
        if (m_pid == platform::process::kNoProcess) return;
        platform::process::Terminate(m_pid);
        platform::process::WaitForExit(m_pid, 5000);
        m_pid = platform::process::kNoProcess;
    }
    platform::process::Pid m_pid = platform::process::kNoProcess;
    std::string m_display;
};

// A suite of tests on a screen of its own. DISPLAY names it before anything opens the display: the programs the
// tests start inherit it, the probe uses it.
class PrivateScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        screen = new PrivateScreen;
        if (!screen->Display().empty()) setenv("DISPLAY", screen->Display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete screen;
        screen = nullptr;
    }
    static inline PrivateScreen* screen = nullptr;
};

class UpdaterScreen {
public:
    explicit UpdaterScreen(std::string skinFolder) : m_skinFolder(std::move(skinFolder)) {}

    // The screen shows the pixel (px, py) of a skin picture at (sx, sy).
    bool Shows(int resource, int px, int py, int sx, int sy) {
        auto& picture = m_pictures[resource];
        if (!picture) {
            picture = std::make_unique<platform::mfc::Picture>();
            picture->Load(m_skinFolder + "/" + std::to_string(resource) + ".bmp");
        }
        long expected = platform::gdi::GetBitmapPixel(picture->Bitmap(), px, py);
        return expected >= 0 && platform::mfc::probe::ScreenPixel(sx, sy) == expected;
    }

    bool ServerPageShown() { return Shows(333, 5, 300, 103, 441); }
    bool UpdatePageShown() { return Shows(356, 60, 30, 831, 661) || Shows(357, 60, 30, 831, 661); }
    void AwayFromTheWindow() { platform::mfc::probe::MoveMouse(1200, 1000); }
    bool ClickNext() { return platform::mfc::probe::Click(771 + 52, 631 + 36); }
    bool ClickOk() { return platform::mfc::probe::Click(645 + 55, 631 + 35); }

private:
    std::string m_skinFolder;
    std::map<int, std::unique_ptr<platform::mfc::Picture>> m_pictures;
};

} // namespace updateruitest
