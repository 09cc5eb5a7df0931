#include "shell/GameFrame.h"

#include "shell/AutoLogin.h"
#include "shell/FriendDriver.h"
#include "shell/PrivateChatDriver.h"
#include "shell/InspectDriver.h"
#include "shell/LockDriver.h"

#include "engine/EngineInterface.h"
#include "engine/SceneManager.h"
#include "core/TextConv.h"
#include "gameui/GameUIWnd.h"
#include "shell/GameControl.h"
#include "gameui/Marquee.h"
#include "core/ReportedStep.h"
#include "shell/TickHost.h"
#include "core/Utility.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"
#include "world/MonsterLoader.h"
#include "world/PlayerLoader.h"
#include "world/EquipLoader.h"
#include "world/MapItem.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// Live for the whole process: a return to the login screen does not reset them.
struct FrameState {
    FrameTimeSmoother smoother;
    DWORD lastKeepAlive = 0;
};

FrameState gFrame;
const std::vector<FrameStep>* gTestSteps = nullptr;

const std::vector<FrameStep>& Steps() {
    static const std::vector<FrameStep> steps = DefaultFrameSteps();
    return gTestSteps ? *gTestSteps : steps;
}

bool FrameServicesReady(TickHost& host) {
    return pSceneCtrl && pSceneCtrl->HasCamera() && host.EngineReady() && pObjectMgr && GetControlNet().Exists();
}

} // namespace

float FrameTimeSmoother::Push(float capped) {
    m_fRing[m_nPos] = capped;
    m_nPos = (m_nPos + 1) % 10;
    // The slot after the one just written was written nine frames ago: the sum covers the last nine frames.
    m_fSum = m_fSum - m_fRing[m_nPos] + capped;
    return (m_fSum * 0.2f + capped) * 0.33f;
}

std::vector<FrameStep> DefaultFrameSteps() {
    std::vector<FrameStep> steps;
    steps.push_back({"scene manager", __LINE__, true, true, [](float smoothed, float) {
                         if (SDK::IEngineInterface::Exists() && SDK::IEngineInterface::GetInstance()->GetSceneManager())
                             SDK::ISceneManager::GetInstance()->Update(smoothed);
                     }});
    steps.push_back({"game interface", __LINE__, true, true, [](float, float raw) {
                         if (gpGameUIWnd) {
                             gpGameUIWnd->UpdateFrame(raw);
                             // The scripted drivers the demo and the integration tests set through the environment.
                             RunAutoLogin(raw);
                             RunFriendDriver(raw);
                             RunPrivateChatDriver(raw);
                             RunLockDriver(raw);
                             RunInspectDriver(raw);
                         }
                         if (pGameCtrl && pGameCtrl->IsInWorld()) gMarquee.Update(raw);
                     }});
    steps.push_back({"interface modules", __LINE__, true, true, [](float, float raw) {
                         if (gpGUI) UIModuleManager::Update(raw);
                     }});
    steps.push_back({"map items", __LINE__, true, true, [](float, float) { gMapItemManager.Update(); }});
    steps.push_back({"objects", __LINE__, true, true, [](float smoothed, float raw) {
                         if (pObjectMgr) pObjectMgr->Update(smoothed, raw);
                     }});
    steps.push_back({"camera", __LINE__, true, true, [](float smoothed, float) {
                         if (pSceneCtrl) pSceneCtrl->UpdateCamera(smoothed);
                     }});
    // The cursor hiding has no report of its own and shares its pump with the model loads.
    steps.push_back({"cursor", 0, false, true, [](float, float raw) {
                         // The orbit camera hides the cursor itself while the right button turns it.
                         if (pGameCtrl && !(pSceneCtrl && pSceneCtrl->GetCameraMode() == 2))
                             pGameCtrl->UpdateCursorHiding(raw);
                     }});
    steps.push_back({"model loads", __LINE__, true, false, [](float, float) {
                         gLoadJobQueue.Update();
                         gPlayerLoadQueue.Update();
                     }});
    steps.push_back({"equipment changes", __LINE__, true, true, [](float, float) { UpdateChangeEquipLoader(); }});
    return steps;
}

void SetFrameStepsForTest(const std::vector<FrameStep>* steps) {
    gTestSteps = steps;
}

void ResetFrameStateForTest() {
    gFrame = FrameState();
}

std::string BuildWindowTitle(const CGameControl& control) {
    // Built in the game code page, as the line names are stored.
    std::ostringstream title;
    title << Utf8ToCodePage(gTextWindowTitle.c_str(), -1, nullptr) << " ";
    title << Utf8ToCodePage("【", -1, nullptr) << control.GetVersion() << Utf8ToCodePage("】 ", -1, nullptr);
    const std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (control.IsInWorld() && me) {
        title << "ID." << me->GetID() << " ";
        auto line = control.m_mapLines.find(control.m_nLineIndex);
        if (line != control.m_mapLines.end() && line->second) {
            const LineRecord& record = *line->second;
            title << std::string(record.szName, strnlen(record.szName, sizeof record.szName));
        }
    }
    return title.str();
}

bool GameFrameUpdate(float seconds) {
    CGameControl* control = pGameCtrl;
    if (!control) return false;
    TickHost& host = GetTickHost();
    ControlNet& net = GetControlNet();

    control->m_fRawFrameTime = seconds;

    // In every state with an open connection: a server list received in the world sends the client back to the line
    // or role screen, and a server that hears nothing from it there may drop it.
    if (net.Exists() && net.IsOpen()) {
        DWORD now = host.Now();
        if (now - gFrame.lastKeepAlive > kKeepAliveIntervalMs) {
            net.SendMsg(kKeepAliveMsg, now);
            gFrame.lastKeepAlive = now;
        }
    }

    float capped = std::min(seconds, kMaxFrameTime);
    float smoothed = gFrame.smoother.Push(capped);
    host.Sleep(1);
    smoothed = std::min(smoothed, kMaxFrameTime);

    // About 40 frames a second at most; window messages keep being handled while the frame is stretched.
    if (smoothed < kMinFrameTime) {
        DWORD wait = static_cast<DWORD>((kMinFrameTime - smoothed) * 1000.0f);
        DWORD start = host.Now();
        do {
            host.PumpOneMessage();
            host.Sleep(1);
        } while (host.Now() - start < wait);
    }

    if (!FrameServicesReady(host)) return false;
    control->m_fFrameTime = smoothed;

    float raw = control->m_fRawFrameTime;
    for (const FrameStep& step : Steps()) {
        if (step.pumpBefore) host.PumpOneMessage();
        if (step.guarded)
            RunReportedStep(__FILE__, step.line, [&] { step.run(smoothed, raw); });
        else
            step.run(smoothed, raw);
    }
    host.PumpOneMessage();

    std::string title = BuildWindowTitle(*control);
    SetWindowTextA(control->m_hWnd, title.c_str());
    return true;
}
