#include "platform/win32/DisplayLoss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace platform::win32 {
namespace {

std::atomic<DisplayLostHandler> g_handler{nullptr};
std::atomic<bool> g_lost{false};

int OnIoError(Display*) {
    // A second loss (another display, or the handler touching X) ends the process without a second handler run.
    if (!g_lost.exchange(true)) {
        if (const DisplayLostHandler handler = g_handler.load())
            handler();
        else
            std::fputs("the connection to the X server is lost: the program ends\n", stderr);
    }
    std::fflush(nullptr);
    _exit(kDisplayLostExitStatus);
}

} // namespace

void SetDisplayLostHandler(DisplayLostHandler handler) {
    g_handler = handler;
}

void InstallDisplayLossHandler() {
    XSetIOErrorHandler(OnIoError);
}

} // namespace platform::win32
