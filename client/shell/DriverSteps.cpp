// What the test drivers of the world's panels share.
#include "shell/DriverSteps.h"

#include "panels/UIQueryChat.h"

#include "core/DebugLog.h"
#include "shell/AutoLogin.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>

// SUNHOLLOW_NONINTERACTIVE only has to exist; its value is not looked at. The returned text
// belongs to the environment and must not be freed or changed.
const char* DriverSetting(const char* variable) {
    const char* value = std::getenv(variable);
    return std::getenv("SUNHOLLOW_NONINTERACTIVE") && value && *value ? value : nullptr;
}

bool DriverSwitchedOn(const char* variable) {
    const char* value = DriverSetting(variable);
    return value && std::atoi(value) > 0;
}

// The switch is read once; later calls return the remembered answer and ignore their arguments. A
// startDelay of -6 with a pause of 1.5 makes the first step wait 7.5 seconds.
bool DriverSteps::Start(bool (*switchedOn)(const char*), const char* variable, float startDelay) {
    if (!checked) {
        checked = true;
        enabled = switchedOn(variable);
        waited = startDelay;
    }
    return enabled;
}

// Cleared after saving, so that a step retried over many frames does not save its predecessor's
// picture again.
void DriverSteps::TakePendingShot() {
    if (pendingShot.empty()) return;
    DriverSaveShot(pendingShot.c_str());
    pendingShot.clear();
}

// Only the line just before is compared: A, B, A logs three lines, A, A one.
void DriverLog(DriverSteps& d, const std::string& line) {
    if (line == d.last) return;
    d.last = line;
    DebugPrint("autologin: %s\n", line.c_str());
}

std::string DriverText(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window ? window->getText().c_str() : "";
}

bool DriverShown(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window && window->isEffectiveVisible();
}

bool DriverPress(const char* name, bool enabledOnly) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window || !window->isEffectiveVisible() || (enabledOnly && window->isDisabled())) return false;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    DebugPrint("autologin: pressed %s\n", name);
    return true;
}

// Uses the unclipped area, so a parent that cuts off part of the window does not shift the middle.
CEGUI::Vector2f DriverCentreOf(const CEGUI::Window* window) {
    const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    return {area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2};
}

std::string DriverLastTip() {
    const auto& lines = gUIQueryChat.Lines(32);
    if (lines.empty()) return "";
    const std::string line = lines.back().c_str();
    // Cuts after the last ']'; a line without one is returned whole.
    const size_t marks = line.rfind(']');
    return marks == std::string::npos ? line : line.substr(marks + 1);
}
