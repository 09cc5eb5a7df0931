// The end of the program when its connection to the X server breaks (the server ended or the link dropped).
#pragma once

namespace platform::win32 {

// Run once when the display connection is lost, from inside the X library's error path, to log the end and stop what
// must be stopped; it must not draw or call the window system. The process ends after it with _exit: no static
// destructor runs under the frame that met the loss.
using DisplayLostHandler = void (*)();
void SetDisplayLostHandler(DisplayLostHandler handler);

// Takes over the X library's reaction to a lost connection (its own calls exit() in the middle of a frame). Called
// once the window system is up; without a handler set, the loss is written to stderr and the process ends at once.
void InstallDisplayLossHandler();

// The exit status of a run that lost its display.
constexpr int kDisplayLostExitStatus = 3;

} // namespace platform::win32
