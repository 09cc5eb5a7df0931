// Starts the client under the X server of DISPLAY, finds its window by title, checks its size and place, then closes
// it as a window manager would and checks the exit status.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

Window FindByTitle(Display* display, Window root, const char* title) {
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XTextProperty property;
        if (XGetWMName(display, children[i], &property) && property.value) {
            if (std::strcmp(reinterpret_cast<char*>(property.value), title) == 0) found = children[i];
            XFree(property.value);
        }
        if (!found) found = FindByTitle(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

struct Client {
    pid_t pid = -1;
    explicit Client(std::vector<std::string> args) {
        std::vector<char*> argv;
        std::string program = std::string(SH_BIN_DIR) + "/main";
        argv.push_back(program.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, SH_BIN_DIR);
        setenv("SUNHOLLOW_NONINTERACTIVE", "1", 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Exit status, or -1 when it does not end within the time.
    int Wait(int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    ~Client() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

struct Case {
    std::vector<std::string> args;
    int width;
    int height;
};

} // namespace

TEST(ClientWindow, OpensCentredAtItsSizeAndEndsWithZeroWhenClosed) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const Case cases[] = {{{}, 1024, 768}, {{"-size", "800"}, 800, 600}};
    for (const auto& c : cases) {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        Window root = DefaultRootWindow(display);
        Client client(c.args);
        ASSERT_GT(client.pid, 0);
        Window window = 0;
        for (int i = 0; i < 200 && !window; ++i) {
            window = FindByTitle(display, root, "Sunhollow");
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(window, 0u) << "no window titled Sunhollow";
        XWindowAttributes attributes;
        // The window may be mapped and resized a moment after it appears.
        for (int i = 0; i < 40; ++i) {
            XGetWindowAttributes(display, window, &attributes);
            if (attributes.map_state == IsViewable && attributes.width == c.width) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(attributes.width, c.width);
        EXPECT_EQ(attributes.height, c.height);
        EXPECT_EQ(attributes.map_state, IsViewable);

        // Centred by its outer size (the client area plus the frame the window layer accounts for).
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        int screenWidth = DisplayWidth(display, DefaultScreen(display));
        int screenHeight = DisplayHeight(display, DefaultScreen(display));
        int centreX = x + c.width / 2, centreY = y + c.height / 2;
        EXPECT_NEAR(centreX, screenWidth / 2, 16);
        EXPECT_NEAR(centreY, screenHeight / 2, 16);

        // Close as a window manager does: WM_DELETE_WINDOW.
        Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        EXPECT_EQ(client.Wait(20), 0);
        XCloseDisplay(display);
    }
}
