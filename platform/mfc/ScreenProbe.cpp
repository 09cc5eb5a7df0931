/*
 * Reads pixels from the X11 root window and injects pointer input through XTest functions looked
 * up at run time. Captures and input both pass through InitGui first, since GDK has no default
 * display or root window before that. Click builds on MoveMouse, which loads the XTest functions
 * through g_xtest and places the pointer before the button goes down.
 */
#include "platform/mfc/ScreenProbe.h"

#include "platform/mfc/Dialog.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace platform::mfc::probe {

namespace {

// The test extension is loaded at run time: the programs themselves never need it.
struct XTest {
    using Motion = int (*)(Display*, int, int, int, unsigned long);
    using ButtonEvent = int (*)(Display*, unsigned, int, unsigned long);
    using Flush = int (*)(Display*);
    Motion motion = nullptr;
    ButtonEvent button = nullptr;
    Flush flush = nullptr;
    bool Ready() {
        if (motion) return true;
        void* library = dlopen("libXtst.so.6", RTLD_NOW);
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        if (!library || !x11) return false;
        // The functions are looked up by name, so the casts must match the C signatures; the
        // compiler cannot check them.
        motion = reinterpret_cast<Motion>(dlsym(library, "XTestFakeMotionEvent"));
        button = reinterpret_cast<ButtonEvent>(dlsym(library, "XTestFakeButtonEvent"));
        flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        return motion && button && flush;
    }
};

XTest g_xtest;

Display* XDisplay() {
    if (!InitGui()) return nullptr;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return GDK_DISPLAY_XDISPLAY(display);
}

GdkPixbuf* Capture(int x, int y, int width, int height) {
    if (!InitGui()) return nullptr;
    GdkWindow* root = gdk_get_default_root_window();
    return gdk_pixbuf_get_from_window(root, x, y, width, height);
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

long ScreenPixel(int x, int y) {
    GdkPixbuf* pixel = Capture(x, y, 1, 1);
    if (!pixel) return -1;
    const guchar* p = gdk_pixbuf_get_pixels(pixel);
    // Bytes 0x12, 0x34, 0x56 give 0x123456. The value is taken before the unref, which frees the
    // pixel memory.
    long value = (static_cast<long>(p[0]) << 16) | (p[1] << 8) | p[2];
    g_object_unref(pixel);
    return value;
}

bool SaveScreen(const std::string& pngPath) {
    if (!InitGui()) return false;
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* all = Capture(0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (!all) return false;
    // The first nullptr drops the error details, the second ends the list of save options.
    bool saved = gdk_pixbuf_save(all, pngPath.c_str(), "png", nullptr, nullptr);
    g_object_unref(all);
    return saved;
}

bool MoveMouse(int x, int y) {
    Display* display = XDisplay();
    if (!display || !g_xtest.Ready()) return false;
    // Screen -1 means the screen the pointer is on, and the last 0 asks for no delay.
    g_xtest.motion(display, -1, x, y, 0);
    // Xlib buffers requests, so without the flush the move could still be unsent during the pause.
    g_xtest.flush(display);
    Pause(30);
    return true;
}

bool Click(int x, int y) {
    Display* display = XDisplay();
    // MoveMouse also fails on a null display, so display needs no check of its own here.
    if (!MoveMouse(x, y)) return false;
    g_xtest.button(display, 1, True, 0);
    g_xtest.flush(display);
    // The sleep blocks this thread without running the main loop; a dialog on the same thread
    // handles the press when its loop next runs.
    Pause(40);
    g_xtest.button(display, 1, False, 0);
    g_xtest.flush(display);
    Pause(30);
    return true;
}

} // namespace platform::mfc::probe
