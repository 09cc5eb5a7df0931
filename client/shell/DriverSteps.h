// What the test drivers of the world's panels share: their switch, the pace of their steps, the pictures they ask
// for and the small reads and presses of the interface they log from.
#pragma once

#include <CEGUI/Vector.h>

#include <string>

namespace CEGUI {
class Window;
}

// The value of a driver's variable when the client runs non-interactive (SUNHOLLOW_NONINTERACTIVE) and the value is
// not empty; null otherwise.
const char* DriverSetting(const char* variable);
// Whether the driver of that variable runs: non-interactive and the value a number above 0.
bool DriverSwitchedOn(const char* variable);

// A driver's place in its steps. The steps wait a pause between them; a step that returns false is tried again on
// the next frame past the pause.
struct DriverSteps {
    bool checked = false;
    bool enabled = false;
    int step = 0;
    float waited = 0.0f;
    // The last line logged through DriverLog, so that a state is not logged every frame.
    std::string last;
    // The picture asked for by the last step, taken once the next pause has passed (the step's frame is drawn).
    std::string pendingShot;

    // Reads the switch on the first call; startDelay (negative) lengthens the first pause, for what arrives first.
    bool Start(bool (*switchedOn)(const char*), const char* variable, float startDelay = 0.0f);
    bool Start(const char* variable, float startDelay = 0.0f) { return Start(DriverSwitchedOn, variable, startDelay); }
    // Adds the frame time; once pause seconds have passed, takes the asked picture and runs the step; a step done
    // moves on to the next one and starts its pause.
    template <class Step> void Run(float seconds, float pause, Step&& run) {
        waited += seconds;
        if (waited < pause) return;
        TakePendingShot();
        if (!run()) return;
        ++step;
        waited = 0.0f;
    }
    void AskShot(const char* name) { pendingShot = name; }
    void TakePendingShot();
};

// The pause before the step after one of the picture steps (the test takes a picture then): longer, so that the
// screen settles.
template <size_t N> float DriverPause(int step, float pause, float picturePause, const int (&pictureSteps)[N]) {
    for (int picture : pictureSteps)
        if (step == picture + 1) return picturePause;
    return pause;
}

// Logs "autologin: line" unless it is the driver's last line.
void DriverLog(DriverSteps& d, const std::string& line);
// A window's text; empty when it does not exist.
std::string DriverText(const char* name);
// Whether the window exists and is shown with all its parents.
bool DriverShown(const char* name);
// A button's click as the interface delivers it to the button itself (so that another window lying over it, a loot
// roll or the chat, takes nothing), logged; false when it is not shown or, with enabledOnly, disabled.
bool DriverPress(const char* name, bool enabledOnly);
// The middle of a window on the screen, where a driver points the mouse at it.
CEGUI::Vector2f DriverCentreOf(const CEGUI::Window* window);
// The last system line of the chat without its time and channel marks ("[12:00:00][...]").
std::string DriverLastTip();
