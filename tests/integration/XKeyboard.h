// Keys as a person presses them, into the client's own top-level window, and that window as a picture; through the
// X server's test extension, so the tests that use it run alone.
#pragma once

#include "Picture.h"

#include <Ogre.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sys/types.h>
#include <string>
#include <thread>

namespace integration {

class Keyboard {
public:
    Keyboard() : m_pDisplay(XOpenDisplay(nullptr)) {}
    ~Keyboard() {
        if (m_pDisplay) XCloseDisplay(m_pDisplay);
    }
    // The client's own game window (by the process id the window carries; the largest one shown, since the client
    // may also own a side chat window, hidden or not), not whatever lies on top: a window another program left on the
    // screen would take the keys.
    bool FocusClientWindow(pid_t pid) {
        int unused = 0;
        if (!m_pDisplay || !XTestQueryExtension(m_pDisplay, &unused, &unused, &unused, &unused)) return false;
        const Atom pidAtom = XInternAtom(m_pDisplay, "_NET_WM_PID", True);
        Window client = 0;
        for (int attempt = 0; attempt < 100 && !client; ++attempt) {
            Window root = DefaultRootWindow(m_pDisplay), parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(m_pDisplay, root, &root, &parent, &children, &count)) {
                long best = 0;
                for (unsigned k = count; k-- > 0;) {
                    XWindowAttributes shown;
                    if (WindowPid(children[k], pidAtom) != pid ||
                        !XGetWindowAttributes(m_pDisplay, children[k], &shown) || shown.map_state != IsViewable)
                        continue;
                    const long area = long(shown.width) * shown.height;
                    if (area > best) best = area, client = children[k];
                }
                XFree(children);
            }
            if (!client) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!client) return false;
        m_window = client;
        XRaiseWindow(m_pDisplay, client);
        XWindowAttributes attributes;
        XGetWindowAttributes(m_pDisplay, client, &attributes);
        XTestFakeMotionEvent(m_pDisplay, -1, attributes.x + attributes.width / 2, attributes.y + attributes.height / 2,
                             0);
        XSetInputFocus(m_pDisplay, client, RevertToParent, CurrentTime);
        XSync(m_pDisplay, False);
        // The focus change reaches the client's event loop before the first key does.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return true;
    }
    void Press(KeySym key) {
        const KeyCode code = XKeysymToKeycode(m_pDisplay, key);
        XTestFakeKeyEvent(m_pDisplay, code, True, 0);
        XTestFakeKeyEvent(m_pDisplay, code, False, 0);
        XSync(m_pDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    void Type(const char* text) {
        for (const char* c = text; *c; ++c)
            Press(XStringToKeysym(std::string(1, *c).c_str()));
    }

    // A key held down until Up, while other keys come and go.
    void Down(KeySym key) {
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, key), True, 0);
        XSync(m_pDisplay, False);
    }
    void Up(KeySym key) {
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, key), False, 0);
        XSync(m_pDisplay, False);
    }

    void Hold(KeySym key, int milliseconds) {
        const KeyCode code = XKeysymToKeycode(m_pDisplay, key);
        XTestFakeKeyEvent(m_pDisplay, code, True, 0);
        XSync(m_pDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        XTestFakeKeyEvent(m_pDisplay, code, False, 0);
        XSync(m_pDisplay, False);
    }
    // The mouse to (dx, dy) from the middle of the client window, without a click.
    void Move(int dx, int dy) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_pDisplay, m_window, &attributes)) return;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_pDisplay, m_window, DefaultRootWindow(m_pDisplay), attributes.width / 2 + dx,
                              attributes.height / 2 + dy, &x, &y, &child);
        XTestFakeMotionEvent(m_pDisplay, -1, x, y, 0);
        XSync(m_pDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A click at (dx, dy) from the middle of the client window: button 1 is the left, 3 the right.
    void Click(int dx, int dy, unsigned button = 1) {
        Move(dx, dy);
        XTestFakeButtonEvent(m_pDisplay, button, True, 0);
        XSync(m_pDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        XTestFakeButtonEvent(m_pDisplay, button, False, 0);
        XSync(m_pDisplay, False);
    }
    // The client window as a picture.
    bool Capture(const std::string& file) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_pDisplay, m_window, &attributes)) return false;
        XImage* image = XGetImage(m_pDisplay, m_window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        Ogre::Image picture;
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
        return true;
    }
    // Captures the window until its picture shows what the test waits for (done gets the picture; a PNG codec must
    // be loaded); the last capture stays in the file. False when the seconds pass first.
    template <typename Done> bool CaptureUntil(const std::string& file, Done done, int seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        do {
            if (Capture(file) && done(LoadPicture(file))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    // A picture of a window that has stopped changing: a capture that differs from the one before in less than the
    // share of the screen (the idle motions of the figures and the effects keep a little of it moving).
    bool CaptureSettled(const std::string& file, int seconds = 20, double share = 0.02) {
        Ogre::Image last;
        bool first = true;
        return CaptureUntil(
            file,
            [&](const Ogre::Image& now) {
                const bool settled = !first && ChangedShare(last, now, 0.0f, 0.0f, 1.0f, 1.0f) < share;
                last = now;
                first = false;
                return settled;
            },
            seconds);
    }
    // A picture for the record: taken once the screen has settled, or when the seconds pass while it keeps moving
    // (walking figures, effects). False only when the window cannot be captured.
    bool CaptureShown(const std::string& file, int seconds = 3) {
        std::remove(file.c_str());
        CaptureSettled(file, seconds);
        return std::ifstream(file).good();
    }

private:
    pid_t WindowPid(Window window, Atom pidAtom) {
        if (pidAtom == None) return -1;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t pid = -1;
        if (XGetWindowProperty(m_pDisplay, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && items == 1 && format == 32)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }
    Display* m_pDisplay;
    Window m_window = 0;
};

} // namespace integration
