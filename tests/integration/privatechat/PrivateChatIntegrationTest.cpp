// The demo role enters the village and its friends write: Rowan's twenty-one lines open a rolled-up window that
// blinks, a double click opens it, closed and opened again from the friend list it shows his last twenty; a line sent
// with Enter and one with the button come back as the own line in his window; the chat history shows each channel;
// the web link opens its page in the popup over the web panel (the loopback web server below logs the request),
// which follows the switch to full screen and back and closes by Escape and by the close button; the outside link
// runs a stand-in "xdg-open", the "file:" link nothing; the return to the login screen leaves no window and no
// history.
//
// Pictures (looked at when this test was written), in <build>/bin/screenshots:
// - privatechat_rolled.png: the village; a narrow title bar "Rowan" (yellow or red, the blink) at (200, 100) under
//   the head frames, the other two private windows rolled up beneath it at the same place; the chat box below.
// - privatechat_open.png: Rowan's window open at 353 px: "[Rowan]: message 1" onwards in pink in its list, its input
//   and the send button "发送" at the bottom, the title steady yellow.
// - privatechat_history.png: the history panel "聊天记录" at the left, its eight channel buttons with "世界" greyed
//   (shown), the two world lines of the village in pale yellow.
// - privatechat_popup.png (the whole screen, the side chat window beside the game): the web panel "官方网站" centred,
//   its inner area covered by the popup with the green test page and "Sunhollow news" in large black letters.
#include "../ChildProcess.h"
#include "../ClientRoad.h"
#include "../Picture.h"

#include <Ogre.h>
#include <gtest/gtest.h>

// After the test framework: the X headers define words it uses.
#include "../XKeyboard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kWebPort = 18650; // the port of the sample weblink rows

// A one-page web server on loopback that keeps the request line of every request.
class PageServer {
public:
    PageServer() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kWebPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listening =
            ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_socket, 8) == 0;
        if (m_listening) m_thread = std::thread([this] { Serve(); });
    }
    ~PageServer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        ::close(m_socket);
    }
    bool Listening() const { return m_listening; }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd ready{m_socket, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            const int connection = ::accept(m_socket, nullptr, nullptr);
            if (connection < 0) continue;
            std::string request;
            char buffer[2048];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd in{connection, POLLIN, 0};
                if (::poll(&in, 1, 2000) <= 0) break;
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, size_t(got));
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request.substr(0, request.find("\r\n")));
            }
            const std::string body = "<html><body style=\"background:#20C040;margin:0\"><h1 style=\"font-size:64px\">"
                                     "Sunhollow news</h1></body></html>";
            const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
            ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    int m_socket = -1;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

bool WaitFor(integration::ChildProcess& process, const std::string& text, int seconds) {
    return integration::WaitForLog(process, text, seconds);
}

// The last logged line that begins with the key, from the key on.
std::string LastLine(const std::string& log, const std::string& key) {
    const size_t at = log.rfind(key);
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

// The logged line of the private window bound to the friend, last one logged.
std::string WindowLine(const std::string& log, int32_t id) {
    std::string found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("autologin: privatechat window") != std::string::npos &&
            line.find(" friend " + std::to_string(id) + " ") != std::string::npos)
            found = line;
    return found;
}

struct PopupFacts {
    int open = 0, full = 0, x = 0, y = 0, width = 0, height = 0, originX = 0, originY = 0, left = 0, top = 0;
};

PopupFacts Popup(const std::string& log, const std::string& moment) {
    PopupFacts p;
    const std::string line = LastLine(log, "autologin: privatechat popup " + moment + " open");
    std::sscanf(line.c_str() +
                    std::min(line.size(), std::string("autologin: privatechat popup ").size() + moment.size()),
                " open %d full %d at %d,%d size %dx%d origin %d,%d rect %d,%d", &p.open, &p.full, &p.x, &p.y, &p.width,
                &p.height, &p.originX, &p.originY, &p.left, &p.top);
    return p;
}

// The whole screen as a picture: the popup is a window of its own over the client's, so a picture of the client
// window alone may not hold it.
Ogre::Image CaptureScreen(const std::string& file) {
    Ogre::Image picture;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return picture;
    const Window screen = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, screen, &attributes);
    if (XImage* image = XGetImage(display, screen, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap)) {
        picture.create(Ogre::PF_BYTE_RGB, uint32_t(attributes.width), uint32_t(attributes.height));
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                picture.setColourAt(Ogre::ColourValue(((pixel >> 16) & 0xFF) / 255.0f, ((pixel >> 8) & 0xFF) / 255.0f,
                                                      (pixel & 0xFF) / 255.0f),
                                    uint32_t(x), uint32_t(y), 0);
            }
        XDestroyImage(image);
        picture.save(file);
    }
    XCloseDisplay(display);
    return picture;
}

std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(PrivateChat, WindowsHistoryAndWebLinks) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    Ogre::Root root("", "", (fs::temp_directory_path() / "privatechat_ogre.log").string());
    root.loadPlugin(std::string(SH_OGRE_PLUGIN_DIR) + "/Codec_STBI");
    const fs::path folder = fs::path(SH_BIN_DIR) / "screenshots";
    fs::create_directories(folder);

    PageServer pages;
    ASSERT_TRUE(pages.Listening()) << "port " << kWebPort << " is taken";

    // A stand-in "xdg-open" first on the client's PATH: it records its arguments, one call a line.
    const fs::path stubs = fs::temp_directory_path() / ("privatechat_stub_" + std::to_string(::getpid()));
    fs::create_directories(stubs);
    const fs::path opened = stubs / "opened.txt";
    fs::remove(opened);
    {
        std::ofstream script(stubs / "xdg-open");
        script << "#!/bin/sh\necho \"$#|$1\" >> \"" << opened.string() << "\"\n";
    }
    fs::permissions(stubs / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");

    integration::ClientRoad road;
    ASSERT_TRUE(road.Launch({integration::kDemoLogin,
                             {"SUNHOLLOW_AUTOLOGIN_PRIVATECHAT", "1"},
                             {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
                             {"PATH", stubs.string() + ":" + (path ? path : "/usr/bin:/bin")}},
                            "privatechat", {"--scenario", SH_PRIVATECHAT_SCENARIO}));
    integration::ChildProcess& client = *road.client;
    ASSERT_TRUE(WaitFor(client, "loading bar reached 1.00", 120)) << client.Log();
    integration::Keyboard keys;
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));

    // A friend's lines open a rolled-up window whose title blinks.
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat rolled up", 60)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "privatechat_rolled.png").string()));
    std::string log = client.Log();
    const std::string rolled = WindowLine(log, 5001);
    // The open window shows every line that came (its list keeps 51); the history keeps the last twenty.
    EXPECT_NE(rolled.find("title Rowan rolled 1 width 150 unread 1 lines 21"), std::string::npos) << rolled;
    EXPECT_NE(rolled.find("]: message 1] last ["), std::string::npos) << rolled;
    EXPECT_NE(WindowLine(log, 5002).find("rolled 1 width 150"), std::string::npos) << log;
    EXPECT_NE(WindowLine(log, 3002).find("title Bo "), std::string::npos) << log;

    // A double click opens it at 353 px and ends the blinking.
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat opened", 20)) << client.Log();
    log = client.Log();
    EXPECT_NE(WindowLine(log, 5001).find("rolled 0 width 353 unread 0"), std::string::npos) << WindowLine(log, 5001);
    ASSERT_TRUE(keys.CaptureShown((folder / "privatechat_open.png").string()));

    // Closed and opened again from the friend list: bound, titled, open, his messages 2 to 21.
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat reopened", 20)) << client.Log();
    log = client.Log();
    EXPECT_NE(log.find("autologin: privatechat closed 1"), std::string::npos);
    const std::string reopened = WindowLine(log, 5001);
    EXPECT_NE(reopened.find("title Rowan rolled 0 width 353"), std::string::npos) << reopened;
    EXPECT_NE(reopened.find("lines 20 first ["), std::string::npos) << reopened;
    EXPECT_NE(reopened.find("]: message 2] last ["), std::string::npos) << reopened;
    EXPECT_NE(reopened.find("]: message 21] colour FFFF69FF"), std::string::npos) << reopened;

    // Enter in the window sends the typed line to Rowan; the echo is the own line in his window.
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat typed", 20)) << client.Log();
    keys.Press(XK_Return);
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat sent", 30)) << client.Log();
    log = client.Log();
    const size_t sent = log.find("autologin: privatechat typed");
    const std::string afterEnter = log.substr(sent);
    EXPECT_NE(afterEnter.find("[to 5001] by enter] colour FF00DEFF"), std::string::npos) << afterEnter;
    EXPECT_NE(WindowLine(log, 5001).find("[to 5001] by button] colour FF00DEFF"), std::string::npos)
        << WindowLine(log, 5001);

    // The history: each channel's lines in its colour, system lines with the time of day.
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat history shown", 30)) << client.Log();
    ASSERT_TRUE(keys.CaptureShown((folder / "privatechat_history.png").string()));
    log = client.Log();
    const struct {
        int channel;
        const char* colour;
        const char* text;
    } channels[] = {{1, "FFFFFFFF", "a local line"},         {16, "FF00DEFF", "a team line"},
                    {8, "FF37FA3E", "a guild line"},         {2, "FFFFF7C9", "a world line"},
                    {256, "FFFFEA00", "a loudspeaker line"}, {32, "FFFF9018", ""}};
    for (const auto& c : channels) {
        const std::string line = LastLine(log, "autologin: privatechat history " + std::to_string(c.channel) + " ");
        EXPECT_NE(line.find(std::string("colour ") + c.colour), std::string::npos) << line;
        EXPECT_NE(line.find(c.text), std::string::npos) << line;
    }
    const std::string system = LastLine(log, "autologin: privatechat history 32 ");
    std::smatch stamp;
    ASSERT_TRUE(std::regex_search(system, stamp, std::regex("last \\[\\[(\\d+):(\\d+):(\\d+)\\]"))) << system;
    for (int part = 1; part <= 3; ++part)
        EXPECT_FALSE(stamp[part].length() > 1 && stamp[part].str()[0] == '0') << system;

    // The page in the popup over the web panel: the account once, the server's number twice.
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat page shown", 30)) << client.Log();
    std::string request;
    for (int i = 0; i < 200 && request.empty(); ++i) {
        for (const std::string& r : pages.Requests())
            if (r.find("GET /home?") == 0) request = r;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(request.find("account=demo&again="), std::string::npos) << request;
    EXPECT_EQ(request.find("again=demo"), std::string::npos) << request;
    EXPECT_NE(request.find("&server=4711&check=4711 "), std::string::npos) << request;
    log = client.Log();
    const PopupFacts window = Popup(log, "window");
    ASSERT_EQ(window.open, 1) << log;
    EXPECT_EQ(window.x, window.originX + window.left);
    EXPECT_EQ(window.y, window.originY + window.top);
    // The page's green at the bottom middle of the popup, on the screen.
    const uint32_t pageX = uint32_t(window.x + window.width / 2), pageY = uint32_t(window.y + window.height - 20);
    bool green = false;
    for (int i = 0; i < 100 && !green; ++i) {
        const Ogre::Image picture = CaptureScreen((folder / "privatechat_popup.png").string());
        if (picture.getWidth() > pageX && picture.getHeight() > pageY) {
            const Ogre::ColourValue colour = picture.getColourAt(pageX, pageY, 0);
            green = std::abs(colour.r - 0x20 / 255.0f) < 0.05f && std::abs(colour.g - 0xC0 / 255.0f) < 0.05f &&
                    std::abs(colour.b - 0x40 / 255.0f) < 0.05f;
        }
        if (!green) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(green) << "the green page over the panel";

    // Full screen and back: the popup stays over the panel's inner area.
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat press escape", 30)) << client.Log();
    log = client.Log();
    const PopupFacts full = Popup(log, "full"), back = Popup(log, "back");
    EXPECT_EQ(full.full, 1);
    EXPECT_EQ(full.x, full.originX + full.left);
    EXPECT_EQ(full.y, full.originY + full.top);
    EXPECT_EQ(back.full, 0);
    EXPECT_EQ(back.x, back.originX + back.left);
    EXPECT_EQ(back.y, back.originY + back.top);
    EXPECT_TRUE(full.x != back.x || full.y != back.y || full.originX == back.originX) << log;

    // Escape closes it, and the close button. The mode switches may have taken the focus from the client's window.
    ASSERT_TRUE(keys.FocusClientWindow(client.pid));
    keys.Press(XK_Escape);
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat popup close button", 30)) << client.Log();
    log = client.Log();
    EXPECT_EQ(Popup(log, "escape").open, 0);
    EXPECT_EQ(Popup(log, "close button").open, 0);

    // The outside link runs the stand-in once with the address as one argument; the "file:" link runs nothing.
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat file link", 30)) << client.Log();
    for (int i = 0; i < 100 && ReadLines(opened).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(ReadLines(opened), std::vector<std::string>{"1|http://127.0.0.1:18650/forum?server=4711"});

    // Back at the login screen: no private window, no history.
    ASSERT_TRUE(WaitFor(client, "autologin: privatechat at login", 60)) << client.Log();
    EXPECT_NE(client.Log().find("autologin: privatechat at login windows 0 history 0"), std::string::npos);

    const std::string all = client.Log();
    EXPECT_EQ(all.find("[message box]"), std::string::npos) << all;
    EXPECT_EQ(all.find("Except function"), std::string::npos) << all;
    fs::remove_all(stubs);
}
