// The routes with logic of their own and the effects of the system messages the dispatcher handles itself.
#include "handlers/MsgRouteSpecial.h"

#include "handlers/MsgLogin.h"
#include "handlers/MsgPlayerSync.h"
#include "handlers/MsgSquad.h"
#include "gameui/ServerTip.h"

#include "quests/MsgQuest.h"
#include "world/SceneControl.h"
#include "shell/GameControl.h"

#include "net/DispatchTargets.h"
#include "net/MsgRoutes.h"
#include "net/NetLog.h"
#include "core/DebugLog.h"

#include "platform/win32/Windows.h"

#include <cstring>
#include <string>

namespace netroutes {

namespace {

// The catch-all convention around a handler call. The dispatcher handles every message inside a server-data scope,
// so the report is a logged warning whose exception drops the message at the dispatcher.
template <class Body> void Guarded(Body body) {
    // __FILE__ and __LINE__ expand here, so a report carries this place and not the handler's; the
    // Trace written before the call tells which handler threw.
    try {
        body();
    } catch (...) {
        ReportExceptFunction(__FILE__, __LINE__);
    }
}

// A missing scene control counts as not being in mode 2, so messages then take the normal handler.
bool InSceneMode2() {
    return pSceneCtrl && pSceneCtrl->GetSceneMode() == 2;
}

// The mode is read anew for each message, so a player added under one mode can be removed by the
// other mode's handler if the mode changed in between. The handlers' bool results are discarded.
template <class Normal, class Mode2>
void RouteBySceneMode(const char* normalName, Normal normal, const char* mode2Name, Mode2 mode2, uint32_t i, int32_t p,
                      const char* d, int32_t l) {
    if (InSceneMode2()) {
        Trace(mode2Name);
        Guarded([&] { mode2(i, p, d, l); });
    } else {
        Trace(normalName);
        Guarded([&] { normal(i, p, d, l); });
    }
}

} // namespace

// The side chat mode and the chat target are set before the scene handler runs. Without a game
// control both steps are skipped, but OnEnterScene is still called.
void Special_10001a(uint32_t i, int32_t p, const char* d, int32_t l) {
    if (pGameCtrl) {
        bool fullScreen = gDispatchTargets.IsFullScreen();
        pGameCtrl->SetSideChatMode(!fullScreen);
    }
    if (pGameCtrl)
        if (const RoleRecord* role = pGameCtrl->GetSelectedRole()) gDispatchTargets.ChatSetChatTargetId(role->nId);
    Trace("MsgLogin::OnEnterScene");
    Guarded([&] { MsgLogin::OnEnterScene(i, p, d, l); });
}

// The message itself is the signal: parameter and payload are ignored and the switching flag is
// cleared.
void Special_120006(uint32_t, int32_t, const char*, int32_t) {
    Trace("CSceneControl::SetSceneSwitching");
    gDispatchTargets.SetSceneSwitching(false);
}

void Special_120009(uint32_t i, int32_t p, const char* d, int32_t l) {
    RouteBySceneMode("MsgPlayerSync::NewPlayerAddScene", MsgPlayerSync::NewPlayerAddScene,
                     "MsgPlayerSync::NewPlayerAddSceneMode2", MsgPlayerSync::NewPlayerAddSceneMode2, i, p, d, l);
}

void Special_12000c(uint32_t i, int32_t p, const char* d, int32_t l) {
    RouteBySceneMode("MsgPlayerSync::PlayerExitScene", MsgPlayerSync::PlayerExitScene,
                     "MsgPlayerSync::PlayerExitSceneMode2", MsgPlayerSync::PlayerExitSceneMode2, i, p, d, l);
}

void Special_120012(uint32_t i, int32_t p, const char* d, int32_t l) {
    RouteBySceneMode("MsgPlayerSync::RemovePlayerFromArea", MsgPlayerSync::RemovePlayerFromArea,
                     "MsgPlayerSync::RemovePlayerFromAreaMode2", MsgPlayerSync::RemovePlayerFromAreaMode2, i, p, d, l);
}

// The handler is called without Guarded, so an exception from it leaves this function and the tip
// isn't shown. Its bool result doesn't affect the tip.
void Special_13000a(uint32_t i, int32_t p, const char* d, int32_t l) {
    Trace("MsgPlayerSync::OnSettingsMsg13000a");
    MsgPlayerSync::OnSettingsMsg13000a(i, p, d, l);
    ShowServerTip(3000351, nullptr, 0);
}

// Shares the whole route of 0x13000a, so the trace names that handler for both ids.
void Special_13000b(uint32_t i, int32_t p, const char* d, int32_t l) {
    Special_13000a(i, p, d, l);
}

void Special_150023(uint32_t, int32_t, const char* d, int32_t l) {
    if (!d) return;
    Trace("UIHuoDong::OnHuoDongData");
    // The new data has to be handed over before the rebuild, or the lists would be built from the
    // previous data.
    gDispatchTargets.OnHuoDongData(d, l);
    gDispatchTargets.RebuildActivityLists();
}

void Special_150025(uint32_t i, int32_t, const char* d, int32_t l) {
    // A wrong length is dropped with a warning rather than reported as fatal: it is the server's input.
    if (!d || l != 8) {
        // A null payload is logged as 0 bytes, whatever length came with it.
        NetLogDropLine(i, "WARNING: message 0x%x dropped: ulLen == sizeof(int)*2 fails (%d bytes)\n", i, d ? l : 0);
        return;
    }
    Trace("MsgQuest::OnMacroNotice");
    // The two values are passed in reverse: a payload holding 5 then 9 calls OnMacroNotice(9, 5).
    Guarded([&] { MsgQuest::OnMacroNotice(Int(d, 1), Int(d, 0)); });
}

void Special_200002(uint32_t, int32_t p, const char* d, int32_t l) {
    // A nonzero parameter selects the answer handler, which gets the payload unchecked. Zero means
    // failure, with the first byte as a signed code, so 0xFF arrives as -1; a zero parameter with
    // no payload does nothing.
    if (p != 0) {
        Trace("MsgSquad::OnSquadInviteAnswer");
        Guarded([&] { MsgSquad::OnSquadInviteAnswer(d, l); });
    } else if (d && l >= 1) {
        Trace("MsgSquad::OnSquadInviteAnswerFail");
        Guarded([&] { MsgSquad::OnSquadInviteAnswerFail(static_cast<int8_t>(d[0])); });
    }
}

void OnTimeSync(uint32_t id, int32_t param, const char* data, int32_t length) {
    if (!pGameCtrl) return;
    // The subtraction is unsigned, so it survives the tick counter wrapping: tick 5 minus
    // parameter 0xFFFFFFF0 gives 21. The delay is updated even when the payload is then rejected.
    pGameCtrl->m_nNetDealyTime = static_cast<int32_t>(GetTickCount() - static_cast<uint32_t>(param));
    NetLogLine("m_nNetDealyTime is %d\n", pGameCtrl->m_nNetDealyTime);
    if (!data || length != 8) return;
    int32_t serverTime = netroutes::Int(data, 0);
    float runTime;
    // Copying the bytes avoids reading a float through a char pointer that may not be aligned for
    // it.
    std::memcpy(&runTime, data + 4, 4);
    bool raised = pGameCtrl->SetServerClock(serverTime, runTime, true);
    NetLogLine("pGameCtrl->m_nServerRunTime %d\n", pGameCtrl->m_nServerRunTime);
    if (raised)
        NetLogLine("net timer init %d,%f,msg %d\n", static_cast<int>(EngineTimerMilliseconds()),
                   static_cast<double>(pGameCtrl->m_fGameTimeBase), static_cast<int>(id));
}

void OnSystemNotice(uint32_t id, int32_t param, const char* data, int32_t length) {
    // A payload of 8 bytes or fewer adds no chat line, but the two calls below still receive it.
    if (data && length > 8) {
        // The text is the server's: bounded by the payload, whether or not it carries its terminating zero.
        std::string text(data, strnlen(data, static_cast<size_t>(length)));
        gDispatchTargets.ChatAddLine(6, 0, "", text.c_str(), 0);
    }
    MsgLogin::OnSystemNotice(id, param, data, length);
    gDispatchTargets.AddSystemInfoText(data, length);
}

} // namespace netroutes
