// Keys as a person presses them, into the display's last top-level window (the client's), and that window as a
// picture; through the X server's test extension, so the tests that use it run alone.
#pragma once

#include <Ogre.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <string>
#include <thread>

namespace integration {

class Keyboard {
public:
    Keyboard() : m_pDisplay(XOpenDisplay(nullptr)) {}
    ~Keyboard() {
        if (m_pDisplay) XCloseDisplay(m_pDisplay);
    }
    bool FocusClientWindow() {
        int unused = 0;
        if (!m_pDisplay || !XTestQueryExtension(m_pDisplay, &unused, &unused, &unused, &unused)) return false;
        Window root = DefaultRootWindow(m_pDisplay), parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_pDisplay, root, &root, &parent, &children, &count) || count == 0) return false;
        m_window = children[count - 1];
        XFree(children);
        XWindowAttributes attributes;
        XGetWindowAttributes(m_pDisplay, m_window, &attributes);
        XTestFakeMotionEvent(m_pDisplay, -1, attributes.x + attributes.width / 2, attributes.y + attributes.height / 2,
                             0);
        XSetInputFocus(m_pDisplay, m_window, RevertToParent, CurrentTime);
        XSync(m_pDisplay, False);
        return true;
    }
    void Hold(KeySym key, int milliseconds) {
        const KeyCode code = XKeysymToKeycode(m_pDisplay, key);
        XTestFakeKeyEvent(m_pDisplay, code, True, 0);
        XSync(m_pDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        XTestFakeKeyEvent(m_pDisplay, code, False, 0);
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

private:
    Display* m_pDisplay;
    Window m_window = 0;
};

} // namespace integration
