// Starts the client under the X server of DISPLAY, finds its window by title, checks its size and place, then closes
// it as a window manager would and checks the exit status.
#include "../ChildProcess.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The client's window: the top-level window whose _NET_WM_PID is the client's (its title changes once it runs).
Window FindByPid(Display* display, Window root, pid_t pid) {
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) found = children[i];
            XFree(data);
        }
        if (!found) found = FindByPid(display, children[i], pid);
    }
    if (children) XFree(children);
    return found;
}

std::string TitleOf(Display* display, Window window) {
    XTextProperty property;
    std::string title;
    if (XGetWMName(display, window, &property) && property.value) {
        title = reinterpret_cast<char*>(property.value);
        XFree(property.value);
    }
    return title;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Case {
    std::vector<std::string> args;
    int width;
    int height;
};

} // namespace

TEST(ClientWindow, OpensCentredAtItsSizeAndEndsWithZeroWhenClosed) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::unique_ptr<integration::ChildProcess> server;
    int port = integration::StartTestServer(server);
    ASSERT_GT(port, 0) << "the test server did not start";
    XSetErrorHandler(IgnoreXErrors);
    const Case cases[] = {{{}, 1024, 768}, {{"-size", "800"}, 800, 600}};
    for (const auto& c : cases) {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        Window root = DefaultRootWindow(display);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-ip", "127.0.0.1", "-port", std::to_string(port)});
        integration::ChildProcess client("main", args);
        ASSERT_GT(client.pid, 0);
        Window window = 0;
        for (int i = 0; i < 400 && !window; ++i) {
            window = FindByPid(display, root, client.pid);
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(window, 0u) << "the client opened no window";
        EXPECT_FALSE(TitleOf(display, window).empty());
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

        // Centred by its outer size (the client area plus the frame the window layer accounts for), together with
        // the side chat window (220 px and its frame) that stands right of it on a screen of 900 px or more.
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        int screenWidth = DisplayWidth(display, DefaultScreen(display));
        int screenHeight = DisplayHeight(display, DefaultScreen(display));
        int centreX = x + c.width / 2, centreY = y + c.height / 2;
        const int side = screenWidth >= 900 ? 220 : 0;
        EXPECT_NEAR(centreX, (screenWidth - side) / 2, 16);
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
        // A liveness check, not a timing one: a loaded machine can take long to free the interface.
        EXPECT_EQ(client.Wait(90), 0);
        XCloseDisplay(display);
    }
}
