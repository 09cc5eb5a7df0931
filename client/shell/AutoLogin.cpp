#include "shell/AutoLogin.h"

#include "shell/GameControl.h"
#include "handlers/MsgPet.h"
#include "panels/UIPet2.h"
#include "world/Pet.h"
#include "world/Player.h"

#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "engine/EngineInterface.h"
#include "core/DebugLog.h"
#include "core/Hook.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"

#include "platform/dbghelp/DbgHelp.h"
#include "platform/win32/Windows.h"

#include <CEGUI/Window.h>
#include <CEGUI/widgets/Listbox.h>
#include <Ogre.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>

namespace {

// Time to let a screen show (and be seen) before it is used.
constexpr float kSettleSeconds = 0.8f;
// The scene is drawn for a while before its picture is taken.
constexpr float kShotSeconds = 3.0f;

// Time between two steps on one screen, so that each shows.
constexpr float kStepSeconds = 0.3f;

struct Driver {
    bool checked = false;
    bool enabled = false;
    std::string account, password;
    int line = 1;                          // SUNHOLLOW_AUTOLOGIN_LINE: the line to enter, from 1
    std::string roleName;                  // SUNHOLLOW_AUTOLOGIN_ROLE: the role to create on the creation screen
    std::string rename;                    // SUNHOLLOW_AUTOLOGIN_RENAME: the name typed when the server asks for one
    std::string shots;                     // SUNHOLLOW_AUTOLOGIN_SHOTS: a folder for a picture of each screen
    GameStateId state = GameStateId::None; // the state the steps below last acted in
    unsigned entered = 0;                  // and its entry: a scene switch enters the scene state again
    float waited = 0.0f;
    int step = 0;
    bool done = false;
    bool renamed = false;
    int renameStep = 0;
    int petBase = 0; // SUNHOLLOW_AUTOLOGIN_PET: the pet (pet.dc id) called out beside the player
    std::weak_ptr<CBaseObject> pet;
    float petLogWait = 0.0f;
    int callPet = 0; // SUNHOLLOW_AUTOLOGIN_CALLPET: the listed pet (pet id) asked out once in the world
    bool callAsked = false;
    bool listHooks = false; // SUNHOLLOW_AUTOLOGIN_HOOKS: the hook entries nobody set, listed in the world
};

void LogPetPlace(CBaseObject& me, CBaseObject& pet) {
    float px, py, pz, x, y, z;
    me.GetPosition(&px, &py, &pz);
    pet.GetPosition(&x, &y, &z);
    DebugPrint("autologin: pet at %.2f %.2f owner at %.2f %.2f\n", double(x), double(y), double(px), double(py));
}

// The pet beside the entered player, and twice a second where it stands against its owner.
void PetStep(Driver& d, float seconds) {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (!me || !pSceneCtrl) return;
    std::shared_ptr<CBaseObject> pet = d.pet.lock();
    if (!pet) {
        if (d.waited < 1.5f) return;
        pSceneCtrl->LoadPet(-me->GetID(), d.petBase, me, d.pet);
        DebugPrint("autologin: pet %d %s\n", d.petBase, d.pet.expired() ? "not made" : "out");
        if (d.pet.expired()) d.petBase = 0;
        return;
    }
    if ((d.petLogWait -= seconds) > 0.0f) return;
    d.petLogWait = 0.5f;
    LogPetPlace(*me, *pet);
}

// Asks the server to call a listed pet out, as the pet panel does; then logs where the follow pet stands.
void CallPetStep(Driver& d, float seconds) {
    auto* me = dynamic_cast<CPlayer*>(pObjectMgr ? pObjectMgr->GetMe().get() : nullptr);
    if (!me) return;
    if (!d.callAsked) {
        if (d.waited < 1.5f || !UIPet2::FindPetById(d.callPet)) return;
        d.callAsked = MsgPet::SendPetShow(d.callPet);
        DebugPrint("autologin: asked for pet %d\n", d.callPet);
        return;
    }
    if ((d.petLogWait -= seconds) > 0.0f) return;
    d.petLogWait = 0.5f;
    CEGUI::Window* frame = ui::FindWindow("PETICON");
    auto text = [](const char* name) {
        CEGUI::Window* window = ui::FindWindow(name);
        return std::string(window ? window->getText().c_str() : "");
    };
    DebugPrint("autologin: pet frame %s name %s hp %s mood %s\n", frame && frame->isVisible() ? "shown" : "hidden",
               text("PETICON/NAME").c_str(), text("PETICON/BAR1/HPVAL").c_str(), text("PETICON/BAR2/MPVAL").c_str());
    std::shared_ptr<CBaseObject> pet = me->GetFollowPetRef().lock();
    if (!pet) return;
    LogPetPlace(*me, *pet);
}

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
    // Names are UTF-8 (tab buttons are named by their captions).
    CEGUI::Window* window = ui::FindWindow(ui::Utf8String(name));
    if (!window || !window->isEffectiveVisible()) return false;
    const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    const int x = int(area.left() + area.getWidth() / 2), y = int(area.top() + area.getHeight() / 2);
    const LPARAM where = MAKELPARAM(x, y);
    gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, where);
    gpGUI->HandleWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    gpGUI->HandleWindowMessage(WM_LBUTTONUP, 0, where);
    // The window the interface found under the point: another window lying over the target takes the click.
    CEGUI::Window* hit = gpGUI->GetRootWindow()
                             ? gpGUI->GetRootWindow()->getTargetChildAtPosition(CEGUI::Vector2f(float(x), float(y)))
                             : nullptr;
    DebugPrint("autologin: clicked %s at (%d, %d) on %s\n", name, x, y, hit ? hit->getName().c_str() : "nothing");
    return true;
}

void SaveShot(const Driver& d, const char* name) {
    if (d.shots.empty() || !SDK::IEngineInterface::Exists()) return;
    const std::string path = d.shots + "/" + name;
    SDK::IEngineInterface::GetInstance()->SaveScreenshot(path.c_str());
    DebugPrint("autologin: screen %s\n", name);
}

const char* EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The creation screen, one step a turn: the other sex, two faces on, the next hair and garments, the name, a
// picture, create.
bool CreateRoleStep(Driver& d) {
    static const char* const kClicks[] = {"CR/NAN", "CR/XY/BQ", "CR/XY/BQ", "CR/XY/FX", "CR/XY/SZ", "CR/XY/XZ"};
    if (d.step < int(std::size(kClicks))) {
        ClickWindow(kClicks[d.step]);
        return false;
    }
    if (d.step == int(std::size(kClicks))) {
        CEGUI::Window* name = ui::FindWindow("EDT/CR/JSNC");
        if (!name) return true;
        name->setText("");
        name->activate();
        TypeText(d.roleName);
        return false;
    }
    if (d.step == int(std::size(kClicks)) + 1) {
        SaveShot(d, "create.png");
        return false;
    }
    ClickWindow("CR/WCCJ");
    return true;
}

// A visible dialog with an input box: the name goes in, its picture is taken, then OK is pressed (one a turn).
bool AnswerNameDialog(Driver& d) {
    for (CEGUI::Window* dialog : gpGUI->GetDialogs()) {
        if (!dialog->isEffectiveVisible()) continue;
        CEGUI::Window* edit = ui::FindWindow(dialog->getName() + "/edt");
        if (!edit || !edit->isEffectiveVisible()) continue;
        if (d.renameStep == 0) {
            edit->setText("");
            edit->activate();
            TypeText(d.rename);
        } else if (d.renameStep == 1) {
            SaveShot(d, "rename.png");
        } else {
            ClickWindow((dialog->getName() + "/QD").c_str());
            d.renamed = true;
        }
        ++d.renameStep;
        return true;
    }
    return false;
}

} // namespace

bool DriverClickWindow(const char* name) {
    return ClickWindow(name);
}

void DriverTypeText(const std::string& text) {
    TypeText(text);
}

void DriverSaveShot(const char* name) {
    Driver& d = TheDriver();
    if (d.shots.empty()) d.shots = EnvText("SUNHOLLOW_AUTOLOGIN_SHOTS");
    SaveShot(d, name);
}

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
            d.line = std::max(1, std::atoi(EnvText("SUNHOLLOW_AUTOLOGIN_LINE")));
            d.roleName = EnvText("SUNHOLLOW_AUTOLOGIN_ROLE");
            d.rename = EnvText("SUNHOLLOW_AUTOLOGIN_RENAME");
            d.shots = EnvText("SUNHOLLOW_AUTOLOGIN_SHOTS");
            d.petBase = std::atoi(EnvText("SUNHOLLOW_AUTOLOGIN_PET"));
            d.callPet = std::atoi(EnvText("SUNHOLLOW_AUTOLOGIN_CALLPET"));
            d.listHooks = *EnvText("SUNHOLLOW_AUTOLOGIN_HOOKS") != '\0';
            DebugPrint("autologin: on\n");
        }
    }
    if (!d.enabled || !gpGUI) return;
    const GameStateId current = CGameControl::GetGameState();
    const unsigned entered = CGameControl::GameStateEntries();
    if (current != d.state || entered != d.entered) {
        d.state = current;
        d.entered = entered;
        d.waited = 0.0f;
        d.step = 0;
        d.done = false;
    }
    d.waited += seconds;
    // The server may ask for a new name while the role screen waits for the world.
    if (!d.rename.empty() && !d.renamed && current == GameStateId::SelectRole && d.done && AnswerNameDialog(d)) return;
    if (d.petBase > 0 && current == GameStateId::EnterScene) PetStep(d, seconds);
    if (d.callPet > 0 && current == GameStateId::EnterScene) CallPetStep(d, seconds);
    if (current == GameStateId::EnterScene) RunGuildDriver(seconds);
    if (current == GameStateId::EnterScene) RunWarDriver(seconds);
    if (current == GameStateId::EnterScene) RunMailGuildDriver(seconds);
    if (current == GameStateId::EnterScene) RunPetDriver(seconds);
    if (d.done) return;
    if (d.waited < kSettleSeconds + kStepSeconds * float(d.step)) return;

    if (current == GameStateId::Login) {
        CEGUI::Window* account = ui::FindWindow("EDT/Login/DL/ZH");
        if (!account || !account->isEffectiveVisible()) return;
        SaveShot(d, "login.png");
        account->setText("");
        account->activate();
        TypeText(d.account);
        gpGUI->InjectChar('\t');
        TypeText(d.password);
        gpGUI->InjectChar('\r');
        DebugPrint("autologin: typed the login\n");
        d.done = true;
    } else if (current == GameStateId::SelectWorld) {
        if (d.step == 0) {
            if (auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("ST/ZXXZ/XZK"));
                list && size_t(d.line) <= list->getItemCount()) {
                list->clearAllSelections();
                list->setItemSelectState(size_t(d.line - 1), true);
            }
            ++d.step;
            return;
        }
        // The picture once the chosen line is drawn.
        if (d.step == 1) {
            SaveShot(d, "lines.png");
            ++d.step;
            return;
        }
        d.done = ClickWindow("ST/JRYX");
    } else if (current == GameStateId::CreateRole) {
        if (d.roleName.empty()) return;
        d.done = CreateRoleStep(d);
        ++d.step;
    } else if (current == GameStateId::SelectRole) {
        if (d.step == 0) {
            SaveShot(d, "roles.png");
            ++d.step;
            return;
        }
        d.done = ClickWindow("SR/XYB");
    } else if (current == GameStateId::EnterScene && d.waited >= kShotSeconds) {
        // The entered scene as the engine drew it, for the test that drives this road.
        SaveShot(d, "world.png");
        const char* shot = std::getenv("SUNHOLLOW_AUTOLOGIN_SHOT");
        if (shot && *shot && SDK::IEngineInterface::Exists()) {
            SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
            engine->SaveScreenshot(shot);
            DebugPrint("autologin: screenshot %s after frame %u\n", shot,
                       engine->GetRoot() ? unsigned(engine->GetRoot()->getNextFrameNumber()) : 0u);
        }
        if (d.listHooks) {
            const std::vector<std::string> unset = hooks::UnsetHookNames();
            for (const std::string& name : unset)
                DebugPrint("autologin: hook unset %s\n", name.c_str());
            DebugPrint("autologin: hooks listed, %d of %d unset\n", int(unset.size()),
                       int(hooks::AllHookNames().size()));
        }
        d.done = true;
    }
}
