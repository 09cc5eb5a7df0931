// Chat as a player has it, against the test server on X servers of their own without a window manager: lines typed
// on each channel, "/m", a paste, an item link whose hover fetches its data; the side chat window beside the game
// window on a wide screen (geometry, following, focus, animation, picking a speaker, backgrounds) and hidden on a
// small one. Pictures of both windows go to <build>/bin/screenshots/chat.
#include "../ChildProcess.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

// Xlib's macros after the test framework's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// An X server of the given size on a free display, for one test.
struct OwnDisplay {
    std::unique_ptr<integration::ChildProcess> server;
    std::string name;
    Display* display = nullptr;
    explicit OwnDisplay(const char* size) {
        int n = 200;
        while (n < 260 && std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            ++n;
        name = ":" + std::to_string(n);
        server = std::make_unique<integration::ChildProcess>(
            "Xvfb", std::vector<std::string>{name, "-screen", "0", std::string(size) + "x24", "-nolisten", "tcp"}, "",
            "/usr/bin");
        for (int i = 0; i < 100 && !display; ++i) {
            std::this_thread::sleep_for(50ms);
            display = XOpenDisplay(name.c_str());
        }
    }
    ~OwnDisplay() {
        if (display) XCloseDisplay(display);
    }
};

struct ChatRun {
    std::unique_ptr<integration::ChildProcess> server;
    std::unique_ptr<integration::ChildProcess> client;
    std::string serverLog;

    bool Start(const std::string& display, const std::string& tag) {
        const std::string portFile = "/tmp/chat-port-" + std::to_string(::getpid()) + tag;
        std::remove(portFile.c_str());
        serverLog = std::string(SH_BIN_DIR) + "/chat_server_" + tag + std::to_string(::getpid()) + ".log";
        // The shipped scenarios but the team's and the loot's: their team-chat lines would push the lines this test
        // points at out of the chat list.
        std::vector<std::string> args{"--port", "0", "--port-file", portFile, "--verbose", "--no-default"};
        std::vector<std::string> scenarios;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(SH_BIN_DIR) + "/scenarios"))
            if (entry.path().extension() == ".scn" && entry.path().filename() != "team.scn" &&
                entry.path().filename() != "mapitems.scn")
                scenarios.push_back(entry.path().string());
        std::sort(scenarios.begin(), scenarios.end()); // the server's own order: by name
        for (const std::string& scenario : scenarios) {
            args.push_back("--scenario");
            args.push_back(scenario);
        }
        server = std::make_unique<integration::ChildProcess>("testserver", args, serverLog);
        int port = 0;
        for (int i = 0; i < 100 && port == 0; ++i) {
            std::this_thread::sleep_for(50ms);
            if (FILE* f = std::fopen(portFile.c_str(), "r")) {
                if (std::fscanf(f, "%d", &port) != 1) port = 0;
                std::fclose(f);
            }
        }
        if (port == 0) return false;
        const std::string kept = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SUNHOLLOW_AUTOLOGIN", "demo:demo", 1);
        setenv("LC_ALL", "C", 1);
        client = std::make_unique<integration::ChildProcess>(
            "main", std::vector<std::string>{"-ip", "127.0.0.1", "-port", std::to_string(port)},
            std::string(SH_BIN_DIR) + "/chat_client_" + tag + std::to_string(::getpid()) + ".log");
        unsetenv("SUNHOLLOW_AUTOLOGIN");
        unsetenv("LC_ALL");
        setenv("DISPLAY", kept.c_str(), 1);
        return true;
    }
    bool Await(const std::string& text, int seconds, size_t count = 1) const {
        for (int i = 0; i < seconds * 20; ++i) {
            const std::string log = client->Log();
            size_t found = 0;
            for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
                ++found;
            if (found >= count) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    bool AwaitServer(const std::string& text, int seconds) const {
        for (int i = 0; i < seconds * 20; ++i) {
            std::ifstream in(serverLog);
            std::stringstream all;
            all << in.rdbuf();
            if (all.str().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
};

std::string WindowName(Display* display, Window window) {
    char* name = nullptr;
    std::string out;
    if (XFetchName(display, window, &name) && name) out = name;
    if (name) XFree(name);
    return out;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
};

Geometry GeometryOf(Display* display, Window window) {
    XWindowAttributes attributes;
    Geometry g;
    if (!XGetWindowAttributes(display, window, &attributes)) return g;
    return Geometry{attributes.x, attributes.y, attributes.width, attributes.height,
                    attributes.map_state == IsViewable};
}

// The client's two top-level windows: the side window by its caption, the game window the largest other.
void FindWindows(Display* display, Window& game, Window& side) {
    game = side = 0;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return;
    long largest = 0;
    for (unsigned k = 0; k < count; ++k) {
        if (WindowName(display, children[k]) == "CHAT WINDOW") {
            side = children[k];
            continue;
        }
        const Geometry g = GeometryOf(display, children[k]);
        if (g.viewable && long(g.width) * g.height > largest) largest = long(g.width) * g.height, game = children[k];
    }
    XFree(children);
}

// The window's pixels, blue, green, red, unused.
std::vector<uint32_t> Capture(Display* display, Window window, int& width, int& height) {
    const Geometry g = GeometryOf(display, window);
    width = g.width;
    height = g.height;
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

void SavePicture(Display* display, Window window, const std::string& file) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = Capture(display, window, width, height);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
    if (surface) SDL_SaveBMP(surface, file.c_str());
    if (surface) SDL_FreeSurface(surface);
}

Window FocusOf(Display* display) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus may rest on a child (the engine's drawing window): its top-level window counts.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    while (focus > PointerRoot && XQueryTree(display, focus, &root, &parent, &children, &count)) {
        if (children) XFree(children);
        if (parent == root) break;
        focus = parent;
    }
    return focus;
}

void Key(Display* display, KeySym symbol, bool shift = false, bool control = false) {
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L),
                  controlCode = XKeysymToKeycode(display, XK_Control_L);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, 0);
    if (control) XTestFakeKeyEvent(display, controlCode, True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), False, 0);
    if (control) XTestFakeKeyEvent(display, controlCode, False, 0);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, 0);
    XSync(display, False);
    std::this_thread::sleep_for(60ms);
}

void Type(Display* display, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case ' ':
            Key(display, XK_space);
            break;
        case '/':
            Key(display, XK_slash);
            break;
        case ':':
            Key(display, XK_semicolon, true);
            break;
        default:
            if (c >= 'A' && c <= 'Z')
                Key(display, XK_a + (c - 'A'), true);
            else
                Key(display, XStringToKeysym(std::string(1, c).c_str()));
        }
    }
}

// Enter opens the input, the text is typed, Enter sends it.
void Say(Display* display, const std::string& text) {
    Key(display, XK_Return);
    std::this_thread::sleep_for(150ms);
    Type(display, text);
    Key(display, XK_Return);
    std::this_thread::sleep_for(300ms);
}

void Click(Display* display, int x, int y, unsigned button, int times = 1) {
    XTestFakeMotionEvent(display, -1, x, y, 0);
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(display, button, True, 0);
        XTestFakeButtonEvent(display, button, False, 0);
        XSync(display, False);
        std::this_thread::sleep_for(80ms);
    }
    std::this_thread::sleep_for(200ms);
}

TEST(ChatIntegration, TypingLinksAndTheSideWindowOnAWideScreen) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "needs Xvfb";
    OwnDisplay screen("1600x1024");
    ASSERT_NE(screen.display, nullptr);
    Display* x = screen.display;
    const std::filesystem::path shots = std::filesystem::path(SH_BIN_DIR) / "screenshots" / "chat";
    std::filesystem::create_directories(shots);
    ChatRun run;
    ASSERT_TRUE(run.Start(screen.name, "wide"));
    ASSERT_TRUE(run.Await("loading bar reached 1.00", 120)) << run.client->Log();
    // The lines of the scenario (a link, a forged name, markup, emoticons) arrive two seconds into the world.
    ASSERT_TRUE(run.Await("< RECV: Msg: 0x00270000, Param: 32", 30)) << run.client->Log();

    // The side window comes up beside the game window.
    Window game = 0, side = 0;
    Geometry g, s;
    for (int i = 0; i < 10 * 20 && !s.viewable; ++i) {
        FindWindows(x, game, side);
        if (game && side) g = GeometryOf(x, game), s = GeometryOf(x, side);
        if (!s.viewable) std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(game, 0u);
    ASSERT_NE(side, 0u) << "the side window is a second top-level window";
    ASSERT_TRUE(s.viewable);
    EXPECT_NEAR(s.x, g.x + g.width + 6, 2) << "beside the game window's frame";
    EXPECT_EQ(s.y, g.y);
    EXPECT_EQ(s.height, g.height);
    EXPECT_EQ(FocusOf(x), game) << "showing the side window leaves the focus with the game";

    // Animated emoticons: two pictures 200 ms apart differ.
    int width = 0, height = 0;
    const std::vector<uint32_t> first = Capture(x, side, width, height);
    std::vector<uint32_t> second = first;
    for (int i = 0; i < 5 * 20 && second == first; ++i) {
        std::this_thread::sleep_for(50ms);
        second = Capture(x, side, width, height);
    }
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
    SavePicture(x, side, (shots / "side_window.bmp").string());
    SavePicture(x, game, (shots / "game_window.bmp").string());

    // Clicks in the side window leave the focus where it is; a right click on the team line (the newest chat line,
    // just above the bar) picks its speaker: the next line goes to him.
    Click(x, s.x + 120, s.y + s.height - 25 - 8, Button3);
    EXPECT_EQ(FocusOf(x), game);
    // A double click in a pane takes the next background.
    const uint32_t before = Capture(x, side, width, height)[size_t(5 * width + 150)];
    Click(x, s.x + 150, s.y + 5, Button1, 2);
    uint32_t after = before;
    for (int i = 0; i < 5 * 20 && after == before; ++i) {
        after = Capture(x, side, width, height)[size_t(5 * width + 150)];
        if (after == before) std::this_thread::sleep_for(50ms);
    }
    EXPECT_NE(after, before);
    EXPECT_EQ(FocusOf(x), game);

    // The side window follows a move of the game window.
    XMoveWindow(x, game, 40, 60);
    XSync(x, False);
    for (int i = 0; i < 10 * 20; ++i) {
        g = GeometryOf(x, game);
        s = GeometryOf(x, side);
        if (g.x == 40 && std::abs(s.x - (g.x + g.width + 6)) <= 2 && s.y == g.y) break;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(g.x, 40);
    EXPECT_NEAR(s.x, g.x + g.width + 6, 2);
    EXPECT_EQ(s.y, g.y);

    // The mouse over Ann's link in the chat list asks for the item and gets its data.
    // The link's line lies somewhere in the upper half of the chat list, however many lines came before it.
    for (int row = 0; row < 12 && !run.Await("> SEND: Msg: 0x140021", 0); ++row)
        for (int column = 0; column < 40; ++column) {
            XTestFakeMotionEvent(x, -1, g.x + 12 + column * 8, g.y + g.height - 220 + row * 8, 0);
            XSync(x, False);
            std::this_thread::sleep_for(25ms);
        }
    EXPECT_TRUE(run.Await("> SEND: Msg: 0x140021, Param:3001", 5)) << run.client->Log();
    EXPECT_TRUE(run.Await("< RECV: Msg: 0x00140021", 5));
    // Typing, with the keyboard on the game window: the picked speaker first (private), then the channels.
    XTestFakeMotionEvent(x, -1, g.x + g.width / 2, g.y + g.height / 3, 0);
    XSetInputFocus(x, game, RevertToParent, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(300ms);
    Say(x, "psst");
    EXPECT_TRUE(run.Await("> SEND: Msg: 0x270001, Param:3004", 10)) << "the right click's speaker";
    Say(x, "/d:hello all");
    Say(x, "/w:world wide");
    EXPECT_TRUE(run.Await("> SEND: Msg: 0x270000, Param:1,", 10));
    EXPECT_TRUE(run.Await("> SEND: Msg: 0x270000, Param:2,", 10));
    EXPECT_TRUE(run.Await("< RECV: Msg: 0x00270000, Param: 2 ", 10)) << "the world line relayed";
    // "/m" makes Ann the target: the next line whispers to her.
    Say(x, "/m Ann");
    EXPECT_TRUE(run.Await("< RECV: Msg: 0x00120019, Param: 3001", 10));
    Say(x, "hi Ann");
    EXPECT_TRUE(run.Await("> SEND: Msg: 0x270001, Param:3001", 10));
    // A paste: typed, cut whole, pasted twice and sent: "0000Demo: ", "copy me/d:copy me" (the first prefix picks
    // the channel) and the zero.
    Key(x, XK_Return);
    Type(x, "/d:copy me");
    Key(x, XK_x, false, true);
    Key(x, XK_v, false, true);
    Key(x, XK_v, false, true);
    Key(x, XK_Return);
    EXPECT_TRUE(run.AwaitServer("< 0x270000 param 1, " + std::to_string(4 + 4 + 2 + 17 + 1) + " bytes", 10))
        << "the cut line pasted twice, as one line";
    // The village's scene mode suspends the team: a team line is refused with its tip and stays in the input.
    Say(x, "/t:team here");
    EXPECT_TRUE(run.Await("error code is 1000024", 10));
    EXPECT_FALSE(run.Await("> SEND: Msg: 0x270000, Param:16,", 1));

    SavePicture(x, side, (shots / "side_window_after.bmp").string());
    SavePicture(x, game, (shots / "game_window_after.bmp").string());
    const std::string log = run.client->Log();
    EXPECT_EQ(log.find("[message box]"), std::string::npos) << log;
}

TEST(ChatIntegration, ASmallScreenKeepsTheSideWindowHidden) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "needs Xvfb";
    OwnDisplay screen("800x600");
    ASSERT_NE(screen.display, nullptr);
    ChatRun run;
    ASSERT_TRUE(run.Start(screen.name, "small"));
    ASSERT_TRUE(run.Await("loading bar reached 1.00", 120)) << run.client->Log();
    ASSERT_TRUE(run.Await("< RECV: Msg: 0x00270000, Param: 32", 30));
    std::this_thread::sleep_for(500ms);
    Window game = 0, side = 0;
    FindWindows(screen.display, game, side);
    ASSERT_NE(side, 0u);
    EXPECT_FALSE(GeometryOf(screen.display, side).viewable);
}

} // namespace
