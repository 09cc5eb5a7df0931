#include "gameui/AutoLogin.h"

#include "engine/EngineInterface.h"
#include "core/DebugLog.h"
#include "shell/states/GameStates.h"
#include "ui/OgreCegui.h"

#include "platform/dbghelp/DbgHelp.h"
#include "platform/win32/Windows.h"

#include <CEGUI/Window.h>
#include <Ogre.h>

#include <cstdlib>
#include <cstring>

namespace {

// Time to let a screen show (and be seen) before it is used.
constexpr float kSettleSeconds = 0.8f;
// The scene is drawn for a while before its picture is taken.
constexpr float kShotSeconds = 3.0f;

struct Driver {
    bool checked = false;
    bool enabled = false;
    std::string account, password;
    GameState* state = nullptr; // the state the steps below last acted in
    unsigned entered = 0;       // and its entry: a scene switch enters the scene state again
    float waited = 0.0f;
    bool done = false;
};

Driver& TheDriver() {
    static Driver driver;
    return driver;
}

void TypeText(const std::string& text) {
    for (unsigned char c : text)
        gpGUI->InjectChar(c);
}

// A left click in the middle of a window, as the window procedure passes it to the interface.
bool ClickWindow(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    if (!window || !window->isEffectiveVisible()) return false;
    const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    const int x = int(area.left() + area.getWidth() / 2), y = int(area.top() + area.getHeight() / 2);
    const LPARAM where = MAKELPARAM(x, y);
    gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, where);
    gpGUI->HandleWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    gpGUI->HandleWindowMessage(WM_LBUTTONUP, 0, where);
    DebugPrint("autologin: clicked %s at (%d, %d)\n", name, x, y);
    return true;
}

} // namespace

bool ParseAutoLogin(const char* text, std::string& account, std::string& password) {
    if (!text) return false;
    const char* colon = std::strchr(text, ':');
    if (!colon || colon == text) return false;
    account.assign(text, colon);
    password.assign(colon + 1);
    return true;
}

void RunAutoLogin(float seconds) {
    Driver& d = TheDriver();
    if (!d.checked) {
        d.checked = true;
        d.enabled = std::getenv("SUNHOLLOW_NONINTERACTIVE") &&
                    ParseAutoLogin(std::getenv("SUNHOLLOW_AUTOLOGIN"), d.account, d.password);
        if (d.enabled) {
            platform::dbghelp::MarkSecret(d.password.data(), d.password.size());
            DebugPrint("autologin: on\n");
        }
    }
    if (!d.enabled || !gpGUI) return;
    GameState* current = GameStateMachine::Instance().CurrentState();
    const unsigned entered = GameStateMachine::Instance().EnteredCount();
    if (current != d.state || entered != d.entered) {
        d.state = current;
        d.entered = entered;
        d.waited = 0.0f;
        d.done = false;
    }
    if (d.done) return;
    d.waited += seconds;
    if (d.waited < kSettleSeconds) return;

    if (current == &gStateLogin) {
        CEGUI::Window* account = ui::FindWindow("EDT/Login/DL/ZH");
        if (!account || !account->isEffectiveVisible()) return;
        account->setText("");
        account->activate();
        TypeText(d.account);
        gpGUI->InjectChar('\t');
        TypeText(d.password);
        gpGUI->InjectChar('\r');
        DebugPrint("autologin: typed the login\n");
        d.done = true;
    } else if (current == &gStateSlectWorld) {
        d.done = ClickWindow("ST/JRYX");
    } else if (current == &gStateSlectRole) {
        d.done = ClickWindow("SR/XYB");
    } else if (current == &gStateEnterScene && d.waited >= kShotSeconds) {
        // The entered scene as the engine drew it, for the test that drives this road.
        const char* shot = std::getenv("SUNHOLLOW_AUTOLOGIN_SHOT");
        if (shot && *shot && SDK::IEngineInterface::Exists()) {
            SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
            engine->SaveScreenshot(shot);
            DebugPrint("autologin: screenshot %s after frame %u\n", shot,
                       engine->GetRoot() ? unsigned(engine->GetRoot()->getNextFrameNumber()) : 0u);
        }
        d.done = true;
    }
}
